#pragma once
// Tweens drive a value from where it is to an end value over a duration, advanced once a frame
// by the engine (after the component updates):
//
//   engine.tweens.To(get, set, 0.15f, 2.0f).SetEase(Ease::InOutSine).SetTarget(this);
//   engine.tweens.LocalRotate(circle, {0, 0, -360}, 1.0f).SetLoops(-1);   // one turn a second, forever
//
// Time: scaled frame time by default, so timeScale 0 holds them still like the rest of the game;
// SetUnscaled() makes one run on unscaled time. The start value is read when the tween is made.
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/tween/ease.h"

namespace hatchway {

class Component;
class SceneObject;
class Transform;
class Tweens;
struct TweenState;

template <class T>
using TweenGetter = std::function<T()>;
template <class T>
using TweenSetter = std::function<void(T)>;
using TweenCallback = std::function<void()>;

// What a tween belongs to, for Kill(target). A component or scene object also ends its tweens
// once it is destroyed; any other pointer is an identity only.
class TweenTarget {
 public:
  TweenTarget() = default;
  TweenTarget(const void* key) : key_(key) {}  // NOLINT: implicit, any pointer names a target
  TweenTarget(Component* c);                   // NOLINT
  TweenTarget(SceneObject* o);                 // NOLINT

  const void* key() const { return key_; }
  bool gone() const;

 private:
  const void* key_ = nullptr;
  Ref<Component> component_;
  Ref<SceneObject> object_;
  bool tracked_ = false;
};

// A running tween, by its identifier. Setters on a tween that has ended or was killed do nothing.
class Tween {
 public:
  Tween() = default;
  int id() const { return id_; }
  bool active() const;

  Tween& SetEase(Ease ease);
  // Times it plays (default 1); -1 plays without end. Every loop starts again from the start value.
  Tween& SetLoops(int loops);
  Tween& SetTarget(TweenTarget target);
  Tween& SetUnscaled(bool unscaled = true);
  // Called once, when the last loop ends (never for a killed or endless tween).
  Tween& OnComplete(TweenCallback callback);
  void Kill();

 private:
  friend class Tweens;
  Tween(Tweens* owner, int id) : owner_(owner), id_(id) {}
  TweenState* state() const;

  Tweens* owner_ = nullptr;
  int id_ = 0;
};

class Tweens {
 public:
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // A float, int or colour tween from get() to endValue (ints are rounded at each step).
  template <class T>
  Tween To(std::type_identity_t<TweenGetter<T>> get, std::type_identity_t<TweenSetter<T>> set, T endValue,
           float duration);
  // The transform's local Euler angles to endEulerAngles, the whole way round: (0, 0, -360) from
  // zero is one full turn, not none. Its target is the transform.
  Tween LocalRotate(Transform* transform, Vector3 endEulerAngles, float duration);

  // Kill without completing; safe from inside any tween's callbacks. Return how many were killed.
  int Kill(int id);
  int Kill(const TweenTarget& target);
  bool IsActive(int id) const;
  std::size_t Count() const;

  // One frame. A callback that throws ends its own tween and is logged at error level.
  void Advance(float deltaTime, float unscaledDeltaTime);

 private:
  friend class Tween;
  Tween Add(std::function<bool(float)> apply, float duration, TweenTarget target);
  TweenState* Find(int id) const;
  void Step(TweenState& t, float dt);
  void Sweep();

  std::map<int, std::unique_ptr<TweenState>> tweens_;  // by id, so in the order they were made
  int nextId_ = 1;
  bool advancing_ = false;
};

}  // namespace hatchway
