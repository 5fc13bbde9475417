/*
 * Keeps the running tweens in a map by id and moves each one on once a frame. To and LocalRotate
 * capture the start value and pack the interpolation into one function of the eased fraction,
 * which Add stores; Advance then calls Step for each live entry, and Step works out the fraction
 * and applies it. A Tween handle holds only a plain pointer to its owner and an id, and looks its
 * state up on every call, so the Tweens object must outlive its handles. Ending a tween sets its
 * killed flag, which hides it from Find at once, while Sweep erases it later.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace hatchway {

struct TweenState {
  std::function<bool(float)> apply;  // sets the value at an eased fraction; false once its object is gone
  float duration = 0;
  float elapsed = 0;  // within the current loop
  // At least 1, or -1 for endless.
  int loops = 1;
  int loopsDone = 0;
  Ease ease = Ease::Linear;
  bool unscaled = false;
  bool killed = false;
  TweenTarget target;
  TweenCallback onComplete;
};

TweenTarget::TweenTarget(Component* c) : key_(c), component_(c), tracked_(c != nullptr) {}

TweenTarget::TweenTarget(SceneObject* o) : key_(o), object_(o), tracked_(o != nullptr) {}

// Tells a destroyed object from a target that never named one: tracked_ is set only for a non-null
// component or scene object, so a plain pointer or an empty target is never gone.
bool TweenTarget::gone() const { return tracked_ && !component_ && !object_; }

bool Tween::active() const { return state() != nullptr; }

TweenState* Tween::state() const { return owner_ ? owner_->Find(id_) : nullptr; }

Tween& Tween::SetEase(Ease ease) {
  if (auto* s = state()) s->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops) {
  // Any negative count means endless, and 0 is raised to 1.
  if (auto* s = state()) s->loops = loops < 0 ? -1 : std::max(loops, 1);
  return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
  if (auto* s = state()) s->target = std::move(target);
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto* s = state()) s->unscaled = unscaled;
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  if (auto* s = state()) s->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill() {
  if (owner_) owner_->Kill(id_);
}

namespace {
float Lerp(float a, float b, float k) { return a + (b - a) * k; }
// In doubles, and clamped to the range of int: a value converted to int must fit (an ease may
// overshoot the ends).
int Lerp(int a, int b, float k) {
  const double v = static_cast<double>(a) + (static_cast<double>(b) - a) * static_cast<double>(k);
  // The clamp lets NaN through, and rounding NaN to an integer has no defined result. Otherwise
  // halves round away from zero: 0 to 3 at 0.5 gives 1.5, set as 2.
  if (std::isnan(v)) return a;
  return static_cast<int>(std::lround(std::clamp(v, double{INT_MIN}, double{INT_MAX})));
}
Color Lerp(Color a, Color b, float k) { return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)}; }
Vector3 Lerp(Vector3 a, Vector3 b, float k) { return {Lerp(a.x, b.x, k), Lerp(a.y, b.y, k), Lerp(a.z, b.z, k)}; }
}  // namespace

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

// type_identity_t keeps get and set out of type deduction, so T comes from endValue alone and
// lambdas convert to the function types.
template <class T>
Tween Tweens::To(std::type_identity_t<TweenGetter<T>> get, std::type_identity_t<TweenSetter<T>> set, T endValue,
                 float duration) {
  const T start = get();
  return Add([set = std::move(set), start, endValue](float k) {
    set(Lerp(start, endValue, k));
    return true;
  }, duration, {});
}

// The template's body is visible only here, so another value type needs its own line as well as a
// Lerp.
template Tween Tweens::To<float>(TweenGetter<float>, TweenSetter<float>, float, float);
template Tween Tweens::To<int>(TweenGetter<int>, TweenSetter<int>, int, float);
template Tween Tweens::To<Color>(TweenGetter<Color>, TweenSetter<Color>, Color, float);

Tween Tweens::LocalRotate(Transform* transform, Vector3 endEulerAngles, float duration) {
  const Vector3 start = transform->localEulerAngles();
  // The Ref turns null when the transform is destroyed; returning false then makes Step kill the
  // tween.
  return Add([t = Ref<Transform>(transform), start, endEulerAngles](float k) {
    if (!t) return false;
    t->SetLocalEulerAngles(Lerp(start, endEulerAngles, k));
    return true;
  }, duration, transform);
}

Tween Tweens::Add(std::function<bool(float)> apply, float duration, TweenTarget target) {
  auto s = std::make_unique<TweenState>();
  s->apply = std::move(apply);
  s->duration = duration;
  s->target = std::move(target);
  // Ids only rise, so an old handle does not find a later tween, and map order is the order of
  // making.
  const int id = nextId_++;
  tweens_.emplace(id, std::move(s));
  return Tween(this, id);
}

TweenState* Tweens::Find(int id) const {
  auto it = tweens_.find(id);
  return it == tweens_.end() || it->second->killed ? nullptr : it->second.get();
}

int Tweens::Kill(int id) {
  auto* s = Find(id);
  if (!s) return 0;
  s->killed = true;
  Sweep();
  return 1;
}

int Tweens::Kill(const TweenTarget& target) {
  // Tweens made without a target all have a null key; matching it would kill every one of them.
  if (!target.key()) return 0;
  int n = 0;
  for (auto& [id, s] : tweens_)
    if (!s->killed && s->target.key() == target.key()) {
      s->killed = true;
      ++n;
    }
  Sweep();
  return n;
}

bool Tweens::IsActive(int id) const { return Find(id) != nullptr; }

std::size_t Tweens::Count() const {
  std::size_t n = 0;
  for (const auto& [id, s] : tweens_) n += s->killed ? 0 : 1;
  return n;
}

void Tweens::Sweep() {
  // During a pass the entries stay until it ends: callbacks may kill any tween, their own too.
  if (!advancing_) std::erase_if(tweens_, [](const auto& e) { return e.second->killed; });
}

void Tweens::Advance(float deltaTime, float unscaledDeltaTime) {
  advancing_ = true;
  // Tweens made during the pass start on the next frame.
  const int last = nextId_ - 1;
  // With nextId_ at 4, last is 3: a tween added by a callback gets id 4 and the loop stops before
  // it. Adding to a std::map leaves the iterator valid.
  for (auto it = tweens_.begin(); it != tweens_.end() && it->first <= last; ++it) {
    TweenState& t = *it->second;
    if (t.killed) continue;
    try {
      Step(t, t.unscaled ? unscaledDeltaTime : deltaTime);
    } catch (const std::exception& e) {
      // Catching inside the loop lets the other tweens run and the reset of advancing_ be reached;
      // left set, it would stop Sweep from erasing anything.
      t.killed = true;
      Log::Error(std::string("tween failed: ") + e.what());
    } catch (...) {
      t.killed = true;
      Log::Error("tween failed: unknown exception");
    }
  }
  advancing_ = false;
  Sweep();
}

void Tweens::Step(TweenState& t, float dt) {
  if (t.target.gone()) {
    t.killed = true;
    return;
  }
  // A zero, negative or non-finite step adds no time, and the cap keeps the sum finite, as fmod of
  // infinity is NaN.
  if (std::isfinite(dt) && dt > 0) t.elapsed = std::min(t.elapsed + dt, std::numeric_limits<float>::max());
  float k = 1;  // elapsed fraction of the current loop
  bool completes = false;
  // A duration that is not above zero takes the else branch: a counted tween goes to its end value
  // and completes on its first step, an endless one sets the end value every frame.
  if (t.duration > 0 && t.elapsed < t.duration) {
    k = t.elapsed / t.duration;
  } else {
    if (t.loops >= 0) {
      // One long frame may finish several loops. With duration 1, elapsed 2.5 and 3 loops,
      // loopsDone becomes 2, elapsed wraps to 0.5 and the value is set once, at half way.
      const double loops = t.duration > 0 ? static_cast<double>(t.elapsed) / t.duration : t.loops;
      t.loopsDone = static_cast<int>(std::min(static_cast<double>(t.loopsDone) + loops, static_cast<double>(INT_MAX)));
      completes = t.loopsDone >= t.loops;
    }
    if (!completes && t.duration > 0) {
      // The next loop starts again from the start value.
      t.elapsed = std::fmod(t.elapsed, t.duration);
      k = t.elapsed / t.duration;
    }
  }
  // At the end the fraction is exactly 1, whatever the curve would return there.
  if (!t.apply(k >= 1 ? 1.0f : EaseValue(t.ease, k))) {
    t.killed = true;
    return;
  }
  if (!completes || t.killed) return;  // a setter may have killed it
  // Marked before the callback, so inside onComplete the tween already counts as ended. Its state
  // stays alive meanwhile, since Sweep erases nothing during a pass.
  t.killed = true;
  if (t.onComplete) t.onComplete();
}

}  // namespace hatchway
