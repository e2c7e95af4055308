/*
 * Tracks the live worlds and the single current pointer they share, and keeps each world's lent
 * services in a small list searched by type.
 */
#include "platform/core/World.h"

#include <algorithm>

namespace wf {

namespace {
// Every live world, oldest first.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> live;
  return live;
}
World* g_current = nullptr;
}  // namespace

World::World() {
  LiveWorlds().push_back(this);
  g_current = this;
}

World::~World() { Retire(); }

World* World::Current() { return g_current; }

World::CurrentScope::CurrentScope(World* w) : previous_(g_current) { g_current = w; }
World::CurrentScope::~CurrentScope() { g_current = previous_; }

void World::MakeCurrent() { g_current = this; }

void World::Retire() {
  // An early call from a derived world makes the destructor's call do nothing, so g_current is not
  // reset twice.
  if (retired_) return;
  retired_ = true;
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // With A, B and C live, retiring A makes C current, even if B was.
  g_current = live.empty() ? nullptr : live.back();
}

void* World::FindService(const std::type_info& type) const {
  for (auto& [t, s] : services_)
    if (*t == type) return s;
  return nullptr;
}

void World::LendService(const std::type_info& type, void* s) {
  for (auto& e : services_)
    if (*e.first == type) {
      // A null stays as an entry, which FindService returns like a missing one.
      e.second = s;
      return;
    }
  services_.emplace_back(&type, s);
}

}  // namespace wf
