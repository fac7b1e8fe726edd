// Swept and revolved free-form surfaces: a planar profile curve repeated as rows, placed along
// a path or turned about an axis (also rising as a helix), with the columns that join the
// corresponding nodes of all rows; and the surface through a series of curves. The tools that
// drive them draw the rows and turn them into polygons; here they become one patch.
#pragma once

#include <stdint.h>

#include "core/core.h"
#include "model/model.h"

struct CurveRecord;
struct CurveNode;
struct SurfacePatch;

// The rows of one running sweep or revolution tool (owned by it). Every array but the row
// curves lives in one block: the row pointers, the column pointers, per column a head with
// capacity nodes behind it, the path points and the row normals.
struct SweepRecord {
  CurveRecord* profile;  // owned
  int32_t capacity;      // rows with room; grows by kSweepGrowth
  int32_t count;         // rows present
  int32_t nodes;         // the profile's node count (segments + 1)
  int32_t placed;        // rows whose geometry is current (kSweepUnset at first)
  int32_t first;         // the first row shown and built
  int32_t limit;         // rows from here on are neither shown nor built
  uint8_t spread;        // a revolution spread by a free angle
  uint8_t closed;        // the profile polygon is closed
  uint8_t chords;        // column tangents are the chords to the neighbouring rows
  uint8_t helix;         // a revolution rises along the model's z axis
  ORIGO base;            // base point, the profile plane's u axis and normal
  Vec3* normals;         // per row: the plane normal current when it was added
  Vec3* points;          // per row: the path point (zero without one)
  CurveRecord** rows;    // per row: an owned copy of the profile, transformed in place
  CurveRecord** columns; // per profile node: node i is that node of row i
  void* block;
};
const int32_t kSweepGrowth = 16;
const int32_t kSweepUnset = 2147483647;

// The revolution settings shared with the free-form panel: a point of the axis, the radial
// direction from it to the start point and the start point itself (the axis direction, angle
// and helix rise are the panel's).
extern Vec3 RevAxisPoint, RevRadialDir, RevStartPoint;

// A record of the profile polygon: its curve copied when it has one, else built (along the
// chords when straight, else smooth) and taken over from the polygon. The base frame is the
// point (the profile's first node when null) with the u axis and normal of the polygon's plane.
// Null when the polygon lies in no plane, has no curve of one segment or more, or memory runs
// out (nothing is left over).
SweepRecord* NewSweepRecord(POLY* profile, const Vec3* basePoint, int straight);
void FreeSweepRecord(SweepRecord* record);
// One more row, a copy of the profile, with its path point and the normal when a point is
// given. 0 when nothing could be added.
int AddSweepRow(SweepRecord* record, const Vec3* point, const Vec3* normal);
// The rows cut back to the count (nothing when it is not below the count).
void CutSweepRows(SweepRecord* record, int32_t count);
// The rows placed along the path of their points (each on the path's frame there).
void PlaceSweepRows(SweepRecord* record);
// The rows turned about the axis through RevAxisPoint along the direction, row i by start +
// i * step (radians) from the start point RevStartPoint, rising by helixHeight over all rows
// when the record's helix is set. Nothing when the radial direction is zero or along the axis.
void BuildRevolutionRows(SweepRecord* record, const Vec3* axisDir, double helixHeight,
                         double start, double step);
// The rows shown by a partial revolution of the angle theta (radians, signed) over n steps: k,
// the whole number of steps nearest to the angle, hides the first k rows for a positive angle
// and the last k for a negative one.
void ShowPartialRevolution(SweepRecord* record, double theta, int32_t n);
// The shown rows first .. min(count, limit) - 1 as one patch (u along the profile, v across the
// rows), closed and collapsed edges flagged, with its control net. Null with fewer than two
// shown rows or nodes, or when memory runs out.
SurfacePatch* BuildSweepPatch(SweepRecord* record);
// The last shown row index + 1.
int32_t SweepShownEnd(const SweepRecord* record);

// The surface through the curves of the chain (sibling links, newest first): each curve one
// u-iso-curve in chain order, curves of fewer vertices resampled along their smooth curve;
// closed along v when closed is set, along u when every curve is closed. Null with fewer than
// two curves, curves of fewer than two vertices, or when memory runs out.
SurfacePatch* BuildSurfaceFromCurves(POLY* head, int closed);
