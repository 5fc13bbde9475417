#pragma once
// The loading screen: a title, a tip and the percentage under a turning spinner, in the player's
// language; the retry screen (an error text and a retry button) when a fetch fails. It stays,
// across scene loads, until the game code calls ClearLoading.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace hatchway {

class Button;
class SceneObject;
class Text;
class Transform;

class Loading : public Component {
 public:
  Loading();

  // Title, tip and error text of each language, by key, in the order the keys are matched.
  std::vector<std::pair<std::string, std::array<std::string, 3>>> langDict;
  std::string lang;
  static constexpr float DUR_MIN = 1.2f;
  Text* textError = nullptr;
  Text* textTips = nullptr;
  Button* button = nullptr;
  bool isClickRetry = false;
  Transform* circle = nullptr;
  Text* textPercent = nullptr;
  float percent = 0;
  // The screen's objects that survive scene loads: the parent carrying the canvas, then the
  // canvas's camera object (null when the canvas has none). Unset before the start and after
  // ClearLoading.
  static inline std::optional<std::vector<Ref<SceneObject>>> destroyObjectList;

  void Start() override;
  void OnDestroy() override;
  // The names of the screen's parts missing below it (Gg, Text, TextTips, TextError,
  // TextPercent, Button, Circle); empty when it has them all. A screen that lacks one stays still.
  std::vector<std::string> MissingParts() const;

  // The last step of the boot: fetches every bundle the game needs before it starts while the
  // percentage climbs, with the retry screen after a failed fetch; ends once all are present.
  Routine Run();
  // The retry screen; ends once the retry button has been tapped.
  Routine ShowRetry();

  // Switches off the audio listener of the screen's first object.
  static void RemoveAudioListener();
  // Destroys the screen's objects 0.1 seconds later; a second call does nothing.
  static void ClearLoading();
  // Back to the values at class initialisation (tests).
  static void Reset() { destroyObjectList.reset(); }

 protected:
  // Steps of the screen, each of which a test can also take alone.
  void InitLang();
  // Text i of the language in use; "lang=<i>" for a position past the three.
  std::string GetStr(std::int32_t i) const;
  void SetRetryVisible(bool value);
  void ShowCircleAnimation();
  void UpdatePercent(float value);
  // percent from its value to end over duration, on the in-out sine curve.
  void TweenPercent(float end, float duration, bool show);
  // Ends once this component has started.
  Routine Started();
};

}  // namespace hatchway
