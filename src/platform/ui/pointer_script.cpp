/*
 * Turns script text into a list of timed inputs and plays it into the engine. Load reads the file
 * and hands its text to Parse, which throws at the first bad line, so a script is taken whole or
 * not at all. Parse also keeps the times from going back, and Play leans on that: its frame hook
 * walks the list with one index and stops at the first input not yet due.
 */
#include "platform/ui/pointer_script.h"

#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/storage/input_file.h"

namespace hatchway {
namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw PointerScriptError(file + ":" + std::to_string(line) + ": " + what);
}

// Takes the next word of the line, so calls must follow the order of the fields. The whole word
// must be used: "1.5x" stops after 3 of 4 characters and fails. A throw from stod leaves used at
// 0, which no word's length matches.
double Number(std::istringstream& in, const std::string& file, int line, const char* what) {
  std::string word;
  if (!(in >> word)) Fail(file, line, std::string("missing ") + what);
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != word.size() || !std::isfinite(value)) Fail(file, line, std::string(what) + ": not a number: " + word);
  return value;
}

}  // namespace

PointerScript PointerScript::Parse(const std::string& text, const std::string& file) {
  using Action = PointerInput::Action;
  // Apart from PointerInput::Action because tap has no action of its own there.
  enum Word { Press, Move, Release, Tap, Wheel, Type, Enter, Pause, Resume };
  static const std::map<std::string, Word> actions{
      {"press", Press}, {"move", Move},   {"release", Release}, {"tap", Tap},      {"wheel", Wheel},
      {"type", Type},   {"enter", Enter}, {"pause", Pause},     {"resume", Resume}};
  static const char* const kActions = " (press, move, release, tap, wheel, type, enter, pause, resume)";
  PointerScript script;
  std::istringstream lines(text);
  double last = 0;
  int lineNo = 0;
  for (std::string line; std::getline(lines, line);) {
    ++lineNo;
    std::istringstream in(line);
    std::string timeWord;
    if (!(in >> timeWord) || timeWord[0] == '#') continue;
    const bool relative = timeWord[0] == '+';
    std::istringstream timeIn(relative ? timeWord.substr(1) : timeWord);
    const double t = Number(timeIn, file, lineNo, "time");
    if (t < 0) Fail(file, lineNo, "time: negative: " + timeWord);
    // After a line at 2.5, "+0.1" gives 2.6. An equal time passes; only an absolute time can fail
    // the next check, as t is not negative here.
    const double time = relative ? last + t : t;
    if (time < last) Fail(file, lineNo, "time " + timeWord + " is before the line before");
    last = time;

    std::string actionWord;
    if (!(in >> actionWord)) Fail(file, lineNo, std::string("missing action") + kActions);
    const auto action = actions.find(actionWord);
    if (action == actions.end()) Fail(file, lineNo, "unknown action: " + actionWord + kActions);
    PointerInput input;
    const auto coordinate = [&](const char* what) { return static_cast<float>(Number(in, file, lineNo, what)); };
    if (action->second == Type) {
      // The text is the rest of the line as written, after the one separating space.
      std::getline(in, input.text);
      // getline splits at the line feed only, so in a file with CR LF line ends the carriage
      // return would be typed too.
      if (!input.text.empty() && input.text.back() == '\r') input.text.pop_back();
      if (!input.text.empty() && (input.text[0] == ' ' || input.text[0] == '\t')) input.text.erase(0, 1);
      if (input.text.empty()) Fail(file, lineNo, "type: missing text");
    } else if (action->second != Enter && action->second != Pause && action->second != Resume) {
      input.position.x = coordinate("x");
      input.position.y = coordinate("y");
    }
    if (action->second == Wheel) {
      input.scroll.x = coordinate("dx");
      input.scroll.y = coordinate("dy");
    }
    // A type line has already been read to its end, so this finds nothing there.
    if (std::string extra; in >> extra) Fail(file, lineNo, "unexpected: " + extra);

    const auto add = [&](Action a) {
      input.action = a;
      script.inputs_.push_back({time, input});
    };
    switch (action->second) {
      case Press: add(Action::Press); break;
      case Move: add(Action::Move); break;
      case Release: add(Action::Release); break;
      // Both records carry one time, so Play feeds them in one frame, the press first.
      case Tap: add(Action::Press); add(Action::Release); break;
      case Wheel: add(Action::Wheel); break;
      case Type: add(Action::Type); break;
      case Enter: add(Action::Enter); break;
      case Pause: add(Action::Pause); break;
      case Resume: add(Action::Resume); break;
    }
  }
  return script;
}

PointerScript PointerScript::Load(const std::filesystem::path& file) {
  std::string text;
  try {
    text = ReadInputFile(file);
  } catch (const std::runtime_error& e) {
    // Gives callers one exception type for an unreadable and a malformed script.
    throw PointerScriptError(e.what());
  }
  return Parse(text, file.string());
}

void PointerScript::Play(Engine& engine, PointerScript script) {
  // Shared, so that copies of the hook advance one index and the script outlives this call.
  auto state = std::make_shared<std::pair<PointerScript, std::size_t>>(std::move(script), 0);
  engine.AddFrameHook([state, &engine](float) {
    auto& [s, next] = *state;
    while (next < s.inputs_.size() && s.inputs_[next].time <= Time::unscaledTime) engine.Feed(s.inputs_[next++].input);
  });
}

}  // namespace hatchway
