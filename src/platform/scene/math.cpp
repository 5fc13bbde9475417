/*
 * Turns Euler angles in degrees into quaternions and back, and multiplies rotations. Euler and
 * eulerAngles rely on the same order, qy * qx * qz, so their formulas have to change together.
 */
#include "platform/scene/math.h"

#include <numbers>

namespace hatchway {

namespace {
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// fmod keeps the sign, so negatives need the extra turn: -450 gives -90, then 270.
float Normalize360(float deg) {
  float d = std::fmod(deg, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
}  // namespace

Quaternion Quaternion::Euler(Vector3 d) {
  const float cx = std::cos(d.x * kDeg2Rad * 0.5f), sx = std::sin(d.x * kDeg2Rad * 0.5f);
  const float cy = std::cos(d.y * kDeg2Rad * 0.5f), sy = std::sin(d.y * kDeg2Rad * 0.5f);
  const float cz = std::cos(d.z * kDeg2Rad * 0.5f), sz = std::sin(d.z * kDeg2Rad * 0.5f);
  // q = qy * qx * qz
  Quaternion q;
  q.w = cy * cx * cz + sy * sx * sz;
  q.x = cy * sx * cz + sy * cx * sz;
  q.y = sy * cx * cz - cy * sx * sz;
  q.z = cy * cx * sz - sy * sx * cz;
  return q;
}

Vector3 Quaternion::eulerAngles() const {
  const float sinX = 2.0f * (w * x - y * z);
  Vector3 e;
  // Near x = 90 or -90, y and z turn about one axis, so the whole turn goes into y: Euler (90, 50,
  // 20) reads back as (90, 30, 0).
  if (std::fabs(sinX) >= 0.9999f) {
    e.x = std::copysign(90.0f, sinX);
    e.y = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    e.z = 0;
  } else {
    e.x = std::asin(sinX) * kRad2Deg;
    e.y = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    e.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {Normalize360(e.x), Normalize360(e.y), Normalize360(e.z)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  const Quaternion p{v.x, v.y, v.z, 0};
  // Inverse only conjugates, so a quaternion of length 2 would scale v by 4.
  const Quaternion r = (*this) * p * Inverse();
  return {r.x, r.y, r.z};
}

}  // namespace hatchway
