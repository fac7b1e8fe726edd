// The model store's nodes and kinds: the node records and their kind numbers, bits and
// flags, the tag table and live counters, building defaults, the model globals, record
// allocation and freeing by kind, shared points with their two reference shares, LINK lists,
// and the reports of internal model errors.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/core.h"
#include "core/work_counts.h"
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
// The kinds of model error (messages 9520 ..., then 9182).
const int kModelErrNotListed = 1, kModelErrOwnerHoldsNoPolys = 2, kModelErrPlaneInUse = 3,
          kModelErrHasChildren = 4, kModelErrTakesNoPolys = 5, kModelErrMissing = 6,
          kModelErrNotPlanar = 7, kModelErrListedOnPlane = 8, kModelErrNoPlaneMember = 9,
          kModelErrMismatch = 10, kModelErrOnOtherPlane = 11, kModelErrBrokenList = 12,
          kModelErrNotOwnPlane = 13, kModelErrCellStays = 14, kModelErrNothingToClear = 15,
          kModelErrUnexpected = 16, kModelErrWrongCount = 17, kModelErrDamagedRecord = 18,
          kModelErrUnknown = 19;
// The places that meet them (messages 9540 ..., then 9183).
const int kModelAtDetachPoly = 1, kModelAtUnrefPlane = 2, kModelAtFreeNode = 3,
          kModelAtExtractNode = 4, kModelAtRemoveNode = 5, kModelAtUnlinkChild = 6,
          kModelAtUnlinkGroup = 7, kModelAtAdoptPolys = 8, kModelAtAddToPlane = 9,
          kModelAtRemoveFromPlane = 10, kModelAtClearSubtree = 11, kModelAtSetPolyPlaneEq = 12,
          kModelAtUnlinkCell = 14, kModelAtInsertToPlane = 17, kModelAtForgetPolyRefs = 18,
          kModelAtWriteSlab = 19, kModelAtWriteWall = 20, kModelAtWriteHoles = 21,
          kModelAtWriteRoof = 23, kModelAtCollectObjectPolys = 24, kModelAtReadAllPlane = 25,
          kModelAtUnknown = 27;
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
const uint16_t kDrawWalkMark = 0x0200;     // transient: listed and not yet placed by the
                                           // depth list's walk by planes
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
const uint8_t kPlaneWalkMark = 0x20;  // transient: members placed by the depth list's walk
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
struct PointCopy;          // a point's copy in a copy buffer (tools/copy_buffers.h)
struct SurfacePatch;       // a bicubic patch of a free-form surface (surfaces/surfaces.h)

// Where a plane member's cell stands in the plane's member list: the plane, and the link that
// holds the cell (the plane's members field or the next field of the cell before). Kept by the
// member list operations (planes.h) so that a member leaves its plane without a search. It
// holds only while epoch is the index's current one: work that changes member lists by other
// means (loading, repair) ends every link at once, and a search finds the cell meanwhile.
// The HyperPlane's list is never indexed. In-memory only: no file record holds it.
struct MemberLink {
  PLANE* plane;
  LINK** at;
  uint32_t epoch;
};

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
  uint8_t groupType;  // kGroupOfElement: a group of the single element that item names
  uint8_t spare;
};
const uint8_t kGroupTypeMask = 0x0F, kGroupOfElement = 1;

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
  int32_t viewStamp;          // the view generation; 0: projected again, model box included
  int16_t shade;              // -1 unset
  uint8_t wire;
  MemberLink member;          // its cell in its plane's member list (in memory only)
};

struct CNSTR : ChainNode {};

struct CVRTX : Node {
  LINK* points;  // LINK list of VRTX, in the second-chain position
  PLANE* plane;
  MemberLink member;  // its cell in its plane's member list (in memory only)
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
    PointCopy* pointCopy;  // in a copy buffer's polygon shell: the point copy of the cell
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
  int32_t viewStamp;  // the view generation of proj; 0: never projected
  uint8_t flags;
  Vec3 pos;
  union {
    Vec3 proj;   // screen x, y and depth of the last projection
    VRTX* copy;  // during a copy with shared-point mapping: the point's copy
    PointCopy* bufferCopy;  // while a copy buffer is built (kVrtxMark): the shared point copy
  };
  VRTX* prev;
  // A point laid onto a free-form surface: the patch it lies on (null: on none) and its
  // parameters there.
  SurfacePatch* surfPatch;
  double surfU, surfV;
  // The OpenGL scene's lit colours of the point (front, back; red, green, blue, alpha words)
  // and the mark that they must be lit again. In memory only.
  uint16_t litColour[2][4];
  uint8_t litStale;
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
  uint8_t flags;
  int32_t viewStamp;  // the view generation of viewEq and viewSlope; 0: never projected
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
// The next node of a sibling chain; null after the last sibling, whose link holds the father.
inline Node* NextSibling(const Node* n) {
  KX_COUNT_WORK(kWorkChainNodes);
  return IsLastSibling(n) ? nullptr : n->link;
}
inline Node* AsNode(GROUP* g) { return reinterpret_cast<Node*>(g); }
// The next polygon of a polygon chain (an element's polygons or a polygon's holes).
inline POLY* NextSiblingPoly(const POLY* p) { return static_cast<POLY*>(NextSibling(p)); }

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

// The kind-property table: what the store knows of each node kind, one row per kind number,
// read through KindOf instead of a list of kinds written out at each place that asks.
const uint8_t kKindTakesPolys = 0x01;  // owns a polygon chain (its chain field): the elements
                                       // with polygons, and a polygon for its holes
const uint8_t kKindSoleOwner = 0x02;   // an element whose polygons are its own (one may be all
                                       // it holds): parcels, slabs, walls, roofs, objects,
                                       // constructors
const uint8_t kKindHoleOwner = 0x04;   // an element whose polygons' holes the repair fits
struct KindProps {
  uint16_t nodeBytes;  // bytes a walk over node chains reads of the record (a polygon met in a
                       // node chain: its header)
  int8_t counter;      // the live counter of a kind freed with its tree, -1 for those freed apart
  uint8_t flags;       // kKindTakesPolys, kKindSoleOwner, kKindHoleOwner
};
extern const KindProps KindTable[16];
inline const KindProps& KindOf(int kind) { return KindTable[kind & kKindMask]; }
inline bool KindHas(int kind, uint8_t flag) { return (KindOf(kind).flags & flag) != 0; }
// The thickness of a slab, wall or roof (the kinds that have one); null for any other node.
double* ElementThickness(Node* node);
inline const double* ElementThickness(const Node* node) {
  return ElementThickness(const_cast<Node*>(node));
}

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
const uint8_t kOptModelChecking = 0x08;  // model checking: the check mark of "Check The &Model"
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
// Sets count blocks aside for the next records of a kind (uncounted until handed out), which
// AllocRecord then hands out lowest address first: records made one by one come at rising
// addresses whatever order the kind's freed blocks wait in. The number set aside.
int ReserveRising(int counter, int count);
// Gives back the blocks of a kind still set aside.
void ReleaseReserve(int counter);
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
