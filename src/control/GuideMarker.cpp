/*
 * The two event handlers only record the latest guide and a flag; LateUpdate turns that state into
 * the marker and the line once a frame.
 */
#include "control/GuideMarker.h"

#include "platform/render/Renderers.h"
#include "platform/scene/Runtime.h"

namespace wf {

void GuideMarker::Awake() {
  line_ = GetComponent<LineRenderer>();
  if (LineRenderer* line = line_.get()) {
    line->useWorldSpace = true;
    line->SetPositionCount(2);
  }
  guidingSub_ = BaseGuidingDetector::OnGuiding.Subscribe([this](GuidingData d) {
    guide_ = d.Position;
    guiding_ = true;
  });
  stoppedSub_ = BaseGuidingDetector::OnGuidingStopped.Subscribe([this] { guiding_ = false; });
}

void GuideMarker::Start() {
  ship_ = FindWithTag("Player");
  if (GameObject* m = _marker.get()) m->SetActive(false);
  // One pass right away also switches the line off, not just the marker, unless a guide has
  // already arrived.
  LateUpdate();
}

void GuideMarker::LateUpdate() {
  GameObject* ship = ship_.get();
  // Without a ship there is no line start, so both stay hidden even while guiding goes on.
  const bool show = guiding_ && ship;
  if (GameObject* m = _marker.get()) {
    m->SetActive(show);
    // The guide is 2D, so the marker keeps its own z.
    if (show) m->transform().SetPosition(Vector3(guide_.x, guide_.y, m->transform().position().z));
  }
  if (LineRenderer* line = line_.get()) {
    line->SetEnabled(show);
    if (show) {
      line->SetPosition(0, Vector3(Vector2(ship->transform().position())));
      line->SetPosition(1, Vector3(guide_));
    }
  }
}

void GuideMarker::OnDestroy() {
  guidingSub_.Reset();
  stoppedSub_.Reset();
}

}  // namespace wf
