// The sweep tools' building steps: profiles joined from several polygons and split again, a
// picked path aligned to its profile, working polygons attached to the model's planes, the
// path sweep and the revolution turned into elements, and the girder's cross-sections.
#pragma once

#include <stdint.h>

#include "model/model.h"

// Shared by the sweep, revolution, sphere, projection and girder tools: whether the end
// placements of a profile are kept as faces. The end plane of an open path is SweepEndMode.
extern int32_t CapEnds;
const int kMsgSweepCaption = 9443, kMsgSweepNothing = 9442;

// ---- profiles and paths (sweep_tools.cpp) ----------------------------------------------------

// Working copies of the list's polygons chained into one polygon (a closed part runs back to
// its first point), the last cell of each part flagged 0x01, with the plane equation of the last
// part; parts, when given, receives the number of parts. Null for an empty list.
POLY* JoinActivePolys(LINK* list, int* parts = nullptr);
// Cuts a joined polygon after every cell flagged 0x01 into polygons chained through their
// links, each with the joined polygon's attributes; the joined shell is freed. The last piece.
POLY* SplitJoinedPoly(POLY* joined, POLY** first = nullptr);
// A closed path starts at its first vertex on the profile; an open one is reversed when its
// last vertex lies on the profile; otherwise a closed path is given a start vertex where it
// crosses one of the profile's edges.
void AlignPathToProfile(POLY* path, POLY* profile);
// A working polygon put on the model plane of its private equation (the private block freed),
// or fitted to its points when it has none.
void AttachWorkingPoly(POLY* polygon);

// The path sweep of one profile finished into an element of the current main tool: the
// profile (consumed on success) swept along the path (left to the caller). With capEnds and a
// closed profile an open path keeps both end placements; otherwise the end placement becomes
// the active constructor polygon. In girder mode the end pieces of an open path are dropped.
// Null, after Warning(9443, 9442), when the sweep makes nothing.
Node* BuildPathSweep(POLY* profile, POLY* path, int girderMode);
// How the end pieces of an open path are kept: in girder mode dropped; for a profile joined
// from the active elements the end piece is split into its parts, which become the active
// elements (and, with capEnds and a closed profile, faces in front of the side faces, else one
// constructor); the start piece is split and kept as well when the profile is a kept
// constructor, else dropped.
struct SweepBuildMode {
  int girderMode;
  int fromActive;
  int keptCnstr;
  int profileClosed;  // of a joined profile: its first part is closed
};
Node* BuildPathSweep(POLY* profile, POLY* path, const SweepBuildMode& how);

// ---- revolution (revolution.cpp) --------------------------------------------------------------

// The number of steps for an angle: the smallest k with k * 2pi / stepsPerTurn not below the
// angle, one less when the angle lies nearer to k - 1 steps and reduce is set.
int RevolutionSteps(double angle, int stepsPerTurn, int reduce);
// A whole turn without shift (within 1e-5).
int IsFullTurn(double angle, double shift);
// The angle of the cursor about the axis, 0 .. 2pi, in the frame (radial axis, third axis);
// quadrant receives 0 .. 3 and sense changes from 3 to 0 (to 0) and from 0 to 3 (to 1).
double RevolutionCursorAngle(const Vec3* centre, const Vec3* radial, const Vec3* third,
                             const Vec3* cursor, int* quadrant, int* previousQuadrant,
                             int* sense);
// The revolution of the profile (a working polygon, left to the caller) about the axis as an
// element: steps copies rotated by angle / steps each and lifted by the per-step shift (shift /
// steps when shiftIsTotal), side faces between them, and caps when the profile is closed,
// capEnds is set and the revolution is not a full turn. Null when nothing was made.
Node* BuildRevolution(POLY* profile, const LineRecord* axis, int steps, double angle,
                      double shift, int shiftIsTotal, int capEnds);

// ---- girder (girder.cpp) ------------------------------------------------------------------------

const int kGirderBox = 0, kGirderChannel = 1, kGirderT = 2, kGirderI = 3, kGirderAngle = 4;
// Profile point k (0 .. 7): P0 + u_k W + v_k H, corners C0 .. C3 then edge midpoints E0 .. E3.
Vec3 GirderPoint(int k, const Vec3* origin, const Vec3* width, const Vec3* height);
// The profile polygons of a girder type as a LINK list in drawing order, each with new points
// and a private plane (normal, offset); the box closed, the others open. Null for a bad type.
LINK* MakeGirderProfiles(int type, const Vec3* origin, const Vec3* width, const Vec3* height,
                         const PlaneEq* plane);
// Frees a profile list of working polygons with its cells.
void FreeGirderProfiles(LINK** list);

// ---- the tool procedures (path_sweep_tool.cpp, girder_tool.cpp) ---------------------------------

const int kToolSweep = 51, kToolGirder = 53;
const int kPromptSweep = 8015, kPromptGirder = 8040;
// The sweep panels' items: the planar profile input, the end faces, the solid switch, the
// end-cut modes of an open path, and the picked path's next start vertex and reversal.
const int kItemSweepPlanar = 4967, kItemSweepCapEnds = 4968, kItemSweepSolid = 4969;
const int kItemEndCutSquare = 4970, kItemEndCutParallel = 4971, kItemEndCutMirrored = 4972;
const int kItemPathNextStart = 4973, kItemPathReverse = 4974;
// Item 4967 down: the sweep and revolution profiles are entered with the planar input (50).
extern int PlanarProfileInput;
// The direction marker of a picked path, as model points: the bar A, A + n, A + n + d,
// A - n + d, A - n, A along the first segment A-B, then the arrow head B, B - d - n, B - d + n,
// B (d = 0.3 (B - A), n = 0.15 (B - A) x the plane's normal, both scaled to about
// ArrowRasterLimit pixels when the segment is longer than three times that on screen). 0 for a
// path of fewer than two vertices.
int PathMarkerPoints(const POLY* path, const PlaneEq* plane, Vec3 out[10]);
// The picked path of the running sweep (its working copy), null when the path is drawn.
POLY* SweepPickedPath();
// The proc of the planar polygon input chosen by the drawing method (focusSides: the regular
// polygons put the keyboard focus on the side-count field).
void ChoosePlanarInput(int focusSides);
// Set by the girder tool before it starts the sweep: the profiles the sweep joins and takes.
extern int GirderMode;
extern LINK* GirderProfiles;
// The path sweep (tool code 51): a profile from the nested polygon input, the active elements or
// the girder tool; a path drawn point by point, the placements following the cursor; END
// builds the element, ESC drops everything. Picked paths and the sweep panel are not served.
int32_t Trans(int32_t msg, int32_t arg);
// The girder tool (tool code 53): start point, width, height and orientation, then the sweep.
int32_t Girder(int32_t msg, int32_t arg);
// The girder's profile type (kGirderBox .. kGirderAngle) and the orientation angle (radians).
extern int GirderProfileType;
extern double GirderAngle;
const int kItemGirderAngleGiven = 5028, kItemGirderAngle = 5029;
const int kItemGirderBox = 5022;  // .. 5026 the angle profile
// Binds Trans, Rot and Girder to their tool codes and the panels' item procedures by name;
// start-up calls it.
void SetSweepTools();
// The item procedures of the sweep, revolution and girder panels, and their starting states
// (run when the modelling tools are initialised).
int32_t Dyn_Trsurf(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Rotsurf(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Girder(int32_t id, int32_t notification, intptr_t argument);
void ResetSweepPanel();
void ResetRotPanel();
void ResetGirderPanel();

// The revolution tool (tool code 52, revolution_tool.cpp): the profile from the nested input or
// the active elements; centre, direction and angle each clicked or taken from the panel (items
// 4977, 4989 and 4984 down: given); the copies follow the cursor; END builds the element.
const int kToolRevolution = 52;
const int kPromptRevolution = 8025;
const int kItemRevCentreGiven = 4977, kItemRevDirectionGiven = 4989, kItemRevAngleGiven = 4984;
const int kItemRevCentreX = 4979, kItemRevCentreY = 4981, kItemRevCentreZ = 4983;
const int kItemRevAngle = 4985, kItemRevCapEnds = 4986, kItemRevShift = 4988;
const int kItemRevAxisX = 4990, kItemRevAxisY = 4992, kItemRevAxisZ = 4994;
const int kItemRevDirX = 4991, kItemRevDirY = 4993, kItemRevDirZ = 4995;
const int kItemRevShiftTotal = 4996;
struct RevolutionSettings {
  Vec3 centre;
  Vec3 direction;  // unit
  double angle;    // radians
  double shift;
  int shiftIsTotal;
};
extern RevolutionSettings RevSettings;
// The direction as typed or clicked (not normalised), and the axis the rubber shows.
extern Vec3 RevDirectionInput;
extern LineRecord RevDrawnAxis;
int32_t Rot(int32_t msg, int32_t arg);

// ---- handles of the transformation tools (transform_handles.cpp) ------------------------------

// The model length that spans the pixel count on the screen at the point.
double PixelSizeAt(const Vec3* point, double pixels);
// An arrow head at to, pointing away from from, size long (a model length); with shaft the line
// between the two as well. Nothing when the two points coincide.
void DrawGizmoArrow(const Vec3* from, const Vec3* to, double size, int shaft);
// The rotation handle: an arc of 270 degrees about the axis through the centre towards point
// (or along direction when point is null) with an arrow head, and the axis line with an arrow
// head at its positive end.
void NewCopyGizmo(const Vec3* centre, const Vec3* point, const Vec3* direction);
