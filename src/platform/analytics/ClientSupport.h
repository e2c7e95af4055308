// Pieces both analytics clients share: where their outbox lives, the device
// identity, the UTC clock in milliseconds. Private to src/platform/analytics/.
#pragma once
#include <cstdint>
#include <string>

#include "platform/analytics/Outbox.h"

namespace wf::analytics_detail {

/// The outbox file for a client: `configured` when set, else the running
/// game's store file, else the default store file.
std::string ResolveStorePath(const std::string& configured);

/// True when the running game's store has `path` open: it checked the file
/// (ours, not damaged, not newer) and laid it out when it opened it, so an
/// outbox on the same file need not check it again.
bool CheckedByTheGamesStore(const std::string& path);

/// A random identity for this installation, made once and kept in the outbox
/// file beside the events (so wiping the progress keeps it).
std::string DeviceId(Outbox& outbox);

/// Milliseconds since 1970-01-01 UTC, from the system clock.
int64_t UtcMillis();

}  // namespace wf::analytics_detail
