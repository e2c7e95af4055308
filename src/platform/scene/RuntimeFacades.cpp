// The static facades game code calls (Time, Screen, Application, SceneManager,
// Prefs, Destroy, FindWithTag...): each reaches the current runtime.
#include "platform/scene/Runtime.h"

#include <algorithm>

#include "platform/store/Store.h"

namespace wf {

// Without a live runtime (a tool before its host exists, code running after the
// last host ended) the helpers answer neutrally instead of reaching through null.
float Time::deltaTime() { return Runtime::Current() ? Runtime::Current()->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return Runtime::Current() ? Runtime::Current()->unscaledDeltaTime() : 0.0f; }
float Time::fixedDeltaTime() { return Runtime::Current() ? Runtime::Current()->fixedDeltaTime : 0.02f; }
float Time::time() { return Runtime::Current() ? static_cast<float>(Runtime::Current()->time()) : 0.0f; }
float Time::timeScale() { return Runtime::Current() ? Runtime::Current()->timeScale : 1.0f; }
void Time::SetTimeScale(float scale) {
  if (Runtime* rt = Runtime::Current()) rt->timeScale = std::max(0.0f, scale);
}
int Time::frameCount() { return Runtime::Current() ? Runtime::Current()->frameCount() : 0; }
int Screen::width() { return Runtime::Current() ? Runtime::Current()->screenWidth() : 0; }
int Screen::height() { return Runtime::Current() ? Runtime::Current()->screenHeight() : 0; }
void Application::Quit() {
  if (Runtime* rt = Runtime::Current()) rt->quitRequested = true;
}
bool SceneManager::LoadScene(const std::string& ref) {
  return Runtime::Current() && Runtime::Current()->LoadScene(ref);
}
Scene& SceneManager::GetActiveScene() {
  if (Runtime* rt = Runtime::Current()) return rt->activeScene();
  static Scene none;
  return none;
}

// An object belongs to one runtime: destroying it goes there, whichever is current.
void Destroy(GameObject* go, float delay) {
  if (!go) return;
  if (Runtime* rt = go->runtime() ? go->runtime() : Runtime::Current()) rt->Destroy(go, delay);
}
void Destroy(Component* c) {
  if (!c) return;
  Runtime* own = c->gameObject().runtime();
  if (Runtime* rt = own ? own : Runtime::Current()) rt->Destroy(c);
}
void DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (Runtime* rt = go->runtime() ? go->runtime() : Runtime::Current()) rt->DontDestroyOnLoad(go);
}
GameObject* FindWithTag(const std::string& tag) {
  return Runtime::Current() ? Runtime::Current()->FindWithTag(tag) : nullptr;
}
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
  return Runtime::Current() ? Runtime::Current()->FindGameObjectsWithTag(tag) : std::vector<GameObject*>{};
}

// Read as what the value holds when another kind can stand for it (a blob of
// text, a number where text is expected); otherwise warned about once.
std::string Prefs::GetString(const std::string& key, const std::string& def) {
  return Runtime::Current() ? Runtime::Current()->store().ReadText(key, def) : def;
}
int Prefs::GetInt(const std::string& key, int def) {
  return Runtime::Current() ? Runtime::Current()->store().ReadInt(key, def) : def;
}
void Prefs::SetString(const std::string& key, const std::string& value) {
  if (Runtime* rt = Runtime::Current()) rt->store().SetString(key, value);
}
void Prefs::SetInt(const std::string& key, int value) {
  if (Runtime* rt = Runtime::Current()) rt->store().SetInt(key, value);
}
bool Prefs::HasKey(const std::string& key) { return Runtime::Current() && Runtime::Current()->store().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) {
  if (Runtime* rt = Runtime::Current()) rt->store().DeleteKey(key);
}
void Prefs::DeleteAll() {
  if (Runtime* rt = Runtime::Current()) rt->store().DeleteAll();
}
bool Prefs::RetryPendingWrites() { return !Runtime::Current() || Runtime::Current()->store().RetryPendingWrites(); }
bool Prefs::WritesFailing() { return Runtime::Current() && Runtime::Current()->store().WritesFailing(); }

}  // namespace wf
