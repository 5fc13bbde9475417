/*
 * Checks Lua functions that the host calls back as tween getters and setters and as sort
 * comparisons. The fixture starts an empty module and steps the engine by hand, 0.25 s a frame, so
 * tween progress is known exactly. Results are left in Lua globals and read back with Eval, which
 * gives the error text when an expression fails.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

class ConvertorsTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Start("MainManager = {}\nfunction MainManager.Init() end\n"); }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) host.res.engine().Step(dt);
  }

  test::ScriptHost host;
  LogCapture log;
};

TEST_F(ConvertorsTest, TweenGettersAndSettersPassValuesThroughUnchanged) {
  ASSERT_EQ(host.Run(R"(
    seen = {}
    done = 0
    f, i, c = 3.5, 10, Color.new(0, 0, 0, 1)
    Tween.Float(function() return f end, function(v) f = v end, 5.5, 1, function() done = done + 1 end)
    Tween.Int(function() return i end, function(v) i = v; seen[#seen + 1] = math.type(v) end, 20, 1)
    id = Tween.Color(function() return c end, function(v) c = v end, Color.new(1, 0.5, 0, 1), 1)
  )"), "");
  // Two frames are 0.5 s of a 1 s tween, so the values must lie strictly between start and end.
  Frames(2);
  EXPECT_EQ(Eval("f > 3.5 and f < 5.5"), "true");
  EXPECT_EQ(Eval("i > 10 and i < 20"), "true");
  EXPECT_EQ(Eval("Tween.IsActive(id)"), "true");
  // 1.25 s in all is past the end: the values must land exactly on their targets, without
  // overshoot.
  Frames(3);
  EXPECT_EQ(Eval("f"), "5.5");
  EXPECT_EQ(Eval("i"), "20");
  // math.type tells 10 from 10.0, so this shows that the setter of an integer tween is not given
  // floats.
  EXPECT_EQ(Eval("seen[1]"), "integer");
  EXPECT_EQ(Eval("c == Color.new(1, 0.5, 0, 1)"), "true");
  EXPECT_EQ(Eval("done"), "1");
  EXPECT_EQ(Eval("Tween.IsActive(id)"), "false");
  EXPECT_NE(Eval("Tween.Float(1, function() end, 1, 1)").find("bad argument #1"), std::string::npos);
}

TEST_F(ConvertorsTest, ASortKeepsTheSignOfTheScriptsComparison) {
  // Comparing 5 with 3 by a - b gives 2, so 5 goes after 3; b - a gives -2 and reverses the order.
  // The third sort has tables with a metatable as elements.
  ASSERT_EQ(host.Run(R"(
    up = {5, 3, 9, 1, 3}
    ListUtils.Sort(up, function(a, b) return a - b end)
    down = {5, 3, 9, 1, 3}
    ListUtils.Sort(down, function(a, b) return b - a end)
    Item = {}; Item.__index = Item
    items = {}
    for _, n in ipairs({"c", "a", "b"}) do items[#items + 1] = setmetatable({name = n}, Item) end
    first = items[2]
    ListUtils.Sort(items, function(x, y) return x.name < y.name and -1 or (x.name > y.name and 1 or 0) end)
  )"), "");
  EXPECT_EQ(Eval("table.concat(up, ' ')"), "1 3 3 5 9");
  EXPECT_EQ(Eval("table.concat(down, ' ')"), "9 5 3 3 1");
  EXPECT_EQ(Eval("items[1].name .. items[2].name .. items[3].name"), "abc");
  EXPECT_EQ(Eval("items[1] == first"), "true");  // the same objects, not copies
}

TEST_F(ConvertorsTest, AnInconsistentComparisonGivesSomeOrderOfTheSameElements) {
  // count holds how often each remainder occurs. After three sorts with random, contradictory and
  // failing comparisons, taking every element off its count must leave zeros, which shows that
  // none was lost or doubled.
  ASSERT_EQ(host.Run(R"(
    list, count = {}, {}
    for n = 1, 500 do list[n] = n % 37; count[n % 37] = (count[n % 37] or 0) + 1 end
    ListUtils.Sort(list, function(a, b) return math.random(-1, 1) end)
    ListUtils.Sort(list, function(a, b) return 1 end)
    ListUtils.Sort(list, function(a, b) error("no order") end)
    same = #list == 500
    for _, v in ipairs(list) do count[v] = count[v] - 1 end
    for _, c in pairs(count) do same = same and c == 0 end
  )"), "");
  EXPECT_EQ(Eval("same"), "true");
  // The error is logged rather than raised: the Run above still returned an empty string.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no order"));
}

}  // namespace
}  // namespace hatchway
