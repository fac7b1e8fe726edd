// The coordinate input of the status line as the tools and the view use it: the five read-out
// values with their locks, the fixing condition (a line or a plane the cursor is held to), the
// coordinate frames, and the cursor placement that turns all of them into constraints on the
// intersection stack and moves the cursor point onto the allowed set.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

struct StatusState;
struct PlaneEq;

// ---------------------------------------------------------------------------------------------
// Status items of the coordinate input
// ---------------------------------------------------------------------------------------------

const int kItem3DCursor = 4002;        // pressed: 3D, the cursor is not held on the plane
const int kItemOriginOnPlane = 4004;   // frames from the current-origin record
const int kItemRelativeCoords = 4005;  // relative coordinates
const int kItemLockFirst = 4006;       // locks of x, y, z, distance, angle: 4006..4010
const int kItemValueFirst = 4011;      // value fields of x, y, z, distance, angle: 4011..4015
const int kItemSnapping = 4018;        // grid snapping active
const int kItemShowConstructors = 4021, kItemShowActiveContours = 4022;
const int kItemGravityActive = 4024;
const int kItemRelativePolar = 4030;  // relative polar coordinates
const int kCoordCount = 5;            // x, y, z, distance, angle
const int kCoordX = 0, kCoordY = 1, kCoordZ = 2, kCoordDistance = 3, kCoordAngle = 4;

// The read-out value of "no value" (no cursor point, or an angle at distance zero).
const double kNoCoordValue = 1234567890000.0;

// ---------------------------------------------------------------------------------------------
// Coordinate state (coord_input.cpp)
// ---------------------------------------------------------------------------------------------

// A frame: its origin and three unit axes.
struct CoordFrame {
  Vec3 origin;
  Vec3 x, y, z;
};

// The origin records the frames are based on: the current origin (the working plane's frame,
// while item 4004 is pressed) is the view's working frame; the default origin is this one.
struct ORIGO;
extern ORIGO DefaultOrigin;

struct CoordInputState {
  double values[kCoordCount];   // the read-out (kNoCoordValue: none)
  double shown[kCoordCount];    // the values last drawn in the fields
  double locked[kCoordCount];   // the locked values
  int16_t lockOrder[kCoordCount];  // 0 not locked, 1..5 rank, 1 the newest lock
  int16_t skipRedisplay[kCoordCount];
  int16_t used[kCoordCount];    // the locks that went into the constraint chain
  CoordFrame polar, axis;
  Vec3 axisPosition;            // the last placed cursor point in axis-frame coordinates
  double degPerRad, radPerDeg;
  int32_t lineKind, planeKind;  // the fixing condition (never both non-zero)
  Vec3 fixPoint, fixDirection;
  int32_t saved4002;            // the state of item 4002 before the fixing pressed it
  int32_t ownership4002;        // 1: Shift pressed 4002, -1: Shift found it pressed, 0
  const StatusState* savedState;  // while set, item states come from this block
};
extern CoordInputState CoordInput;

// The cursor direction: unit vector from the reference point toward the cursor point.
extern Vec3 CursorDirection;
extern int32_t CursorDirectionValid;

// The frames of the read-out and the constraints for the states of items 4004, 4005 and 4030.
void SetupCoordFrames(int onPlane, int relative, int polar);
// Recomputes the read-out (valid 0: every value "no value") and redraws the fields that moved.
void UpdateCoordDisplay(int valid);
// Sets one read-out value from outside; a negative index clears every skip flag.
void SetCoordValue(int index, double value);

// The fixing condition: the cursor held to a line or a plane (kinds: 2 perpendicular,
// 3 vertical, 4 horizontal, 5 parallel).
void FixCursorLine(const Vec3* point, const Vec3* direction, int kind);
void FixCursorPlane(const Vec3* point, const Vec3* normal, int kind);
void ClearFixing();
void EndPlaneBlocking();
int GetFixedPlane(Vec3* point, Vec3* normal);
int GetFixedLine(Vec3* point, Vec3* direction);
int GetFixingKind();  // line kind + 5 when a line is fixed, else the plane kind
// Puts three coordinates into the x, y and z locks as the newest locks (item 4002 pressed,
// the cursor evaluated again); ClearCursorCoords releases them again (status_procs.cpp).
void SetCursorCoords(const double values[3]);
void ClearCursorCoords();

// The state block with the fixing condition in full: items, locks and their order, the kinds.
void SetStateFixing(StatusState* state, int saved4002, int lineKind, int planeKind,
                    const Vec3* point, const Vec3* direction);

// The start-up state of the coordinate input, and the two origin commands.
void InitCoordInput();
void ModifyOrigin();
void DefaultOriginCommand();

// ---------------------------------------------------------------------------------------------
// Cursor constraints (cursor_constraints.cpp)
// ---------------------------------------------------------------------------------------------

// Builds the constraint chain (fixing, current plane in 2D, the locks by rank) on the
// intersection stack; releases the locks that took no part.
void SetFixingCondition();
// Places the cursor point for the view pixel: 1 when placed, 0 when the view's point stands.
int ModifyPosition(int x, int y, int havePoint);
// Brings a gravity hit onto the constraints: -1 no constraint, 1 the hit stands, 0 dropped.
int ModifyGravPosition();
// The grid-snapped point on the base chain: its distance, 1e10 when nothing snapped.
double SnapCursorToGrid(int base, Vec3* out);
int MakeSnapConstraint(int acc, int base, int i);
// -1 off the line (or a degenerate segment), 0 on the segment, 1 before p1, 2 beyond p2.
int SegmentPosition(const Vec3* point, const Vec3* p1, const Vec3* p2);
void PointOnPlane(Vec3* out, const PlaneEq* plane);
void PolarToWorld(Vec3* out, const Vec3* local);
void WorldToPolar(Vec3* out, const Vec3* world);
