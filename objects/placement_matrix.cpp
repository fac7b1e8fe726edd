// The placement matrices of instances: a rotation by a cosine and a sine about an axis through a
// point, in the row-vector convention (p' = p * M, translation in the fourth row). The
// transformation tools turn their copies with it.
#include "objects/objects.h"

#include <math.h>

int MakePlacementMatrix(Matrix4* out, const Vec3* point, const Vec3* axis, double cosine,
                        double sine) {
  Vec3 n;
  if (!VecNormalize(&n, axis)) return 0;
  const double v[3] = {n.x, n.y, n.z};
  // the cross-product matrix K (K w = n x w), indexed [row][column]
  const double k[3][3] = {{0, -n.z, n.y}, {n.z, 0, -n.x}, {-n.y, n.x, 0}};
  *out = Matrix4{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out->m[i][j] = (i == j ? cosine : 0.0) + (1.0 - cosine) * v[i] * v[j] + sine * k[i][j];
  // the point stays where it is: row 3 = point - point * R
  const double p[3] = {point->x, point->y, point->z};
  for (int j = 0; j < 3; ++j) {
    double turned = 0;
    for (int i = 0; i < 3; ++i) turned += p[i] * out->m[i][j];
    out->m[3][j] = p[j] - turned;
  }
  out->m[3][3] = 1.0;
  return 1;
}
