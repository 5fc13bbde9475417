#pragma once
// Draws the engine's user interface in software: the screen cleared to the background colour of
// the first active camera (black without one), then every canvas at the root of a tree in sorting order (ties in
// scene order), each tree depth first in sibling order: images (textures tinted by their
// colour, or plain colours) and texts. Active and enabled elements only. Texts on turned
// nodes are drawn upright. A RectMask clips what lies below it.
#include <unordered_set>

#include "platform/render/bitmap.h"
#include "platform/render/font_set.h"

namespace hatchway {

class Engine;
class Text;

class UiRenderer {
 public:
  explicit UiRenderer(FontSet& fonts = FontSet::System()) : fonts_(fonts) {}

  // The engine's screen, scale pixels a screen pixel (the picture is the screen's size times
  // scale). Kept until the next call.
  const Bitmap& Render(const Engine& engine, float scale = 1);

 private:
  FontSet& fonts_;
  Bitmap frame_;
  // Texts whose size past the largest has been reported: once each, not every frame.
  std::unordered_set<const Text*> oversized_;
};

}  // namespace hatchway
