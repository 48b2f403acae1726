/*
 * Checks vectors, matrix products, transforms and rotations against hand-worked numbers and
 * entries of the shared sine table. The rotation tests read that table directly to form their
 * expected values, so the suite makes sure it exists before the first test runs. Matrices built
 * straight from table entries are compared with a tolerance of 0, while the rotation that is
 * undone by its reverse is allowed rounding.
 */
#include "engine/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math_tables.h"

namespace {

// Rotations read the float sine table, which does not depend on the screen size or cr.dat.
class Matrix4 : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A null sine pointer means no earlier suite in this process has built the tables.
    if (!g_MathTables.SineF()) g_MathTables.Build(4, 4);
  }
};

void ExpectNear(const CMatrix4& a, const CMatrix4& b, float eps) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << i << "," << j;
  }
}

TEST_F(Matrix4, VectorBasics) {
  CVector3 v;
  EXPECT_EQ(v.x + v.y + v.z, 0.0f);
  CVector3 w(1, -2, 3);
  v = -w;
  EXPECT_EQ(v.x, -1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, -3.0f);
  v.Zero();
  EXPECT_EQ(v.x + v.y + v.z, 0.0f);
}

TEST_F(Matrix4, ProductAppliesLeftFirstAndTransformUsesRowThree) {
  CMatrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  CMatrix4 b(2, 0, 0, 0, 1, 3, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1);
  CMatrix4 r = CMatrix4::MultiplyMatrix(a, b);
  // r[i][j] = sum over k of a[i][k] * b[k][j]
  ExpectNear(r, CMatrix4(4, 10, 3, 4, 16, 26, 7, 8, 28, 42, 11, 12, 40, 58, 15, 16), 0);
  CMatrix4 c = a;
  c *= b;
  ExpectNear(c, r, 0);

  // The point counts as a row with a fourth component of 1, so x = 1 + 5 + 9 + 13 = 28.
  CVector3 p = TransformVector(CVector3(1, 1, 1), a);
  EXPECT_EQ(p.x, 1 + 5 + 9 + 13.0f);
  EXPECT_EQ(p.y, 2 + 6 + 10 + 14.0f);
  EXPECT_EQ(p.z, 3 + 7 + 11 + 15.0f);
}

TEST_F(Matrix4, RotateThenTranslateMovesTheOriginByTheTranslation) {
  // A nine that Identity left in row three would show up in the transformed origin.
  CMatrix4 m(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
  m.Identity();
  m.Rotate(CVector3(0.3f, 1.1f, -2.0f));
  m.Translate(1, 2, 3);
  CVector3 o = TransformVector(CVector3(), m);
  EXPECT_FLOAT_EQ(o.x, 1);
  EXPECT_FLOAT_EQ(o.y, 2);
  EXPECT_FLOAT_EQ(o.z, 3);
}

TEST_F(Matrix4, RotationsReadTheTableAtTruncatedSteps) {
  const float* sineF = g_MathTables.SineF();
  // -0.001 rad truncates to step 0; -0.01 rad to step -6, that is 4090.
  TableSinCos a = LookupSinCos(-0.001f);
  EXPECT_EQ(a.s, sineF[0]);
  EXPECT_EQ(a.c, sineF[1024]);
  TableSinCos b = LookupSinCos(-0.01f);
  EXPECT_EQ(b.s, sineF[4090]);
  EXPECT_EQ(b.c, sineF[4090 + 1024]);
  // Out of range or not a number: step 0 rather than undefined behaviour.
  EXPECT_EQ(LookupSinCos(1e20f).s, sineF[0]);
  EXPECT_EQ(LookupSinCos(std::nanf("")).s, sineF[0]);

  float angle = 0.7f;
  // 0.7 * 651.89 is about 456.3, so k is 456; the cosine is read a quarter turn (1024 steps)
  // further on.
  int k = static_cast<int>(angle * 651.898782528094) & 0xFFF;
  float s = sineF[k], c = sineF[k + 1024];
  CMatrix4 z;
  z.Rotate(CVector3(0, 0, angle));
  ExpectNear(z, CMatrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 0);
  CMatrix4 x;
  x.Rotate(CVector3(angle, 0, 0));
  ExpectNear(x, CMatrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1), 0);
  CMatrix4 y;
  y.RotateReverse(CVector3(0, angle, 0));
  ExpectNear(y, CMatrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1), 0);
}

TEST_F(Matrix4, RotateReverseOfTheNegatedAnglesUndoesRotate) {
  CVector3 angles(0.4f, -1.3f, 2.2f);
  CMatrix4 m;
  m.Rotate(angles);
  // A product is inverted by inverting its factors in the opposite order, hence the reversed axes.
  m.RotateReverse(-angles);
  ExpectNear(m, CMatrix4(), 1e-5f);
  // The same order both ways would not undo it.
  CMatrix4 wrong;
  wrong.Rotate(angles);
  wrong.Rotate(-angles);
  EXPECT_GT(std::abs(wrong.m[0][1]) + std::abs(wrong.m[1][0]) + std::abs(wrong.m[2][0]), 1e-2f);
}

}  // namespace
