#pragma once
// The root of a user-interface tree, shown on the screen through its camera. A canvas at the
// root of the scene covers the screen: its rectangle is the screen in pixels, with its lower left
// corner at the world origin, so world points of the tree are screen points.
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/camera.h"

namespace hatchway {

class Canvas : public Copyable<Canvas> {
 public:
  Ref<Camera> worldCamera;  // null: a clear error where one is needed, never a crash
  int sortingOrder = 0;     // canvases with higher values are drawn on top

  // Fits a root canvas to the engine's screen; called when it wakes, and again after a resize.
  void FitScreen();

  void Awake() override { FitScreen(); }
  void LoadFields(const nlohmann::json& fields) override;
  void LinkFields(const nlohmann::json& fields, const SceneLinks& links) override;
};

}  // namespace hatchway
