#pragma once
// Sets the Persian or Arabic texts of a screen for display: when it starts, every text element on
// its object and below it that is active then gets its text shaped (joined letter forms, display
// order, no vowel marks, Arabic-Indic digits). It runs once; texts set or activated later stay as
// they are.
#include "platform/scene/component.h"
#include "platform/text/rtl_shaper.h"

namespace hatchway {

class PersianArabicFix : public Copyable<PersianArabicFix> {
 public:
  static constexpr RtlShaper::Options shapeOptions{.showDiacritics = false, .arabicIndicDigits = true};

  void Start() override { fix(); }

 private:
  void fix();

  // Copied along: a copy of a screen already set for display holds shaped texts, which shaping
  // again would scramble.
  bool done_ = false;
};

}  // namespace hatchway
