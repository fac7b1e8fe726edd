// The element tree of the model store: the threaded tree under ModelHead and CnstrHead, vertex
// lists, copying, deleting and detaching polygons, name strings, the model iterator and the
// recursive and list walks.
#pragma once

#include "model/nodes.h"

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
// The first part of CopyPolyAttrs: the source's state, flags, colours, depth, surface
// attachment and texture mapping given to every polygon of the chain; nothing is replaced.
void CopyPolyLooks(POLY* source, POLY* chain);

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
