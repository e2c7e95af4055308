// Registers every component type of the game and the engine for scene files.
#pragma once

namespace wf {
void RegisterGameTypes();
}
