/*
 * Finds the main camera and converts between screen pixels and world units. Both conversions share
 * one scale, taken from the visible height and the screen height, so they undo each other in x and
 * y.
 */
#include "platform/render/Camera.h"

#include "platform/scene/Runtime.h"

namespace wf {

Camera* Camera::main() {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  for (auto& go : rt->objects()) {
    // The first match in the runtime's object order wins.
    if (go->destroyed() || !go->activeInHierarchy() || go->tag != "MainCamera") continue;
    if (auto* c = go->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

// The screen of the camera's own runtime.
int Camera::pixelWidth() const {
  Runtime* rt = gameObject().runtime() ? gameObject().runtime() : Runtime::Current();
  return rt ? rt->screenWidth() : 0;
}
int Camera::pixelHeight() const {
  Runtime* rt = gameObject().runtime() ? gameObject().runtime() : Runtime::Current();
  return rt ? rt->screenHeight() : 0;
}
float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}
float Camera::WorldUnitsPerPixel() const {
  int h = pixelHeight();
  // A size of 5 on 1000 pixels gives 0.01 units per pixel.
  return h > 0 ? 2.0f * orthographicSize / static_cast<float>(h) : 0.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  Vector3 c = transform().position();
  float k = WorldUnitsPerPixel();
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  // The screen's middle maps to the camera's position; 100 pixels right of it at 0.01 is 1 unit.
  return {c.x + (s.x - w * 0.5f) * k, c.y + (s.y - h * 0.5f) * k, c.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
  Vector3 c = transform().position();
  float k = WorldUnitsPerPixel();
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  // Avoids dividing by zero without a screen height.
  if (k == 0) return {};
  return {(p.x - c.x) / k + w * 0.5f, (p.y - c.y) / k + h * 0.5f, p.z - c.z};
}

}  // namespace wf
