// The loading screen as a player sees it, drawn in each language and in the retry state, against
// the reference pictures in docs/pictures. HATCHWAY_UPDATE_PICTURES=1 (make pictures) writes them
// anew instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launch/loading.h"
#include "platform/scene/rect_transform.h"
#include "platform/render/png_file.h"
#include "platform/render/text_render.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/text.h"
#include "support/loading_screen.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

// Half the screen's size keeps the pictures small; the layout is the same.
constexpr float kScale = 0.5f;
// A channel further than this from the reference counts as a different pixel; a few may differ
// where glyph edges round another way, a moved text differs in thousands.
constexpr int kChannelTolerance = 24;
constexpr double kDifferentShare = 0.002;

const fs::path kPictures = fs::path(HATCHWAY_SOURCE_DIR) / "docs" / "pictures";

bool Updating() {
  const char* v = std::getenv("HATCHWAY_UPDATE_PICTURES");
  return v && std::string(v) == "1";
}

// Pixels that differ by more than the tolerance; every pixel when the sizes differ.
std::size_t Different(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return a.pixels().size() / 4 + 1;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels().size(); i += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      if (std::abs(a.pixels()[i + c] - b.pixels()[i + c]) > kChannelTolerance) {
        ++n;
        break;
      }
    }
  }
  return n;
}

void Compare(const Bitmap& frame, const std::string& name) {
  const fs::path reference = kPictures / (name + ".png");
  if (Updating()) {
    WritePng(reference, frame);
    return;
  }
  auto expected = ReadPng(reference);
  ASSERT_TRUE(expected) << reference << " is missing: make pictures";
  const std::size_t different = Different(frame, *expected);
  if (different > kDifferentShare * frame.width() * frame.height()) {
    const fs::path actual = fs::path(HATCHWAY_BINARY_DIR) / "pictures" / (name + ".png");
    WritePng(actual, frame);
    ADD_FAILURE() << name << ": " << different << " pixels differ from " << reference << "; drawn now: " << actual;
  }
}

std::vector<std::string> Languages() {
  std::vector<std::string> keys;
  for (const auto& [key, texts] : Loading().langDict) keys.push_back(key);
  return keys;
}

class LoadingPictures : public ::testing::TestWithParam<std::string> {};

TEST_P(LoadingPictures, TheLoadingAndTheRetryScreenMatchTheirReferences) {
  test::LoadingScreen screen(GetParam());
  ASSERT_EQ(screen.loading().lang, GetParam());
  // Half a second in: the spinner half way round.
  screen.Step(0.5f);
  UiRenderer renderer;
  Compare(renderer.Render(screen.engine(), kScale), "loading-" + GetParam());
  screen.ShowRetry();
  Compare(renderer.Render(screen.engine(), kScale), "retry-" + GetParam());
}

TEST_P(LoadingPictures, EveryTextHasItsGlyphsAndStaysAcrossItsRectangle) {
  test::LoadingScreen screen(GetParam());
  screen.ShowRetry();
  auto& fonts = FontSet::System();
  for (const char* child : {"Text", "TextTips", "TextError", "TextPercent", "Button/Label"}) {
    const auto* text = screen.loading().transform()->Find(child)->gameObject()->GetComponent<Text>();
    const float width = static_cast<const RectTransform*>(text->transform())->rect().width;
    TextStyle style;
    style.size = static_cast<float>(text->fontSize);
    const auto layout = LayOutText(fonts, text->text, width, 1000, style);
    EXPECT_TRUE(layout.missing.empty()) << child << ": " << text->text;
    for (const auto& m : GlyphMasks(fonts, layout, 0, 0)) {
      EXPECT_GE(m.x, 0) << child << ": " << text->text;
      EXPECT_LE(m.x + m.image->width, width + 1) << child << ": " << text->text;
    }
  }
}

// The angle of the spinner's bright head about its middle, in degrees clockwise on the screen.
float HeadAngle(const Bitmap& frame, const Transform& circle) {
  const auto corners = static_cast<const RectTransform&>(circle).GetWorldCorners();
  const float cx = (corners[0].x + corners[2].x) / 2, cy = frame.height() - (corners[0].y + corners[2].y) / 2;
  double sx = 0, sy = 0;
  for (int y = static_cast<int>(cy) - 100; y < cy + 100; ++y)
    for (int x = static_cast<int>(cx) - 100; x < cx + 100; ++x) {
      const Rgba c = frame.at(x, y);
      if (c.r > 200 && c.g > 150 && c.b < 120) sx += x + 0.5 - cx, sy += y + 0.5 - cy;
    }
  return static_cast<float>(std::atan2(sy, sx) * 180 / 3.14159265358979);
}

TEST(LoadingSpinner, TurnsClockwiseAQuarterEveryQuarterSecond) {
  test::LoadingScreen screen;
  UiRenderer renderer;
  float before = HeadAngle(renderer.Render(screen.engine()), *screen.loading().circle);
  for (int quarter = 0; quarter < 4; ++quarter) {
    screen.Step(0.25f);
    const float now = HeadAngle(renderer.Render(screen.engine()), *screen.loading().circle);
    EXPECT_NEAR(std::remainder(now - before, 360.0f), 90, 3) << "quarter " << quarter;
    before = now;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LoadingPictures, ::testing::ValuesIn(Languages()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace hatchway
