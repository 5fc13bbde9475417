#pragma once
// A script of timed pointer inputs, for driving a screen without a person (the player's --input).
// One input a line; blank lines and lines starting with "#" are skipped:
//
//   TIME ACTION X Y [DX DY]
//   TIME type TEXT
//   TIME enter
//   TIME pause | resume
//
// TIME   seconds of unscaled time since the run began ("2.5"), or after the line before ("+0.1");
//        times never go back
// ACTION press | move | release | tap (a press and a release at one point, in one frame)
//        | wheel (DX DY: the wheel's movement, DY > 0 away from the user)
// X Y    screen pixels, origin at the bottom left
// type   types TEXT (UTF-8, the rest of the line after one space, spaces kept) into the selected
//        element, a text field a click has selected; enter ends its edit
// pause  sends the app to the background (its pause handlers hear true), as a phone's home
//        button does; resume brings it back (they hear false). A pause while in the background,
//        or a resume while not, changes nothing
//
// An input runs in the first frame whose time has reached its TIME; inputs due in one frame run
// in their order in the script.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/pointer_input.h"

namespace hatchway {

class Engine;

// Names the file and line and what is wrong there.
class PointerScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TimedPointerInput {
  double time = 0;
  PointerInput input;
};

class PointerScript {
 public:
  static PointerScript Parse(const std::string& text, const std::string& file);
  static PointerScript Load(const std::filesystem::path& file);

  const std::vector<TimedPointerInput>& inputs() const { return inputs_; }
  // Feeds each input to the engine (Engine::Feed) in the frame its time comes.
  static void Play(Engine& engine, PointerScript script);

 private:
  std::vector<TimedPointerInput> inputs_;
};

}  // namespace hatchway
