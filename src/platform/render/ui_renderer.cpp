#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/parallel_for.h"
#include "platform/engine/engine.h"
#include "platform/engine/rect_transform.h"
#include "platform/render/raster.h"
#include "platform/render/text_render.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"

namespace hatchway {

namespace {

// Rows a thread draws at least: below that, starting it costs more than it saves.
constexpr std::size_t kRowsPerBand = 160;

// Each command carries the box its masks clip it to (Band's rows and columns).
struct FillCommand {
  Quad quad;
  Rgba colour;
  Band clip;
};
struct ImageCommand {
  Quad quad;
  PixelView source;
  Rgba tint;
  Band clip;
};
struct MaskCommand {
  int x, y;
  Mask mask;
  Rgba colour;
  Band clip;
};
using Command = std::variant<FillCommand, ImageCommand, MaskCommand>;

TextStyle StyleOf(const Text& text, float scale) {
  TextStyle style;
  style.size = static_cast<float>(text.fontSize) * scale;
  // The nine anchors run row by row from the top left: 5 gives 5 % 3 = 2, Right, and 5 / 3 = 1,
  // Middle. The casts rely on the declared order of both enums.
  const int anchor = static_cast<int>(text.alignment);
  style.horizontal = static_cast<TextHorizontal>(anchor % 3);
  style.vertical = static_cast<TextVertical>(anchor / 3);
  return style;
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

std::string PathOf(const SceneObject& obj) {
  std::string path = obj.name;
  for (Transform* t = obj.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

// Turns the user interface into drawing commands, in the order they are drawn.
class Collector {
 public:
  Collector(FontSet& fonts, float screenWidth, float screenHeight, float scale,
            std::unordered_set<const Text*>& oversized)
      : fonts_(fonts), width_(screenWidth), height_(screenHeight), scale_(scale), oversized_(oversized) {}

  void Canvas(const SceneObject& root) { Visit(root); }
  std::vector<Command> commands;

 private:
  void Visit(const SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    const RectMask* mask = obj.GetComponent<RectMask>();
    if (mask && !mask->enabled) mask = nullptr;
    for (const auto& c : obj.components()) {
      if (c->destroyed() || !c->enabled || (mask && !mask->showMaskGraphic)) continue;
      if (auto* image = dynamic_cast<const Image*>(c.get())) Add(*image);
      if (auto* text = dynamic_cast<const Text*>(c.get())) Add(*text);
    }
    const Band outer = clip_;
    if (mask && obj.transform()->isRect()) clip_ = Within(clip_, *static_cast<const RectTransform*>(obj.transform()));
    for (auto* child : obj.transform()->children()) Visit(*child->gameObject());
    clip_ = outer;
  }

  // Whether the masks above leave nothing of the quad: then it costs no command (and a text no
  // layout), which is what makes a long list in a small view cheap.
  bool ClippedAway(const Quad& q) const {
    const float xs[] = {q.origin.x, q.origin.x + q.u.x, q.origin.x + q.v.x, q.origin.x + q.u.x + q.v.x};
    const float ys[] = {q.origin.y, q.origin.y + q.u.y, q.origin.y + q.v.y, q.origin.y + q.u.y + q.v.y};
    return *std::max_element(xs, xs + 4) < static_cast<float>(clip_.left) ||
           *std::min_element(xs, xs + 4) > static_cast<float>(clip_.right) ||
           *std::max_element(ys, ys + 4) < static_cast<float>(clip_.top) ||
           *std::min_element(ys, ys + 4) > static_cast<float>(clip_.bottom);
  }

  // The clip narrowed to the pixels whose centres lie in the node's bounds on the picture.
  Band Within(Band clip, const RectTransform& rt) const {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vector3& p : rt.GetWorldCorners()) {
      const float x = p.x * scale_, y = (height_ - p.y) * scale_;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    auto edge = [](float v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -1e9f, 1e9f)); };
    clip.left = std::max(clip.left, edge(x0));
    clip.right = std::min(clip.right, edge(x1));
    clip.top = std::max(clip.top, edge(y0));
    clip.bottom = std::min(clip.bottom, edge(y1));
    return clip;
  }

  // The node's rectangle on the picture: y runs down from the top of the screen.
  std::optional<Quad> Place(const Graphic& g) const {
    auto* rt = g.rectTransform();
    if (!rt) return std::nullopt;
    const auto corners = rt->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    // Flipped in screen units, then scaled: with height 600 and scale 2, y = 500 lands on row 200.
    // Passing an already scaled height would shift everything.
    auto at = [&](Vector3 p) { return Vector2{p.x * scale_, (height_ - p.y) * scale_}; };
    const Vector2 topLeft = at(corners[1]);
    return Quad{topLeft, at(corners[2]) - topLeft, at(corners[0]) - topLeft};
  }

  void Add(const Image& image) {
    const auto quad = Place(image);
    const Rgba tint = Rgba::From(image.color);
    if (!quad || tint.a == 0 || ClippedAway(*quad)) return;
    if (image.texture && image.texture->width() > 0 && !image.texture->pixels().empty()) {
      const PixelView source{image.texture->pixels().data(), static_cast<int>(image.texture->width()),
                             static_cast<int>(image.texture->height())};
      commands.push_back(ImageCommand{*quad, source, tint, clip_});
    } else {
      commands.push_back(FillCommand{*quad, tint, clip_});
    }
  }

  void Add(const Text& text) {
    const auto quad = Place(text);
    const Rgba colour = Rgba::From(text.color);
    if (!quad || colour.a == 0 || text.text.empty() || ClippedAway(*quad)) return;
    const float width = Length(quad->u), height = Length(quad->v);
    auto* rt = text.rectTransform();
    // Sized with the node, as a scaled parent scales its glyphs.
    const float nodeScale = rt->rect().width > 0 ? width / (rt->rect().width * scale_) : 1;
    // Upright in the rectangle's bounds when turned.
    const float left = std::min({quad->origin.x, quad->origin.x + quad->u.x, quad->origin.x + quad->v.x,
                                 quad->origin.x + quad->u.x + quad->v.x});
    const float top = std::min({quad->origin.y, quad->origin.y + quad->u.y, quad->origin.y + quad->v.y,
                                quad->origin.y + quad->u.y + quad->v.y});
    const TextStyle style = StyleOf(text, scale_ * nodeScale);
    if (!(style.size <= kMaxTextSize) && oversized_.insert(&text).second) {
      Log::Error("the text of " + PathOf(*text.gameObject()) + " asks for font size " + std::to_string(text.fontSize) +
                 ": drawn at " + std::to_string(static_cast<int>(kMaxTextSize)) + ", the largest size there is");
    }
    auto layout = LayOutText(fonts_, text.text, width, height, style);
    // Only glyphs that can reach the picture are rendered: a long text mostly lies off it. A
    // glyph reaches at most a few sizes from its pen.
    const float reach = 4.0f * static_cast<float>(layout.size64) / 64;
    std::erase_if(layout.glyphs, [&](const PlacedGlyph& g) {
      const float x = left + static_cast<float>(g.x64) / 64, y = top + static_cast<float>(g.y64) / 64;
      return x < -reach || y < -reach || x > width_ * scale_ + reach || y > height_ * scale_ + reach;
    });
    for (const auto& m : GlyphMasks(fonts_, layout, left, top)) {
      commands.push_back(
          MaskCommand{m.x, m.y, {m.image->coverage.data(), m.image->width, m.image->height, m.image->width}, colour,
                      clip_});
    }
  }

  FontSet& fonts_;
  float width_;
  float height_;
  float scale_;
  std::unordered_set<const Text*>& oversized_;
  // Of the masks above the node being visited; without one, unbounded (the picture's own edges
  // are the raster's business, and an element off the picture is still looked at).
  Band clip_{-(1 << 30), 1 << 30, -(1 << 30), 1 << 30};
};

bool HasCanvasAbove(const SceneObject& obj) {
  for (Transform* t = obj.transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

// Canvases that are the root of a tree to draw, in drawing order.
std::vector<const Canvas*> RootCanvases(const Engine& engine) {
  std::vector<const Canvas*> out;
  for (auto* root : engine.scene.Roots()) {
    for (auto* canvas : root->GetComponentsInChildren<Canvas>()) {
      // A canvas below another is already reached by Visit from the upper one; listing it too
      // would draw it twice.
      if (canvas->enabled && !HasCanvasAbove(*canvas->gameObject())) out.push_back(canvas);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace

const Bitmap& UiRenderer::Render(const Engine& engine, float scale) {
  const int width = std::max(1, static_cast<int>(std::lround(engine.screen.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(engine.screen.height * scale)));
  if (frame_.width() != width || frame_.height() != height) frame_ = Bitmap(width, height);

  fonts_.Trim();
  const auto canvases = RootCanvases(engine);
  Color background{0, 0, 0, 1};
  for (auto* root : engine.scene.Roots()) {
    if (auto* camera = root->GetComponentInChildren<Camera>(); camera && camera->enabled) {
      background = camera->backgroundColor;
      break;
    }
  }
  Rgba clear = Rgba::From(background);
  clear.a = 255;  // the screen has nothing behind it
  Collector collector(fonts_, static_cast<float>(engine.screen.width), static_cast<float>(engine.screen.height), scale,
                      oversized_);
  for (auto* canvas : canvases) collector.Canvas(*canvas->gameObject());

  ParallelFor(static_cast<std::size_t>(height), kRowsPerBand, [&](std::size_t, std::size_t from, std::size_t to) {
    const Band band{static_cast<int>(from), static_cast<int>(to)};
    FillQuad(frame_, Quad::Rect(0, band.top, float(width), float(band.bottom - band.top)), clear, band);
    for (const auto& command : collector.commands) {
      std::visit(
          [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            const Band b{std::max(band.top, c.clip.top), std::min(band.bottom, c.clip.bottom), c.clip.left,
                         c.clip.right};
            if (b.top >= b.bottom || b.left >= b.right) return;
            if constexpr (std::is_same_v<C, FillCommand>) FillQuad(frame_, c.quad, c.colour, b);
            if constexpr (std::is_same_v<C, ImageCommand>) DrawImage(frame_, c.quad, c.source, c.tint, b);
            if constexpr (std::is_same_v<C, MaskCommand>) DrawMask(frame_, c.x, c.y, c.mask, c.colour, b);
          },
          command);
    }
  });
  return frame_;
}

}  // namespace hatchway
