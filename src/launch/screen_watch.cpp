/*
 * Compares the scene with the state kept from the previous poll and acts on the differences. The
 * retry pass runs whether or not logging is on, because the automatic tap depends on it; the text
 * pass runs only for the log.
 */
#include "launch/screen_watch.h"

#include "launch/loading.h"
#include "launch/texts.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"

namespace hatchway {

namespace {

std::string PathOf(const Transform* node) {
  std::string path = node->gameObject()->name;
  for (const Transform* p = node->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
  return path;
}

// One line whatever the text holds.
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      // Escaping the backslash too keeps a real line feed apart from a backslash followed by "n"
      // in the text itself.
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void ScreenWatch::Poll() {
  PollRetry();
  if (options_.logScreen) PollTexts();
}

void ScreenWatch::PollRetry() {
  if (!loading_) {
    auto* obj = SceneObject::Find("Loading");
    loading_ = obj ? obj->GetComponent<Loading>() : nullptr;
  }
  Loading* loading = loading_.get();
  const bool shown = loading && loading->button && loading->button->isActiveAndEnabled();
  if (shown != retryShown_) {
    retryShown_ = shown;
    retryShownAt_ = Time::unscaledTime;
    tapped_ = false;
    if (options_.logScreen) Log::Info(shown ? launch_texts::kRetryShown : launch_texts::kRetryHidden);
  }
  // One tap per showing: with a delay of 5 and the button first seen at 12.0, the first poll at
  // 17.0 or later clicks.
  if (shown && options_.tapRetryAfter && !tapped_ && Time::unscaledTime - retryShownAt_ >= *options_.tapRetryAfter) {
    tapped_ = true;
    loading->button->Click();
  }
}

void ScreenWatch::PollTexts() {
  // Drops entries whose reference no longer yields the key, so a new Text at a reused address
  // starts afresh.
  std::erase_if(texts_, [](const auto& entry) { return entry.second.text.get() != entry.first; });
  for (auto* root : Engine::Current().scene.Roots()) {
    for (Text* text : root->GetComponentsInChildren<Text>(true)) {
      Shown& shown = texts_[text];
      if (!shown.text) shown = {text, {}, false};
      const auto* rt = text->rectTransform();
      const bool visible = text->isActiveAndEnabled() && !text->text.empty() && !(rt && RectMask::ClipsAway(*rt));
      if (visible && (!shown.visible || shown.value != text->text))
        Log::Info(std::string(launch_texts::kScreenText) + PathOf(text->transform()) + ": " + OneLine(text->text));
      shown.visible = visible;
      // Recorded while hidden as well; a text changed out of sight is logged once it becomes
      // visible.
      if (shown.value != text->text) shown.value = text->text;
    }
  }
}

}  // namespace hatchway
