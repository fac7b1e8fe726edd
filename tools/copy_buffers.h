// The copy buffers behind the move, rotate, scale and mirror tools: the selection copied into
// one record per copy (point copies, the outline edges the rubber draws, the copied nodes),
// each record's matrix set by the tools, then the copies placed into the model as new
// elements or the selection transformed in place with its unselected neighbours stretched.
#pragma once

#include <stdint.h>

#include "model/model.h"

// Point copy flags.
const uint8_t kPointCopyPrivate = 0x20;      // not shared through the source point
const uint8_t kPointCopyTransformed = 0x40;  // point holds the new point
const uint8_t kPointCopyFixed = 0x80;        // the point does not move

// A copy of a model point. While the record is built the source point names its shared copy
// (kVrtxMark and its bufferCopy field); the source's screen record is given back afterwards.
struct PointCopy {
  PointCopy* next;
  uint8_t flags;
  VRTX* point;    // the source point; once transformed, the new point
  Vec3 position;  // the source point's coordinates when copied
  Vec3 screen;    // the source point's screen record when copied; the tools project into it
};

// A copy of a control point of a free-form face (a vertex of its triangle list), for the
// control nets of the rubber; shared within one record, never between records.
struct ControlPointCopy {
  ControlPointCopy* next;
  void* source;    // the SurfaceVertex
  Vec3 position;   // its coordinates when copied
  Vec3 screen;     // its screen point when copied; the tools project into it
};

// One outline edge of the rubber between two point copies (or control point copies); a null
// second end is skipped.
struct EdgePair {
  EdgePair* next;
  void* first;
  void* second;
};

// One copied node: the copy (an element, or a polygon shell whose cells name point copies)
// and its source. A copy's future father sits in its link while it waits in the buffer.
struct CopiedNode {
  CopiedNode* next;
  Node* copy;    // null once placed
  Node* source;
};

struct CopyRecord {
  PointCopy* points;
  EdgePair* edges;
  ControlPointCopy* controlPoints;
  EdgePair* controlEdges;  // the control nets: every edge of a copied face's triangle list once
  CopiedNode* nodes;  // in model order, fathers before their children
  int32_t count;      // records of the array (read from the first); 0 for an in-place buffer
  Matrix4 matrix;     // the transformation of this copy
  Matrix4 second;     // identity; kept for the tools
  CopiedNode* lastNode;
};

// Undo action of placed copies, and of the in-place transformation.
const int kUndoActionCopy = 4557;
const int kUndoActionMove = 4410;

extern CopyRecord* CurCopyRecord;    // the record the operations work on
extern CopyRecord* FirstCopyRecord;  // the array
extern int CopyWholeSelection;       // 1 while an in-place buffer is built
extern int CopyMoveMode;             // set by the copy tool while it moves (objects' undo action)

// One record of the selected polygons and every unselected polygon sharing a point with them.
void NewCopyBuffer(int unused = 0);
// n records, each a full copy of every selected node; 0 when no record could be had.
int NewCopyBuffers(int n);
// Frees the buffer and every copy never placed; nothing without a buffer.
void FreeCopyBuffers(int unused = 0);
// Puts every record's copies into the model, transformed by the record's matrix, as one
// undo step.
void PlaceCopies(int unused = 0);
// Applies the in-place buffer's matrix to the selection and its stretched neighbours.
void TransformSelectionInPlace(int unused = 0);
// The point of a shell's cell: the new point of its point copy (made once per record) or, for
// a fixed copy, the source point; one holder more either way.
VRTX* CopyVrtxTransformed(EDGE* cell);
// Puts a transformed closed polygon on planes, split into planar pieces (chained after it
// through its link) when it is no longer planar; an open one on its plane or the HyperPlane.
void AttachCopyToPlanes(POLY* polygon);
// The number of records of the buffer (0 without one).
int CopyRecordCount();
