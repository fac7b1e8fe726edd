// Vector and matrix operations on doubles. Matrices follow the row-vector convention: a point
// is multiplied from the left (p' = p * M), row 3 carries the translation. Every operation
// allows its destination to be one of its sources: products are built in a temporary first.
#include "core/core.h"

#include <math.h>

void Vec2Copy(Vec2* d, const Vec2* a) { *d = *a; }

void Vec2Add(Vec2* d, const Vec2* a, const Vec2* b) {
  Vec2 r = {a->x + b->x, a->y + b->y};
  *d = r;
}

void Vec2Sub(Vec2* d, const Vec2* a, const Vec2* b) {
  Vec2 r = {a->x - b->x, a->y - b->y};
  *d = r;
}

void Vec2Scale(Vec2* d, const Vec2* a, double s) {
  Vec2 r = {a->x * s, a->y * s};
  *d = r;
}

double Vec2Dot(const Vec2* a, const Vec2* b) { return a->x * b->x + a->y * b->y; }

double Vec2Length(const Vec2* a) { return hypot(a->x, a->y); }

int Vec2Normalize(Vec2* d, const Vec2* a) {
  double len = Vec2Length(a);
  if (!(len >= kNormalizeMin)) {
    d->x = d->y = 0.0;
    return 0;
  }
  Vec2 r = {a->x / len, a->y / len};
  *d = r;
  return 1;
}

void VecCopy(Vec3* d, const Vec3* a) { *d = *a; }

void VecAdd(Vec3* d, const Vec3* a, const Vec3* b) {
  Vec3 r = {a->x + b->x, a->y + b->y, a->z + b->z};
  *d = r;
}

void VecSub(Vec3* d, const Vec3* a, const Vec3* b) {
  Vec3 r = {a->x - b->x, a->y - b->y, a->z - b->z};
  *d = r;
}

void VecScale(Vec3* d, const Vec3* a, double s) {
  Vec3 r = {a->x * s, a->y * s, a->z * s};
  *d = r;
}

void VecCross(Vec3* d, const Vec3* a, const Vec3* b) {
  Vec3 r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  *d = r;
}

double VecDot(const Vec3* a, const Vec3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

double VecLength(const Vec3* a) { return hypot(hypot(a->x, a->y), a->z); }

bool VecEqual(const Vec3* a, const Vec3* b) {
  return fabs(a->x - b->x) <= kPointEqualTol && fabs(a->y - b->y) <= kPointEqualTol &&
         fabs(a->z - b->z) <= kPointEqualTol;
}

int VecNormalize(Vec3* d, const Vec3* a) {
  double len = VecLength(a);
  if (!(len >= kNormalizeMin)) {  // also a NaN length
    d->x = d->y = d->z = 0.0;
    return 0;
  }
  Vec3 r = {a->x / len, a->y / len, a->z / len};
  *d = r;
  return 1;
}

void Mat3TransformVec(Vec3* d, const Matrix3* m, const Vec3* v) {
  Vec3 r;
  r.x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0];
  r.y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1];
  r.z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2];
  *d = r;
}

void MatTransformPoint(Vec3* d, const Matrix4* m, const Vec3* p) {
  Vec3 r;
  r.x = p->x * m->m[0][0] + p->y * m->m[1][0] + p->z * m->m[2][0] + m->m[3][0];
  r.y = p->x * m->m[0][1] + p->y * m->m[1][1] + p->z * m->m[2][1] + m->m[3][1];
  r.z = p->x * m->m[0][2] + p->y * m->m[1][2] + p->z * m->m[2][2] + m->m[3][2];
  *d = r;
}

void MatTransformDir(Vec3* d, const Matrix4* m, const Vec3* v) {
  Vec3 r;
  r.x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0];
  r.y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1];
  r.z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2];
  *d = r;
}

void Vec4Copy(Vec4* d, const Vec4* a) { *d = *a; }

void Vec4Transform(Vec4* d, const Matrix4* m, const Vec4* v) {
  const double in[4] = {v->x, v->y, v->z, v->w};
  double out[4];
  for (int c = 0; c < 4; ++c)
    out[c] = in[0] * m->m[0][c] + in[1] * m->m[1][c] + in[2] * m->m[2][c] + in[3] * m->m[3][c];
  Vec4 r = {out[0], out[1], out[2], out[3]};
  *d = r;
}

void MatCopy(Matrix4* d, const Matrix4* a) { *d = *a; }

void MatMultiply(Matrix4* d, const Matrix4* a, const Matrix4* b) {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a->m[row][k] * b->m[k][c];
      r.m[row][c] = sum;
    }
  *d = r;
}

void MatInvert(Matrix4* d, const Matrix4* m) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m->m[r][c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int i = 0; i < 4; ++i) {
    int pivot = i;
    for (int r = i + 1; r < 4; ++r)
      if (fabs(a[r][i]) > fabs(a[pivot][i])) pivot = r;  // the first row wins a tie
    if (pivot != i)
      for (int j = i; j < 8; ++j) {
        double t = a[i][j];
        a[i][j] = a[pivot][j];
        a[pivot][j] = t;
      }
    double p = a[i][i];
    if (!(fabs(p) >= kNormalizeMin)) break;  // singular: the right half stays as it is
    for (int j = i + 1; j < 8; ++j) a[i][j] /= p;
    for (int k = 0; k < 4; ++k) {
      if (k == i) continue;
      double f = a[k][i];
      for (int j = i + 1; j < 8; ++j) a[k][j] -= f * a[i][j];
    }
  }
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.m[row][c] = a[row][c + 4];
  *d = r;
}

void WidenBox(Vec3* min, Vec3* max, const Vec3* p) {
  if (p->x < min->x) min->x = p->x;
  if (p->y < min->y) min->y = p->y;
  if (p->z < min->z) min->z = p->z;
  if (p->x > max->x) max->x = p->x;
  if (p->y > max->y) max->y = p->y;
  if (p->z > max->z) max->z = p->z;
}
