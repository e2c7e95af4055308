#include "platform/host/InputScript.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace wf {

namespace {
struct KindName {
  PointerEvent::Kind kind;
  const char* name;
};
constexpr KindName kKinds[] = {{PointerEvent::Kind::MouseDown, "mouse-down"}, {PointerEvent::Kind::MouseMove, "mouse-move"},
                               {PointerEvent::Kind::MouseUp, "mouse-up"},     {PointerEvent::Kind::TouchDown, "touch-down"},
                               {PointerEvent::Kind::TouchMove, "touch-move"}, {PointerEvent::Kind::TouchUp, "touch-up"}};
}  // namespace

bool InputScript::Parse(const std::string& text, const std::string& file, InputScript& out, std::string& error) {
  using nlohmann::json;
  out = {};
  json doc;
  try {
    doc = json::parse(text, nullptr, true, true);
  } catch (const json::parse_error& e) {
    error = file + ": not valid JSON: " + e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = file + ": an input script must be a JSON object with \"events\"";
    return false;
  }
  const json& events = doc.contains("events") ? doc["events"] : json::array();
  if (!events.is_array()) {
    error = file + ": \"events\" must be a list";
    return false;
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const json& e = events[i];
    std::string where = file + ": events[" + std::to_string(i) + "]: ";
    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<int>() < 1) {
      error = where + "needs \"frame\", a whole number from 1";
      return false;
    }
    if (!e.contains("type") || !e["type"].is_string()) {
      error = where + "needs \"type\" (mouse-down, mouse-move, mouse-up, touch-down, touch-move, touch-up)";
      return false;
    }
    PointerEvent pe;
    std::string type = e["type"].get<std::string>();
    bool found = false;
    for (auto& k : kKinds)
      if (type == k.name) { pe.kind = k.kind; found = true; }
    if (!found) {
      error = where + "unknown type '" + type + "'";
      return false;
    }
    if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number()) {
      error = where + "needs numbers \"x\" and \"y\" (screen pixels, origin bottom left)";
      return false;
    }
    pe.position = {e["x"].get<float>(), e["y"].get<float>()};
    if (e.contains("finger")) {
      if (!e["finger"].is_number_integer()) {
        error = where + "\"finger\" must be a whole number";
        return false;
      }
      pe.fingerId = e["finger"].get<int>();
    }
    out.events.emplace(e["frame"].get<int>(), pe);
  }
  if (doc.contains("frameTimes")) {
    const json& ft = doc["frameTimes"];
    if (!ft.is_array()) {
      error = file + ": \"frameTimes\" must be a list of seconds";
      return false;
    }
    for (auto& t : ft) {
      if (!t.is_number() || t.get<double>() < 0) {
        error = file + ": \"frameTimes\" must hold non-negative numbers";
        return false;
      }
      out.frameTimes.push_back(t.get<double>());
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

std::string InputScript::ToJson() const {
  using nlohmann::json;
  json doc;
  json events = json::array();
  for (auto& [frame, e] : this->events) {
    json j;
    j["frame"] = frame;
    for (auto& k : kKinds)
      if (k.kind == e.kind) j["type"] = k.name;
    j["x"] = e.position.x;
    j["y"] = e.position.y;
    if (e.kind == PointerEvent::Kind::TouchDown || e.kind == PointerEvent::Kind::TouchMove ||
        e.kind == PointerEvent::Kind::TouchUp)
      j["finger"] = e.fingerId;
    events.push_back(j);
  }
  doc["events"] = events;
  if (!frameTimes.empty()) doc["frameTimes"] = frameTimes;
  return doc.dump(1);
}

bool InputScript::Save(const std::string& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary);
  out << ToJson() << "\n";
  out.close();
  if (!out) {
    error = file + ": cannot write the input script";
    return false;
  }
  return true;
}

void InputRecorder::EndFrame(double unscaledDt) {
  script_.frameTimes.push_back(unscaledDt);
  // Frames count from 1: the frame just closed is number frameTimes.size().
  int frame = static_cast<int>(script_.frameTimes.size());
  for (const PointerEvent& e : pending_) script_.events.emplace(frame, e);
  pending_.clear();
}

}  // namespace wf
