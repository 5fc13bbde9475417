#pragma once
// A loaded prefab made into scene objects.
#include "platform/bundle/prefab_asset.h"
#include "platform/engine/scene_object.h"

namespace hatchway {

// The prefab's object tree under parent (null: a root of the active scene), named
// "<name>(Clone)", with its local placement from the prefab's data; its components wake as a
// loaded scene's do (Awake and OnEnable now, Start before their first update). A prefab whose
// data is bad is refused with an error line naming it and the place: null, nothing left behind.
SceneObject* InstantiatePrefab(const PrefabAsset& prefab, Transform* parent = nullptr);

}  // namespace hatchway
