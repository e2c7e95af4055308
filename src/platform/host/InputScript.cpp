/*
 * Turns input scripts from JSON text into events keyed by frame plus a list of frame times, and
 * back again. Load reads a file and hands its text to Parse, which checks each value as it goes
 * and reports the first fault with its place; Save writes what ToJson builds. Both directions
 * share the same name tables and frame numbering, so a change to either affects scripts already on
 * disk. The recorder fills a script from live play: events wait until their frame closes and are
 * then filed under its number.
 */
#include "platform/host/InputScript.h"

#include "platform/core/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace wf {

namespace {
struct KindName {
  PointerEvent::Kind kind;
  const char* name;
};
// Parse looks up the kind by name and ToJson the name by kind, so a kind missing here is refused
// on reading and written without its "type".
constexpr KindName kKinds[] = {
    {PointerEvent::Kind::MouseDown, "mouse-down"}, {PointerEvent::Kind::MouseMove, "mouse-move"},
    {PointerEvent::Kind::MouseUp, "mouse-up"},     {PointerEvent::Kind::TouchDown, "touch-down"},
    {PointerEvent::Kind::TouchMove, "touch-move"}, {PointerEvent::Kind::TouchUp, "touch-up"},
    {PointerEvent::Kind::KeyDown, "key-down"}};
struct KeyName {
  KeyCode key;
  const char* name;
};
constexpr KeyName kKeys[] = {
    {KeyCode::Escape, "escape"}, {KeyCode::Backspace, "backspace"}, {KeyCode::AppBack, "back"}};
// Limits of a script: frames as the game's --frames takes them, coordinates a
// screen could have, frame times the runtime would not cut anyway.
constexpr int64_t kMaxFrame = 100000000;
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxFrameTime = 60;
constexpr int kMaxFinger = 1000;
constexpr size_t kMaxDepth = 32;

// Thrown out of the parser's callback; a type of its own keeps it apart from the JSON library's
// exceptions.
struct TooDeep {};

// Fractions are refused, even 3.0, and `out` may be written although the result is false. `hi`
// must not be negative, as it is cast to unsigned.
bool WholeNumber(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& out) {
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    // Compared while still unsigned: 18446744073709551615 cast first would become -1 and could
    // pass as a small number.
    if (u > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int64_t>(u);
  } else if (j.is_number_integer()) {
    out = j.get<int64_t>();
  } else {
    return false;
  }
  return out >= lo && out <= hi;
}

bool Number(const nlohmann::json& j, double limit, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return std::isfinite(out) && std::fabs(out) <= limit;
}
}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& file, InputScript& out, std::string& error) {
  using nlohmann::json;
  // Events are added as they pass, so after a failure `out` may hold those before the faulty one;
  // go by the return value.
  out = {};
  json doc;
  // Where the parser is: "events[3].x" when a number there does not fit.
  std::vector<std::pair<std::string, int64_t>> trail;  // key, or list index (-1 for objects)
  // For {"frameTimes": [0.1, 0.2, 1e999]} the trail ends as ("frameTimes", -1), ("", 2), which
  // gives " at frameTimes[2]". Long paths are cut with dots.
  auto position = [&] {
    std::string w;
    for (auto& [key, index] : trail) {
      if (w.size() > 60) {
        w += "...";
        break;
      }
      w += index >= 0 ? "[" + std::to_string(index) + "]" : (w.empty() ? "" : ".") + key;
    }
    return w.empty() ? std::string() : " at " + w;
  };
  // Called once an element is complete; within an object the index is -1 and stays so.
  auto next = [&] {
    if (!trail.empty() && trail.back().second >= 0) ++trail.back().second;
  };
  // The plain parser first: the one with a callback, which tells where a fault
  // lies, takes time that grows with the square of a list's length.
  bool parsed = false;
  if (!JsonNestsDeeperThan(text, kMaxDepth - 1)) {
    try {
      doc = json::parse(text, nullptr, true, true);
      parsed = true;
    } catch (const json::exception&) {
    }
  }
  if (!parsed) try {
      doc = json::parse(
          text,
          [&](int, json::parse_event_t e, json& value) {
            using E = json::parse_event_t;
            if (e == E::object_start || e == E::array_start) {
              // Checked before the push: 32 open levels pass, and opening the 33rd throws while
              // the trail still points at its parent.
              if (trail.size() >= kMaxDepth) throw TooDeep{};
              trail.push_back({std::string(), e == E::array_start ? 0 : -1});
            } else if (e == E::key) {
              if (!trail.empty()) trail.back().first = value.is_string() ? value.get<std::string>().substr(0, 40) : "";
            } else if (e == E::value) {
              next();
            } else {
              // Pop first, then step: the index to advance belongs to the list that held the
              // finished value, not to the value itself.
              if (!trail.empty()) trail.pop_back();
              next();
            }
            // Returning false would drop the value from the document.
            return true;
          },
          true, true);
    } catch (const TooDeep&) {
      error = file + position() + ": lists and objects nest deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    } catch (const json::out_of_range& e) {
      // A number such as 1e999, too big for a double, ends here. This handler must precede the
      // general one, whose type is the base of out_of_range.
      error = file + position() + ": number out of range: " + std::string(e.what()).substr(0, 200);
      return false;
    } catch (const json::exception& e) {
      error = file + ": not valid JSON: " + std::string(e.what()).substr(0, 300);
      return false;
    }
  if (!doc.is_object()) {
    error = file + ": an input script must be a JSON object with \"events\"";
    return false;
  }
  // A script without "events" is valid and may carry frame times alone. The conditional yields a
  // temporary copy, which the const reference keeps alive.
  const json& events = doc.contains("events") ? doc["events"] : json::array();
  if (!events.is_array()) {
    error = file + ": \"events\" must be a list";
    return false;
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const json& e = events[i];
    std::string where = file + ": events[" + std::to_string(i) + "]: ";
    int64_t frame = 0;
    // Frames start at 1 because the hosts look up their first frame as number 1. The upper limit
    // also makes the later casts to int lossless.
    if (!e.is_object() || !e.contains("frame") || !WholeNumber(e["frame"], 1, kMaxFrame, frame)) {
      error = where + "needs \"frame\", a whole number from 1 to " + std::to_string(kMaxFrame);
      return false;
    }
    if (!e.contains("type") || !e["type"].is_string()) {
      error = where + "needs \"type\" (mouse-down, mouse-move, mouse-up, touch-down, touch-move, touch-up, key-down)";
      return false;
    }
    PointerEvent pe;
    std::string type = e["type"].get<std::string>();
    bool found = false;
    for (auto& k : kKinds)
      if (type == k.name) {
        pe.kind = k.kind;
        found = true;
      }
    if (!found) {
      error = where + "unknown type '" + type.substr(0, 60) + "'";
      return false;
    }
    // Keys have no position, so they are stored before "x" and "y" are asked for. A missing key or
    // one that is not text becomes "", which matches no name.
    if (pe.kind == PointerEvent::Kind::KeyDown) {
      std::string key = e.contains("key") && e["key"].is_string() ? e["key"].get<std::string>() : "";
      found = false;
      for (auto& k : kKeys)
        if (key == k.name) {
          pe.key = k.key;
          found = true;
        }
      if (!found) {
        error = where + "a key-down needs \"key\": escape, backspace or back";
        return false;
      }
      out.events.emplace(static_cast<int>(frame), pe);
      continue;
    }
    double x = 0, y = 0;
    if (!e.contains("x") || !e.contains("y") || !Number(e["x"], kMaxCoordinate, x) ||
        !Number(e["y"], kMaxCoordinate, y)) {
      error = where + "needs numbers \"x\" and \"y\" (screen pixels, origin bottom left, at most 1e6 either way)";
      return false;
    }
    // Within the 1e6 limit a float still holds whole pixels exactly.
    pe.position = {static_cast<float>(x), static_cast<float>(y)};
    // Optional: without it the event keeps PointerEvent's default finger.
    if (e.contains("finger")) {
      int64_t finger = 0;
      if (!WholeNumber(e["finger"], 0, kMaxFinger, finger)) {
        error = where + "\"finger\" must be a whole number from 0 to " + std::to_string(kMaxFinger);
        return false;
      }
      pe.fingerId = static_cast<int>(finger);
    }
    out.events.emplace(static_cast<int>(frame), pe);
  }
  if (doc.contains("frameTimes")) {
    const json& ft = doc["frameTimes"];
    if (!ft.is_array()) {
      error = file + ": \"frameTimes\" must be a list of seconds";
      return false;
    }
    if (ft.size() > static_cast<size_t>(kMaxFrame)) {
      error = file + ": \"frameTimes\" has more than " + std::to_string(kMaxFrame) + " frames";
      return false;
    }
    for (size_t i = 0; i < ft.size(); ++i) {
      double t = 0;
      // Number limits the size on both sides of zero, so negative times need their own test; 0 is
      // accepted.
      if (!Number(ft[i], kMaxFrameTime, t) || t < 0) {
        error = file + ": frameTimes[" + std::to_string(i) + "]: must be seconds from 0 to 60";
        return false;
      }
      // Entry 0 is the time of frame 1. The headless host falls back to its fixed frame time once
      // the list runs out.
      out.frameTimes.push_back(t);
    }
  }
  return true;
}

bool InputScript::Load(const std::string& file, InputScript& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot read the input script";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file, out, error);
}

// Writes what Parse reads. Positions widen from float to double without loss, so they read back
// unchanged.
std::string InputScript::ToJson() const {
  using nlohmann::json;
  json doc;
  json list = json::array();
  for (auto& [frame, e] : this->events) {
    json j;
    j["frame"] = frame;
    for (auto& k : kKinds)
      if (k.kind == e.kind) j["type"] = k.name;
    if (e.kind == PointerEvent::Kind::KeyDown) {
      for (auto& k : kKeys)
        if (k.key == e.key) j["key"] = k.name;
      list.push_back(j);
      continue;
    }
    j["x"] = e.position.x;
    j["y"] = e.position.y;
    // Mouse events are written without their finger id.
    if (e.kind == PointerEvent::Kind::TouchDown || e.kind == PointerEvent::Kind::TouchMove ||
        e.kind == PointerEvent::Kind::TouchUp)
      j["finger"] = e.fingerId;
    list.push_back(j);
  }
  doc["events"] = list;
  if (!frameTimes.empty()) doc["frameTimes"] = frameTimes;
  return doc.dump(1);
}

bool InputScript::Save(const std::string& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary);
  out << ToJson() << "\n";
  // Closing flushes the buffer, so the test below catches a failed open, a failed write and a full
  // disk alike.
  out.close();
  if (!out) {
    error = file + ": cannot write the input script";
    return false;
  }
  return true;
}

// Call once per frame, after its events are recorded: the time is pushed first, so the first call
// files its events under frame 1. Events recorded after the last call stay out of the script.
void InputRecorder::EndFrame(double unscaledDt) {
  script_.frameTimes.push_back(unscaledDt);
  // Frames count from 1: the frame just closed is number frameTimes.size().
  int frame = static_cast<int>(script_.frameTimes.size());
  for (const PointerEvent& e : pending_) script_.events.emplace(frame, e);
  pending_.clear();
}

}  // namespace wf
