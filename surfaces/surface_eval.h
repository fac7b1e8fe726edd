// The two descriptions of a patch and its evaluation: the control net rebuilt from the
// iso-curve network and the iso-curves from the net, the cubic Bernstein basis with its
// derivatives, the sum over one 4 x 4 cell of the net, and the point of a patch with its
// partial derivatives at (u, v), poles and creases next to collapsed edges included.
#pragma once

#include <stdint.h>

#include "core/core.h"

struct SurfacePatch;

// Gives every patch of the list a control net ((3nu + 1)(3nv + 1) points, row r along u at
// index r(3nu + 1) + c) built from its iso-curves: the corners of cell (i, j) are its grid
// nodes, the points beside them a third of the Hermite tangents away, the inner points with
// zero twist. The tangents across a collapsed edge are made from the edge's pole normal (length
// 0.01 in the tangent plane). A patch that has a net is filled again. The walk stops at the
// first patch whose net cannot be had (0); 1 when every patch has its net.
int BuildControlNets(SurfacePatch* first);
// Rewrites every iso-curve node of the patch from its net (the position and three times the
// step to the neighbouring control point as tangents); nothing without a patch or a net.
void UpdateCurvesFromNet(SurfacePatch* patch);

// The cubic Bernstein basis at t: table[b][d] is the derivative of order d of basis function
// b (0..3); only the orders 0..order are written (all four from order 3 on).
void BernsteinBasis(double table[4][4], double t, int order);
// The sum over the 4 x 4 control points from corner (rows rowStride points apart) of
// vTable[r][dv] * uTable[c][du] * P(r, c).
Vec3* NetCellPoint(Vec3* out, const Vec3* corner, int32_t rowStride, const double uTable[4][4],
                   const double vTable[4][4], int du, int dv);

// The point of the patch at (u, v) with its derivatives up to the order (clamped to 0..3):
// result holds (order + 1)(order + 2) / 2 vectors, for a = 0..order and b = 0..order - a the
// derivative d^(a+b) S / du^a dv^b, so S first, Sv at index 1 and Su at order + 1; the surface
// normal is unit(Sv x Su). Parameters are clamped into the patch; u = nu is the far border of
// the last cell. A patch without a net gives zeros. Next to a collapsed edge the point snaps to
// the pole within 1e-4 of it, and with blend (order 1 or more, the patch's blending not
// switched off) the vanishing derivative is made up from the pole normal and the derivative
// across a creased cell border is blended with the neighbour's.
void InquireSurface(const SurfacePatch* patch, double u, double v, int order, Vec3* result,
                    int blend);
// The number of vectors InquireSurface writes for the order, and the index of d^(a+b) S /
// du^a dv^b among them.
int InquiryCount(int order);
int InquiryIndex(int order, int a, int b);
