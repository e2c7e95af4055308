// Easing functions and keyframe curves.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/scene/Fields.h"
#include "platform/tween/Tween.h"

namespace wf {

namespace {

// Turns progress into an eased value, either by a formula picked from Ease or by a curve of keys.
// The formula path clamps progress to 0..1 and gives the bounce cases to a helper made of four
// parabolas, which the In and InOut forms mirror and halve. The curve path keeps its keys ordered
// by time, because evaluation finds the surrounding pair by binary search before blending it. The
// loader parses a JSON key list first, fills in absent tangents in a second pass and assigns the
// result last, so a refused list leaves the output untouched.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    // Shifts the same parabola to its own low point: at t = 1.5 / 2.75, about 0.545, the value
    // dips to 0.75, and at both ends of this arc it is back at 1.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;
// The larger constant makes up for the halved height of each InOut half, so the overshoot stays at
// about a tenth of the move, as with kBack in the one-sided forms.
constexpr float kBackInOut = kBack * 1.525f;
// Radians per unit of the sine's argument, not a time: with t * 10 one wave takes 3 / 10 = 0.3 of
// the run.
constexpr float kElasticPeriod = 2 * kPi / 3;
constexpr float kElasticPeriodInOut = 2 * kPi / 4.5f;

}  // namespace

// The result may leave 0..1 for Back and Elastic, so callers have to interpolate without clamping
// to keep the overshoot.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Exact ends: the formulas below only come close at 0 and 1 for Expo and
  // Elastic, and a tween must land on its target.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The power-based InOut cases play the In form in half the time and at half the height, then
    // its mirror image. The leading factor 2, 4, 8 or 16 makes both halves meet at 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return std::pow(t, 4.0f);
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return std::pow(t, 5.0f);
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.0f) : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo: return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElasticPeriod);
    case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElasticPeriod) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticPeriodInOut)) / 2
                      : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticPeriodInOut) / 2 + 1;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    // At t = 0.125 the cosine is 0 and the value is 1; at t = 0.25 its magnitude is 1 and the
    // value falls to 1 - 0.5625 = 0.4375.
    case Ease::Flash:
      // A quick rise that flashes to the end value four times, each dip back
      // towards the plain rise smaller than the one before.
      return 1 - (1 - t) * (1 - t) * std::fabs(std::cos(4 * kPi * t));
  }
  // Reached only by a value that is none of the enumerators, which is then treated as linear.
  return t;
}

// ---- curves -----------------------------------------------------------------------

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  // With zero slopes the blend becomes 3s² - 2s³, so a quarter of the way gives 0.15625.
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; with slope 0 the two keys form a step from v0 to v1.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void AnimationCurve::AddKey(Keyframe k) {
  keys_.push_back(k);
  Sort();
}

void AnimationCurve::Sort() {
  // Stable, so keys sharing a time keep the order they were given in, which decides the direction
  // of the jump they make.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // For a time strictly between the first and last key this finds the first key after it, so the
  // key before exists too. On a time shared by two inner keys the later one supplies the value.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are value per time while s runs from 0 to 1, so they are multiplied by dt to fit the
  // segment's length.
  return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

bool FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& out, LoadContext& ctx) {
  const Json* list = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) return ctx.Fail("a curve needs \"keys\": a list of keys");
    list = &*it;
  }
  if (!list->is_array()) return ctx.Fail("expected a list of curve keys, got " + JsonKind(*list));

  // Optional tangents keep a slope given as 0 apart from one not given, which the second pass has
  // to fill.
  struct Parsed {
    Keyframe k;
    std::optional<float> in, out;
  };
  std::vector<Parsed> keys;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& e = (*list)[i];
    std::string at = "key " + std::to_string(i) + ": ";
    Parsed p;
    auto number = [&](const Json& v, const char* what, float& dst) {
      if (!v.is_number()) return ctx.Fail(at + what + " must be a number, got " + JsonKind(v));
      dst = v.get<float>();
      // Tested after narrowing to float, so a number too large for a float, such as 1e39, is
      // refused as well.
      if (!std::isfinite(dst)) return ctx.Fail(at + what + " must be finite");
      return true;
    };
    if (e.is_array()) {
      if (e.size() != 2 && e.size() != 4)
        return ctx.Fail(at + "expected [time, value] or [time, value, inTangent, outTangent]");
      if (!number(e[0], "time", p.k.time) || !number(e[1], "value", p.k.value)) return false;
      if (e.size() == 4) {
        float a = 0, b = 0;
        if (!number(e[2], "inTangent", a) || !number(e[3], "outTangent", b)) return false;
        p.in = a;
        p.out = b;
      }
    } else if (e.is_object()) {
      // Refusing other names keeps a misspelt tangent from being silently replaced by the smooth
      // slope.
      for (auto& [name, v] : e.items())
        if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent")
          return ctx.Fail(at + "unknown entry '" + name + "'");
      if (!e.contains("time") || !e.contains("value")) return ctx.Fail(at + "needs \"time\" and \"value\"");
      if (!number(e["time"], "time", p.k.time) || !number(e["value"], "value", p.k.value)) return false;
      float v = 0;
      if (e.contains("inTangent")) {
        if (!number(e["inTangent"], "inTangent", v)) return false;
        p.in = v;
      }
      if (e.contains("outTangent")) {
        if (!number(e["outTangent"], "outTangent", v)) return false;
        p.out = v;
      }
    } else {
      return ctx.Fail(at + "expected {\"time\", \"value\"} or [time, value], got " + JsonKind(e));
    }
    // Equal times pass, as they describe a jump. The constructor would sort falling times without
    // a word, so they are refused here.
    if (!keys.empty() && p.k.time < keys.back().k.time) return ctx.Fail(at + "times must not go down");
    keys.push_back(p);
  }

  // Smooth slopes for keys that give none: through both neighbours inside the
  // curve, towards the one neighbour at its ends.
  std::vector<Keyframe> done;
  for (size_t i = 0; i < keys.size(); ++i) {
    // For keys (0, 0), (1, 10), (2, 4) the slopes are 10, 2 and -6. A lone key is its own
    // neighbour on both sides, so dt is 0 and the slope is flat.
    size_t lo = i > 0 ? i - 1 : i, hi = i + 1 < keys.size() ? i + 1 : i;
    float dt = keys[hi].k.time - keys[lo].k.time;
    float slope = dt > 0 ? (keys[hi].k.value - keys[lo].k.value) / dt : 0;
    Keyframe k = keys[i].k;
    // Each side falls back separately, so a key may give one tangent and have the other computed.
    k.inTangent = keys[i].in.value_or(slope);
    k.outTangent = keys[i].out.value_or(slope);
    done.push_back(k);
  }
  out = AnimationCurve(std::move(done));
  return true;
}

}  // namespace wf
