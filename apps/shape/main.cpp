// hatchway-shape: prints each line of standard input as a Persian or Arabic text would be set on
// screen (presentation forms, display order), so texts can be checked without running the game.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "platform/text/rtl_shaper.h"
#include "ui/persian_arabic_fix.h"

int main(int argc, char** argv) {
  CLI::App cli{"Reads UTF-8 text on standard input and prints each line as the game's right-to-left text fix "
               "sets it: Arabic-script letters in their joined presentation forms, lam-alef ligatures, each line "
               "in display order (left to right as drawn), vowel marks dropped, digits as Arabic-Indic digits."};
  hatchway::RtlShaper::Options options = hatchway::PersianArabicFix::shapeOptions;
  bool latinDigits = false;
  cli.add_flag("--diacritics", options.showDiacritics, "keep vowel marks and other diacritics");
  cli.add_flag("--latin-digits", latinDigits, "leave the digits 0 to 9 as they are");
  CLI11_PARSE(cli, argc, argv);
  options.arabicIndicDigits = !latinDigits;

  std::string line;
  while (std::getline(std::cin, line)) std::cout << hatchway::RtlShaper::Shape(line, options) << '\n';
  return std::cin.bad() ? 1 : 0;
}
