/*
 * Writes bitmaps as PNG files and reads them back, then checks how failures are reported.
 */
#include "platform/render/png_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

TEST(PngFileTest, ReadsBackWhatItWroteByteForByte) {
  test::TempDir dir;
  // Every alpha level and uneven sizes, so no row padding or premultiplying goes unseen.
  Bitmap b(37, 11);
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      auto* p = b.row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 23);
      p[2] = static_cast<std::uint8_t>(x * y);
      // Numbers the pixels modulo 256, and 37 x 11 = 407 of them reach every level. Pixel (34, 6)
      // gets alpha 0 with red 238, a colour that premultiplying would lose.
      p[3] = static_cast<std::uint8_t>((x + y * 37) % 256);
    }
  const auto file = dir / "sub/picture.png";
  // The folder sub does not exist yet, so writing has to create it.
  WritePng(file, b);
  auto back = ReadPng(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, b);
  EXPECT_EQ(EncodePng(b), EncodePng(*back));
}

TEST(PngFileTest, ReportsWhatItCannotReadOrWrite) {
  test::TempDir dir;
  LogCapture log;
  EXPECT_FALSE(ReadPng(dir / "absent.png"));
  EXPECT_FALSE(ReadPng(dir.Write("text.png", "not a picture")));
  // A failed read logs one line and returns nothing, whereas a failed write throws.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_THROW(WritePng(dir / "empty.png", Bitmap()), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

}  // namespace
}  // namespace hatchway
