/*
 * Supplies the script side of four value types: Vector2, Vector3, Quaternion and Color. Each pairs
 * a Lua chunk, which builds and returns a class table with its metamethods, with a LuaBinder that
 * hands out the type's name, field list and source. Vector arithmetic is plain Lua, while
 * quaternion products and Euler conversions are C++ functions added through Bind. Callers reach
 * the binders through the four accessors at the end.
 */
#include "platform/script/value_types.h"

#include "platform/script/host_function.h"
#include "platform/script/script_class.h"

namespace hatchway {

namespace {

// Keeps bare pointers and copies nothing, so the strings passed in must outlive the binder, as
// literals do. A type without host functions leaves bind null, and Bind then does nothing.
class LuaBinder final : public ValueTypeBinder {
 public:
  using BindFn = void (*)(ScriptDomain&);
  LuaBinder(const char* name, const char* fields, const char* source, BindFn bind = nullptr)
      : name_(name), fields_(fields), source_(source), bind_(bind) {}
  const char* typeName() const override { return name_; }
  const char* fields() const override { return fields_; }
  const char* source() const override { return source_; }
  void Bind(ScriptDomain& domain) const override {
    if (bind_) bind_(domain);
  }

 private:
  const char* name_;
  const char* fields_;
  const char* source_;
  BindFn bind_;
};

// __mul tests for a number on either side before it reads b.x or a.x, since a plain number has no
// fields; two vectors multiply per component, so (1, 2) * (3, 4) is (3, 8). normalized returns
// zero for lengths below 1e-5 rather than dividing by almost nothing. Lerp clamps t, so 1.5 yields
// b.
constexpr const char* kVector2 = R"lua(
local V = {}
V.__index = V
local function new(x, y) return setmetatable({x = x, y = y}, V) end
function V.new(x, y) return new(x or 0, y or 0) end
function V.zero() return new(0, 0) end
function V.one() return new(1, 1) end
V.__add = function(a, b) return new(a.x + b.x, a.y + b.y) end
V.__sub = function(a, b) return new(a.x - b.x, a.y - b.y) end
V.__unm = function(a) return new(-a.x, -a.y) end
V.__mul = function(a, b)
  if type(a) == "number" then return new(a * b.x, a * b.y) end
  if type(b) == "number" then return new(a.x * b, a.y * b) end
  return new(a.x * b.x, a.y * b.y)
end
V.__div = function(a, s) return new(a.x / s, a.y / s) end
V.__eq = function(a, b) return a.x == b.x and a.y == b.y end
V.__tostring = function(a) return string.format("(%.2f, %.2f)", a.x, a.y) end
function V.Dot(a, b) return a.x * b.x + a.y * b.y end
function V.magnitude(a) return math.sqrt(a.x * a.x + a.y * a.y) end
function V.normalized(a) local m = V.magnitude(a); if m < 1e-5 then return new(0, 0) end return new(a.x / m, a.y / m) end
function V.Distance(a, b) return V.magnitude(a - b) end
function V.Lerp(a, b, t) t = math.max(0, math.min(1, t)); return new(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
return V
)lua";

// normalized, Distance and Lerp go through the metamethods here, so their arguments need this
// metatable, not just x, y and z. Cross of (1, 0, 0) and (0, 1, 0) is (0, 0, 1); swapping the
// arguments flips the sign.
constexpr const char* kVector3 = R"lua(
local V = {}
V.__index = V
local function new(x, y, z) return setmetatable({x = x, y = y, z = z}, V) end
function V.new(x, y, z) return new(x or 0, y or 0, z or 0) end
function V.zero() return new(0, 0, 0) end
function V.one() return new(1, 1, 1) end
V.__add = function(a, b) return new(a.x + b.x, a.y + b.y, a.z + b.z) end
V.__sub = function(a, b) return new(a.x - b.x, a.y - b.y, a.z - b.z) end
V.__unm = function(a) return new(-a.x, -a.y, -a.z) end
V.__mul = function(a, b)
  if type(a) == "number" then return new(a * b.x, a * b.y, a * b.z) end
  if type(b) == "number" then return new(a.x * b, a.y * b, a.z * b) end
  return new(a.x * b.x, a.y * b.y, a.z * b.z)
end
V.__div = function(a, s) return new(a.x / s, a.y / s, a.z / s) end
V.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z end
V.__tostring = function(a) return string.format("(%.2f, %.2f, %.2f)", a.x, a.y, a.z) end
function V.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function V.Cross(a, b) return new(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x) end
function V.magnitude(a) return math.sqrt(V.Dot(a, a)) end
function V.normalized(a) local m = V.magnitude(a); if m < 1e-5 then return new(0, 0, 0) end return a / m end
function V.Distance(a, b) return V.magnitude(a - b) end
function V.Lerp(a, b, t) t = math.max(0, math.min(1, t)); return a + (b - a) * t end
return V
)lua";

// The products and Euler conversions are the engine's own, bound below.
constexpr const char* kQuaternion = R"lua(
local Q = {}
Q.__index = Q
function Q.new(x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 1}, Q) end
function Q.identity() return Q.new(0, 0, 0, 1) end
Q.__mul = function(a, b) return Q.Multiply(a, b) end
Q.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
Q.__tostring = function(a) return string.format("(%.4f, %.4f, %.4f, %.4f)", a.x, a.y, a.z, a.w) end
function Q.Inverse(a) return Q.new(-a.x, -a.y, -a.z, a.w) end
function Q.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
return Q
)lua";

// Only a missing channel becomes 1, because 0 counts as true in Lua: C.new(0, 0.5) is (0, 0.5, 1,
// 1).
constexpr const char* kColor = R"lua(
local C = {}
C.__index = C
function C.new(r, g, b, a) return setmetatable({r = r or 1, g = g or 1, b = b or 1, a = a or 1}, C) end
C.__eq = function(x, y) return x.r == y.r and x.g == y.g and x.b == y.b and x.a == y.a end
C.__tostring = function(c) return string.format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end
return C
)lua";

// q * q, or q * v (a Vector3 rotated).
int Multiply(lua_State* L) {
  const Quaternion q = Check<Quaternion>(L, 1);
  lua_pushliteral(L, "w");
  // A "w" stored in the table itself marks a quaternion; Q.new always sets one. The raw read skips
  // __index, so nothing inherited from a class table can be mistaken for it.
  const bool rotation = lua_type(L, 2) == LUA_TTABLE && lua_rawget(L, 2) != LUA_TNIL;
  // Drops the fetched value, or the unused key when argument 2 is no table.
  lua_settop(L, 2);
  if (rotation) Push(L, q * Check<Quaternion>(L, 2));
  else Push(L, q * Check<Vector3>(L, 2));
  return 1;
}

Quaternion Euler(float x, float y, float z) { return Quaternion::Euler({x, y, z}); }
Vector3 EulerAngles(Quaternion q) { return q.eulerAngles(); }

void BindQuaternion(ScriptDomain& domain) {
  // Multiply reads the Lua stack itself because its result type depends on the second argument;
  // the other two have fixed signatures. Q.__mul looks Multiply up at call time, so the chunk can
  // run before this binding.
  ScriptClass::Static(domain, "Quaternion")
      .Method("Multiply", Bound<Multiply>, "(a: Quaternion, b: Quaternion): Quaternion; (a: Quaternion, v: Vector3): Vector3")
      .Method("Euler", HostFunction<&Euler>, "x, y, z")
      .Method("eulerAngles", HostFunction<&EulerAngles>, "q");
}

}  // namespace

// Each accessor builds its binder on the first call and returns the same object from then on.
const ValueTypeBinder& Vector2Binder() {
  static const LuaBinder binder("Vector2", ScriptValue<Vector2>::fields, kVector2);
  return binder;
}
const ValueTypeBinder& Vector3Binder() {
  static const LuaBinder binder("Vector3", ScriptValue<Vector3>::fields, kVector3);
  return binder;
}
const ValueTypeBinder& QuaternionBinder() {
  static const LuaBinder binder("Quaternion", ScriptValue<Quaternion>::fields, kQuaternion, BindQuaternion);
  return binder;
}
const ValueTypeBinder& ColorBinder() {
  static const LuaBinder binder("Color", ScriptValue<Color>::fields, kColor);
  return binder;
}

}  // namespace hatchway
