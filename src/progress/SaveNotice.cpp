#include "progress/SaveNotice.h"

#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace wf {

void SaveNotice::Awake() {
  Runtime* rt = gameObject().runtime();
  if (!rt) return;
  // Above every other canvas of the game, across the top of the screen.
  // A root of its own that outlives every scene (an object parented into
  // another scene's tree would keep the scene it was made in).
  GameObject* canvas = rt->CreateObject("Save Notice");
  auto* c = canvas->AddComponent<Canvas>();
  c->sortingOrder = 30000;
  GameObject* line = rt->CreateObject("Save Notice Text");
  line->transform().SetParent(&canvas->transform(), false);
  auto* r = line->AddComponent<RectTransform>();
  r->SetAnchorMin({0, 1});
  r->SetAnchorMax({1, 1});
  r->SetPivot({0.5f, 1});
  r->SetSizeDelta({0, 60});
  r->SetAnchoredPosition({0, -12});
  auto* text = line->AddComponent<Text>();
  text->text = kText;
  text->fontSize = 30;
  text->alignment = TextAlignment::MiddleCenter;
  text->color = Color(1, 0.85f, 0.4f, 1);
  text->raycastTarget = false;
  rt->DontDestroyOnLoad(canvas);
  canvas->SetActive(false);
  canvas_ = Ref<GameObject>(canvas);
}

void SaveNotice::OnDestroy() {
  if (GameObject* canvas = canvas_.get()) Destroy(canvas);
}

void SaveNotice::Update() {
  const bool failing = Prefs::WritesFailing();
  if (failing) {
    sinceRetry_ += Time::unscaledDeltaTime();
    if (sinceRetry_ >= kRetrySeconds) {
      sinceRetry_ = 0;
      Prefs::RetryPendingWrites();
    }
  } else {
    sinceRetry_ = 0;
  }
  if (GameObject* canvas = canvas_.get(); canvas && canvas->activeSelf() != Prefs::WritesFailing())
    canvas->SetActive(Prefs::WritesFailing());
}

bool SaveNotice::shown() const {
  GameObject* canvas = canvas_.get();
  return canvas && canvas->activeInHierarchy();
}

}  // namespace wf
