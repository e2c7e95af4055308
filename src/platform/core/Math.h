// Vectors, colours and small numeric helpers shared by the engine and the game.
// All values are single-precision floats, as the flight code expects: its
// thresholds (for example a force of 0.001 not being worth applying) are tuned
// for float arithmetic.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wf {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector3;

/// A 2D vector in world units (or screen pixels, where a function says so).
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr explicit Vector2(const Vector3& v);

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  /// Unit vector in the same direction; a vector of length 0.00001 or less
  /// yields the zero vector (the flight code relies on this).
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
  }
  void Normalize() { *this = normalized(); }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
  constexpr Vector2 operator/(float k) const { return {x / k, y / k}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vector2& operator*=(float k) {
    x *= k;
    y *= k;
    return *this;
  }
  Vector2& operator/=(float k) {
    x /= k;
    y /= k;
    return *this;
  }
  constexpr bool operator==(const Vector2& o) const = default;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
  }
  /// Unsigned angle in degrees between two vectors, 0..180.
  static float Angle(Vector2 from, Vector2 to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0;
    return std::acos(std::clamp(Dot(from, to) / d, -1.0f, 1.0f)) * kRad2Deg;
  }
  /// Signed angle in degrees from `from` to `to`, counter-clockwise positive.
  static float SignedAngle(Vector2 from, Vector2 to) {
    float s = from.x * to.y - from.y * to.x;
    return Angle(from, to) * (s < 0 ? -1.0f : 1.0f);
  }
};
constexpr Vector2 operator*(float k, Vector2 v) { return v * k; }

/// A 3D vector; the game is 2D and uses z only for depth of drawing layers.
struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like 2D use expects

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
  }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float k) const { return {x * k, y * k, z * k}; }
  constexpr Vector3 operator/(float k) const { return {x / k, y / k, z / k}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float k) {
    x *= k;
    y *= k;
    z *= k;
    return *this;
  }
  constexpr bool operator==(const Vector3& o) const = default;

  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};
constexpr Vector3 operator*(float k, Vector3 v) { return v * k; }
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

/// A colour with components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color& o) const = default;
  static Color Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  /// 8-bit channel value, clamped.
  static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
};

namespace Mathf {
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
/// Angle in degrees wrapped into (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
inline float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-30f);
}

inline float Dot(float a, float b) { return a * b; }
inline float Dot(Vector2 a, Vector2 b) { return Vector2::Dot(a, b); }

/// Critically damped approach of `current` toward `target` over `deltaTime`
/// seconds (a number or a 2D vector): it takes roughly `smoothTime` seconds to
/// catch up, never overshoots, has no speed limit, and carries its speed
/// (units/s) in `velocity` from call to call.
template <class T> T SmoothDamp(T current, T target, T& velocity, float smoothTime, float deltaTime) {
  // A spring with damping ratio 1 and angular frequency 2 / smoothTime,
  // stepped with a rational fit of its exponential.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  T change = current - target;
  T temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  T result = target + (change + temp) * decay;
  // Arriving past the target: stop on it instead of swinging back.
  if (Dot(target - current, result - target) > 0) {
    result = target;
    velocity = T();
  }
  return result;
}
}  // namespace Mathf

}  // namespace wf
