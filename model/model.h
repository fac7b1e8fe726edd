// The model store: what other subsystems call. The node records of the model and their kinds,
// the tag table and the live counters, the record allocators and frees, shared points with
// their two reference shares, LINK lists, the threaded element tree under ModelHead and
// CnstrHead, the reports of internal model errors with the SAFE checking switch, the walks
// and the model iterator, the polygon and vertex-list operations, the selection with its
// counts, lists and snapshots, planes with the plane hash, name strings, model contexts, and
// the start, reset and clearing of a model.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/core.h"
#include "geometry/geometry.h"

// ---------------------------------------------------------------------------------------------
// SAFE checking and model error reports (model_errors.cpp)
// ---------------------------------------------------------------------------------------------

// SAFE checking (SafeChecking) is a shared state word of core (core/shared_state.h).

// Kinds 1..18 name messages 9520..9537 and kind 19 message 9182; places 1..26 name messages
// 9540..9565 and place 27 message 9183. A box under SAFE checking (caption the place, text the
// kind), else the trace-file line "\nError:<place> at <kind>".
const int kMsgModelErrorKind = 9520;
const int kMsgModelErrorPlace = 9540;
const int kMsgModelErrorKind19 = 9182;
const int kMsgModelErrorPlace27 = 9183;
void ReportModelError(int kind, int place);

// ---------------------------------------------------------------------------------------------
// Node kinds, bits and records (node_records.cpp)
// ---------------------------------------------------------------------------------------------

// Kind numbers: the low four bits of a tree node's kind word; the tag table names them.
const int kKindNull = 0, kKindParcl = 1, kKindBuild = 2, kKindFloor = 3, kKindSlab = 4,
          kKindWall = 5, kKindRoof = 6, kKindSymbl = 7, kKindObjct = 8, kKindGroup = 9,
          kKindName = 10, kKindMark = 11, kKindPoly = 12, kKindCnstr = 13, kKindCvrtx = 14,
          kKindTrrn = 15;
const uint16_t kKindMask = 0x000F;
const uint16_t kLastSibling = 0x0080;  // last of its chain: the link holds the father

// Node state bits.
const uint8_t kStateVrtxSelected = 0x02;  // some vertices selected (EDGE flag 0x10 says which)
const uint8_t kStateActive = 0x08;        // member of ActiveHead
const uint8_t kStateSelected = 0x10;
const uint8_t kStateWeld = 0x20;          // POLY: weld flag; OBJCT: passed over by the link cut
const uint8_t kStateMark = 0x40;          // temporary mark of walks and file writing
const uint8_t kStateHidden = 0x80;
const uint8_t kStateCopyMask = 0x87;      // what a copy keeps

// Polygon flags (the attribute byte of a POLY).
const uint8_t kPolyOwnHyperPlane = 0x01;  // with 0x20: the HyperPlane is its own plane
const uint8_t kPolyWindingA = 0x02;
const uint8_t kPolyWindingB = 0x04;
const uint8_t kPolyCnstr = 0x08;
const uint8_t kPolyHole = 0x10;
const uint8_t kPolyOnHyperPlane = 0x20;  // listed on the HyperPlane (not planar)
const uint8_t kPolyFlipped = 0x40;       // opposite to its plane's stored normal
const uint8_t kPolyClosed = 0x80;

// Draw flags of a POLY.
const uint16_t kDrawHasCurve = 0x0001;     // marked by the model file writer
const uint16_t kDrawAnimPath = 0x0004;
const uint16_t kDrawActive = 0x0008;     // set by the collecting of selected nodes
const uint16_t kDrawTerrainPoly = 0x0010;  // made by the terrain grid; keeps its element
const uint16_t kDrawLayerHidden = 0x0400;

// EDGE flags.
const uint8_t kEdgeCopyMark = 0x04;
const uint8_t kEdgeCrossing = 0x08;  // intersection node while a coplanar operation runs
const uint8_t kEdgeSelected = 0x10;
const uint8_t kEdgeWeld = 0x20;
const uint8_t kEdgeMark = 0x40;
const uint8_t kEdgeClicked = 0x80;   // clicked point of the join step

// VRTX flags.
const uint8_t kVrtxMark = 0x40;        // during copies: copy holds the point's copy
const uint8_t kVrtxDuplicated = 0x80;  // duplicated during point separation

// PLANE flags.
const uint8_t kPlanePositiveNormal = 0x01;  // its normal direction counts as positive
const uint8_t kPlaneNamed = 0x02;
const uint8_t kPlaneHyper = 0x04;
const uint8_t kPlaneBase = 0x08;
const uint8_t kPlaneMark = 0x40;
const uint8_t kPlaneAxis = 0x80;  // YZPlane and ZXPlane

struct POLY;
struct EDGE;
struct VRTX;
struct LINK;
struct PLANE;
struct ORIGO;
struct SLAB;
struct InstParams;         // instance parameters (objects/objects.h)
struct SurfaceAttachment;  // free-form surface attachment of a polygon
struct CurveRecord;        // smooth-curve record of a polygon (one block)
struct TerrainPoint;       // grid point of a terrain

// The header of every tree node. A node in a chain links to its next sibling; the last one has
// kLastSibling set and links to its father. A node in no tree has a null link.
struct Node {
  uint16_t kind;
  Node* link;
  Node* child;
  uint8_t state;
  uint8_t attr;  // the layer byte; in a POLY the polygon flags
};

// A node with a second chain: an element's polygons, or a polygon's holes. The chain follows
// the threading rule: its last polygon links back to the owner with kLastSibling set.
struct ChainNode : Node {
  POLY* chain;
};

struct PARCL : ChainNode {
  ORIGO* origin;  // the ORIGO current when it was made
  Node* ref;      // kept in model files as a node reference
};

struct BUILD : Node {
  double floorHeight;
  double wallThickness;
  double slabThickness;
  double roofThickness;
  double roofPitch;  // degrees
  int16_t wallShade;
  int16_t slabShade;
  int16_t roofShade;
  int16_t objectShade;
  ORIGO* origin;
  Node* current;  // the current FLOOR, or the current SLAB when slabs hang under the building
  int16_t values[2];
};

struct FLOOR : Node {
  double height;
  double baseLevel;
  SLAB* curSlab;
  int16_t number;
  uint8_t flag;
};

struct SLAB : ChainNode {
  double thickness;
};
struct WALL : ChainNode {
  double thickness;
};
struct ROOF : ChainNode {
  double thickness;
};

const uint32_t kObjctFlaggedWalk = 0x80000000u;  // its polygons walk as inside a flagged object

struct OBJCT : ChainNode {
  uint32_t flags;
  LINK* libName;   // STRNG
  LINK* elemName;  // STRNG; set exactly when the object is an instance of a library element
  Matrix4 matrix;  // placement, row-vector convention
  InstParams* params;
};

// A GROUP has no state or attribute byte: its item takes their place. The kind word, link and
// first child stand where every node has them.
struct GROUP {
  uint16_t kind;
  Node* link;
  Node* child;
  void* item;
  uint8_t groupType;  // 1: a group of the single element that item names
  uint8_t spare;
};

struct POLY : ChainNode {  // chain: the holes; child: the objects placed on the polygon
  SurfaceAttachment* surface;
  PLANE* plane;
  CurveRecord* curve;  // owned and freed with the polygon
  EDGE* edges;
  uint16_t count;      // number of EDGE cells
  uint16_t drawFlags;
  uint8_t depth;       // drawing order among the polygons of one plane
  Vec3 screenMin, screenMax;  // projected box (screen x, y, depth)
  Vec3 boxMin, boxMax;        // box of the vertices in model coordinates
  uint8_t viewStamp;          // 0: projected again, model box included
  int16_t shade;              // -1 unset
  uint8_t wire;
};

struct CNSTR : ChainNode {};

struct CVRTX : Node {
  LINK* points;  // LINK list of VRTX, in the second-chain position
  PLANE* plane;
};

struct TRRN : Node {
  uint8_t tflag;
  POLY* walls;   // its polygon chain (side walls), last linked back to the terrain
  TRRN* backup;  // the second terrain
  uint8_t id;
  TerrainPoint* points;  // Nu x Nv points, one block
  int16_t Nu, Nv;
  double Ox, Oy;
  double cos, sin;
  double MaxU, MaxV;
  double DeltaU, DeltaV;
};

// One cell of a polygon's vertex list; holds one reference to its point.
struct EDGE {
  EDGE* next;
  EDGE* prev;
  int16_t attr;   // side marks of a plane cut, roof-fit bits, join click number
  uint32_t word;  // per-vertex attribute word (edge word A)
  union {
    double roof;    // roof parameter (edge words B and C)
    EDGE* partner;  // while a coplanar operation runs: the partner of an intersection node
  };
  uint8_t flags;
  VRTX* point;
};

// A shared point. Its holders are counted in two shares: modelRefs counts holders in the live
// model (vertex cells, constructor point lists), undoRefs holders kept in undo records. A
// point without model holders is not listed in VrtxHead; VrtxHead is linked both ways.
struct VRTX {
  VRTX* next;
  uint32_t modelRefs;
  uint32_t undoRefs;
  uint8_t viewStamp;
  uint8_t flags;
  Vec3 pos;
  union {
    Vec3 proj;   // screen x, y and depth of the last projection
    VRTX* copy;  // during a copy with shared-point mapping: the point's copy
  };
  VRTX* prev;
};

// General list cell. A STRNG is a LINK whose item is the text and whose value is its count.
struct LINK {
  LINK* next;
  void* item;
  int32_t value;
};

struct PLANE {
  PLANE* next;  // in PlaneHead, sorted by d
  uint16_t refs;
  uint8_t viewStamp;
  uint8_t flags;
  LINK* members;  // the POLY and CVRTX nodes on the plane
  PlaneEq eq;     // unit normal (a, b, c) and offset d
  PlaneEq viewEq;
  Vec3 origin;  // -d times the normal
  Vec3 uAxis;
  Vec3 normal;
  double viewSlope[2];  // 1e10 when seen edge-on
};

struct ORIGO {
  Vec3 origin;
  Vec3 xAxis;
  Vec3 zAxis;
};

inline int NodeKind(const Node* n) { return n->kind & kKindMask; }
inline bool IsLastSibling(const Node* n) { return (n->kind & kLastSibling) != 0; }
inline Node* AsNode(GROUP* g) { return reinterpret_cast<Node*>(g); }

// The two heads of kind NULL: everything drawn hangs under ModelHead, the constructors under
// CnstrHead. Walks know them by address.
extern Node ModelHead;
extern Node CnstrHead;
inline bool IsHead(const Node* n) { return n == &ModelHead || n == &CnstrHead; }

// ---------------------------------------------------------------------------------------------
// Tag table and live counters (node_records.cpp)
// ---------------------------------------------------------------------------------------------

// Entries 0-15 name the node kinds, 16-36 the live counters; five characters, space-padded.
const int kTagCount = 37;
extern const char TagTable[kTagCount][6];
inline const char* KindTag(int kind) { return TagTable[kind & kKindMask]; }

const int kCountVrtx = 0, kCountPoly = 1, kCountStrng = 2, kCountCnstr = 3, kCountPlane = 4,
          kCountParcl = 5, kCountBuild = 6, kCountFloor = 7, kCountSlab = 8, kCountWall = 9,
          kCountRoof = 10, kCountTrrn = 11, kCountObjct = 12, kCountGroup = 13,
          kCountLink = 14, kCountCvrtx = 15, kCountEdge = 16, kCountName = 17,
          kCountMark = 18, kCountOrigo = 19, kCountMem = 20;
const int kLiveCounterCount = 21;
extern int32_t LiveCounters[kLiveCounterCount];
inline const char* CounterTag(int counter) { return TagTable[16 + counter]; }

// ---------------------------------------------------------------------------------------------
// Building defaults (node_records.cpp)
// ---------------------------------------------------------------------------------------------

struct BuildDefaultsRecord {
  double floorHeight;
  double spareReal;
  double roofFitCut;
  double roofPitch;    // degrees
  double secondAngle;  // degrees
  double wallThickness;
  double slabThickness;
  double roofThickness;
  double roofHoriOffset;
  double roofVertOffset;
  int16_t wallShade;
  int16_t roofShade;
  int16_t slabShade;
  int16_t parcelShade;
  int16_t objectShade;
  int16_t buildingShade;
  int16_t seventhShade;
  uint8_t wire;  // default wire entry of new polygons
  uint8_t roofFitFlags;
  uint8_t roofFitOptions;
  uint8_t twoBytes[2];
  int16_t buildValues[2];
  uint8_t floorFlag;
};
extern const BuildDefaultsRecord kBuildDefaultsReset;  // the reset values
extern BuildDefaultsRecord BuildDefaults;              // the current settings
extern BuildDefaultsRecord BuildDefaultsReset;         // the reset copy, options applied

// ---------------------------------------------------------------------------------------------
// Model globals (node_records.cpp)
// ---------------------------------------------------------------------------------------------

extern VRTX* VrtxHead;    // points with model holders, newest first
extern LINK* ObjectList;  // every OBJCT made by NewObject, no duplicates
extern ORIGO CurOrigo;    // the current origin frame
extern PARCL* CurParcel;
extern BUILD* CurBuild;
extern FLOOR* CurFloor;
extern SLAB* CurSlab;
extern Node* CurPoly;  // the first active item
extern LINK* ActiveHead;      // the active items (elements or polygons), state bit 0x08
extern LINK* ActiveCell;      // the current cell of ActiveHead, or null
extern LINK* SaveActiveHead;  // a saved active list
extern LINK* HideHead;        // the nodes hidden by Hide Selection
extern POLY* LastSelPoly;     // the polygon selected last
extern PLANE* LastSelPlane;   // the plane of the last pick; cleared when that plane is freed

// Model option bits, rebuilt from the options at model start.
const uint8_t kOptMemChecking = 0x01;
const uint8_t kOptFloorLength2 = 0x02;
const uint8_t kOptCheckRefPlane = 0x04;
const uint8_t kOptMenu554 = 0x08;
const uint8_t kOptUpdateFloorHeight = 0x10;
const uint8_t kOptLoadChecking = 0x20;
const uint8_t kOptAutoCorrection = 0x40;
extern uint8_t ModelOptions;

// ---------------------------------------------------------------------------------------------
// Record allocation (record_pool.cpp)
// ---------------------------------------------------------------------------------------------

// A record of the kind counted under counter, uninitialised; counted. Null after the fatal
// report 9170/9001. With the allocator's checking mode off, records come from per-kind pools
// and freed records are reused; records go back only through FreeCounted.
void* AllocRecord(int counter);
// Counts the record down and gives it back when the counter stays zero or more; a counter
// driven below zero keeps the block (never freed twice). 1 when given back.
int FreeCounted(int counter, void* record);
void* AllocMem(size_t size);   // counted under MEM; null after the fatal report 9189/9170
void FreeMem(void* block);     // counted down under MEM
void* AllocText(size_t size);  // for name texts; uncounted; null after report 9189/9170
void FreeBlock(void* block);   // uncounted; null ignored

// ---------------------------------------------------------------------------------------------
// Allocators with initial values (node_alloc.cpp)
// ---------------------------------------------------------------------------------------------

VRTX* NewVrtx();       // at the origin, one model holder, in front of VrtxHead
VRTX* NewVrtxLoose();  // the same, not put in VrtxHead
EDGE* NewEdge();       // zeroed
POLY* NewPoly();       // shade -1, wire from BuildDefaults, view stamp 0, the rest zero
CNSTR* NewCnstr();
CVRTX* NewCvrtx();
PLANE* NewPlaneRecord();  // the template plane z = 0, unlinked
LINK* NewLink();          // zeroed
PARCL* NewParcel();
BUILD* NewBuild();
FLOOR* NewFloor();
SLAB* NewSlab();
WALL* NewWall();
ROOF* NewRoof();
OBJCT* NewObject();  // identity matrix; put in ObjectList
ORIGO* NewOrigo();   // origin (0, 0, 0), x axis (1, 0, 0), z axis (0, 0, 1)
TRRN* NewTerrain();  // zeroed
// A new slab, wall, roof or object for its kind; null for any other kind.
Node* NewElemOfKind(int kind);

// ---------------------------------------------------------------------------------------------
// Shared points (vertex_refs.cpp)
// ---------------------------------------------------------------------------------------------

VRTX* RetainVrtx(VRTX* point);  // one more model holder
// One model holder less: a point left without model holders leaves VrtxHead, and one left
// without any holder is freed. Releasing a point without model holders changes nothing and is
// reported (9360/9603) under SAFE checking.
void ReleaseVrtx(VRTX* point);
int ReleaseVrtxOnce(VRTX* point);
void FreeVrtxMem(VRTX* point);  // frees the record, VrtxHead untouched
// Moving a holder between the shares: into an undo record, and back into the model. A point
// leaves VrtxHead when its last model holder moves out and returns to its front with the first
// that comes back.
void MoveVrtxToUndo(VRTX* point);
void MoveVrtxToModel(VRTX* point);
void LinkVrtx(VRTX* point);    // puts an unlisted point in front of VrtxHead
void UnlinkVrtx(VRTX* point);  // takes a listed point out of VrtxHead
bool IsVrtxListed(const VRTX* point);

// ---------------------------------------------------------------------------------------------
// LINK lists (link_lists.cpp); each takes the address of the list head
// ---------------------------------------------------------------------------------------------

void FreeLink(LINK* cell);
int UnlinkCell(LINK** head, LINK* cell);  // 1; 0 and error (1, 14) when the cell is absent
void RemoveLink(LINK** head, LINK* cell);  // unlinks and frees the cell
LINK* AddLinkUnique(LINK** head, void* item);     // the existing or new first cell
LINK* AppendLinkUnique(LINK** head, void* item);  // the existing or new last cell
LINK* FindLinkPrev(LINK** head, LINK** prev, void* item);  // unlinked cell, or null
void RemoveLinkOf(LINK** head, void* item);
LINK* FindLink(LINK* list, void* item);
LINK* CopyLinkList(LINK* list);  // the same items in reverse order
LINK* AppendList(LINK* list, LINK* tail);
void ReverseList(LINK** head);
void FreeLinkList(LINK** head);
int CountLinks(const LINK* list);

// ---------------------------------------------------------------------------------------------
// Freeing by kind (node_free.cpp)
// ---------------------------------------------------------------------------------------------

// Frees a node that has no children (one with children: error (4, 3), then the whole subtree
// goes). Other kinds than the elements and constructors are reported with box 9542 under SAFE
// checking and stay.
void FreeNodeByKind(Node* node);
void FreeParcel(PARCL* parcel);
void FreeBuild(BUILD* building);
void FreeFloor(FLOOR* floor);
void FreeSlab(SLAB* slab);
void FreeWall(WALL* wall);
void FreeRoof(ROOF* roof);
void FreeObject(OBJCT* object);
void FreeCnstr(CNSTR* constructor);
void FreeCvrtx(CVRTX* points);
void FreeTerrain(TRRN* terrain);
void FreeGroupChain(GROUP* head);
void FreePlaneMem(PLANE* plane);
// Frees every plane of PlaneHead with its member list (and its named-plane entry when
// withNames is set), clears the special planes and frees the plane hash.
void FreeAllPlanes(int withNames);
void FreeOrigo(ORIGO* origin);

// ---------------------------------------------------------------------------------------------
// The threaded element tree (element_tree.cpp)
// ---------------------------------------------------------------------------------------------

Node* GetFather(const Node* node);
void LinkChild(Node* father, Node* chain);  // in front of the father's children
void UnlinkChild(Node* father, Node* child);
void InsertSiblingAfter(Node* sibling, Node* node);
Node* HighestSoleAncestor(Node* node);
void ExtractNode(Node* node);
void FreeNode(Node* node);
// The live counter of an element kind (parcel to constructor point set), or -1.
int ElementCounterOfKind(int kind);
Node* RemoveNode(Node* node, int flag);
void ClearSubtree(Node* node);
void FreeSiblingChain(Node* chain);
void AdoptPolys(Node* owner, POLY* chain);
int IsElemWithPolys(const Node* node);
// The address of the node's polygon chain (holes of a POLY, walls of a TRRN); null for kinds
// without one.
POLY** PolyChainOf(Node* node);

// ---------------------------------------------------------------------------------------------
// Vertex lists (vertex_list.cpp). A polygon's count always equals the number of cells of its
// list; the list is open (null at both ends) while the polygon is in the model.
// ---------------------------------------------------------------------------------------------

// A polygon holds at most kMaxPolyCorners cells: its count is 16 bits wide, in memory and in
// the files. A list that would grow past it is refused with kMsgTooManyCorners, never wrapped.
const int kMaxPolyCorners = 65535;
const int kMsgTooManyCornersPlace = 9650, kMsgTooManyCorners = 9651;

// Whether a polygon of `corners` cells can be made; when not, the refusal is reported.
bool CornersFit(long corners);

// An append cursor: the polygon being built and its last cell, so that building a list of n
// cells costs n steps. StartEdges walks to the present last cell once; while the cursor is in
// use, cells are added to the polygon only through it (other changes need a new cursor).
struct EdgeCursor {
  POLY* polygon;
  EDGE* last;
};
EdgeCursor StartEdges(POLY* polygon);

// A new last cell; the count grows by one. Null when out of memory, or when the polygon
// already holds kMaxPolyCorners cells (reported). The POLY form walks to the end first: use a
// cursor to add more than one cell.
EDGE* AppendEdge(EdgeCursor* cursor);
EDGE* AppendEdge(POLY* polygon);
// AppendEdge with a new point (one holder) in the cell.
EDGE* AppendNewVertex(EdgeCursor* cursor);
EDGE* AppendNewVertex(POLY* polygon);
// A new loose cell with the cell's edge attribute, roof parameter and flags, holding the same
// point (retained); the edge word is not copied.
EDGE* CopyEdge(const EDGE* cell);
void FreeEdge(EDGE* cell);  // releases its point and frees the cell
// Takes the cell out of the polygon's list (the head moves on when it was first) and returns
// the new count; 0 for a polygon without list.
int UnlinkEdge(EDGE* cell, POLY* polygon);
int RemoveEdge(EDGE* cell, POLY* polygon);  // UnlinkEdge, then FreeEdge

// ---------------------------------------------------------------------------------------------
// Copying polygons (poly_copy.cpp)
// ---------------------------------------------------------------------------------------------

const int kCopyOne = 0x01;         // only the given polygon, not the rest of its chain
const int kCopyHoles = 0x02;       // the holes too
const int kCopyObjects = 0x04;     // the objects placed on it (their polygons)
const int kCopyFlags = 0x08;       // with kCopyNewPoints: cell flags and point flags
const int kCopyOwnPoints = 0x10;   // no copy: the polygon gets points of its own
const int kCopyMarkCells = 0x20;   // new cells: the source's flags plus kEdgeCopyMark
const int kCopySharePoints = 0x40; // copies share the copied points (kVrtxMark mapping)
const int kCopyNewPoints = 0x80;   // every cell a new point at the same position
const int kCopyNoPlane = 0x100;    // the copy is not put on the source's plane
const int kCopySelection = 0x800;  // keeps state bits 0x10 and 0x20 as well

// The copy (a loose chain when the source is a chain), or null. With kCopySharePoints the
// caller clears the marks of the source points and releases the copies their projected fields
// hold once the whole set is copied.
POLY* CopyPoly(POLY* source, int flags);
// Gives every polygon of the chain the source's state, flags, colours, depth and surface
// attachment, forgets the source and its holes, and puts the chain in the source's place in
// its element; the source is left loose for the caller.
void CopyPolyAttrs(POLY* source, POLY* chain);

// ---------------------------------------------------------------------------------------------
// Deleting and detaching polygons (poly_delete.cpp)
// ---------------------------------------------------------------------------------------------

// Every polygon of the sibling chain with its cells, holes, placed objects, curve and surface
// attachment; the chain is not unlinked from its owner.
void DeletePoly(POLY* chain);
void DeletePolyQuiet(POLY* chain);  // DeletePoly with SAFE checking off
void DetachPoly(POLY* polygon);
void RemovePoly(POLY* polygon);     // DetachPoly, then DeletePoly
// Frees a chain that never entered the model: polygons, cells (releasing points), holes and
// the blocks they own, without plane, depth-list or reference bookkeeping.
void FreePolyChain(POLY* chain);
// Clears every global pointer and list cell that names the polygon.
void ForgetPolyRefs(POLY* polygon);
// An object leaves the object list; the current building, floor or slab that is the element
// is given up.
void ForgetElemRefs(Node* element);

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
// Name strings (name_strings.cpp)
// ---------------------------------------------------------------------------------------------

extern LINK* TextHead;  // the interned STRNG cells, newest first; shared by every model context
void PutText(const char* text, LINK** field);
void RetainText(LINK* strng, LINK** field);  // one reference more, stored in the field
void ReleaseText(LINK* strng);
const char* GetTextStr(const LINK* strng);

// ---------------------------------------------------------------------------------------------
// The model iterator (model_iter.cpp)
// ---------------------------------------------------------------------------------------------

// A callback of the walks: a polygon filter (non-zero takes the polygon) or action, or an
// element callback (non-zero: skip the element's polygons and children).
typedef int (*WalkProc)(Node* node);
typedef int (*PointProc)(VRTX* point);

// Iterator flags; other bits (0x04, 0x08, 0x20) are accepted and ignored.
const int kIterDescend = 0x01;   // walk into child elements
const int kIterHoles = 0x02;     // take holes too
const int kIterSelected = 0x10;  // only polygons with kStateSelected
const int kIterTree = 0x0F;      // 15, the flags of the walks with holes

// A resumable walk over the polygons of a subtree, kept by the caller.
struct ModelIter {
  Node* root;     // the walk never leaves the subtree of this node
  Node* element;  // the last element visited
  Node* node;     // the last node yielded: the walk resumes from here
  WalkProc filter;
  WalkProc elementProc;
  uint8_t descend;
  uint8_t selectedOnly;
  uint8_t holes;
  uint8_t inHoles;   // the walk is inside a hole chain
  uint8_t applyAll;  // polygons go to the filter as an action and are not yielded
};

// The iterator being stepped; a filter or callback asks it for the element it is in.
extern ModelIter* CurModelIter;
Node* IterElement();  // the current iterator's element, or null

POLY* IterFirst(ModelIter* iter, Node* root, WalkProc filter, WalkProc elementProc, int flags);
POLY* IterNext(ModelIter* iter);
POLY* IterStep(ModelIter* iter, int resume);
// Every polygon (and hole with kIterHoles) of the subtree that passes the selected-only test
// goes to the filter, every element to the element callback; runs nest.
void DoAllPolyIter(Node* root, WalkProc filter, WalkProc elementProc, int flags);
// Apply-to-all under the node, or under ModelHead and then CnstrHead for null; the Elem forms
// also hand every element to the action; the Holes forms use flags 15.
void DoAllPoly(Node* node, WalkProc action, int flags);
void DoAllElemPoly(Node* node, WalkProc action, int flags);
void DoAllPolyHoles(Node* node, WalkProc action);
void DoAllElemPolyHoles(Node* node, WalkProc action);

// ---------------------------------------------------------------------------------------------
// Recursive walks and list walks (model_walks.cpp)
// ---------------------------------------------------------------------------------------------

// Flags of the recursive walks: this node only (not its following siblings); descend into
// children (ForEachSibling: the polygons of objects placed on polygons); holes.
const int kWalkThisOnly = 0x01;
const int kWalkDescend = 0x02;
const int kWalkHoles = 0x04;

void RecurPoly(Node* node, WalkProc fn, int flags);
void RecurPolyAll(Node* node, WalkProc fn, int flags);  // holes, placed objects, all children
void RecurPolyOne(Node* node, WalkProc fn);             // RecurPolyAll with kWalkThisOnly
// Set while RecurPoly walks the polygons of an object with kObjctFlaggedWalk.
int InFlaggedObject();

// Kind mask of DoAllNode; its flags: kWalkThisOnly, and kWalkDescend for the child objects of
// matched objects.
const int kMaskSlab = 0x01, kMaskWall = 0x02, kMaskRoof = 0x04, kMaskObjct = 0x08,
          kMaskFloor = 0x10, kMaskBuild = 0x20, kMaskCnstr = 0x40, kMaskCvrtx = 0x80;
void DoAllNode(Node* node, WalkProc fn, int mask, int flags);
// The same walk for the structure listing: the last result of fn, and a zero result ends it.
int DoAllNodeStruct(Node* node, WalkProc fn, int mask, int flags);

void ForEachSibling(Node* chain, WalkProc fn, int flags);
void ForEachPolyLink(LINK* list, int once, WalkProc fn);
void ForEachPolyPoint(LINK* list, int once, PointProc fn);
void ClearPolyMarks(POLY* polygon);
int PolyInLasso(POLY* polygon);

// Flag callbacks for the walks; each returns 0.
int SetActiveBit(Node* node);
int ClearActiveBit(Node* node);
int SetMarkBit(Node* node);
int ClearMarkBit(Node* node);

// ---------------------------------------------------------------------------------------------
// Selection state, counts and lists (selection.cpp, selection_lists.cpp)
// ---------------------------------------------------------------------------------------------

// The pick state: the node whose subtree the last pick selected, the polygon picked, its cell
// and, when a point was picked, the point.
extern Node* SelNode;
extern POLY* SelPoly;
extern EDGE* SelEdge;
extern VRTX* SelPoint;
void ClearPickState();

// The selection switches (0 or 1), read from the options by ReadModelOptions and toggled by
// their menu commands; the selection code reads these, never the options.
extern uint8_t SelStandard;        // Preferences Standard (menu 562 checked while it is 0)
extern uint8_t SelAllGroup;        // Preferences AllGroup: prefer group selection (564)
extern uint8_t SelGroupAsSolo;     // Preferences SelectGroupAsSolo
extern uint8_t SelWithHoles;       // Preferences WithHoles (566)
extern uint8_t SelColorSensitive;  // test ColorSensitive: select by colour (565)

void SetSelDirty();  // every change of selection or visibility calls it
void RecountSel();
// 0 while the display of selected elements is off; counted again first when dirty.
int CountSelFaces();  // wholly selected faces under ModelHead
int CountSelWhole();  // wholly selected polygons under both heads
int CountSelAll();    // selected polygons, wholly or by vertices
// 0 without surface faces; + their number when every face is one, else - their number.
int CountSelSurfaces();
bool CheckSurfaceSel();

const int kSelCountsSmall = 3;   // whole, all - whole, hidden
const int kSelCountsByKind = 30; // the per-kind summary
void GetSelCounts(int32_t* small, int32_t* byKind);

bool IsWhollySelected(const Node* node);  // kStateSelected without kStateVrtxSelected
// Sets kStateMark on exactly the nodes whose whole subtree is selected (strict: the node
// itself too), in the subtree or under both heads for null.
void MarkWhollySelected(Node* node, int strict);
void InvertSelection();

Node* OwnerElement(const Node* node);  // the first ancestor that is not a POLY
Node* AncestorOfKind(Node* node, int kind);
int ToolKindOf(int mainTool);

extern LINK* SelPolyHead;  // collected polygons, newest first
extern LINK* SelNodeHead;  // collected library objects
void FreeSelPolyList();
void FreeSelNodeList();
void FreeSelLists();
void SetSelPolyHead(LINK* list);
LINK* GetSelPolyHead();
LINK* GetSelNodeHead();

void CollectSelPolysIn(Node* node, int withVertexSelected, int withSurfaceFaces);
void CollectSelPolys(Node* node, int withVertexSelected);
void CollectSelFacesOf(void* surface, int withVertexSelected);
void CollectSelPolysOfKind(int kind);
void CollectSelNodes(Node* node, int onlyWhole);
void CollectSelNodesOf(Node* element);

// Deletes the wholly selected polygons of the current main tool's kind as one undo step (whole
// elements when a polygon is their only one) and redraws the model (menu item 166, Shift+Del).
void DeleteSelection();

bool CollectSelStructure(int strict);
LINK* GetSelStructList();
void FreeSelStructList();
Node* GetSelElemOfKind(int kind);
LINK* GetSelListOfKind(int kind);
Node* GetSelElemOfKindOrAny(int kind);
Node* GetPickedElemOfKind(int mainTool);

// The kind filter of the collect and select operations: 0 takes every polygon, buildings and
// floors a polygon below one, any other kind a polygon of an element of that kind (the element
// the running model iterator visits); with colour-sensitive selection (not for buildings and
// floors) only polygons of the current colours. For polygons handed out by the model iterator.
bool PassesKindFilter(Node* polygon, int kind);
// Hidden by Hide Selection (kStateHidden) or by its element's layer (kDrawLayerHidden).
bool IsPolyHidden(const Node* polygon);

// ---------------------------------------------------------------------------------------------
// Selecting and deselecting (select_ops.cpp)
// ---------------------------------------------------------------------------------------------

// Each of these ends with SetSelDirty. Hidden polygons are never selected.
void DeselectKind(int kind);  // over the whole model, what passes the kind filter
void DeselectAll();           // DeselectKind(0)
void SelectAll(int kind);     // the same walk, selecting
void DeselectElem(Node* node);  // everything under the node, whatever its kind
// Everything under the node, with the kind filter, colour-sensitive selection and the main
// tool set aside.
void SelectElem(Node* node);
void SelectSiblings(Node* chain);  // SelectElem on each node of a sibling chain
// The subtree of the node selected or deselected with the node's kind as filter (0 for a
// building, floor or polygon). When the node is the picked polygon, keep says whether a
// picked hole stands for itself (set) or for its polygon (0); otherwise with keep set the node's
// own state byte is left as it was. SelectNode makes the node SelNode; DeselectNode clears the
// pick state.
// SelectNode returns the node it selected, or null when it ended without selecting.
Node* SelectNode(Node* node, Node* picked, int keep);
void DeselectNode(Node* node, Node* picked, int keep);
// No polygon under the node that passes its kind filter (0 for a building or floor) is
// unselected or selected by vertices; hidden polygons are passed over.
bool IsSubtreeSelected(Node* node);
bool IsElemFullySelected(Node* node);  // the same with filter 0
// Clearing a polygon's vertex selection: every cell's selected flag and the polygon's
// selected-by-vertices bit.
void ClearVertexSelection(POLY* polygon);
void GetPickState(Node** node, POLY** polygon);
// Selects (select 1) or deselects the node's subtree under a filter kind; elements change with
// their polygons when elements is set. Then SetSelDirty.
void SetSubtreeSelection(Node* node, int kind, int select, int elements);

// ---------------------------------------------------------------------------------------------
// Walking the selection, picking, listing and point separation (select_walk.cpp,
// select_pick.cpp, select_listing.cpp)
// ---------------------------------------------------------------------------------------------

// The main tools and sub tools that the selection asks for.
const int kToolSelect = 4387, kToolParcel = 4388, kToolBuild = 4389, kToolFloor = 4390,
          kToolSlab = 4391, kToolWall = 4392, kToolRoof = 4393, kToolObject = 4394,
          kToolObjects = 4395, kToolPolyA = 4396, kToolPolyB = 4397, kToolPolyC = 4398,
          kToolLibObject = 4399, kToolLights = 4554;
const int kSubPolygons = 4408, kSubElements = 4409, kSubVertices = 4423, kSubAreaA = 4419,
          kSubAreaB = 4422, kSubLight = 4554;
// The selection panel's items: a new area pick replaces the selection; picks deselect.
const int kItemAreaReplaces = 4154;
const int kItemPickDeselects = 4155;

void EnlargeSelection();
void ReduceSelection();
void NextSelection(int forward);
// The selection tool's action for a click (area null) or for the area drawn with the lasso
// (any non-null area: the lasso area of the rubber engine is used).
void SelectAtCursor(const void* area);
void StartDragSelection();
// The selection to the trace window: whether something is selected, then a line per node.
void ListSelection();
// Gives the polygons under the node points of their own where they share points with
// polygons outside it.
void SeparateElemPoints(Node* element);
// Unlink Selection (menu 169): every selected polygon gets the weld flag kStateWeld, and so do
// its cells (all cells of a wholly selected polygon, the selected ones of a polygon selected by
// vertices); welding clears the flag on the cells it visits.
void MarkSelWeldPoints();
const int kMenuUnlinkSelection = 169;

// ---------------------------------------------------------------------------------------------
// The Select menu, the selection keys (select_commands.cpp) and hiding by layer
// (layer_hiding.cpp)
// ---------------------------------------------------------------------------------------------

const int kMenuCutLibLink = 136, kMenuDeleteSelection = 166, kMenuHideSelection = 170,
          kMenuHideUnselected = 171, kMenuAllOpaque = 172, kMenuSelToActive = 178,
          kMenuActiveToSel = 179, kMenuEnlargeSel = 180, kMenuReduceSel = 181,
          kMenuNextSel = 182, kMenuPreviousSel = 183, kMenuSelectAll = 184,
          kMenuDeselectAll = 185, kMenuLastSelection = 186, kMenuSelectionInfo = 187,
          kMenuDeactivateContours = 191, kMenuReactivateContours = 192;
// Key words of KeyboardCommand: the virtual key in the low byte with these flags.
const int kKeyPressed = 0x2000, kKeyVirtual = 0x0800, kKeyShift = 0x0100, kKeyCtrl = 0x0200;

// The commands of the Select menu and the selection keys that other parts of the program
// carry out; each part binds its procedure when it registers. A command whose procedure is not
// bound beeps.
struct SelectionCommandProcs {
  void (*deleteSelection)();            // Shift+Delete (DeleteSelection)
  void (*activeContour)();              // Space: the active-contour action
  void (*cutLibLink)(Node* node);       // cutting library links; null: the selected objects
  void (*deactivateContours)();         // menu 191
  void (*reactivateContours)();         // menu 192, run only while the active list is empty
  void (*weldSelected)();               // Shift+Home: welding the selected polygons' points
  void (*stepCurrent)(int forward);     // Ctrl+Right, Ctrl+Left: next or previous current
  void (*resizeCurrent)(int enlarge);   // Ctrl+Up, Ctrl+Down: enlarge or reduce the current
  void (*selectionInfo)();              // menu 187: the Selection Info dialog
};
extern SelectionCommandProcs SelectionCommands;
// The procedures of the model store bound in SelectionCommands at start.
SelectionCommandProcs DefaultSelectionCommands();

void EditMenuCommand(int id);
int KeyboardCommand(int key);
// Polygons whose element's layer does not show its kind get kDrawLayerHidden, the others lose
// it; under the node, or both heads for null.
void ApplyLayerHiding(Node* node);

// ---------------------------------------------------------------------------------------------
// Selection snapshots (sel_snapshot.cpp)
// ---------------------------------------------------------------------------------------------

// A stored selection: the pick state and a byte stream of the selected nodes, owned by the
// record. The stream holds native pointers and lives only in memory.
struct SelSnapshot {
  Node* pickNode;
  POLY* pickPoly;
  EDGE* pickEdge;
  VRTX* pickPoint;
  uint8_t* data;
  int32_t size;
};
const int kSnapshotChunkSize = 1024;

void TakeSelSnapshot(SelSnapshot* snapshot);
// When the newest undo record is a selection snapshot, its two snapshots change places and the
// selection becomes the one it held before (menu item 186).
void ReturnToLastSelection();
const int kMenuReturnToLastSelection = 186;
void RestoreSelSnapshot(const SelSnapshot* snapshot);
void FreeSelSnapshot(SelSnapshot* snapshot);  // frees the stream block; the record stays
// When the newest undo record holds selection snapshots, they are exchanged and the newer one
// restored; then SetSelDirty.
void ReturnToLastSelection();
// The model's copy of the trace option VuserTrace; bit 0x20000000 lets TraceTextHead write.
extern uint32_t ModelTraceMask;
const uint32_t kTraceTextHeadMask = 0x20000000;
// Writes every string of TextHead with its count to the trace file (mask 0x20000000).
void TraceTextHead(const char* message);

// ---------------------------------------------------------------------------------------------
// Undo recording as registration sees it (undo_seam.cpp)
// ---------------------------------------------------------------------------------------------

// The place where undo recording hooks into element registration: whether recording is on
// (the undo limit is not 0), recording a newly linked element (PushUndoElem) and naming the
// action of the open step (SetUndoAction); these are the hooks' values. Null hooks: recording
// is off and nothing is kept.
struct UndoRecordingHooks {
  int (*isOn)();
  void (*pushElem)(Node* element);
  void (*setAction)(int action);
};
extern UndoRecordingHooks UndoHooks;
int UndoRecordingOn();
void RecordNewElemForUndo(Node* element);
void RecordUndoAction(int action);

// ---------------------------------------------------------------------------------------------
// Registering and linking new elements, the active list and removing empty structure nodes
// (new_elems.cpp, active_list.cpp)
// ---------------------------------------------------------------------------------------------

// The elements registered and not yet linked, in registration order.
extern LINK* NewElemHead;
// Registers a loose element. The first registration of a creation saves the current context
// as the creation context. With undo recording on the element is linked at once and
// recorded, and a SLAB becomes the current slab.
void RegisterNewElem(Node* element);
// Links the pending elements by the parent rule: a PARCL under ModelHead (the current parcel
// then); a BUILD under the current parcel, else ModelHead; a FLOOR under the current building,
// which takes it as its current child (without one: warning 9290/9408 and the rest stays
// pending); a SLAB under the current floor (its current slab), else the current building (its
// current child), else the parcel, else ModelHead; a WALL, ROOF or OBJCT under the current
// slab, floor, building, parcel or ModelHead. With keepContext 0 the creation context is the
// current one while linking and the present context is restored and saved afterwards.
void LinkNewElems(int keepContext);
// Takes the last pending element back: its polygons are forgotten and leave the depth list and
// their planes. The element, loose, for the caller; null when nothing is pending.
Node* UndoNewElem();
// The projecting sub tools, whose new elements record another undo action than their own.
const int kSubToolSelProject = 4415;   // records action 4414
const int kSubToolProjectSurf = 4490;  // records action 8
// The question whether a new building should hold the floor, and the statement that a floor
// waits for a building to be current.
const int kMsgNoCurrentBuilding = 9407, kMsgFloorWaitsForBuilding = 9408;

// The active list. SetActive(null) empties it and clears CurPoly; otherwise it is cut to one
// cell holding the item, which becomes CurPoly and the current cell.
void SetActive(Node* item);
void PushActive(Node* item);                  // a new first cell
void SetCurActive(Node* item);                // the current cell takes the item
void SetCurActiveChain(Node* chain);          // and every further node of a loose chain
// The display-extras mode: its low three bits say which highlight extras are shown; bit 0x01
// draws selected active items again in the selection colour.
extern uint8_t DisplayExtras;
const int kExtrasSelected = 0x01;
const int kExtrasSet = 0x80;  // DrawExtras stores the mode's low three bits
const int kHighlightColour = 1, kSelectionColour = 2;  // colours of MarkPoly
const int kMsgExtrasMismatch = 9322;
// Highlights every active item.
void RedrawActive();
// Shows the highlight extras of a mode anew (see DisplayExtras).
void DrawExtras(int mode);
// Readies new polygons of a loose chain for the model: an unset shade takes the given one, each
// is closed, loses the active bit and the constructor flag, enters the depth list, has its
// plane's frame recomputed and its cells' and points' flags cleared.
void PrepareNewPolys(POLY* chain, int shade);
// Exchanges the current terrain with the second one (warning 9422/9423 without one).
void SwapTerrain();
const int kMsgTerrain = 9422, kMsgNoSecondTerrain = 9423;
// Plane consistency (plane_consistency.cpp): every plane's count set to its members (show: each
// mismatch shown); every member polygon fitted to its plane again; polygons on planes without
// an owner removed (show: their number in the trace window).
void CheckPlaneCounts(int show);
void CheckPlanePolys();
void KillOrphanCnstr(int show);
// Removes every empty structure node under ModelHead: empty SLAB, WALL, ROOF and OBJCT
// nodes, and BUILD and FLOOR nodes with nothing kept below them.
void RemoveEmpty();
// The start-up step of the model store (tool_registration.cpp): InitModel, the default model
// name, the tool-group panels and the main and sub tool procedures bound by name, the current
// main and sub tool cleared. Its progress lines go to the trace window under kTraceStartup.
void RegisterModelTools();
const uint32_t kTraceStartup = 0x1000;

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

// ---------------------------------------------------------------------------------------------
// Current contexts and model contexts (model_context.cpp)
// ---------------------------------------------------------------------------------------------

// The current parcel, building, floor, slab and CurPoly.
struct CurContext {
  PARCL* parcel;
  BUILD* building;
  FLOOR* floor;
  SLAB* slab;
  Node* poly;
};
// The creation context, saved when creation begins and restored for linking, and the record
// that holds the present context while new elements are linked.
extern CurContext CreationContext;
extern CurContext HoldingContext;
void SaveCurContext();  // into CreationContext
void RestoreCurContext(const CurContext* record);
void CopyCurContext(CurContext* record);  // the current globals into the record

struct LightRecord;  // tools/tools.h

// Every global of one model: the main model's, or an opened library element's with its own
// points, planes and lists. TextHead is shared by all.
struct ModelContext {
  VRTX* vrtxHead;
  CurContext cur;
  PLANE* planeHead;
  PLANE* curPlane;
  PLANE* hyperPlane;
  PLANE* basePlane;
  PLANE* yzPlane;
  PLANE* zxPlane;
  LINK* selPolyHead;  // the selected polygons collected in this model
  LINK* depthList;
  LINK* objectList;
  LightRecord* lightList;
  ORIGO origin;  // a copy of CurOrigo
  int32_t counters[kLiveCounterCount];
  BucketIndex planeHash;
  PtrHash depthHash;
};
void SaveModelContext(ModelContext* ctx);
// Sets the globals from the context: CurOrigo takes its origin frame, the working frame of the
// view follows the restored CurPlane (or that frame without a plane), the live counters are
// restored except STRNG, which keeps its live value.
void RestoreModelContext(const ModelContext* ctx);
// The live globals go into the context and the context's become live.
void SwapModelContext(ModelContext* ctx);

// An object definition being edited or loaded: its OBJCT root (not counted, not in the object
// list) and its own model context.
struct OpenedLibElem {
  OBJCT* root;
  ModelContext context;
};
// A new element with an empty context (a plane hash of 1024 buckets over -5 to 5 and a depth
// hash); its special planes are made when it is first swapped in. Null after a fatal report.
OpenedLibElem* NewOpenedLibElem();
// Frees the element with everything in its context; the live globals stay as they were.
void FreeOpenedLibElem(OpenedLibElem* elem);

// ---------------------------------------------------------------------------------------------
// Model start and clearing (model_start.cpp, model_clear.cpp) and the autosave timer
// (autosave_timer.cpp)
// ---------------------------------------------------------------------------------------------

// The active list, its current cell, its saved copy and the hidden nodes are declared with the
// node records above.
extern GROUP* GroupLists[2];  // emptied when the model is cleared; nothing makes a GROUP yet

// Switches read from the options at model start.
extern int ModelOptionsRead;  // ReadModelOptions has run
extern int ModelFileTrace;    // Config OpenSaveTrace: the model file code traces its work
extern int StkTraceOn;        // the inverse of trace DisableSTKTrace
extern int MessagesToText;    // Config MessageType is "text": messages go to the text field
const int kArrowRasterMin = 8, kArrowRasterMax = 40;
const int kArcRasterMin = 40, kArcRasterMax = 120;
extern int ArrowRasterLimit;  // Preferences ArrowRasterMax, 8 to 40
extern int ArcRasterLimit;    // Preferences ArcRasterMax, 40 to 120

// Menu commands whose check marks follow the model's switches.
const int kMenuSafeChecking = 536;
const int kMenuModelOption = 554;  // model option bit 0x08
const int kMenuStandardSelect = 562;  // checked when Preferences Standard is off
const int kMenuAllGroup = 564;
const int kMenuColorSensitive = 565;
const int kMenuWithHoles = 566;

// Reads the model's options into their switches, the menu check marks and the reset copy of
// BuildDefaults, which then becomes the current one.
void ReadModelOptions();
// The building defaults from their reset values, the creation context, SAFE checking, the
// trace switches, the model option bits and the raster limits.
void InitModel();
// The current elements, the selection, the pick, the active and hidden lists, the object list
// and the group lists forgotten; then SetSelDirty.
void ForgetCurrentAndSelection();
// Every model global cleared, the live counters zeroed, a new plane hash and depth hash, the
// special planes made and the autosave timer armed.
void ResetModelGlobals();
// Makes (or finds again) BasePlane, YZPlane, ZXPlane and the HyperPlane; BasePlane becomes the
// working plane when there is none. A plane that cannot be made: Unexpected with 9292.
void CreateSpecialPlanes();
// Frees the whole model at once without per-record bookkeeping and resets the globals; while a
// library element is being edited, the names its objects use are kept.
void BrutalClearAll();
void NewModel();  // BrutalClearAll, InitModel, CreateSpecialPlanes

// The autosave timer: a system timer without a window, of |SavingTime| minutes; its procedure
// runs from the thread's message loop, stops the timer, runs the autosave and starts it again.
extern UINT_PTR AutoSaveTimerId;  // 0 when none runs
extern UINT AutoSaveInterval;     // milliseconds; 0 when none runs
void StartAutoSaveTimer();
void StopAutoSaveTimer();
void CALLBACK AutoSaveTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// ---------------------------------------------------------------------------------------------
// Undo records and recording (undo_records.cpp, undo_storage.cpp), undo and redo steps and the
// Undo menu (undo_steps.cpp)
// ---------------------------------------------------------------------------------------------

// The header of every undo record; the kind's payload follows it.
struct UndoRecord {
  UndoRecord* next;  // next older record on the undo chain, next to redo on the redo chain
  uint32_t action;   // step start, kind, list sub-kind, command id
};
const uint32_t kUndoStepStart = 0x80000000u;
const int kUndoKindShift = 24;
const uint32_t kUndoKindMask = 0x7F000000u;
const uint32_t kUndoAdoptList = 0x00100000u;  // list sub-kind of PushAdoptPoly
const uint32_t kUndoSubKindMask = 0x00F00000u;
const uint32_t kUndoCommandGiven = 0x8000u;   // the low bits are a command id from the caller
const uint32_t kUndoCommandMask = 0x7FFFu;
inline int UndoKind(const UndoRecord* r) { return (int)((r->action & kUndoKindMask) >> 24); }

// Record kinds.
const int kUndoCreated = 1, kUndoCreationUndone = 2, kUndoReplaced = 3, kUndoDeleted = 4,
          kUndoDeletionUndone = 5, kUndoElemDeleted = 12, kUndoElemDeletionUndone = 13,
          kUndoTransform = 14, kUndoSelection = 16, kUndoThickness = 20, kUndoRelinked = 21,
          kUndoPolysMoved = 22;

// Fixed command ids of the recording operations.
const int kUndoIdDeleteHelpPoint = 4558, kUndoIdMergeModel = 4561, kUndoIdShiftFloor = 4562,
          kUndoIdLibRereference = 4566;

// The undo state: one set for the program.
struct UndoStateRecord {
  int recording;            // records are made only while set
  int32_t levels;           // most steps kept (the UndoLevels setting); 0 switches recording off
  UndoRecord* undoChain;    // newest first
  UndoRecord* redoChain;    // next to redo first
  int32_t steps;
  int32_t redoSteps;
  uint32_t pendingStep;     // kUndoStepStart when the next record starts a step
  uint32_t pendingCommand;  // 0, or a command id with kUndoCommandGiven
  uint32_t listSubKind;     // kUndoAdoptList while PushAdoptPoly records its list
  UndoRecord* current;      // the record being filled or replayed
  UndoRecord* last;         // the record SetLastUndoAction amends
  int32_t returnChecks;     // points returned without an undo holder in this run
};
extern UndoStateRecord Undo;

// Payloads (in memory; native pointers).
struct UndoElemPayload {  // kinds 1 and 2
  Node* element;
  CurContext context;
  Node* before;  // while held: the sibling it followed in its chain, null when it was first
};
struct UndoReplacePayload {  // kind 3
  POLY* held;
  int32_t moved;   // objects moved from the old polygon to the first new one
  Node* before;    // the polygon the held side followed in the owner's chain, null: first
  POLY* polys[1];  // the polygons in the model, ended by null
};
struct UndoListPayload {  // kinds 4 and 5
  uint32_t reserved;
  Node* nodes[1];  // ended by null; then for each node the sibling it followed (UndoListBefore)
};
struct UndoElemDeletePayload {  // kinds 12 and 13
  uint32_t reserved[3];
  Node* node;
  Node* father;
  Node* before;  // the sibling the node followed in its chain, null when it was first
};
struct UndoTransformPayload {  // kind 14
  OBJCT* object;
  Matrix4 matrix;
};
struct UndoSelectionPayload {  // kind 16
  SelSnapshot a;
  SelSnapshot b;
};
struct UndoThicknessPayload {  // kind 20
  Node* element;
  double thickness;
};
struct UndoPair {  // kinds 21 and 22
  Node* node;
  Node* father;
};
// The cells PushConvertChain and PushConvertList take: a LINK-like list.
struct ConvertCell {
  ConvertCell* next;
  Node* node;
  Node* father;
};
inline void* UndoPayload(UndoRecord* r) { return r + 1; }
// The nodes a kind 4 or 5 record took out of their chains came from these places: for each
// listed node, the sibling it followed when it was taken (null: it was first). The slots follow
// the null that ends the list.
inline Node** UndoListBefore(UndoListPayload* p) {
  Node** n = p->nodes;
  while (*n) ++n;
  return n + 1;
}
// A node's place among its siblings: the node before it in its father's chain (the polygon or
// hole chain for a POLY), null when it is first or not found.
Node* SiblingBefore(Node* father, const Node* node);
// Puts a loose node (or a loose chain) back right after the sibling it followed, when that
// sibling is still in the father's chain; false when it is not (the caller then links it in
// front).
bool RelinkAfter(Node* father, Node* node, Node* before);

// Recording. While recording is off the operations that carry out a change (PushUndoList,
// PushDeleteElem, PushReplacePoly, PushConvertChain, PushConvertList, PushObjectTransform)
// make it without a record; the others do nothing.
void PushUndoElem(Node* element);
void PushReplacePoly(POLY* old, POLY* chain);
void PushUndoList(LINK* list);
void PushAdoptPoly(POLY* polygon);
void PushDeleteElem(Node* element, int id);
void PushObjectTransform(OBJCT* object, const Matrix4* matrix);
void PushSelection();
void PushThickness(Node* element, double thickness);
void PushConvertChain(ConvertCell* list);
void PushConvertList(ConvertCell* list);

void FreeUndoRecord(UndoRecord* record);
void DropOldestUndo();
void DiscardRedoChain();

// Undo storage: nodes held by records are out of the model but intact.
void HoldPolyForUndo(POLY* polygon);
void ReturnPolyFromUndo(POLY* polygon);
void HoldCvrtxForUndo(CVRTX* set);
void ReturnCvrtxFromUndo(CVRTX* set, int findPlane);
void HoldElemForUndo(Node* node);
void ReturnElemFromUndo(Node* node);
void ReturnPointsFromUndo(POLY* polygon);
// Returned polygons wait here for the depth list; the undo operations append them at their end.
void FlushReturnedToDepthList();

// The active list.
void MakeSoleActive(Node* element);
void AddActiveUnique(Node* element);

// Steps and the menu.
const int kMenuUndo = 157, kMenuRedo = 158;
void UndoStep();
void RedoStep();
void CloseUndoStep();
void SetUndoAction(int id);
void SetLastUndoAction(int id);
void NoteUndoChange();
void UpdateUndoMenu();
const char* UndoActionName(uint32_t action);
const char* UndoMenuText(const UndoRecord* record, const char* prefix);
const char* UndoMenuTextOf(uint32_t action, const char* prefix);  // -1: none
void ClearUndoRedo();
void TraceUndoChains();
void ApplyUndoLevels();
void ResetUndo();
// The menu state: stale until rewritten, the tick of the last change, the actions named.
struct UndoMenuStateRecord {
  int stale;
  uint32_t lastChange;
  uint32_t lastUndo;
  uint32_t lastRedo;
};
extern UndoMenuStateRecord UndoMenuState;
// ---- records of colour changes, help points, floor shifts, merges and object names
// (undo_edit_records.cpp) ----

const int kUndoColors = 6, kUndoHelpPoint = 7, kUndoShift = 9, kUndoMerged = 10,
          kUndoMergeUndone = 11, kUndoNamesCut = 18, kUndoNamesGiven = 19;
const int kUndoIdObjectNames = kUndoIdLibRereference;

struct UndoColorEntry {
  int16_t shade;  // the polygon's shade entry before the change (exchanged at every replay)
  int16_t wire;   // its wire entry (low byte)
  int16_t slot;   // saved mapping slot; 0: the polygon had no mapping of its own
  POLY* polygon;
};
const uint8_t kUndoColorCommon = 0x01;  // a common texture mapping was given (slot 0)
const uint8_t kUndoColorRedo = 0x02;    // flips at every replay: set while the next is a redo
struct UndoColorPayload {  // kind 6; the mapping slots (kTexMappingSize each) follow the entries
  int32_t count;
  uint8_t state;
  uint8_t mask;
  UndoColorEntry entries[1];
};
const uint8_t kUndoPointSetGone = 0x01;  // the set went with its last point
const uint8_t kUndoPointHeld = 0x80;
struct UndoHelpPointPayload {  // kind 7
  uint8_t flags;
  uint8_t held;
  uint8_t reserved[2];
  CVRTX* set;
  VRTX* point;
};
struct UndoShiftPayload {  // kind 9
  FLOOR* floor;
  double height;
  int16_t levels;
};
struct ViewRecord;  // shell/shell.h
struct UndoMergePayload;  // kinds 10 and 11 (undo_edit_records.cpp)
struct UndoNamesPayload {  // kinds 18 and 19; the two texts follow
  OBJCT* object;
  char* libName;
  char* elemName;
};

// The LINK cells of PushColorChange: item the polygon, value its previous shade entry (low 16
// bits) and wire entry (high 16 bits), or -1 to pass the cell over. mapping: the common texture
// mapping given, or null (each polygon then drops its own); mask: the parts of it applied.
void PushColorChange(LINK* list, const void* mapping, int mask);
// Takes a point out of a constructor point set; a set left without points goes with it.
void PushDeleteHelpPoint(CVRTX* set, VRTX* point);
// Records a floor shift made by the caller (ShiftFloor).
void PushUndoShift(FLOOR* floor, double height, int16_t levels);
// Records a merge: the merged chains at the front of ModelHead's and CnstrHead's children (first
// and last node of each, or nulls), the terrain that is not current and the view before it.
void PushUndoBlock(Node* first, Node* last, Node* firstCnstr, Node* lastCnstr, TRRN* terrain,
                   const ViewRecord* view);
// Cuts the library name and the element name of an object, keeping the texts.
void PushObjectNames(OBJCT* object);
// Replays a record of these kinds (false: it does not fit the model) and releases what one holds.
bool ReplayEditRecord(UndoRecord* record, bool backwards);
void FreeEditRecord(UndoRecord* record);

// The common steps of the recording operations (undo_records.cpp): the pending command id or
// the fallback; a new record in front of the undo chain (null after report 9380/9001); the menu
// note, the modified mark (unless told not to), the trace dump of the kinds that have one and
// the model check after a created, replaced or deleted-list record.
uint32_t TakeUndoCommand(uint32_t fallback);
UndoRecord* BeginUndoRecord(int kind, uint32_t command, size_t payload);
void EndUndoRecord(UndoRecord* record, bool modified = true);
// One point holder back from undo storage to the model share (ReturnPointsFromUndo's step).
void ReturnVrtxFromUndo(VRTX* point);

// Takes a polygon out of its owner's polygon chain (a loose chain of one); the owner stays.
void CutPolyFromOwner(POLY* polygon, Node* owner);
// Moves the first count children of one node, in order, in front of another's.
void MoveFirstChildren(Node* from, Node* to, int count);

// ---------------------------------------------------------------------------------------------
// The data-structure check (structure_check.cpp)
// ---------------------------------------------------------------------------------------------

// Runs only while pointer probing is on: walks PlaneHead, VrtxHead, the trees under ModelHead
// and CnstrHead, TextHead, the plane members that the trees did not reach, the current
// pointers and the selection, active and hidden lists. Every fault goes to the trace window
// and file as "<routine>: <fault> when checking <head>" (with " (<address>)" when a record is
// named); the first of a run also shows the box "Checking data structure".
void CheckModel();
// routine and fault are codes of the check texts (-1 to -28) or pointers to texts.
void ReportCheckError(const void* address, intptr_t routine, intptr_t fault);
void CheckNode(Node* chain, Node* father);
void CheckPoly(POLY* chain, Node* father);
// With an owner: the plane is in PlaneHead and lists the owner. Without: every member belongs
// on the plane. 0 for a null or unreadable plane, else 1.
int CheckPlane(PLANE* plane, Node* owner);

// Codes of the check texts: routines, then faults.
const int kCheckTextCount = 28;
const intptr_t kCheckModelRoutine = -1, kCheckNodeRoutine = -2, kCheckPolyRoutine = -3,
               kCheckPlaneRoutine = -4, kCheckVrtxRoutine = -5, kCheckLinkRoutine = -6,
               kCheckRefsRoutine = -7, kCheckTextRoutine = -8;
const intptr_t kCheckNullPointer = -10, kCheckTypeError = -11, kCheckBadPointer = -12,
               kCheckBadFather = -13, kCheckBadVrtx = -14, kCheckBadPrevEdge = -15,
               kCheckBadNextEdge = -16, kCheckBadEdgeNum = -17, kCheckBadPlane = -18,
               kCheckBadCnstr = -19, kCheckBadCvrtx = -20, kCheckBadNode = -21,
               kCheckBadOwnerPlane = -22, kCheckBadPlaneOrder = -23, kCheckBadPlaneCoeff = -24,
               kCheckSuspiciousVertexCounter = -25, kCheckSuspiciousTextCounter = -26,
               kCheckBadTextId = -27, kCheckUnusedCnstr = -28;
// The membership mark the check keeps in the high byte of a POLY's or CVRTX's kind word.
const uint16_t kPlaneMemberMark = 0x0100;
// The head or list being walked, named in every report; the first plane and point that could
// not be read (or closed a loop), where searches of PlaneHead and VrtxHead stop.
extern const char* CheckedHeadName;
extern PLANE* CheckPlaneStop;
extern VRTX* CheckVrtxStop;

// ---------------------------------------------------------------------------------------------
// The model check and repair (model_repair.cpp, tree_repair.cpp, hole_repair.cpp)
// ---------------------------------------------------------------------------------------------

// Walks the whole model under guarded steps, cuts out what cannot be read and repairs what is
// inconsistent; findings go to the trace window between "= = = = = = Checking the model = = =
// = = =" and "=========== <n> number of errors found ===========". The undo history, the
// selection, the current elements and the active, hidden and object lists are forgotten.
void CheckAndRepairModel();
// The chain rebuilt from the nodes (polygons) that survive, its last one linked to the father;
// a fault leaves out only the faulty node, the siblings behind it are repaired as well.
Node* RepairNodeChain(Node* chain, Node* father);
// holeOwner: the polygon whose hole chain this is, or null for an element's polygon chain.
POLY* RepairPolyChain(POLY* chain, Node* father, POLY* holeOwner);
// The polygon, or null when it is to be left out of its chain.
POLY* RepairPoly(POLY* polygon, POLY* holeOwner);
// 1 when both have the same count and, cell by cell, the same or coinciding points.
int SamePolyPoints(POLY* a, POLY* b);
// Every plane's count set to its member cells; every point's model share to the vertex cells
// and constructor point cells that hold it (each holder counted once, without a ceiling).
void RecountReferences();

// The current building, floor and slab (current_elems.cpp)
// ---------------------------------------------------------------------------------------------

// The main tools whose codes also name the highlight levels of the current element.
const int kMainBuilding = 4389, kMainFloor = 4390, kMainSlab = 4391;
// The level shown highlighted (0, 4389, 4390 or 4391) and the level the next highlight
// drawing is asked for (0: none).
extern int CurHighlightLevel;
extern int PendingHighlightLevel;
// Set when the user asked for no current building or floor: the element builders do not
// provide one by themselves. NewCurBuilding and NewCurFloor clear them.
extern int NoCurBuildFlag;
extern int NoCurFloorFlag;

void SetCurBuild(BUILD* building);
// The floor, or null when its father is not a building (warning 9360/9224).
FLOOR* SetCurFloor(FLOOR* floor);
// The slab, or null for a slab without father or a floor outside a building (9360/9225).
SLAB* SetCurSlab(SLAB* slab);
void NextCurrent();
void PreviousCurrent();
void EnlargeCurrent();
void ReduceCurrent();
bool RefreshCurrent(int level);
bool EndCurrentHighlight();
void DrawCurrentHighlight(int level);
bool HasPoly(Node* node);
void NewCurBuilding();
int NewCurFloor(int registerIt);
// Registers a new element and, while undo recording is off, links it at once under the
// current elements, so that the tree is complete when a builder goes on.
void RegisterAndLink(Node* element);
void ToggleActive(Node* element);
// Structure operations: the switches of the Move to Current command, the walk callback that
// checks (and collects) the selected nodes, and the copy of a node under the target.
struct MoveCheckState {
  int allowBuildings;  // buildings (and polygons) may move
  int allowFloors;
  int collect;         // fitting nodes are collected
  int refused;         // the message number of the first refusal, 0 when none
  LINK* collected;     // the fitting nodes collected, the last one met first
};
extern MoveCheckState MoveCheck;
int CheckMoveToCurrent(Node* node);
Node* MoveUnderCurrent(Node* node, Node* target);
// Turns the selected structure into elements of the kind (SLAB, WALL, ROOF or OBJCT): one new
// element per holder takes copies of the faces, the selected elements are deleted; one step.
void SetType(int kind);
const int kMsgInconsistent = 9360;
const int kMsgCurFloorKind = 9223, kMsgFloorFather = 9224, kMsgSlabFather = 9225;
const int kMsgStructure = 9400, kMsgSetTypeKind = 9403;
const int kMsgFitBuildTool = 9404, kMsgFitFloorTool = 9405, kMsgFitSlabTool = 9406;
const int kMsgMovePolygon = 9411, kMsgMovePartly = 9412, kMsgCopyFailed = 9274;
const int kUndoIdSetType = 4567;

// ---------------------------------------------------------------------------------------------
// The Structure menu (structure_menu.cpp)
// ---------------------------------------------------------------------------------------------

const int kMenuStructureInfo = 193, kMenuNewBuilding = 206, kMenuNewFloor = 207,
          kMenuSetCurrent = 208, kMenuMoveToCurrent = 209, kMenuRemoveFromCurrent = 210,
          kMenuGroupSelection = 211, kMenuTypeSlab = 212, kMenuTypeWall = 213,
          kMenuTypeRoof = 214, kMenuTypeObject = 215, kMenuNoCurrent = 218,
          kMenuEnlargeCurrent = 219, kMenuReduceCurrent = 220, kMenuNextCurrent = 221,
          kMenuPreviousCurrent = 222;
// Carries out one command of the Structure menu (and Group Selection of the Select menu);
// other numbers do nothing. The commands on the current level (Set as Current, Set no Current,
// Move to Current, Remove from Current) act under the building, floor and slab main tools.
// Move to Current copies the wholly selected elements that fit under the current element
// there and deletes them where they were; Remove from Current does the same one level up (a
// selected building or floor gives up its contents and goes). Group Selection makes one new
// element of the selection's kind under its common building, floor or slab holding copies
// of the selected polygons (with holes and placed objects) and what stood on the selected
// elements; the sources are deleted. Each is one undo step; refusals are warnings by number.
void StructureCommand(int command);

// ---------------------------------------------------------------------------------------------
// Edit operations: library links, welding, the HyperPlane, searches (edit_ops.cpp)
// ---------------------------------------------------------------------------------------------

// Takes the library and element names off an object (the texts released, both fields null).
void CutObjectLibNames(OBJCT* object);
// Closes the undo step and removes every point of every constructor point set on every plane
// through the undoable point removal; the view is repainted when there was any.
void DeleteAllCnstrPoints();
void CutLibLink(Node* node);
void CutLibLinkUndoable(Node* node);
// Welds coincident points (closer than 1e-5) of every polygon and hole under the node, or of
// the selected polygons of the whole model for null.
void WeldModelPoints(Node* node);
// The same weld over several subtrees at once: points of one subtree may take points of
// another as their representatives.
void WeldNodesPoints(Node* const* nodes, int count);
void WeldSelectedPoints();  // the menu form
const int kWeldBuckets = 4096;
const double kWeldTol = 1e-5;
void AddToHyperPlane(POLY* polygon);
void HyperPlaneAddCnstr();
void HyperPlaneRemoveCnstr();
void SaveActive();
void RestoreActive();
int HideMark(Node* node);    // walk callbacks
int UnhideMark(Node* node);
typedef void (*ObjectMatchProc)(OBJCT* object);
void FindObjectsByName(const char* libraryName, const char* elementName, int selectedOnly,
                       ObjectMatchProc callback);
void ForEachObjectPoly(Node* node, int flag, WalkProc fn);

// ---------------------------------------------------------------------------------------------
// Finishing a drawn polygon and the element builders (finish_poly.cpp, elem_builders.cpp,
// cnstr_builders.cpp)
// ---------------------------------------------------------------------------------------------

// Main tools.
const int kMainSelect = 4387, kMainParcel = 4388, kMainWall = 4392, kMainRoof = 4393,
          kMainLibrary = 4394, kMainObject = 4395, kMainCnstr = 4396, kMainScene = 4397,
          kMainModifier = 4398, kMainSolid = 4399, kMainFreeForm = 4400;
// Sub tools the builders dispatch on.
const int kSubTerrainParcel = 4428, kSubBuilding = 4437, kSubFloor = 4447, kSubSlab = 4457,
          kSubWall = 4467, kSubBrickWall = 4468, kSubFlatRoof = 4477, kSubRoofFit = 4478,
          kSubGableRoof = 4479, kSubShedRoof = 4480, kSubRoofNone = 4481, kSubObject = 4487,
          kSubSolidFirst = 4493, kSubSolidLast = 4498, kSubCnstrLine = 4517,
          kSubCnstrPoints = 4518, kSubHole = 4534;
// Panel items: single shade, gable and shed roof choice of the building tool.
const int kItemSingleShade = 4890, kItemGableRoof = 5257, kItemShedRoof = 5258;
const int kItemFixedCursor = 4002;
// Roof-fit flags and options of BuildDefaults.
const uint8_t kRoofFitOffset = 0x10;
const uint8_t kRoofFitCut = 0x01, kRoofFitCutAtPlane = 0x02, kRoofFitKeepActive = 0x04,
              kRoofFitOffsetByPitch = 0x40, kRoofFitOffsetByPitch2 = 0x80;
const double kFlatPitchLimit = 5.0;  // degrees: a smaller pitch gives a flat roof
const int kMsgRoofCaption = 9240, kMsgRoofNoFaces = 9241, kMsgRoofPieces = 9242;
const int kMsgObjectCaption = 9138, kMsgObjectTool = 9139;
// Set by the building builder while it runs: the main tool in force before it.
extern int SavedMainTool;

void FinishInputPoly(int result, POLY* polygon);
void BuildFromActive();
Node* BuildElemForTool(POLY* polygon);
Node* NewElemFromPolys(POLY* chain);
void CreateElemFromPolys(POLY* chain);
int ObjectFromPolys(POLY* chain);
Node* NewCnstrFromPoly(POLY* polygon);
Node* MakeCnstrOfPoly(POLY* polygon);
Node* MakeCnstrPoints(POLY* polygon);
CVRTX* NewCnstrPoint(const Vec3* point, PLANE* plane);
void RefreshFloorInfo(FLOOR* floor, BUILD* building);
void RefreshCurStructure();
// Shades the chain with the shade, closes each polygon, takes off the constructor flag and
// puts it into the depth list (the polygons of a roof or object made by a tool).
void PrepareNewPolys(POLY* chain, int16_t shade);

// ---------------------------------------------------------------------------------------------
// The structure listing (structure_listing.cpp)
// ---------------------------------------------------------------------------------------------

// Reads the labels and kind letters of section "StructureStrings" of the menu ini file; a
// missing or empty key keeps its label. Kind keys "X+Text" give the letter X and the text.
void LoadStructureStrings(const char* iniFile);
// Puts the built-in labels and letters back.
void ResetStructureStrings();
// The listing of "Structure Info" in the trace window, chosen by the current sub tool.
void PrintStructure();
// Lists a sibling chain (mode 0x100: the node alone) with its subtrees, indented; mode 0x002
// shows polygon and hole counts, 0x004 polygon and vertex counts, otherwise polygons alone.
void ListTree(Node* node, int indent, int mode);
// The selection listing's line of one element, polygon or hole; 0.
int PrintStructLine(Node* node);
// The building, floor, slab, wall, roof and object counts of the node and all below it.
void CountDescendants(Node* node);
// Appends the kind text (labelIndex not negative), "(L<layer>)" and the part counts of the
// element's own polygon chain to the listing line.
void AppendElemCounts(Node* node, int mode, int indent, int labelIndex, int kindMask);
// Clears the listing mark 0x40 of a polygon or hole; 0.
int ClearListMark(Node* polygon);
