/*
 * Settles which file an analytics outbox uses, and supplies the device identity and clock that go
 * into its events.
 */
#include "platform/analytics/ClientSupport.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "platform/scene/Runtime.h"
#include "platform/store/Store.h"

namespace wf::analytics_detail {

std::string ResolveStorePath(const std::string& configured) {
  if (!configured.empty()) return configured;
  if (Runtime* runtime = Runtime::Current()) return runtime->store().Path();
  return DefaultStorePath();
}

bool CheckedByTheGamesStore(const std::string& path) {
  Runtime* runtime = Runtime::Current();
  return runtime && !path.empty() && path != ":memory:" && runtime->store().IsOpen() && runtime->store().Path() == path;
}

std::string DeviceId(Outbox& outbox) {
  // An identity already saved in the outbox is reused; a new one is saved before it is returned,
  // so later calls find it.
  std::string id = outbox.GetMeta("device-id");
  if (!id.empty()) return id;
  std::random_device random;
  char text[33];
  // Four numbers of eight hexadecimal digits make 32 characters. Each call's terminating zero is
  // overwritten by the next, and the last one lands in text[32].
  for (int i = 0; i < 4; ++i) std::snprintf(text + i * 8, 9, "%08x", static_cast<unsigned>(random()));
  id = text;
  outbox.SetMeta("device-id", id);
  return id;
}

int64_t UtcMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace wf::analytics_detail
