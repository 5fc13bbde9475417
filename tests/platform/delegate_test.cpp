/*
 * Checks when two delegates count as equal and how an event relies on that to remove entries.
 * Bound delegates compare by function and object, while one made by From equals only its own
 * copies, so the event tests keep a delegate in a variable to remove it later. The recorded names
 * show which entries ran and in what order.
 */
#include "platform/core/delegate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/event.h"

namespace hatchway {
namespace {

int Twice(int x) { return 2 * x; }
int Thrice(int x) { return 3 * x; }

struct Listener {
  int calls = 0;
  void OnEvent() { ++calls; }
  void OnOther() {}
};

TEST(Delegate, EqualityIsTheFunctionAndTheObject) {
  using F = Delegate<int(int)>;
  EXPECT_EQ(F(&Twice), F(&Twice));
  EXPECT_NE(F(&Twice), F(&Thrice));
  EXPECT_EQ(F(&Twice)(4), 8);

  Listener a, b;
  EXPECT_EQ(Action::Bind(&a, &Listener::OnEvent), Action::Bind(&a, &Listener::OnEvent));
  EXPECT_NE(Action::Bind(&a, &Listener::OnEvent), Action::Bind(&b, &Listener::OnEvent));
  EXPECT_NE(Action::Bind(&a, &Listener::OnEvent), Action::Bind(&a, &Listener::OnOther));

  // Every From is its own identity, whatever the callable; copies keep it.
  const auto x = Action::From([] {});
  const auto y = Action::From([] {});
  // Both calls run the same lambda expression and so share one closure type, which shows that
  // identity comes from the From call and not from the type.
  auto make = [] { return Action::From([] {}); };
  EXPECT_NE(x, y);
  EXPECT_NE(make(), make());
  const Action copy = x;
  EXPECT_EQ(copy, x);

  EXPECT_EQ(Action(), nullptr);
  EXPECT_NE(x, nullptr);
  EXPECT_THROW(Action()(), std::bad_function_call);
}

TEST(Event, RemoveTakesTheFirstEqualEntry) {
  std::vector<std::string> calls;
  Event e;
  const auto a = Action::From([&] { calls.push_back("a"); });
  const auto b = Action::From([&] { calls.push_back("b"); });
  e += a;
  e += b;
  e += a;
  // The list is a, b, a here: dropping the first a leaves b, a, while dropping the last would
  // leave a, b.
  e -= a;
  e -= Action::From([] {});  // never added
  e.Invoke();
  EXPECT_THAT(calls, ::testing::ElementsAre("b", "a"));
  EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, InvokeCallsTheListAsItWasWhenCalled) {
  std::vector<std::string> calls;
  Event e;
  Action second = Action::From([&] { calls.push_back("second"); });
  e += Action::From([&] {
    calls.push_back("first");
    e -= second;
    e += Action::From([&] { calls.push_back("added"); });
  });
  e += second;
  e.Invoke();
  EXPECT_THAT(calls, ::testing::ElementsAre("first", "second"));
  calls.clear();
  e.Invoke();
  // The first handler adds another entry during this pass too, but that one is not reached, so
  // "added" shows once.
  EXPECT_THAT(calls, ::testing::ElementsAre("first", "added"));
}

}  // namespace
}  // namespace hatchway
