#include "platform/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextRaster.h"
#include "platform/scene/Runtime.h"

namespace wf {

// ---- rich-text markup -----------------------------------------------------------

namespace {

// The named colours of the markup, as in web pages.
bool NamedMarkupColor(std::string name, Color& out) {
  for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  struct Named {
    const char* name;
    uint32_t rgb;
  };
  static const Named named[] = {
      {"red", 0xFF0000},   {"green", 0x008000},    {"lime", 0x00FF00},      {"blue", 0x0000FF},    {"yellow", 0xFFFF00},
      {"white", 0xFFFFFF}, {"black", 0x000000},    {"orange", 0xFFA500},    {"grey", 0x808080},    {"gray", 0x808080},
      {"cyan", 0x00FFFF},  {"aqua", 0x00FFFF},     {"magenta", 0xFF00FF},   {"fuchsia", 0xFF00FF}, {"purple", 0x800080},
      {"brown", 0xA52A2A}, {"silver", 0xC0C0C0},   {"navy", 0x000080},      {"teal", 0x008080},    {"maroon", 0x800000},
      {"olive", 0x808000}, {"darkblue", 0x0000A0}, {"lightblue", 0xADD8E6},
  };
  for (auto& n : named)
    if (name == n.name) {
      out = {static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0f,
             static_cast<float>(n.rgb & 0xFF) / 255.0f, 1};
      return true;
    }
  return false;
}

bool MarkupColor(std::string_view v, Color& out) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.empty()) return false;
  if (v[0] != '#') return NamedMarkupColor(std::string(v), out);
  if (v.size() != 7 && v.size() != 9) return false;
  for (size_t i = 1; i < v.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
  auto byte = [&](size_t i) {
    return static_cast<float>(std::stoi(std::string(v.substr(i, 2)), nullptr, 16)) / 255.0f;
  };
  out = {byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.0f};
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

struct Token {
  enum Kind { Text, Open, Close } kind;
  std::string_view source;
  Color color;
  bool matched = false;
};

std::vector<Token> Tokenise(std::string_view s) {
  std::vector<Token> out;
  size_t textStart = 0;
  auto flushText = [&](size_t end) {
    if (end > textStart) out.push_back({Token::Text, s.substr(textStart, end - textStart), {}});
  };
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = s.substr(i);
    size_t close = rest.find('>');
    if (close != std::string_view::npos) {
      std::string_view tag = rest.substr(0, close + 1);
      Color c;
      if (StartsWithNoCase(tag, "</color>") && tag.size() == 8) {
        flushText(i);
        out.push_back({Token::Close, tag, {}});
        i += tag.size();
        textStart = i;
        continue;
      }
      if (StartsWithNoCase(tag, "<color=") && MarkupColor(tag.substr(7, tag.size() - 8), c)) {
        flushText(i);
        out.push_back({Token::Open, tag, c});
        i += tag.size();
        textStart = i;
        continue;
      }
    }
    ++i;  // a '<' that starts no known tag is text
  }
  flushText(s.size());
  return out;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, Color base) {
  std::vector<Token> tokens = Tokenise(markup);
  // Pair the tags first: only a tag with a partner changes the colour; a stray
  // closing tag or an opening tag never closed stays visible as text.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Open) open.push_back(i);
    if (tokens[i].kind == Token::Close && !open.empty()) {
      tokens[open.back()].matched = tokens[i].matched = true;
      open.pop_back();
    }
  }
  std::vector<TextRun> runs;
  std::vector<Color> stack{base};
  auto emit = [&](std::string_view text) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().color == stack.back()) runs.back().text += text;
    else runs.push_back({std::string(text), stack.back()});
  };
  for (auto& t : tokens) {
    if (t.kind == Token::Text || !t.matched) emit(t.source);
    else if (t.kind == Token::Open) stack.push_back(t.color);
    else stack.pop_back();
  }
  return runs;
}

// ---- fonts ----------------------------------------------------------------------

namespace text_detail {
namespace {

struct FontFile {
  std::vector<char> bytes;
  bool tried = false;
};

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<char> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
  return bytes;
}

// The bundled DejaVu Sans: from the running game's content, else the source tree.
const std::vector<char>& FontBytes(bool bold) {
  static FontFile files[2];
  FontFile& f = files[bold ? 1 : 0];
  if (f.tried) return f.bytes;
  f.tried = true;
  std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> candidates;
  if (Runtime* rt = Runtime::Current()) candidates.push_back(rt->FilePath("Assets/Fonts/" + name));
#ifdef WF_SOURCE_ROOT
  candidates.push_back(std::string(WF_SOURCE_ROOT) + "/Assets/Fonts/" + name);
#endif
  for (auto& c : candidates) {
    f.bytes = ReadFile(c);
    if (!f.bytes.empty()) return f.bytes;
  }
  Debug::LogWarning("font Assets/Fonts/" + name + " not found; text is measured roughly and not drawn");
  return f.bytes;
}

// Open fonts by (point size, bold). Point sizes are few (labels use a handful
// of sizes), so they are kept for the whole run.
// Closed at exit so the font engine's memory is given back (leak checkers see
// a clean run). The font files are read before the cache is made, so they are
// freed after the fonts that read them.
struct FontCache {
  FontCache() {
    FontBytes(false);
    FontBytes(true);
  }
  ~FontCache() {
    for (auto& [key, font] : open)
      if (font) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
  }
  std::map<std::pair<int, bool>, TTF_Font*> open;
};

TTF_Font* Font(int pointSize, bool bold) {
  static FontCache cache;
  auto& fonts = cache.open;
  auto key = std::make_pair(pointSize, bold);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* font = nullptr;
  const auto& bytes = FontBytes(bold);
  if (!bytes.empty() && (TTF_WasInit() || TTF_Init() == 0)) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    font = TTF_OpenFontRW(rw, 1, pointSize);
  }
  fonts[key] = font;
  return font;
}

// The point size whose line (ascent to descent) is about `lineHeight` pixels.
TTF_Font* FontForLine(int lineHeight, bool bold) {
  static const int kRef = 64;
  TTF_Font* ref = Font(kRef, bold);
  if (!ref) return nullptr;
  int h = std::clamp(lineHeight, kMinLineHeight, kMaxLineHeight);
  int pt = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * kRef / TTF_FontHeight(ref))));
  return Font(pt, bold);
}

}  // namespace

bool LineWidth(const std::string& text, int lineHeight, bool bold, int& width) {
  TTF_Font* f = FontForLine(lineHeight, bold);
  if (!f) return false;
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
  // Measured at the raster's own height; scaled to the asked height.
  width = static_cast<int>(std::lround(static_cast<double>(w) * lineHeight / std::max(1, TTF_FontHeight(f))));
  return true;
}

SDL_Surface* RasterLine(const std::string& text, int lineHeight, bool bold) {
  TTF_Font* f = FontForLine(lineHeight, bold);
  if (!f || text.empty()) return nullptr;
  return TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace text_detail

// ---- layout ---------------------------------------------------------------------

namespace {

// Width of a line in units of its height, measured at a reference raster.
float LineWidthInLines(const std::string& line, bool bold) {
  if (line.empty()) return 0;
  const int kRef = 64;
  int w = 0;
  if (!text_detail::LineWidth(line, kRef, bold, w)) return 0.6f * static_cast<float>(line.size());
  return static_cast<float>(w) / kRef;
}

// The markup split into lines, each a list of runs.
std::vector<std::vector<TextRun>> Lines(std::string_view markup, Color base) {
  std::vector<std::vector<TextRun>> lines(1);
  for (auto& run : ParseRichText(markup, base)) {
    size_t from = 0;
    for (;;) {
      size_t nl = run.text.find('\n', from);
      std::string part = run.text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
      if (!part.empty()) lines.back().push_back({part, run.color});
      if (nl == std::string::npos) break;
      lines.emplace_back();
      from = nl + 1;
    }
  }
  return lines;
}

// The lines of recently drawn texts: a label shows the same text frame after
// frame, so its markup is parsed once, not on every draw. The reference is
// good until the next call.
const std::vector<std::vector<TextRun>>& CachedLines(std::string_view markup, Color base) {
  struct Entry {
    std::string markup;
    Color base;
    std::vector<std::vector<TextRun>> lines;
    uint64_t used = 0;
  };
  constexpr size_t kEntries = 64;
  thread_local std::vector<Entry> cache;
  thread_local uint64_t clock = 0;
  ++clock;
  for (Entry& e : cache)
    if (e.base == base && e.markup == markup) {
      e.used = clock;
      return e.lines;
    }
  if (cache.empty()) cache.reserve(kEntries);
  Entry* slot = cache.size() < kEntries
                    ? &cache.emplace_back()
                    : &*std::min_element(cache.begin(), cache.end(),
                                         [](const Entry& a, const Entry& b) { return a.used < b.used; });
  slot->markup.assign(markup);
  slot->base = base;
  slot->lines = Lines(markup, base);
  slot->used = clock;
  return slot->lines;
}

}  // namespace

Vector2 MeasureText(std::string_view markup, float fontSize) {
  auto lines = Lines(markup, Color::white());
  float widest = 0;
  for (auto& line : lines) {
    std::string all;
    for (auto& r : line) all += r.text;
    widest = std::max(widest, LineWidthInLines(all, false));
  }
  return {widest * fontSize, static_cast<float>(lines.size()) * fontSize};
}

void DrawText(DrawList& list, Vector2 boxMin, Vector2 boxMax, std::string_view markup, float fontSize, Color color,
              TextAlignment align) {
  DrawText(list, boxMin, boxMax, markup, fontSize, color, align, false);
}

void DrawText(DrawList& list, Vector2 boxMin, Vector2 boxMax, std::string_view markup, float fontSize, Color color,
              TextAlignment align, bool bold) {
  if (fontSize <= 0 || markup.empty()) return;
  const std::vector<std::vector<TextRun>>& lines = CachedLines(markup, color);
  int px = std::max(1, static_cast<int>(std::lround(fontSize * list.pixelsPerUnit)));
  int rasterPx = std::clamp(px, text_detail::kMinLineHeight, text_detail::kMaxLineHeight);
  // Runs are placed by their widths at the raster size, so the quads of one
  // line abut exactly as their textures were drawn.
  float unitsPerRasterPx = fontSize / static_cast<float>(rasterPx);
  int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float blockH = fontSize * static_cast<float>(lines.size());
  float top = row == 0 ? boxMax.y : row == 1 ? (boxMin.y + boxMax.y + blockH) * 0.5f : boxMin.y + blockH;
  thread_local std::vector<float> widths;
  thread_local TextureKey key;  // its name's storage is reused from run to run
  for (size_t li = 0; li < lines.size(); ++li) {
    widths.clear();
    float lineW = 0;
    for (auto& r : lines[li]) {
      int w = 0;
      float wu = text_detail::LineWidth(r.text, rasterPx, bold, w)
                     ? static_cast<float>(w) * unitsPerRasterPx
                     : 0.6f * fontSize * static_cast<float>(r.text.size());
      widths.push_back(wu);
      lineW += wu;
    }
    float x = col == 0 ? boxMin.x : col == 1 ? (boxMin.x + boxMax.x - lineW) * 0.5f : boxMax.x - lineW;
    float yTop = top - fontSize * static_cast<float>(li), yBot = yTop - fontSize;
    for (size_t ri = 0; ri < lines[li].size(); ++ri) {
      key.kind = TextureKey::Kind::Text;
      key.name.assign(lines[li][ri].text);
      key.pixelSize = rasterPx;
      key.bold = bold;
      Color c = lines[li][ri].color;
      float x1 = x + widths[ri];
      list.TexturedQuad(key, {{x, yBot}, c, {0, 1}}, {{x1, yBot}, c, {1, 1}}, {{x1, yTop}, c, {1, 0}},
                        {{x, yTop}, c, {0, 0}});
      x = x1;
    }
  }
}

}  // namespace wf
