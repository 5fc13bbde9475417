#pragma once
// The faces that text is drawn with, in fallback order: a character takes the first face that
// has it. Shapes runs of one face with HarfBuzz and renders glyphs with FreeType, kept once
// rendered. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hatchway {

struct FontFile {
  std::filesystem::path path;
  int index = 0;        // the face within a collection (.ttc)
  std::string package;  // the Debian package that installs it, for the error when missing
};

// Positions in 1/64 pixel, y up.
struct ShapedGlyph {
  std::uint32_t glyph = 0;
  std::uint32_t cluster = 0;  // index of the first character it stands for
  int xAdvance = 0;
  int xOffset = 0;
  int yOffset = 0;
};

struct GlyphImage {
  int left = 0;  // from the pen to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // rows top to bottom, width bytes each
};

class FontSet {
 public:
  // Throws std::runtime_error naming the first file that is missing or unreadable and its package.
  explicit FontSet(const std::vector<FontFile>& files);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Noto for Latin, Greek and Cyrillic, then Arabic (with its presentation forms), then
  // Chinese (simplified and traditional), below the system's font folder.
  static std::vector<FontFile> NotoFiles(const std::filesystem::path& root = "/usr/share/fonts");
  // The Noto set, opened on first use.
  static FontSet& System();

  int faceCount() const;
  bool Has(int face, char32_t c) const;
  // The first face that has c; -1 when none has it.
  int FaceFor(char32_t c) const;
  // Left to right: text arrives in the order it is shown (right-to-left text is reordered before).
  std::vector<ShapedGlyph> Shape(int face, int size64, std::span<const char32_t> text);
  // Kept until Trim: several can be drawn from at once.
  const GlyphImage& Render(int face, std::uint32_t glyph, int size64);
  // Forgets the rendered glyphs once there are many; call it between frames.
  void Trim();
  // Of the first face, in 1/64 pixel: ascender above the baseline, descender below (positive)
  // and the distance between baselines.
  struct LineMetrics {
    int ascender = 0, descender = 0, height = 0;
  };
  LineMetrics Metrics(int size64);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hatchway
