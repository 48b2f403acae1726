#pragma once
// Float vectors and 4 x 4 matrices for placing and turning particles. Row vectors: a point
// (x, y, z, 1) is multiplied from the left, the translation sits in row 3, and A x B applies A
// first. Rotations read the sine table of g_MathTables, which must have been built.

class CVector3 {
 public:
  CVector3() = default;
  CVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  CVector3(const CVector3&) = default;
  virtual ~CVector3() = default;
  CVector3& operator=(const CVector3&) = default;
  CVector3 operator-() const { return {-x, -y, -z}; }
  void Zero() { x = y = z = 0.0f; }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

class CMatrix4 {
 public:
  CMatrix4();  // the identity
  CMatrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
           float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
  CMatrix4(const CMatrix4&) = default;
  virtual ~CMatrix4() = default;
  CMatrix4& operator=(const CMatrix4&) = default;

  static CMatrix4 MultiplyMatrix(const CMatrix4& a, const CMatrix4& b);
  CMatrix4& operator*=(const CMatrix4& b);
  void Identity();
  void Translate(float x, float y, float z);
  void Translate(const CVector3& v) { Translate(v.x, v.y, v.z); }
  // this := this x (Rz x Rx x Ry), angles in radians.
  void Rotate(const CVector3& angles);
  // this := this x (Ry x Rx x Rz).
  void RotateReverse(const CVector3& angles);

  float m[4][4];
};

CVector3 TransformVector(const CVector3& v, const CMatrix4& m);

// Sine and cosine of an angle in radians through the float sine table.
struct TableSinCos {
  float s;
  float c;
};
TableSinCos LookupSinCos(float angle);
