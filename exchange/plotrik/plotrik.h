// The sibling product Plotrik's files: its settings and the rounding of the numbers written,
// the placement matrix of a piece and its decomposition into scale, angles and position, the
// reader of its model and library files (pkm text) and the edge profile tables that faces
// built from its shapes keep.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"
#include "model/model.h"

// ---- settings and rounding (plotrik_settings.cpp) ----------------------------------------------

// The working values of the section "Plotrik", as ReadPlotrikOptions left them.
struct PlotrikSettings {
  int saveColor;  // 0 colours not saved, 1 as RGB, 2 as Coloroid values
  int preferBox, preferMsgWarning, detailedExport;
  int coordPrec, thickPrec, anglePrec, lengthPrec, radiusPrec, profilePrec;  // 0 .. 8
  int divideAlongArc, fullCircleEnabled, solveSelfIntersection, showProcessingErrors;
};
extern PlotrikSettings Plotrik;
const int kPlotrikSaveNoColor = 0, kPlotrikSaveRgb = 1, kPlotrikSaveColoroid = 2;
const int kPlotrikMaxPrec = 8;

// Reads every Plotrik setting into its working value; each precision is held to 0 .. 8.
void ReadPlotrikOptions();

// The library path: the PlotrikPath folder, a backslash and the file name (Plotrik.lib for
// null or empty). A name that is not a bare file name of a library (a folder part, a drive,
// "..", a name too long for the path) is refused: 0, and the path holds Plotrik.lib.
const int kPlotrikPathSize = 260;
extern char PlotrikLibPath[kPlotrikPathSize];
int SetPlotrikLibPath(const char* fileName);
const char kPlotrikDefaultLib[] = "Plotrik.lib";

// x rounded half up to p decimals (p held to 0 .. 8): floor(x * 10^p + 0.5) / 10^p.
double RoundToPrecision(double x, int p);
// Model metres to the file's millimetres, rounded to their setting's decimals.
double RoundCoord(double x);
double RoundRadius(double x);
double RoundThick(double x);
double RoundLength(double x);
// Degrees and profile values, rounded to their setting's decimals.
double RoundAngle(double x);
double RoundProfile(double x);

// ---- placements (plotrik_placement.cpp) ---------------------------------------------------------

// The placement of a piece: turned about Z by c, then about Y by b, then about X by a (angles
// in degrees), the axes scaled, then moved to the base point plus the offset transformed by the
// matrix (when the offset is larger than 1e-5 in any component).
void PlacementMatrix(Matrix4* m, const Vec3& base, const Vec3& angles, const Vec3& scale,
                     const Vec3* offset = nullptr);
// Scale, angles (degrees) and position of a placement matrix.
void MatrixToScaleAngles(const Matrix4& m, Vec3* scale, Vec3* angles, Vec3* position);
// As MatrixToScaleAngles after a mirror across x (the middle of min..max) is taken out when m
// mirrors: 1 when it mirrors. Without min or max: no mirror test, 0.
int DecomposePlacement(const Matrix4& m, const Vec3* min, const Vec3* max, Vec3* scale,
                       Vec3* angles, Vec3* position);
// The identity with -1 on the diagonal of each axis of the bits (1 x, 2 y, 4 z) and the
// translation a + b there: the mirror across the middle of a..b.
void MirrorMatrix(Matrix4* out, int axes, const Vec3& a, const Vec3& b);
// The rotation of the angles in the other order (about X by a, then Y by b, then Z by c),
// given as the stored triple of PlacementMatrix.
void OtherOrderToStoredAngles(const Vec3& otherOrder, Vec3* stored);

// ---- the reader (plotrik_reader.cpp) -----------------------------------------------------------

// Reads the Plotrik file open in file (at its start) into the model: insert non-zero adds its
// objects to the model, zero replaces the model. name is the file's name for the error list.
// 1 when the data were read (errors of single records are listed and skipped); 0 when nothing
// could be read.
int LoadPlotrik(int32_t file, int insert, const char* name);
// Lists one numbered error with the current line number (text for code 22 only): non-zero when
// listed, 0 when the list is off.
int ReportPlotrikError(int code, const char* text);
// The literal text of an error code ("  %3d: ..."), the other-bug text for unknown codes.
const char* PlotrikErrorText(int code);
// The codes of the errors the last read reported, in order (for the tests and the trace).
const int kPlotrikMaxErrorLog = 64;
struct PlotrikErrorLog {
  int count;
  int code[kPlotrikMaxErrorLog];
  int line[kPlotrikMaxErrorLog];
};
extern PlotrikErrorLog PlotrikErrors;

// Messages of the reader.
const int kPkCaption = 9771, kPkMsgWrongCommand = 9772, kPkMsgWrongPrismHeader = 9775,
          kPkMsgMissingVertex = 9776, kPkMsgLibSaveFailed = 9778, kPkAskSaveElem = 9779,
          kPkAskSaveAll = 9780;

// ---- edge profile tables (edge_profile_table.cpp) ---------------------------------------------

// One profile: n points (at least 2), then n pairs of 32-bit floats (offset, height).
struct ProfileBlock {
  int32_t n;
  float pair[1][2];  // n pairs follow
};
inline size_t ProfileBytes(int32_t n) { return 4 + 8 * (size_t)n; }

// The head of a table: L bytes follow it, E edge entries, P profiles.
#pragma pack(push, 1)
struct EdgeProfileHead {
  int32_t length, edges, profiles;
};
#pragma pack(pop)
static_assert(sizeof(EdgeProfileHead) == 12, "the table head is three int32");

// A list cell of profiles: the profile and its number in a table.
struct ProfileCell {
  ProfileCell* next;
  ProfileBlock* profile;
  int32_t number;
};

// Builds the polygon's table from the profile of each of its edges (profiles[k]: the profile of
// the edge that starts at vertex k, null for none; count entries) among the list. A polygon
// none of whose edges has a profile keeps what it had. 1 when a table was built.
int BuildEdgeProfileTable(POLY* polygon, ProfileBlock* const* profiles, int count,
                          ProfileCell* list);
// The polygon's table (head and its L bytes), or null.
const EdgeProfileHead* EdgeProfileTableOf(const POLY* polygon);
// A new copy of the polygon's table, or null (the caller frees it with FreeBlock).
EdgeProfileHead* CopyEdgeProfileTable(const POLY* polygon);
// The profiles of the table as a list (numbered 1 .. P) and each edge's profile in
// profiles[0 .. count-1] (null for none): null when the polygon has no table that fits it.
// FreeProfileList frees the list with its profiles.
ProfileCell* UnpackEdgeProfiles(const POLY* polygon, ProfileBlock** profiles, int count);
void FreeProfileList(ProfileCell** list);
// Frees the polygon's table; Drop also frees the attachment when it then holds nothing.
void FreeEdgeProfileTable(POLY* polygon);
void DropEdgeProfileTable(POLY* polygon);
// 1 when the bytes make a whole, consistent table (every length, count and number within
// them); the readers and the unpacking take no other.
int EdgeProfileTableSound(const void* bytes, int64_t size);

// ---- shapes leaving the program (shape_segments.cpp, shape_record.cpp) ------------------------

struct CurveRecord;
struct CurveNode;

// A polygon that keeps the exact outline of a Plotrik shape: its curve record runs through its
// vertices in their order, in the shape's own frame (an object's bottom face: the object's
// frame; a constructor outline: the model's). The model files keep the mark with the curve.
const uint16_t kDrawShapeOutline = 0x0040;

// One piece of a contour: kind > 0 a straight line, 0 an arc (circular or elliptic), < 0 a
// run that could not be fitted (never written). The nodes are those of the curve record the
// piece was made from. Points are metres in the shape's plane; an arc's points stand in
// counter-clockwise order and its length is negative when the contour runs clockwise.
struct ShapeSegment {
  ShapeSegment* next;
  ProfileBlock* profile;  // the cross-section from this segment on, or null
  int32_t kind;
  const CurveNode* firstNode;
  const CurveNode* lastNode;
  double x1, y1, x2, y2;
  double left, top, right, bottom;  // the box of the arc's whole ellipse
  double length;
  int32_t filled;  // an arc whose ellipse is known (the second half of a split circle)
};
ShapeSegment* NewShapeSegment(int kind, const CurveNode* first, const CurveNode* last);

// The segments of a curve record: straight pieces as lines, curved runs fitted with ellipses
// whose axes lie along x and y (split where the fit stops; a closed circle split in two unless
// the full-circle setting is on); lines shorter than 0.005 in x and y are dropped. Null for no
// curve.
ShapeSegment* BuildCurveSegments(const CurveRecord* curve);
// The same for a shape-outline polygon's curve record.
ShapeSegment* BuildShapeSegments(const POLY* polygon);
// The ellipse about the origin with axes along x and y through both points: 1 with its
// semi-axes along x (a) and y (b), or 0.
int EllipseAxesThroughPoints(double x1, double y1, double x2, double y2, double* a, double* b);
// The last node from first on that the ellipse fits (each within 0.005 of it), or null when it
// fits fewer than five nodes short of last.
const CurveNode* FitEllipseRun(const CurveNode* first, const CurveNode* last, double cx,
                               double cy, double a, double b);
// The parameter angles of the arc from first to last (through the node after first) and its
// signed length.
double ArcAnglesAndLength(const CurveNode* first, const CurveNode* last, double cx, double cy,
                          double a, double b, double* start, double* end);
// Gives each segment the profile of the polygon's edge it starts on: the polygon moved back by
// its profiles' offsets, its vertices taken through frame into the shape's plane and matched to
// the segments' first nodes. The profile list the segments point into (FreeShapeSegments frees
// it), or null.
ProfileCell* AssignSegmentProfiles(POLY* polygon, ShapeSegment* segments, const Matrix4& frame,
                                   double thickness);
void FreeShapeSegments(ShapeSegment* segments, ProfileCell* profiles);

// Writes a shape through ModelWrite: mode 0 the Plotrik text (number >= 2 an "S<level>" line,
// 0 or 1 a "Shape" line, -1 a hole without placement, <= -2 a hole with one), mode 1 the kxd
// contour record, mode >= 2 the kxd hole record (number <= -2 moves the segments into the
// placement first). ref in metres, rot in degrees, thickness in metres; the names are the
// object reference appended to a text header.
void WriteShapeRecord(int mode, int number, const Vec3& ref, const Vec3& rot, double thickness,
                      const char* libName, const char* elemName, ShapeSegment* segments);

// ---- the export (plotrik_export.cpp) -----------------------------------------------------------

// Writes the model, or its selected objects, into the open file as a Plotrik model file: the
// result of the last write (1 when everything was written, 0 after a failed write).
int SavePlotrik(int32_t file, int parts, const char* path);
// 1 for four vertices each edge perpendicular to the one before it.
int IsRectanglePoly(const POLY* polygon);
// The flat base of an extruded object in its own frame (toLocal takes model points there) and
// its height, or null.
POLY* FindExtrusionBase(const OBJCT* object, const Matrix4& toLocal, double* height);
