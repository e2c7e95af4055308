// The multicast event: order of calls, and what subscribing and unsubscribing
// do while a raise is under way or after the event is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"

namespace wf::test {
namespace {

TEST(MulticastEvents, CallEveryListenerInOrderUntilItsSubscriptionEnds) {
  MulticastEvent<int> e;
  std::string calls;
  e.Invoke(1);  // no listeners: nothing happens
  Subscription a = e.Subscribe([&](int v) { calls += "a" + std::to_string(v); });
  std::optional<Subscription> b = e.Subscribe([&](int v) { calls += "b" + std::to_string(v); });
  e.Invoke(2);
  EXPECT_EQ(calls, "a2b2");
  b.reset();                                                          // destroyed with its owner
  a = e.Subscribe([&](int v) { calls += "c" + std::to_string(v); });  // replacing a unsubscribes it
  e.Invoke(3);
  EXPECT_EQ(calls, "a2b2c3");
  EXPECT_EQ(e.listenerCount(), 1u);
  Subscription moved = std::move(a);
  EXPECT_FALSE(a);
  e.Invoke(4);
  EXPECT_EQ(calls, "a2b2c3c4") << "a moved subscription still holds its place";
  moved.Reset();
  moved.Reset();
  EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(MulticastEvents, ChangesDuringARaiseTakeEffectAtOnceForRemovalsAndNextTimeForAdditions) {
  MulticastEvent<> e;
  std::string calls;
  Subscription first, second, late;
  first = e.Subscribe([&] {
    calls += "1";
    second.Reset();  // the next listener must not be called any more
    if (!late) late = e.Subscribe([&] { calls += "L"; });
  });
  second = e.Subscribe([&] { calls += "2"; });
  e.Invoke();
  EXPECT_EQ(calls, "1");
  e.Invoke();
  EXPECT_EQ(calls, "11L");

  // A handler that ends its own subscription while it runs.
  Subscription self;
  self = e.Subscribe([&] {
    calls += "S";
    self.Reset();
  });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, "11L1LS1L");
}

TEST(MulticastEvents, ASubscriptionOutlivingItsEventDoesNothing) {
  Subscription s;
  {
    auto e = std::make_unique<MulticastEvent<int>>();
    s = e->Subscribe([](int) {});
  }
  s.Reset();  // must not touch the freed event
  EXPECT_FALSE(s);
}

}  // namespace
}  // namespace wf::test
