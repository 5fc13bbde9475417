#include "platform/text/rtl_shaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/utf8.h"

namespace hatchway {
namespace {

// Expected forms come from Unicode's own files (Debian unicode-data), never from the shaper's tables.
constexpr const char* kUnicodeDir = "/usr/share/unicode";

enum Position { kIsolated, kInitial, kMedial, kFinal };

struct UnicodeTables {
  std::map<char32_t, std::map<Position, char32_t>> forms;  // letter -> its presentation forms
  std::map<std::pair<char32_t, char32_t>, std::map<Position, char32_t>> lamLigatures;
  std::map<char32_t, char> joining;  // ArabicShaping.txt: R, D, U, C, T, L
  std::set<char32_t> alefs;          // joining group ALEF
  std::vector<char32_t> arabicMarks;  // general category Mn in the Arabic block
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ';');) {
    f.erase(0, f.find_first_not_of(' '));
    f.erase(f.find_last_not_of(' ') + 1);
    out.push_back(f);
  }
  return out;
}

std::ifstream OpenData(const std::string& name) {
  std::ifstream in(std::string(kUnicodeDir) + "/" + name);
  if (!in) ADD_FAILURE() << kUnicodeDir << "/" << name << " missing: run scripts/install-deps (unicode-data)";
  return in;
}

const UnicodeTables& Tables() {
  static const UnicodeTables tables = [] {
    UnicodeTables t;
    const std::map<std::string, Position> tags{
        {"<isolated>", kIsolated}, {"<initial>", kInitial}, {"<medial>", kMedial}, {"<final>", kFinal}};
    auto data = OpenData("UnicodeData.txt");
    for (std::string line; std::getline(data, line);) {
      const auto f = Fields(line);
      if (f.size() < 6) continue;
      const auto code = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
      if (f[2] == "Mn" && code >= 0x0600 && code <= 0x06FF) t.arabicMarks.push_back(code);
      std::stringstream decomposition(f[5]);
      std::string tag;
      decomposition >> tag;
      const auto position = tags.find(tag);
      if (position == tags.end()) continue;
      std::vector<char32_t> parts;
      for (std::string hex; decomposition >> hex;) parts.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
      if (parts.size() == 1) t.forms[parts[0]][position->second] = code;
      if (parts.size() == 2 && parts[0] == 0x0644) t.lamLigatures[{parts[0], parts[1]}][position->second] = code;
    }
    auto shaping = OpenData("ArabicShaping.txt");
    for (std::string line; std::getline(shaping, line);) {
      if (line.empty() || line[0] == '#') continue;
      const auto f = Fields(line);
      if (f.size() < 4 || f[2].empty()) continue;
      const auto code = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
      t.joining[code] = f[2][0];
      if (f[3] == "ALEF") t.alefs.insert(code);
    }
    return t;
  }();
  return tables;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::u32string Shape(const std::u32string& text, RtlShaper::Options options = {}) {
  return DecodeUtf8(RtlShaper::Shape(Utf8(text), options));
}

// A run of Arabic letters is drawn in exactly the reverse of its logical order.
std::u32string ShapeLogical(const std::u32string& text) {
  auto shaped = Shape(text);
  std::reverse(shaped.begin(), shaped.end());
  return shaped;
}

std::string Hex(char32_t c) {
  std::ostringstream s;
  s << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c);
  return s.str();
}

constexpr char32_t kBeh = 0x0628;  // dual-joining neighbour

TEST(RtlShaper, EveryLetterTakesUnicodesFormForItsPosition) {
  const auto& t = Tables();
  std::vector<std::string> wrong;
  std::set<char32_t> checked;
  for (const auto& [letter, forms] : t.forms) {
    if (letter < 0x0620 || letter > 0x06FF) continue;  // spacing forms of the marks live elsewhere
    const auto type = t.joining.count(letter) ? t.joining.at(letter) : 'U';
    // A letter that never joins (hamza) keeps its own code, which is drawn the same as its form.
    if (type != 'D' && type != 'R') continue;
    const bool joinsBefore = type == 'D';               // to the letter that follows
    const bool joinsAfter = type == 'D' || type == 'R';  // to the letter that precedes
    struct Case {
      std::u32string text;
      std::size_t at;
      Position expected;
    };
    const Case cases[] = {
        {{letter}, 0, kIsolated},
        {{letter, kBeh}, 0, joinsBefore ? kInitial : kIsolated},
        {{kBeh, letter}, 1, joinsAfter ? kFinal : kIsolated},
        {{kBeh, letter, kBeh}, 1, joinsBefore ? kMedial : joinsAfter ? kFinal : kIsolated},
    };
    for (const auto& c : cases) {
      const auto form = forms.find(c.expected);
      if (form == forms.end()) continue;  // Unicode has no presentation form for it
      const auto got = ShapeLogical(c.text);
      if (got.size() != c.text.size() || got[c.at] != form->second) {
        wrong.push_back(Hex(letter) + " position " + std::to_string(c.expected) + ": want " + Hex(form->second) +
                        ", got " + (got.size() > c.at ? Hex(got[c.at]) : "nothing"));
      }
      checked.insert(letter);
    }
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  // Persian letters: peh, tcheh, jeh, keheh, gaf, farsi yeh.
  for (char32_t persian : {0x067E, 0x0686, 0x0698, 0x06A9, 0x06AF, 0x06CC}) EXPECT_TRUE(checked.count(persian)) << Hex(persian);
}

TEST(RtlShaper, LamAlefBecomesOneLigatureWithNoFillerLeft) {
  const auto& t = Tables();
  int alefs = 0;  // alef, with madda, with hamza above, with hamza below
  for (const auto& [pair, forms] : t.lamLigatures) {
    if (!t.alefs.count(pair.second)) continue;  // optional ligatures stay apart
    ++alefs;
    SCOPED_TRACE(Hex(pair.second));
    EXPECT_EQ(ShapeLogical({pair.first, pair.second}), std::u32string{forms.at(kIsolated)});
    EXPECT_EQ(ShapeLogical({kBeh, pair.first, pair.second}),
              (std::u32string{t.forms.at(kBeh).at(kInitial), forms.at(kFinal)}));
    // After a ligature the next letter starts afresh: alef does not join what follows.
    EXPECT_EQ(ShapeLogical({pair.first, pair.second, kBeh}),
              (std::u32string{forms.at(kIsolated), t.forms.at(kBeh).at(kIsolated)}));
  }
  EXPECT_EQ(alefs, 4);
}

TEST(RtlShaper, DiacriticsDroppedOrKeptWithoutBreakingTheJoin) {
  const auto& t = Tables();
  ASSERT_FALSE(t.arabicMarks.empty());
  const auto plain = Shape({kBeh, kBeh});
  for (char32_t mark : t.arabicMarks) {
    SCOPED_TRACE(Hex(mark));
    EXPECT_EQ(Shape({kBeh, mark, kBeh}, {.showDiacritics = false}), plain);
  }
  // Kept, a fatha stays with its letter, after it in the drawn string, and the letters still join.
  EXPECT_EQ(Shape({kBeh, 0x064E, kBeh}, {.showDiacritics = true}),
            (std::u32string{t.forms.at(kBeh).at(kFinal), t.forms.at(kBeh).at(kInitial), 0x064E}));
}

TEST(RtlShaper, PersianWordsAndTheZeroWidthNonJoiner) {
  const auto& f = Tables().forms;
  // پچگی: peh, tcheh, gaf, farsi yeh all joined.
  EXPECT_EQ(ShapeLogical(U"\u067E\u0686\u06AF\u06CC"),
            (std::u32string{f.at(0x067E).at(kInitial), f.at(0x0686).at(kMedial), f.at(0x06AF).at(kMedial),
                            f.at(0x06CC).at(kFinal)}));
  // می‌روم: the non-joiner ends the join after yeh, and is not drawn itself.
  EXPECT_EQ(ShapeLogical(U"\u0645\u06CC\u200C\u0631\u0648\u0645"),
            (std::u32string{f.at(0x0645).at(kInitial), f.at(0x06CC).at(kFinal), f.at(0x0631).at(kIsolated),
                            f.at(0x0648).at(kIsolated), f.at(0x0645).at(kIsolated)}));
}

TEST(RtlShaper, DisplayOrderOfMixedLines) {
  const auto& f = Tables().forms;
  const auto& lig = Tables().lamLigatures;
  // سلام shaped and in display order: meem, lam-alef, seen.
  const std::u32string salam{f.at(0x0645).at(kIsolated), lig.at({0x0644, 0x0627}).at(kFinal), f.at(0x0633).at(kInitial)};
  const RtlShaper::Options fix{.showDiacritics = false, .arabicIndicDigits = true};
  struct Case {
    std::u32string in;
    RtlShaper::Options options;
    std::u32string want;
  };
  const Case cases[] = {
      // Right-to-left line: Latin and numbers keep their own order inside it; European digits
      // after Latin go with it, also when they are shown as Arabic-Indic ones.
      {U"سلام abc 12", fix, U"abc \u0661\u0662 " + salam},
      {U"سلام abc 12", {}, U"abc 12 " + salam},
      // Left-to-right line, from its first strong letter.
      {U"abc سلام 12", fix, U"abc \u0661\u0662 " + salam},
      {U"Level 3", fix, U"Level \u0663"},
      {U"0123456789", fix, U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"},
      {U"0123456789", {}, U"0123456789"},
      // Brackets mirrored inside a right-to-left run.
      {U"(سلام)", fix, U"(" + salam + U")"},
      {U"", fix, U""},
      {U"\uFEFF\u200Fabc", fix, U"abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shape(c.in, c.options), c.want) << Utf8(c.in);
}

TEST(RtlShaper, EachLineShapedByItself) {
  const auto& f = Tables().forms;
  const std::u32string beh{f.at(kBeh).at(kIsolated)};
  // No join across a line break; a Latin line keeps its direction; line ends as they were.
  EXPECT_EQ(Shape(U"\u0628\n\u0628"), beh + U"\n" + beh);
  EXPECT_EQ(Shape(U"\u0628 x\r\nab c\n"), U"x " + beh + U"\r\nab c\n");
  EXPECT_EQ(RtlShaper::Shape("a\xFF", {}), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace hatchway
