/*
 * Turns script text into a list of timed inputs and plays such a list into a running engine. Parse
 * works out absolute times and rejects a bad line with its place; Play hands over the inputs,
 * which take effect as the stepped frames reach their times. The playback tests see the results
 * through a button, a text field and a component that hears pauses.
 */
#include "platform/ui/pointer_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "support/ui_screen.h"

namespace hatchway {
namespace {

using Kind = PointerInput::Action;
using ::testing::HasSubstr;

// A tap becomes a press and a release at the same time, so the five script lines give six inputs.
// A plus sign counts from the line before: 1.5, then 1.75, then 2.0. Equal times are allowed and
// keep their order.
TEST(PointerScript, ReadsTimedInputsAbsoluteAndRelative) {
  const auto script = PointerScript::Parse(
      "# retry, then scroll\n"
      "\n"
      "1.5 tap 540 960\n"
      "  +0.25 press 10 20\n"
      "+0.25 move 10.5 -20\n"
      "2 release 10 20   \n"
      "2 wheel 5 6 0 -1.5\n",
      "in.txt");
  const auto& in = script.inputs();
  // Stops the test here on a wrong count, since the loop below indexes want by the size of in.
  ASSERT_EQ(in.size(), 6u);
  const struct {
    double time;
    Kind action;
    Vector2 position, scroll;
  } want[] = {
      {1.5, Kind::Press, {540, 960}, {}},  {1.5, Kind::Release, {540, 960}, {}},
      {1.75, Kind::Press, {10, 20}, {}},   {2.0, Kind::Move, {10.5f, -20}, {}},
      {2.0, Kind::Release, {10, 20}, {}},  {2.0, Kind::Wheel, {5, 6}, {0, -1.5f}},
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(in[i].time, want[i].time);
    EXPECT_EQ(in[i].input.action, want[i].action);
    EXPECT_EQ(in[i].input.position, want[i].position);
    EXPECT_EQ(in[i].input.scroll, want[i].scroll);
  }
}

TEST(PointerScript, BadLinesNameTheirPlace) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 tap 5\n", "in.txt:1: missing y"},
      {"\n1 poke 5 5\n", "in.txt:2: unknown action: poke"},
      {"1\n", "in.txt:1: missing action"},
      {"x tap 1 1\n", "in.txt:1: time: not a number: x"},
      {"1 tap 1 1e\n", "in.txt:1: y: not a number: 1e"},
      {"1 tap 1 nan\n", "y: not a number: nan"},
      {"-1 tap 1 1\n", "time: negative"},
      {"2 tap 1 1\n1 tap 1 1\n", "in.txt:2: time 1 is before the line before"},
      {"1 tap 1 1 9\n", "in.txt:1: unexpected: 9"},
      {"1 wheel 1 1 0\n", "in.txt:1: missing dy"},
      {"1 type\n", "in.txt:1: type: missing text"},
      {"1 type \r\n", "in.txt:1: type: missing text"},
      {"1 enter 5\n", "in.txt:1: unexpected: 5"},
      {"1 pause 5 5\n", "in.txt:1: unexpected: 5"},
      {"1 Resume\n", "unknown action: Resume (press, move, release, tap, wheel, type, enter, pause, resume)"},
  };
  for (const auto& c : cases) {
    try {
      PointerScript::Parse(c.text, "in.txt");
      // Reached just when Parse accepts the text.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const PointerScriptError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.text;
    }
  }
  // A file that can't be read gives the same exception type as a bad line.
  EXPECT_THROW(PointerScript::Load("/nonexistent/input.txt"), PointerScriptError);
}

TEST(PointerScript, PlayedInputsRunInTheFrameTheirTimeComes) {
  test::UiScreen ui;
  auto* button = ui.Box("Retry", 400, 400, 200, 100)->gameObject()->AddComponent<Button>();
  std::vector<double> clicks;
  button->onClick += Action::From([&] { clicks.push_back(Time::unscaledTime); });
  // The second tap falls at 0.5 + 0.5 = 1.0 and lands outside the button, so it adds no click; the
  // third has an absolute time.
  PointerScript::Play(ui.engine, PointerScript::Parse("0.5 tap 500 450\n+0.5 tap 10 10\n1.25 tap 500 450\n", "s"));
  for (int i = 0; i < 128; ++i) ui.Step();  // two seconds of frames of 1/64 s
  // Exact comparison works because multiples of 1/64, and 0.5 and 1.25 with them, have exact
  // binary values.
  EXPECT_THAT(clicks, ::testing::ElementsAre(0.5, 1.25));
}

TEST(PointerScript, TypeLinesWriteIntoTheFieldATapSelected) {
  const auto script = PointerScript::Parse("0.5 tap 500 450\n+0.1 type 你好,  world \r\n+0.1 type !\n+0.1 enter\n", "s");
  // Four lines, five inputs: the tap takes indices 0 and 1, which puts the first type line at 2
  // and enter at 4.
  ASSERT_EQ(script.inputs().size(), 5u);
  EXPECT_EQ(script.inputs()[2].input.action, Kind::Type);
  EXPECT_EQ(script.inputs()[2].input.text, "你好,  world ");  // spaces kept, the line end not
  EXPECT_EQ(script.inputs()[4].input.action, Kind::Enter);

  test::UiScreen ui;
  auto* field = ui.Box("Name", 400, 400, 200, 100)->gameObject()->AddComponent<InputField>();
  std::vector<std::string> ends;
  field->onEndEdit += EventOf<std::string>::Listener::From([&](std::string t) { ends.push_back(t); });
  PointerScript::Play(ui.engine, script);
  // One second of frames, past the enter at 0.8.
  for (int i = 0; i < 64; ++i) ui.Step();
  EXPECT_THAT(ends, ::testing::ElementsAre("你好,  world !"));
}

// Hears the engine's pause notifications as every component does.
struct PauseTrace : Component {
  // Has to be set before a pause arrives, as the hook uses it without a check; the test does so
  // right where it adds the component.
  std::vector<std::string>* heard = nullptr;
  void OnApplicationPause(bool paused) override {
    heard->push_back((paused ? "pause " : "resume ") + std::to_string(Time::unscaledTime));
  }
};

TEST(PointerScript, PauseAndResumeLinesSendTheAppToTheBackgroundAndBackOnceEach) {
  test::UiScreen ui;
  std::vector<std::string> heard;
  ui.canvas->gameObject()->AddComponent<PauseTrace>()->heard = &heard;
  // The second pause finds the app in the background already, the last resume in front.
  PointerScript::Play(ui.engine, PointerScript::Parse("0.5 pause\n+0.25 pause\n1 resume\n+0.5 resume\n", "s"));
  // Frames go on being stepped while the app is in the background, and the script's time with
  // them; otherwise the resume at 1 would not come.
  for (int i = 0; i < 128; ++i) ui.Step();
  EXPECT_THAT(heard, ::testing::ElementsAre("pause 0.500000", "resume 1.000000"));
  EXPECT_FALSE(ui.engine.inBackground());
}

}  // namespace
}  // namespace hatchway
