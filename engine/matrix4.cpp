/*
 * Builds 4 x 4 matrices, combines them and applies them to points. The rotation helpers turn a
 * sine and cosine pair from LookupSinCos into a matrix; Rotate and RotateReverse chain three of
 * these and multiply the product onto the current matrix. Each change goes on the right, so it
 * acts after what the matrix already holds. Angles are cut to 4096 steps a turn.
 */
#include "engine/matrix4.h"

#include <cstdint>

#include "engine/math_tables.h"
#include "platform/types.h"

namespace {

// 2048 / 3.141592: table steps per radian.
constexpr double kStepsPerRadian = 651.898782528094;

CMatrix4 RotationX(TableSinCos t) {
  return {1, 0, 0, 0, 0, t.c, t.s, 0, 0, -t.s, t.c, 0, 0, 0, 0, 1};
}
CMatrix4 RotationY(TableSinCos t) {
  return {t.c, 0, -t.s, 0, 0, 1, 0, 0, t.s, 0, t.c, 0, 0, 0, 0, 1};
}
CMatrix4 RotationZ(TableSinCos t) {
  return {t.c, t.s, 0, 0, -t.s, t.c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Truncation towards zero into 32 bits. A value outside the range (a huge angle from a script)
// or NaN gives 0x80000000, as the processor's own conversion does, rather than undefined
// behaviour.
i32 TruncateToI32(double v) {
  // The lower bound is one below INT32_MIN because a value such as -2147483648.5 still truncates
  // into range. NaN fails the comparisons and so takes the early return.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<i32>(v);
}

}  // namespace

TableSinCos LookupSinCos(float angle) {
  // The mask wraps the step count into one turn, negative counts included: -pi/2 gives -1024,
  // which becomes 3072. The cosine is read a quarter turn ahead, so the highest index is 4095 +
  // 1024 = 5119, the table's last entry.
  u32 k = static_cast<u32>(TruncateToI32(angle * kStepsPerRadian)) & 0xFFF;
  const float* sineF = g_MathTables.SineF();
  return {sineF[k], sineF[k + 1024]};
}

CMatrix4::CMatrix4() { Identity(); }

CMatrix4::CMatrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                   float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                   float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

CMatrix4 CMatrix4::MultiplyMatrix(const CMatrix4& a, const CMatrix4& b) {
  // The product is built in a local, so operator*= can pass its own matrix as an operand.
  CMatrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
    }
  }
  return r;
}

CMatrix4& CMatrix4::operator*=(const CMatrix4& b) { return *this = MultiplyMatrix(*this, b); }

void CMatrix4::Identity() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
  }
}

void CMatrix4::Translate(float x, float y, float z) {
  CMatrix4 t;
  t.m[3][0] = x;
  t.m[3][1] = y;
  t.m[3][2] = z;
  *this *= t;
}

void CMatrix4::Rotate(const CVector3& a) {
  *this *=
      MultiplyMatrix(MultiplyMatrix(RotationZ(LookupSinCos(a.z)), RotationX(LookupSinCos(a.x))),
                     RotationY(LookupSinCos(a.y)));
}

// With the negated angles this undoes Rotate, up to the rounding of the table.
void CMatrix4::RotateReverse(const CVector3& a) {
  *this *=
      MultiplyMatrix(MultiplyMatrix(RotationY(LookupSinCos(a.y)), RotationX(LookupSinCos(a.x))),
                     RotationZ(LookupSinCos(a.z)));
}

CVector3 TransformVector(const CVector3& v, const CMatrix4& m) {
  // Takes w as 1 and computes no fourth component: column 3 is ignored and nothing is divided.
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}
