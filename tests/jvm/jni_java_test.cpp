#include "platform/java/jni_java.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "jvm/test_vm.h"

namespace hatchway::test {
namespace {

constexpr const char* kProbe = "com.hatchway.standin.Probe";

// The member order matters: probe is built with java, so java must come first, and it is destroyed
// last, when probe has no more need of the bridge.
class JniJavaTest : public ::testing::Test {
 protected:
  JniJava java{TestVm()};
  JavaLocal probe{java, java.FindClass(kProbe)};

  JavaValue Static(const std::string& method, const JavaArgs& args = {}) {
    return java.CallStatic(probe.get(), method, args);
  }
};

TEST_F(JniJavaTest, ValuesOfEveryKindCrossBothWays) {
  EXPECT_EQ(java.GetStatic(probe.get(), "answer"), JavaValue(42));
  EXPECT_EQ(java.GetStatic(probe.get(), "big"), JavaValue(std::int64_t{1} << 40));
  EXPECT_EQ(java.GetStatic(probe.get(), "yes"), JavaValue(true));
  EXPECT_EQ(java.GetStatic(probe.get(), "pattern"), JavaValue(std::vector<std::int64_t>{0, 40}));
  EXPECT_TRUE(java.GetStatic(probe.get(), "none").IsNull());

  // The expected sum, 8589934594, needs more than 32 bits, and the second argument is an int
  // beside a long.
  EXPECT_EQ(Static("sum", {std::int64_t{1} << 33, 2}), JavaValue((std::int64_t{1} << 33) + 2));
  EXPECT_EQ(Static("sum", {1, 2}), JavaValue(std::int64_t{3}));  // an int widens to a long parameter
  EXPECT_EQ(Static("pick", {7}), JavaValue(1));                   // the closer overload wins
  EXPECT_EQ(Static("pick", {std::int64_t{7}}), JavaValue(2));
  EXPECT_EQ(Static("not", {true}), JavaValue(false));
  EXPECT_EQ(Static("twice", {std::vector<std::int64_t>{-1, 1ll << 50}}),
            JavaValue(std::vector<std::int64_t>{-2, 1ll << 51}));

  JavaLocal made(java, Static("make", {"first"}).AsObject());
  ASSERT_TRUE(made.get());
  EXPECT_EQ(made.get()->className(), kProbe);
  EXPECT_FALSE(made.get()->isClass());
  EXPECT_EQ(java.Call(made.get(), "name", {}), JavaValue("first"));
  EXPECT_EQ(Static("nameOf", {made.get()}), JavaValue("first"));  // an object passed back in
  EXPECT_EQ(Static("nameOf", {nullptr}), JavaValue("null"));
}

TEST_F(JniJavaTest, StringsSurviveTheRoundTripOutsideTheBasicPlaneToo) {
  struct Case {
    std::string text;
    int javaLength;  // in UTF-16 units
  };
  // The length counts UTF-16 units, not bytes or characters: a, U+1D11E and b take 1 + 2 + 1 = 4
  // units from 6 bytes of UTF-8. That literal is split before the b, which would otherwise be read
  // as a further hex digit of \x9E. The NUL case passes its size, 3 + 1 + 6 = 10, because a plain
  // C string would end at the NUL.
  const Case cases[] = {
      {"", 0},
      {"plain", 5},
      {"\xC3\xA9t\xC3\xA9", 3},                        // été
      {"\xE4\xBD\xA0\xE5\xA5\xBD", 2},                 // 你好
      {"\xF0\x9F\x98\x80", 2},                         // U+1F600, a surrogate pair in Java
      {"a\xF0\x9D\x84\x9E" "b", 4},                    // a, U+1D11E, b
      {std::string("nul\0inside", 10), 10},            // modified UTF-8 would write the NUL as two bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Static("echo", {c.text}), JavaValue(c.text));
    EXPECT_EQ(Static("length", {c.text}), JavaValue(c.javaLength)) << c.text;
  }
  // Index 0 is the first half of the pair D83D DE00; getting the whole 0x1F600 shows that both
  // halves arrived, in order.
  EXPECT_EQ(Static("codePointAt", {"\xF0\x9F\x98\x80", 0}), JavaValue(0x1F600));
  EXPECT_EQ(java.GetStatic(probe.get(), "greeting"), JavaValue("\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80"));
}

TEST_F(JniJavaTest, AJavaFailureReachesTheCallerWithItsClassAndMessageAndTheNextCallWorks) {
  struct Case {
    std::function<void()> call;
    std::string what;
  };
  // A failure without a message gives the class name alone, with no colon after it.
  const Case cases[] = {
      {[&] { Static("fail", {"no vibrator here"}); }, "com.hatchway.standin.StandInException: no vibrator here"},
      {[&] { Static("failWithout"); }, "com.hatchway.standin.StandInException"},
      {[&] { Static("codePointAt", {"", 3}); }, "java.lang.StringIndexOutOfBoundsException: index 3, length 0"},
      {[&] { java.FindClass("com.hatchway.standin.Nothing"); }, "java.lang.NoClassDefFoundError: com/hatchway/standin/Nothing"},
      {[&] { java.GetStatic(probe.get(), "nothing"); }, "java.lang.NoSuchFieldException: nothing"},
      {[&] { Static("echo", {1}); }, "java.lang.NoSuchMethodError: com.hatchway.standin.Probe.echo taking 1 such arguments"},
      {[&] { java.Call(probe.get(), "name", {}); }, "java.lang.IllegalArgumentException: class com.hatchway.standin.Probe is a class"},
      {[&] { java.Call(std::make_shared<JavaObject>(kProbe), "name", {}); },
       "java.lang.IllegalArgumentException: com.hatchway.standin.Probe is not of this Java VM"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no exception, expected " << c.what;
    } catch (const JavaException& e) {
      EXPECT_EQ(e.what(), c.what);
    }
    // An exception left pending in JNI would spoil the next call, so a plain call follows each
    // failure.
    EXPECT_EQ(Static("echo", {"after"}), JavaValue("after")) << c.what;
  }
}

TEST_F(JniJavaTest, AReleasedReferenceIsRefusedAndReleasingTwiceDoesNothing) {
  auto made = Static("make", {"gone"}).AsObject();
  java.Release(made);
  java.Release(made);
  EXPECT_THROW(java.Call(made, "name", {}), JavaException);
  java.Release(std::make_shared<JavaObject>(kProbe));  // not one of its own: left alone
  try {
    // A released object must be refused as an argument too, not only as the target of a call.
    Static("nameOf", {made});
    ADD_FAILURE() << "a released argument was passed";
  } catch (const JavaException& e) {
    EXPECT_EQ(std::string(e.what()), "java.lang.IllegalStateException: com.hatchway.standin.Probe was released");
  }
}

TEST_F(JniJavaTest, CallsFromAnotherThreadAreRefused) {
  std::string what;
  std::thread([&] {
    // Caught inside the thread, since an exception that leaves a thread's function ends the
    // program; after join() the text can be read here.
    try {
      java.FindClass(kProbe);
    } catch (const JavaException& e) {
      what = e.what();
    }
  }).join();
  EXPECT_EQ(what, "java.lang.IllegalStateException: the Java bridge is called from a thread it is not attached to");
  EXPECT_EQ(Static("echo", {"here"}), JavaValue("here"));
}

TEST_F(JniJavaTest, AHundredThousandCallsLeaveNoReferenceBehind) {
  Static("echo", {"warm"});  // the first calls resolve and keep their methods
  // Held across both counts, so it adds the same to each.
  JavaLocal warm(java, Static("make", {"warm"}).AsObject());
  java.Call(warm.get(), "name", {});
  const JniReferences before = CountReferences();
  int failures = 0;
  // Four calls a round (FindClass, make, name and fail) times 25,000 rounds make the hundred
  // thousand.
  for (int i = 0; i < 25'000; ++i) {
    JavaLocal cls(java, java.FindClass(kProbe));
    JavaLocal made(java, java.CallStatic(cls.get(), "make", {"p"}).AsObject());
    java.Call(made.get(), "name", {});
    // The failing path is counted too: a throwable kept per failure would show as 25,000 extra
    // references.
    try {
      java.CallStatic(cls.get(), "fail", {"again"});
    } catch (const JavaException&) {
      ++failures;
    }
  }
  const JniReferences after = CountReferences();
  EXPECT_EQ(failures, 25'000);
  EXPECT_EQ(after.locals, before.locals);
  EXPECT_EQ(after.globals, before.globals);
}

}  // namespace
}  // namespace hatchway::test
