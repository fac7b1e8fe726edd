// Shared by the files of the model check and repair (model_repair.cpp, tree_repair.cpp,
// hole_repair.cpp): the count of findings, the record being examined, the trace lines, the
// guarded reads of records, the validity of point and plane references and the mark of the
// nodes and polygons that the repair has met.
#pragma once

#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>

#include "model/model.h"

// Addresses in the trace lines.
#define ADDR "%08" PRIxPTR
#define A(p) ((uintptr_t)(p))

extern int32_t RepairErrors;  // the counted findings
extern void* CurElement;      // the record being examined

// One line to the trace window.
void RepairLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reads n bytes of a record, so that a wild record faults there, inside the guarded step, and
// not half way through a repair. Pending stores reach memory first.
void TouchRecord(const void* p, size_t n);
// Whether a reference names a point of VrtxHead or a plane of PlaneHead (through the sorted
// tables while the repair runs).
bool RepairPointValid(VRTX* point);
bool RepairPlaneValid(PLANE* plane);

// A node or polygon met by the repair carries this mark in the high byte of its kind word while
// the repair runs, so that a chain that loops or runs into another one ends where it meets a
// node again instead of being walked again.
const uint16_t kRepairSeen = 0x0200;
inline bool SeenByRepair(const Node* n) { return (n->kind & kRepairSeen) != 0; }
inline void MarkSeenByRepair(Node* n) { n->kind = (uint16_t)(n->kind | kRepairSeen); }
// Clear the mark over a repaired chain of nodes, or of polygons, and all below it.
void ClearSeenMarks(Node* chain);
void ClearSeenPolys(POLY* chain);

// The table of plane memberships that the tree repair consults instead of walking member
// lists: made once the member lists have been repaired, kept up to date by the tree repair's
// own changes, freed before anything else changes the lists.
void MakeMemberTable();
void FreeMemberTable();

// The polygons with holes of every plane but the HyperPlane, rebuilt where their holes do not
// fit (tree_repair's companion, hole_repair.cpp).
void RepairAllHoles();
