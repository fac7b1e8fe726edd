// Vectors, matrices and math helpers of the core services: two-, three- and four-dimensional
// vectors of doubles, 4x4 matrices in row-vector convention (p' = p * M, row 3 the
// translation), the math wrappers with the handler of floating-point library errors, and
// the forwarders of the shared message-filter hook that modal loops use.
// Included by core/core.h.
#pragma once

#include <windows.h>

struct _exception;
struct MsgFilterNode;

struct Vec2 {
  double x, y;
};
struct Vec3 {
  double x, y, z;
};
struct Vec4 {
  double x, y, z, w;
};
// Element (row r, column c) is m[r][c], the (4r + c)-th double. Rows 0-2 hold the linear
// part, row 3 the translation; column 3 is the projective column.
struct Matrix4 {
  double m[4][4];
};
struct Matrix3 {
  double m[3][3];
};
static_assert(sizeof(Vec2) == 16, "Vec2 is two doubles");
static_assert(sizeof(Vec3) == 24, "Vec3 is three doubles");
static_assert(sizeof(Vec4) == 32, "Vec4 is four doubles");
static_assert(sizeof(Matrix4) == 128, "Matrix4 is sixteen doubles");
static_assert(sizeof(Matrix3) == 72, "Matrix3 is nine doubles");

// A vector is normalised only when its length is at least this.
const double kNormalizeMin = 1e-8;
// Two points are equal (VecEqual) when no coordinate differs by more than this.
const double kPointEqualTol = 1e-5;

// All operations take the destination first; a destination may be the same object as a
// source.
void Vec2Copy(Vec2* d, const Vec2* a);
void Vec2Add(Vec2* d, const Vec2* a, const Vec2* b);
void Vec2Sub(Vec2* d, const Vec2* a, const Vec2* b);
void Vec2Scale(Vec2* d, const Vec2* a, double s);
double Vec2Dot(const Vec2* a, const Vec2* b);
double Vec2Length(const Vec2* a);
int Vec2Normalize(Vec2* d, const Vec2* a);  // 1; or 0 and d = (0, 0) below kNormalizeMin

void VecCopy(Vec3* d, const Vec3* a);
void VecAdd(Vec3* d, const Vec3* a, const Vec3* b);
void VecSub(Vec3* d, const Vec3* a, const Vec3* b);
void VecScale(Vec3* d, const Vec3* a, double s);
// The box min..max grows to hold the point.
void WidenBox(Vec3* min, Vec3* max, const Vec3* p);
void VecCross(Vec3* d, const Vec3* a, const Vec3* b);
double VecDot(const Vec3* a, const Vec3* b);
double VecLength(const Vec3* a);
bool VecEqual(const Vec3* a, const Vec3* b);
int VecNormalize(Vec3* d, const Vec3* a);  // 1; or 0 and d = (0, 0, 0) below kNormalizeMin

void Mat3TransformVec(Vec3* d, const Matrix3* m, const Vec3* v);  // d = v * m
void MatTransformPoint(Vec3* d, const Matrix4* m, const Vec3* p);  // w = 1, column 3 ignored
void MatTransformDir(Vec3* d, const Matrix4* m, const Vec3* v);    // no translation
void Vec4Copy(Vec4* d, const Vec4* a);
void Vec4Transform(Vec4* d, const Matrix4* m, const Vec4* v);
void MatCopy(Matrix4* d, const Matrix4* a);
void MatMultiply(Matrix4* d, const Matrix4* a, const Matrix4* b);  // d = a * b: a acts first
// Gauss-Jordan elimination with partial pivoting. For a singular matrix (a pivot below
// kNormalizeMin) the elimination stops and d receives the right half as it stands then.
void MatInvert(Matrix4* d, const Matrix4* m);

// Math wrappers. ArcCos and ArcSin of an argument outside [-1, 1] go to the library's error
// handling and so to MathError; SquareRoot is the processor's instruction (no error handling).
double ArcCos(double x);
double ArcSin(double x);
double SquareRoot(double x);

// The handler of floating-point library errors: shows "MathError" with the function, the
// kind and the arguments, makes the failed call return 0.0 and answers 1 (handled).
int __cdecl MathError(struct _exception* e);
// Makes MathError the run time's math-error handler; WinMain calls it at start-up.
void InstallMathError();

// Message-filter callbacks of modal loops, handed to the shared hook of the demo recorder
// (AddMsgFilter and RemoveMsgFilter in demo/demo.h).
typedef LRESULT(CALLBACK* MsgFilterCallback)(int code, WPARAM wParam, MSG* msg);
