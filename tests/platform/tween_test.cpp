/*
 * Drives values over time with tweens and checks easing, loops, killing, time scale and odd input.
 * A test makes tweens through the engine, steps it by chosen amounts and reads the values their
 * setters wrote. Tweens call back into test locals, so those must live as long as the engine is
 * stepped with the tween active. Handles and ids stay usable after a tween has ended, when they
 * report it inactive.
 */
#include "platform/tween/tweens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace hatchway {
namespace {

struct EasePoint {
  Ease ease;
  float t;
  float expected;
};

// The sine points follow (1 - cos(pi * t)) / 2; at a third the cosine is 0.5, which gives 0.25.
TEST(Ease, KnownPoints) {
  const EasePoint points[] = {
      {Ease::Linear, 0, 0},          {Ease::Linear, 0.25f, 0.25f},   {Ease::Linear, 1, 1},
      {Ease::InOutSine, 0, 0},       {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InOutSine, 1.0f / 3, 0.25f}, {Ease::InOutSine, 0.5f, 0.5f}, {Ease::InOutSine, 0.75f, 0.8535534f},
      {Ease::InOutSine, 1, 1},
  };
  for (const auto& p : points)
    EXPECT_NEAR(EaseValue(p.ease, p.t), p.expected, 1e-6f) << "ease " << static_cast<int>(p.ease) << " at " << p.t;
}

class TweenTest : public ::testing::Test {
 protected:
  // A float driven by a tween, with the values it was set to.
  struct Driven {
    float value = 0;
    std::vector<float> sets;
    // Getter and setter hold this object's address, so it must not be moved or copied while its
    // tween runs.
    TweenGetter<float> get() { return [this] { return value; }; }
    TweenSetter<float> set() {
      return [this](float v) {
        value = v;
        sets.push_back(v);
      };
    }
  };

  Tween FloatTween(Driven& d, float end, float duration) { return engine.tweens.To<float>(d.get(), d.set(), end, duration); }

  Engine engine;
};

TEST_F(TweenTest, FloatIntAndColourFollowTheEase) {
  Driven f;
  int i = 0;
  Color c{0, 0, 0, 1};
  bool completed = false;
  FloatTween(f, 10, 1).SetEase(Ease::InOutSine).OnComplete([&] { completed = true; });
  engine.tweens.To<int>([&] { return i; }, [&](int v) { i = v; }, 10, 1);
  engine.tweens.To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0, 0}, 1);

  engine.Step(0.25f);
  EXPECT_NEAR(f.value, 1.464466f, 1e-4f);
  EXPECT_EQ(i, 3);  // 2.5 rounds away from zero
  engine.Step(0.25f);
  EXPECT_NEAR(f.value, 5, 1e-4f);
  EXPECT_EQ(i, 5);
  EXPECT_NEAR(c.r, 0.5f, 1e-6f);
  EXPECT_NEAR(c.g, 0.25f, 1e-6f);
  EXPECT_NEAR(c.a, 0.5f, 1e-6f);
  EXPECT_FALSE(completed);

  engine.Step(0.6f);  // past the end: exactly the end values, completed once
  EXPECT_EQ(f.value, 10);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(c, (Color{1, 0.5f, 0, 0}));
  EXPECT_TRUE(completed);
  EXPECT_EQ(engine.tweens.Count(), 0u);
  // The count of setter calls shows that a finished tween no longer writes, which an unchanged
  // value alone would not.
  const auto sets = f.sets.size();
  engine.Step(0.5f);
  EXPECT_EQ(f.sets.size(), sets);
}

TEST_F(TweenTest, StartValueIsReadWhenMade) {
  Driven d;
  d.value = 4;
  FloatTween(d, 8, 1);
  d.value = 100;  // moved by someone else before the first frame: the tween still runs from 4
  engine.Step(0.5f);
  EXPECT_NEAR(d.value, 6, 1e-5f);
}

// Elapsed time runs on across loops: 1.1 s is 0.1 into the second loop, so the value is 1, and
// completion waits for the end of the third.
TEST_F(TweenTest, CountedLoopsRestartAndCompleteOnce) {
  Driven d;
  int completed = 0;
  FloatTween(d, 10, 1).SetLoops(3).OnComplete([&] { ++completed; });
  engine.Step(0.9f);
  EXPECT_NEAR(d.value, 9, 1e-4f);
  engine.Step(0.2f);  // into the second loop, again from the start value
  EXPECT_NEAR(d.value, 1, 1e-4f);
  engine.Step(1.4f);  // 2.5 s: the middle of the third loop
  EXPECT_NEAR(d.value, 5, 1e-4f);
  EXPECT_EQ(completed, 0);
  engine.Step(0.5f);
  EXPECT_EQ(d.value, 10);
  EXPECT_EQ(completed, 1);
  engine.Step(1);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EndlessLoopsRestartFromTheStartValueAndNeverComplete) {
  Driven d;
  d.value = 2;
  bool completed = false;
  const Tween t = FloatTween(d, 12, 1).SetLoops(-1).OnComplete([&] { completed = true; });
  for (int frame = 0; frame < 40; ++frame) engine.Step(0.25f);  // ten loops
  // At exactly 10 s the tween stands at the start of a new loop, so it shows 2 and not the end
  // value 12.
  EXPECT_NEAR(d.value, 2, 1e-3f);
  engine.Step(0.25f);
  EXPECT_NEAR(d.value, 4.5f, 1e-3f);
  engine.Step(7.5f);  // a long frame skips whole loops
  // 17.75 s in total leaves 0.75 of a loop: 2 + 0.75 * 10 = 9.5.
  EXPECT_NEAR(d.value, 9.5f, 1e-3f);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.active());
}

TEST_F(TweenTest, SpinnerTurnsAFullCircleEverySecond) {
  auto* circle = SceneObject::Create("Circle");
  circle->transform()->localRotation = Quaternion::identity();
  // A turn of -360 ends in the orientation it began with, so the tween has to run through the
  // angle; blending between the two orientations would not move at all.
  engine.tweens.LocalRotate(circle->transform(), {0, 0, -360}, 1).SetLoops(-1);
  auto pointer = [&] { return circle->transform()->localRotation * Vector3{1, 0, 0}; };
  const Vector3 expected[] = {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
  for (const auto& e : expected) {
    engine.Step(0.25f);  // a quarter turn clockwise each time, round and round
    EXPECT_NEAR(pointer().x, e.x, 1e-4f);
    EXPECT_NEAR(pointer().y, e.y, 1e-4f);
  }
  // The transform serves as the target without SetTarget being called.
  EXPECT_EQ(engine.tweens.Kill(circle->transform()), 1);
}

TEST_F(TweenTest, KillByIdAndByTarget) {
  Driven a1, a2, b;
  int owner = 0, other = 0;
  const int id1 = FloatTween(a1, 10, 1).SetTarget(&owner).id();
  FloatTween(a2, 10, 1).SetTarget(&owner);
  const Tween tb = FloatTween(b, 10, 1).SetTarget(&other);
  EXPECT_NE(id1, tb.id());
  engine.Step(0.1f);

  // Killing by target returns how many tweens it ended; the values stay where the last step left
  // them, with no jump to the end.
  EXPECT_EQ(engine.tweens.Kill(&owner), 2);
  EXPECT_EQ(engine.tweens.Kill(id1), 0);  // already gone
  EXPECT_FALSE(engine.tweens.IsActive(id1));
  engine.Step(0.1f);
  EXPECT_NEAR(a1.value, 1, 1e-4f);
  EXPECT_NEAR(a2.value, 1, 1e-4f);
  EXPECT_NEAR(b.value, 2, 1e-4f);

  EXPECT_EQ(engine.tweens.Kill(tb.id()), 1);
  engine.Step(0.1f);
  EXPECT_NEAR(b.value, 2, 1e-4f);
  EXPECT_EQ(engine.tweens.Count(), 0u);
  // The copy is needed because the handle is const and the setters change it.
  Tween(tb).SetLoops(5).OnComplete([] { FAIL(); });  // setters on a killed tween do nothing
  engine.Step(1);
}

TEST_F(TweenTest, KillFromInsideCallbacks) {
  int owner = 0;
  Driven self, sibling, next;
  bool nextCompleted = false;
  // A setter that kills its own tween half-way: that value is the last, and no completion.
  int selfId = 0;
  bool selfCompleted = false;
  selfId = engine.tweens
               .To<float>(self.get(),
                          [&](float v) {
                            self.value = v;
                            if (v >= 5) engine.tweens.Kill(selfId);
                          },
                          10, 1)
               .OnComplete([&] { selfCompleted = true; })
               .id();
  // A completion that kills every tween of its target (itself and a sibling) and starts a new one for it.
  Driven completing;
  // Made before the completing tween, so it has already moved to 3 when that tween's callback
  // kills it.
  FloatTween(sibling, 10, 1).SetTarget(&owner);
  FloatTween(completing, 1, 0.3f).SetTarget(&owner).OnComplete([&] {
    engine.tweens.Kill(&owner);
    FloatTween(next, 1, 0.5f).SetTarget(&owner).OnComplete([&] { nextCompleted = true; });
  });

  engine.Step(0.3f);
  EXPECT_NEAR(sibling.value, 3, 1e-4f);  // advanced in this pass, before the kill
  engine.Step(0.3f);
  // At 0.6 s the setter writes 6, passes the threshold and kills its tween, so 6 remains. The new
  // tween is 0.3 s into its 0.5 s, hence 0.6; had it also advanced in the pass that made it, it
  // would be at 1.
  EXPECT_NEAR(self.value, 6, 1e-4f);
  EXPECT_NEAR(sibling.value, 3, 1e-4f);
  EXPECT_NEAR(next.value, 0.6f, 1e-4f);  // the new tween started on the frame after it was made
  engine.Step(0.3f);
  EXPECT_NEAR(self.value, 6, 1e-4f);
  EXPECT_FALSE(selfCompleted);
  EXPECT_TRUE(nextCompleted);
  EXPECT_EQ(engine.tweens.Count(), 0u);
}

// Covers three kinds of target: a component, its object and the object's transform.
TEST_F(TweenTest, TweenOfADestroyedTargetStops) {
  struct Panel : Component {};
  auto* obj = SceneObject::Create("Panel");
  auto* panel = obj->AddComponent<Panel>();
  Driven d;
  const Tween byComponent = FloatTween(d, 10, 1).SetTarget(panel);
  Driven e;
  const Tween byObject = FloatTween(e, 10, 1).SetTarget(obj);
  const Tween rotation = engine.tweens.LocalRotate(obj->transform(), {0, 0, 90}, 1);
  engine.Step(0.1f);
  SceneObject::Destroy(obj);
  engine.Step(0.1f);  // destroyed at the end of this frame
  // Taken after the frame of the destruction, in which the tweens still ran: the object's tween
  // reached 2 at 0.2 s.
  const auto setsBefore = d.sets.size();
  engine.Step(0.1f);
  EXPECT_EQ(d.sets.size(), setsBefore);
  EXPECT_NEAR(e.value, 2, 1e-4f);
  EXPECT_FALSE(byComponent.active());
  EXPECT_FALSE(byObject.active());
  EXPECT_FALSE(rotation.active());
}

TEST_F(TweenTest, ScaledTimeByDefaultUnscaledOnRequest) {
  Driven scaled, unscaled;
  FloatTween(scaled, 10, 1);
  FloatTween(unscaled, 10, 1).SetUnscaled();
  Time::timeScale = 0;  // the game is held still
  engine.Step(0.5f);
  EXPECT_EQ(scaled.value, 0);
  EXPECT_NEAR(unscaled.value, 5, 1e-4f);
  Time::timeScale = 2;
  engine.Step(0.25f);
  // Time held still does not count, and 0.25 s at double speed is half the duration, so the value
  // is 5.
  EXPECT_NEAR(scaled.value, 5, 1e-4f);
}

TEST_F(TweenTest, NonFiniteOrHugeStepsAndEndsNeverMakeAnIntOutOfRange) {
  int wide = 0, looped = 0;
  // INT_MAX has no exact float; the nearest is one above it and does not fit in an int, so the end
  // value must not take that route.
  engine.tweens.To<int>([&] { return wide; }, [&](int v) { wide = v; }, INT_MAX, 1).SetEase(Ease::InOutSine);
  // With so short a loop, half a second is about 5e29 loops, far more than an int can count.
  engine.tweens.To<int>([&] { return looped; }, [&](int v) { looped = v; }, 10, 1e-30f).SetLoops(1000000);
  // Two steps of 3e38 add up to more than a float can hold. The NaN comes first, to show that it
  // does not stop the tweens from finishing later.
  for (float dt : {std::nanf(""), INFINITY, 0.5f, 3e38f, 3e38f}) {
    SCOPED_TRACE(dt);
    // Calls Advance directly, giving the same step as scaled and unscaled time.
    engine.tweens.Advance(dt, dt);
    EXPECT_GE(wide, 0);
    EXPECT_TRUE(looped >= 0 && looped <= 10) << looped;
  }
  EXPECT_EQ(wide, INT_MAX);
  EXPECT_EQ(engine.tweens.Count(), 0u);
}

TEST(TimeScale, OnlyAFiniteScaleOfZeroOrMoreIsTaken) {
  for (float bad : {std::nanf(""), INFINITY, -INFINITY, -1.0f, -0.001f}) {
    EXPECT_THROW(Time::SetTimeScale(bad), std::invalid_argument) << bad;
  }
  // A refused value leaves the scale as it was.
  EXPECT_EQ(Time::timeScale, 1);
  Time::SetTimeScale(0);
  EXPECT_EQ(Time::timeScale, 0);
  // The scale is static and would carry over into other tests.
  Time::Reset();
}

TEST_F(TweenTest, ASetterThatThrowsEndsOnlyItsTween) {
  LogCapture log;
  Driven ok;
  engine.tweens.To<float>([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1, 1);
  FloatTween(ok, 10, 1);
  engine.Step(0.5f);
  engine.Step(0.25f);
  EXPECT_NEAR(ok.value, 7.5f, 1e-4f);
  // The throwing tween is gone and the other is still running.
  EXPECT_EQ(engine.tweens.Count(), 1u);
  // One error after two steps shows that the broken setter was not called again.
  EXPECT_THAT(log.Texts(LogLevel::Error), ::testing::ElementsAre(::testing::HasSubstr("setter broke")));
}

}  // namespace
}  // namespace hatchway
