#pragma once
// The binders of the engine's value types: Vector2, Vector3 and Quaternion as plain values with
// their common operations (arithmetic, equality, length, dot and cross products, rotations).
// Color comes with every domain: the tweens' colour callbacks need it.
#include "platform/lua/script_domain.h"

namespace hatchway {

const ValueTypeBinder& Vector2Binder();
const ValueTypeBinder& Vector3Binder();
const ValueTypeBinder& QuaternionBinder();
const ValueTypeBinder& ColorBinder();

}  // namespace hatchway
