// SDL2_image and SDL2_ttf with their codecs and font shaping libraries are
// some twenty shared libraries, and the music's decoder (libvorbisfile) three
// more. Linked in, the dynamic
// loader maps them all before the game's first line runs, and a headless run
// draws no picture and no text at all. So the functions of theirs the engine
// calls are defined here instead: each opens its library on first use
// (dlopen) and forwards to it. When a library cannot be opened, the call fails
// as the library's own would (null or -1, with the reason in SDL_GetError), so
// the engine's error paths report it. The browser build links them in.
#include "platform/libs/MediaLibs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace wf {
namespace {

enum Lib { kImage, kFont, kVorbis, kLibCount };

struct Library {
  explicit Library(const char* name) : soname(name) {}
  const char* soname;
  std::once_flag once;
  void* handle = nullptr;
  std::string error;
  std::atomic<bool> opened{false};
};

// Never destroyed: the engine's own statics may shut a library down at exit,
// in whatever order the statics go.
Library& Get(Lib which) {
  static Library* const libs = new Library[kLibCount]{
      Library("libSDL2_image-2.0.so.0"), Library("libSDL2_ttf-2.0.so.0"), Library("libvorbisfile.so.3")};
  return libs[which];
}

Library& Open(Lib which) {
  Library& lib = Get(which);
  std::call_once(lib.once, [&lib] {
    // Lazy binding: only the functions called are ever looked up.
    lib.handle = dlopen(lib.soname, RTLD_LAZY | RTLD_LOCAL);
    if (lib.handle == nullptr) {
      const char* why = dlerror();
      lib.error = std::string(lib.soname) + " cannot be loaded: " + (why ? why : "unknown reason");
    }
    lib.opened = true;
  });
  return lib;
}

template <class F>
F Bind(Lib which, const char* name) {
  Library& lib = Open(which);
  if (lib.handle == nullptr) return nullptr;
  return reinterpret_cast<F>(dlsym(lib.handle, name));
}

// Fails a call whose function could not be found; `fail` is what it returns.
template <class R>
R Missing(Lib which, const char* name, R fail) {
  const Library& lib = Get(which);
  if (lib.error.empty()) SDL_SetError("%s lacks %s", lib.soname, name);
  else SDL_SetError("%s", lib.error.c_str());
  return fail;
}

// A library the game never opened has nothing to shut down.
bool NeverOpened(Lib which) { return !Get(which).opened.load(); }

}  // namespace

bool OpenSoundLibrary() { return Open(kVorbis).handle != nullptr; }

}  // namespace wf

using wf::Bind;
using wf::kFont;
using wf::kImage;
using wf::kVorbis;
using wf::Missing;
using wf::NeverOpened;

// A forwarding definition: the function of the same name in library `lib`.
#define WF_FORWARD(lib, ret, fail, name, params, args)                  \
  ret name params {                                                     \
    static const auto fn = Bind<decltype(&name)>(lib, #name);           \
    if (fn == nullptr) return Missing<ret>(lib, #name, fail);           \
    return fn args;                                                     \
  }
#define WF_FORWARD_VOID(lib, name, params, args)                        \
  void name params {                                                    \
    static const auto fn = Bind<decltype(&name)>(lib, #name);           \
    if (fn != nullptr) fn args;                                         \
  }
// Shutting down: nothing to do (and nothing to open) if it was never opened.
#define WF_FORWARD_SHUTDOWN(lib, name)                                  \
  void name(void) {                                                     \
    if (NeverOpened(lib)) return;                                       \
    static const auto fn = Bind<decltype(&name)>(lib, #name);           \
    if (fn != nullptr) fn();                                            \
  }

extern "C" {

WF_FORWARD(kImage, SDL_Surface*, nullptr, IMG_Load, (const char* file), (file))
WF_FORWARD(kImage, int, -1, IMG_SavePNG_RW, (SDL_Surface * surface, SDL_RWops* dst, int freedst),
           (surface, dst, freedst))

WF_FORWARD(kFont, int, -1, TTF_Init, (void), ())
WF_FORWARD(kFont, TTF_Font*, nullptr, TTF_OpenFontRW, (SDL_RWops * src, int freesrc, int ptsize), (src, freesrc, ptsize))
WF_FORWARD(kFont, int, 0, TTF_FontHeight, (const TTF_Font* font), (font))
WF_FORWARD(kFont, int, -1, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h))
WF_FORWARD(kFont, SDL_Surface*, nullptr, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),
           (font, text, fg))
WF_FORWARD_VOID(kFont, TTF_CloseFont, (TTF_Font * font), (font))
WF_FORWARD_SHUTDOWN(kFont, TTF_Quit)
int TTF_WasInit(void) {
  if (NeverOpened(kFont)) return 0;
  static const auto fn = Bind<decltype(&TTF_WasInit)>(kFont, "TTF_WasInit");
  return fn != nullptr ? fn() : 0;
}

WF_FORWARD(kVorbis, int, -1, ov_fopen, (const char* path, OggVorbis_File* vf), (path, vf))
WF_FORWARD(kVorbis, vorbis_info*, nullptr, ov_info, (OggVorbis_File * vf, int link), (vf, link))
WF_FORWARD(kVorbis, long, OV_EFAULT, ov_read_float, (OggVorbis_File * vf, float*** pcm, int samples, int* bitstream),
           (vf, pcm, samples, bitstream))
WF_FORWARD(kVorbis, int, OV_EFAULT, ov_pcm_seek, (OggVorbis_File * vf, ogg_int64_t pos), (vf, pos))
WF_FORWARD(kVorbis, int, 0, ov_clear, (OggVorbis_File * vf), (vf))

}  // extern "C"
