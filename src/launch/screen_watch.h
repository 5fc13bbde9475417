#pragma once
// Follows what the screen shows, so that a run without a window can be watched and answered
// from outside: logs, one line each, a text that becomes visible (active, and not wholly clipped
// away by a RectMask) or changes while visible, and the retry screen shown or hidden; taps the
// retry button a while after the retry screen opens, through its click event, as a tap does.
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/engine/ref.h"

namespace hatchway {

class Loading;
class Text;

class ScreenWatch {
 public:
  struct Options {
    bool logScreen = false;
    std::optional<double> tapRetryAfter;  // seconds of unscaled time
  };
  explicit ScreenWatch(Options options) : options_(options) {}

  // Once a frame, after the frame's work.
  void Poll();

 private:
  void PollRetry();
  void PollTexts();

  struct Shown {
    Ref<Text> text;
    std::string value;
    bool visible = false;
  };

  Options options_;
  Ref<Loading> loading_;
  bool retryShown_ = false;
  double retryShownAt_ = 0;
  bool tapped_ = false;
  std::unordered_map<const Text*, Shown> texts_;
};

}  // namespace hatchway
