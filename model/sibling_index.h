// The sibling index of work that takes many nodes out of their chains or puts them back in one
// go (deleting a selection, and its undo and redo): fathers and the siblings before, found
// with one walk per chain instead of one per node. Internal to the model store.
#pragma once

#include "model/nodes.h"

#include "core/ptr_table.h"

#include <stddef.h>

#include <vector>

// Records to nodes (core/ptr_table.h): a batch over many nodes makes no allocation per entry.
typedef PtrTable<Node*> NodeTable;

// What the walks found. A remembered sibling before is checked against the links before it is
// used, and a chain changed by other means is walked again; the work keeps the index told of
// every node it takes out or puts back (NoteLeaving, NoteLinked).
struct SiblingIndex {
  NodeTable fathers;
  NodeTable befores;  // null: first of its chain
  NodeTable chains;   // chain fields walked (the values unused)
};

// The chain of the father that holds the node: the polygon chain for a POLY (null under a
// head), the child chain for every other node.
Node** SiblingChainField(Node* father, const Node* node);
// The father, as GetFather finds it: remembered, or found by a walk to the end of the node's
// chain that remembers the father of every node it passes.
Node* IndexedFather(SiblingIndex* x, Node* node);
// The sibling before the node in the father's chain (null when first); *held says whether the
// chain holds the node at all (false: null).
Node* IndexedBefore(SiblingIndex* x, Node* father, Node* node, bool* held);
// The node, still in the father's chain, is about to leave it.
void NoteLeaving(SiblingIndex* x, Node* father, Node* node);
// A single node was linked into the father's chain right after before (null: in front).
void NoteLinked(SiblingIndex* x, Node* father, Node* node, Node* before);

// DetachPoly through the index: the owner and the sibling before found without a walk per
// polygon, and an owner left empty freed (told to the index first).
void DetachPolyIndexed(SiblingIndex* x, POLY* polygon);

// Detaches a polygon whose owner and sibling before are known and checked: as DetachPoly, but
// an owner it leaves empty is not freed; true when that owner should go (poly_delete.cpp).
bool DetachPolyAfter(POLY* polygon, Node* owner, Node* before);

// The places of single detaches: one DetachPoly at a time from a long chain would walk to the
// chain's end for the owner and from its front for the sibling before, so deleting a chain
// polygon by polygon grows with the square. The owner whose chain lost a polygon twice in a
// row has its chain walked once, and the sibling before each of its polygons is kept. A kept
// place is used only when it still holds: the sibling before still links to the polygon
// (a node out of every chain has a null link, or links only within a loose chain of its own),
// or the owner's chain still starts with it; else the walks run as before. What is kept goes
// when the owner or one of its polygons is freed (FreeCounted tells ForgetDetachPlacesOf).
extern bool DetachPlacesHeld;
// The owner and the sibling before of the polygon, when kept and still holding.
bool RecallDetachPlace(const POLY* polygon, Node** owner, Node** before);
// The polygon left the owner's chain after before; next followed it. recalled: the place came
// from RecallDetachPlace.
void NoteDetached(const POLY* polygon, Node* owner, Node* before, Node* next, bool recalled);
// The record is about to be freed.
void ForgetDetachPlacesOf(const void* record);
// Whether a record counter counts tree nodes that a kept place may name.
bool CountsChainNodes(int counter);

// The places of single unlinks from a child chain, kept as for detaches: UnlinkChild from the
// front of a long chain would walk it in GetFather for the father, from its back in
// UnlinkChild for the sibling before. The father whose chain lost a child twice in a row has
// its chain walked once (a chain shorter than kKeepChildrenFrom is not kept), and the father
// and the sibling before of each child are kept. A kept place is used only when it still
// holds: the sibling before still links to the child (or the father's chain still starts with
// it) and the chain still ends at the same last node, linked to the father; else the walks run
// as before. What is kept goes when the father or one of its children is freed (FreeCounted
// tells ForgetChildPlacesOf), with a non-kept unlink from the father, and with a new model.
const int kKeepChildrenFrom = 16;
extern bool ChildPlacesHeld;
// The father and the sibling before of the node, when kept and still holding.
bool RecallChildPlace(const Node* child, Node** father, Node** before);
// The child left the father's child chain after before; next followed it. recalled: the place
// came from RecallChildPlace.
void NoteChildUnlinked(Node* father, const Node* child, Node* before, Node* next, bool recalled);
void ForgetChildPlacesOf(const void* record);
// The places of single detaches and of single unlinks dropped.
void ForgetChainPlaces();
// Whether a record counter counts nodes that a kept child place may name.
bool CountsTreeNodes(int counter);
