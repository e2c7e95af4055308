// The media libraries (SDL2_image, SDL2_ttf, the music's decoder) open on
// first use; see MediaLibs.cpp. In the browser build they are linked in.
#pragma once

namespace wf {

/// Opens the sound library now (or waits while another thread opens it), so
/// that a thread of its own can take the loading off the game thread. True
/// when it can be used. Any thread.
bool OpenSoundLibrary();

}  // namespace wf
