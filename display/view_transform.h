// The view transformation: the eight matrices that carry model points to the screen and back,
// built from a view record and the view rectangle, with the projection services every drawing
// and picking routine uses (points, vertices, planes, polygons, rays under a pixel, the near
// plane) and the projections cached in the model's nodes under the view generation.
// Included by display/display.h.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"
#include "display/view_record.h"

struct PLANE;
struct VRTX;
struct POLY;

// A screen point is a Vec3 of window x, window y (pixels) and depth (0 at the near distance,
// 30000 at the far distance). Bit 0 of the lowest byte of its x (the least significant
// mantissa bit) is the near flag: the point lies nearer than the near plane or behind the eye.
const double kScreenDepthRange = 30000.0;
// IsNearPoint and SetNearFlag (disp_device.h) read and write it.

// The matrices of the current view (row-vector convention; A x B applies A first) with the
// view record they were made from and the state of the projection.
struct ViewTransformState {
  Matrix4 WorldToClip;        // model point to homogeneous normalised coordinates
  Matrix4 ClipToWorldFlat;    // its inverse with the projection taken as parallel at near
  Matrix4 ClipToWorld;        // its exact homogeneous inverse
  Matrix4 NormToScreen;       // normalised coordinates to window pixels, depth x 30000
  Matrix4 ScreenToNorm;       // inverse of NormToScreen
  Matrix4 WorldToScreen;      // WorldToClip x NormToScreen
  Matrix4 ScreenToWorldFlat;  // ScreenToNorm x ClipToWorldFlat
  Matrix4 ScreenToWorld;      // ScreenToNorm x ClipToWorld
  ViewRecord ViewInUse;       // the record of the last SetViewTransform, distances corrected
  Vec3 LastViewDirection;     // last valid viewing direction of a free view
  Vec3 FallbackRight;         // the right axis when up is parallel to the viewing direction
  PLANE* ProjectionPlane;     // when set, model points are first flattened onto it
  uint8_t ProjectionMirror;   // 1: the flattening mirrors along the plane's u axis
  int32_t NearFlagsOff;       // non-zero: projections never set the near flag
  int32_t left, top, right, bottom;  // the view rectangle of the last SetViewTransform
};
extern ViewTransformState ViewTransform;
// The number of the current view, 1 to kLastViewGeneration. A node whose view stamp differs is
// projected again; 0 in a node means never projected. Every new view takes a number not given
// out before, so a stamp names one view only; when the numbers run out, every projection
// cached in the model is forgotten (ForgetViewProjections) and numbering starts again at 1
// in a new round.
extern int32_t ViewGeneration;
const int32_t kLastViewGeneration = 0x7FFFFFFF;
// The highest number given out in this round, and the count of rounds before it.
extern int32_t ViewGenerationTop;
extern uint32_t ViewGenerationRound;
// Unit vector from the target toward the viewer (the negated viewing direction).
extern Vec3 ViewerDirection;
// The viewing direction itself (the direction the eye looks in).
extern Vec3 ViewDirection;

// Builds every matrix of the view from the record and the view rectangle (pixels), corrects
// and writes back the record's near and far distances and near plane, and starts a new view
// generation.
void SetViewTransform(ViewRecord* view, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
// A parallel view given by its model-to-screen matrix (element previews and tests): the
// inverse matrices are its inverse; starts a new view generation.
void SetViewMatrix(const Matrix4* matrix);
// Starts a new view generation: the number after the highest given out, or a new round.
void AdvanceViewGeneration();
// Every projection cached in the live model set back to never projected: the points, the
// planes, the polygons with their holes (those of the tree and those listed for drawing), the
// terrain's points and the lights.
void ForgetViewProjections();

const int kViewWorldToClip = 1, kViewNormToScreen = 2, kViewClipToWorld = 3,
          kViewScreenToNorm = 4, kViewWorldToScreen = 5, kViewScreenToWorldFlat = 6;
// Copies one matrix (kinds above); any other kind leaves out unchanged.
void GetViewMatrix(int kind, Matrix4* out);

// A caller-owned copy of the view transformation with the current view and the generation.
struct SavedViewTransform {
  ViewTransformState transform;
  Vec3 viewerDirection;
  Vec3 viewDirection;
  ViewRecord current;
  int32_t generation;
  uint32_t round;  // ViewGenerationRound when it was saved
};
// Copy out of and back into the globals; a null block does nothing and yields 0, else 1.
// Restoring takes the saved generation back (the stamps it left in nodes are still the
// projections of that view) when no new round began since, else a new one.
int SaveViewTransform(SavedViewTransform* block);
int RestoreViewTransform(const SavedViewTransform* block);

// Zooms the current view by factor about a point given in pixels from the centre of the view
// rectangle (y up); that point becomes the centre. A factor of 0.01 or less does nothing.
void ZoomAboutPoint(double factor, double x, double y);
// Zoom 1, pans 0, zoom switch 0 in the current view.
void ResetZoomPan();
// Flattening onto a plane (optionally mirrored); returns 1 when mirrored, else 0. A null
// plane ends the flattening.
int SetProjectionPlane(PLANE* plane, int mirror);
// Stores the near-flags switch and returns the previous value.
int SetNearFlagsOff(int value);

// The screen point of a model point, with its near flag.
void ProjectPoint(Vec3* out, const Vec3* point);
// The homogeneous coordinates [point, 1] x WorldToClip.
void ProjectToClip(Vec4* out, const Vec3* point);
// A normalised point through NormToScreen.
void NormToScreenPoint(Vec3* out, const Vec3* norm);
// Projects a vertex into its screen point unless it is current; stamps the generation.
void ProjectVertex(VRTX* point);
// ProjectVertex for every vertex of the model with model holders.
void ProjectAllVertices();
// The plane's screen plane (a x + b y + c depth + d = 0, unit (a, b, c), d <= 0) and its
// depth slopes (-a/c, -b/c; 1e10 when |c| < 1e-8), unless current; null does nothing.
void UpdatePlaneView(PLANE* plane);
// Projects a polygon's vertices into its screen box (with the some-near and all-near flags)
// and, when its stamp is 0, computes its model box. Other node kinds do nothing.
void ProjectPolygon(POLY* polygon);
// Counts the screen boxes made anew for polygons listed on a plane by the member operations
// (those whose MemberLink names a plane): what is kept of such boxes holds while it stays.
extern uint32_t MemberBoxChanges;
// Brings a polygon and its holes up to date for the current view (plane, vertices, boxes).
void UpdatePolyView(POLY* polygon);
// UpdatePolyView for many polygons (those shown), split between the worker threads for lists of
// DepthWalkSplitFrom or more; polygons changed since their last projection, and all of a
// shorter list, are left to UpdatePolyView where they are drawn. Same fields as one by one.
void UpdatePolyViews(POLY* const* polys, size_t n);
// Counts the polygons UpdatePolyViews projected in parts.
extern uint32_t PolysProjectedInParts;
// Projects the shown polygons among polys[0 .. n) that are not current, as one part of
// UpdatePolyViews does (safe beside other threads doing the same and beside UpdatePolyView);
// returns how many it projected and counts the plane members' boxes in *memberBoxes.
uint32_t ProjectPolyStretch(POLY* const* polys, size_t n, uint32_t* memberBoxes);

// Screen boxes: the some-near flag is bit 0 of min.x, the all-near flag bit 0 of max.x.
const double kBoxEmpty = 1e10;
void EmptyScreenBox(Vec3* min, Vec3* max);
void ExtendScreenBox(Vec3* min, Vec3* max, const Vec3* point);

// The model point of the plane under the pixel: 1, or 0 when there is none (edge-on plane,
// behind the eye).
int ScreenPointOnPlane(Vec3* out, PLANE* plane, double x, double y);
// Where the view ray through the pixel meets the plane: 1, or 0 with out the zero vector.
int ScreenRayOnPlane(Vec3* out, PLANE* plane, double x, double y);
// Two model points on the view ray through the pixel: on the near plane and a far one (the eye
// in a perspective view).
void ScreenRay(int32_t x, int32_t y, Vec3* nearPoint, Vec3* farPoint);
// The model point of a screen point with depth.
void ScreenToModel(Vec3* out, const Vec3* screen);
void ScreenToModelFlat(Vec3* out, const Vec3* screen);
// The matrix written for the outside renderer for a picture of width x height pixels.
void RendererViewMatrix(Matrix4* out, int32_t width, int32_t height);
