/*
 * Gives scripts the tweens as static functions of a class named Tween. One template, To, serves
 * the three value types: it turns the Lua arguments into host callbacks and values, starts the
 * tween on the current engine and returns its id, which scripts later pass to Kill or IsActive.
 */
#include "platform/tween/wrap_tweens.h"

#include "platform/engine/engine.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"

namespace hatchway {

namespace {

// Left without a body, so using To with a type that has no names here fails to compile.
template <class T>
struct TweenNames;
template <>
struct TweenNames<float> {
  static constexpr const char* getter = "TweenGetter<float>";
  static constexpr const char* setter = "TweenSetter<float>";
};
template <>
struct TweenNames<std::int32_t> {
  static constexpr const char* getter = "TweenGetter<int>";
  static constexpr const char* setter = "TweenSetter<int>";
};
template <>
struct TweenNames<Color> {
  static constexpr const char* getter = "TweenGetter<Color>";
  static constexpr const char* setter = "TweenSetter<Color>";
};

template <class T>
int To(lua_State* L) {
  auto get = ToHostCallback<T()>(L, 1, TweenNames<T>::getter);
  auto set = ToHostCallback<void(T)>(L, 2, TweenNames<T>::setter);
  const T endValue = Check<T>(L, 3);
  const float duration = Check<float>(L, 4);
  auto done = ToOptionalCallback<void()>(L, 5, "TweenCallback");
  // The getter runs during this call, as the start value is read at once. No target is set, so
  // scripts can kill the tween only by its id.
  Tween t = Engine::Current().tweens.To<T>(get, set, endValue, duration);
  if (done) t.OnComplete(done);
  lua_pushinteger(L, t.id());
  return 1;
}

// Returns 1 when it killed a running tween, 0 when the id has ended or is unknown.
int Kill(int id) { return Engine::Current().tweens.Kill(id); }
bool IsActive(int id) { return Engine::Current().tweens.IsActive(id); }

}  // namespace

void WrapTweens(ScriptDomain& domain) {
  // The signature texts repeat by hand the argument order that To reads, so change both together.
  ScriptClass::Static(domain, "Tween")
      .Method("Float", Bound<To<float>>, "(get: fun(): number, set: fun(value: number), endValue: number, duration: number, onComplete?: fun()): integer")
      .Method("Int", Bound<To<std::int32_t>>, "(get: fun(): integer, set: fun(value: integer), endValue: integer, duration: number, onComplete?: fun()): integer")
      .Method("Color", Bound<To<Color>>, "(get: fun(): Color, set: fun(value: Color), endValue: Color, duration: number, onComplete?: fun()): integer")
      .Method("Kill", HostFunction<&Kill>, "id")
      .Method("IsActive", HostFunction<&IsActive>, "id");
}

}  // namespace hatchway
