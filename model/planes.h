// Planes and points of the model store: planes and their members, the plane hash, putting
// polygons on planes, and the drawing order of the polygons of a plane.
#pragma once

#include "model/nodes.h"

// ---------------------------------------------------------------------------------------------
// Planes and their members (plane_members.cpp), the plane hash (plane_hash.cpp) and putting
// polygons on planes (plane_fit.cpp)
// ---------------------------------------------------------------------------------------------

// PlaneHead holds every plane, sorted by offset d; planes within 1e-5 of each other stand in
// the order they were made. The special planes: BasePlane z = 0, YZPlane x = 0, ZXPlane y = 0,
// and the HyperPlane (equation all zero), which takes polygons that are not planar and free
// constructor points. CurPlane is the working plane of the tools.
extern PLANE* PlaneHead;
extern PLANE* CurPlane;
extern PLANE* BasePlane;
extern PLANE* YZPlane;
extern PLANE* ZXPlane;
extern PLANE* HyperPlane;

// The bucket index over the offsets of PlaneHead. The model is made with 4096 buckets over
// -10 to 10, an opened library element with 1024 over -5 to 5; an offset outside the range
// widens it.
extern BucketIndex PlaneHash;
const int kPlaneHashBuckets = 4096;
const double kPlaneHashLow = -10.0, kPlaneHashHigh = 10.0;
const int kLibPlaneHashBuckets = 1024;
const double kLibPlaneHashLow = -5.0, kLibPlaneHashHigh = 5.0;

// The two tolerances of equal planes: 1e-5 in offset and the cosine of half a degree.
void GetPlaneTolerances(double* distance, double* cosine);
// The plane of an equation, found or made (linked, with its frame, no references). The
// equation is brought to its unique sign in place (PlaneFromNormal); flipped, when given, says
// whether it was negated. A null normal with |d| < 1e-5 gives the HyperPlane when it exists.
// Null when the hash could not be widened or no record could be had.
PLANE* FindPlane(PlaneEq* eq, int* flipped);
// A plane hash over PlaneHead (of whichever context is live); 1, or 0 without a bucket array.
int InitPlaneHash(BucketIndex* hash, int count, double low, double high);
void FreePlaneHash();
// A count of 0 keeps the count; every plane of PlaneHead is entered again ("ReinitPlaneHash
// error" in the trace window for one outside the range). 1, or 0 without a bucket array.
int ReinitPlaneHash(int count, double low, double high);
int RebuildPlaneHash();  // over the current bounds and count
void ClearPlaneHash();   // every bucket empty; PlaneHead untouched
// Takes the plane out of PlaneHead and the hash; 0 when it was not in PlaneHead.
int RemovePlaneFromHash(PLANE* plane);

// One reference more; at 0xFFFE it stays, with warning 9175/9176.
PLANE* RefPlane(PLANE* plane);
// The same; with the model option CheckRefPlane a count that differs from the members list is
// reported (9175/9177) and replaced by the number of members.
PLANE* RefPlaneChecked(PLANE* plane);
// One reference less: the remaining count. A plane left without references and members is
// freed unless it is special or the working plane; one still with members is error (3, 2).
int UnrefPlane(PLANE* plane);

// Flags of InsertToPlane.
const int kInsertUnique = 1;      // a polygon already listed is refused: error (8, 17)
const int kInsertByDepth = 2;     // after the members of a greater depth byte
const int kInsertAboveFirst = 4;  // in front, with the depth byte one above the first member's
// Lists a polygon on a plane, references it and makes it the polygon's plane; a polygon on
// another plane leaves it first (error (11, 17)). The plane, or null on an error.
PLANE* InsertToPlane(POLY* polygon, PLANE* plane, int flags);
// Lists a POLY or CVRTX in front; a POLY without plane takes the plane and a reference.
void AddToPlane(Node* node, PLANE* plane);
// A POLY through InsertToPlane with kInsertUnique | kInsertAboveFirst; a CVRTX in front,
// referencing the plane and storing it.
void AddCvrtxToPlane(Node* node, PLANE* plane);
void RemoveFromPlane(Node* node, PLANE* plane);

// The member index (the MemberLink of POLY and CVRTX records). Code that changes a member list
// goes through these, or indexes the plane again when it is done.
// The slot (plane->members or a cell's next field) that holds the node's cell, or null: read
// from the index when it holds, else found by a search.
LINK** FindMemberSlot(PLANE* plane, const Node* node);
// A cell naming the node put in at the slot, the node indexed; null when none could be had.
LINK* LinkMemberAt(PLANE* plane, LINK** at, Node* node);
// The cell at the slot taken out of the list (not freed), its node no longer indexed.
LINK* UnlinkMemberAt(PLANE* plane, LINK** at);
// Every member indexed again, after the list was built, joined or reordered by other means.
void IndexPlaneMembers(PLANE* plane);
void IndexAllPlaneMembers();  // every plane of PlaneHead
// Work that changes member lists by other means (loading, repair) runs between these: every
// link ends when it starts, members are found by search while it runs, and the planes of
// PlaneHead are indexed again when the outermost ends. Nestable.
void SuspendMemberIndex();
void ResumeMemberIndex();
// Suspends the member index for the life of a scope.
struct MemberIndexPause {
  MemberIndexPause() { SuspendMemberIndex(); }
  ~MemberIndexPause() { ResumeMemberIndex(); }
  MemberIndexPause(const MemberIndexPause&) = delete;
  MemberIndexPause& operator=(const MemberIndexPause&) = delete;
};
// Whether every indexed member of the plane names the slot that holds its cell.
bool PlaneMemberIndexHolds(PLANE* plane);
// Counts the changes of member lists made through the calls above (a cell put in or taken
// out, a list changed by hand, a pause of the index begun or ended): what is kept of a plane's
// members elsewhere holds while the count stays.
extern uint32_t MemberListChanges;
// Empties a plane whatever its count: polygons on it are detached and deleted, polygons only
// listed on it lose flag 0x20, constructor points are taken out of the tree and freed; then
// the plane goes with every pointer that names it.
void FreePlane(PLANE* plane);

// Puts a polygon on the plane of an equation (flag 0x40 when the equation was flipped),
// leaving another plane (error (16, 12)); then cleans it and sets its winding, or (Classify)
// only sets its winding.
void SetPolyPlaneEq(POLY* polygon, PlaneEq* eq);
void SetPolyPlaneEqClassify(POLY* polygon, PlaneEq* eq);
// Flags of FitPolyPlane.
const int kFitClean = 1;      // remove repeated and collinear vertices first
const int kFitKeepPlane = 2;  // keep a plane the polygon has; else the best-fit plane
const int kFitLeaveOld = 4;   // leave the old plane when the plane changes
// Fits the plane of a polygon to its vertices: 0; -1 for fewer than three vertices without a
// plane (a line without working plane: warning 9180/9181); -2 when the vertices give no plane.
int FitPolyPlane(POLY* polygon, int flags);

// ---------------------------------------------------------------------------------------------
// Deep (drawing) order within a plane (deep_order.cpp)
// ---------------------------------------------------------------------------------------------

// 0 or 1, set before each deep step; the element builders set 1. Placing a polygon at the
// front or back follows (eye side of the plane) XOR (deep mode): 0 front, 1 back.
extern int DeepMode;
void SetDeepMode(int mode);
// Two polygons overlap when their model boxes meet on all three axes, boundaries included.
bool PolysOverlap(const POLY* a, const POLY* b);
void SetDeepOrder(POLY* polygon);
void RearrangeDeep(PLANE* plane);
void RearrangeSelectedDeep(int mode);
void ShowDeepList();
const uint32_t kTraceDeepMask = 0x10000000;
const int kMenuBringToFront = 176;
const int kMenuSendToBack = 177;
