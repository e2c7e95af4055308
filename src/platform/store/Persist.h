// Where a committed write is not yet durable by itself. On desktop SQLite's
// commit is on disk when it returns. In the browser the store file lives in a
// folder kept in memory and copied to the page's storage (IndexedDB); every
// commit asks for that copy, so a reload or a closed tab keeps the write.
#pragma once

namespace wf {

/// Called after every committed write to a store file (the saved game, the
/// analytics outbox). Returns at once; in the browser the copy finishes in the
/// background, and copies asked for meanwhile are merged into one more.
void PersistStoreFiles();

}  // namespace wf
