// The geometry of placing library elements, shared by the placement and modification tools: the
// frame-to-frame matrices, the placement matrix composed from the element frame, the frame the
// user builds, the mirror and the scale, the element's box, the wire-frame preview of the
// element and its copies, placing along a path and the host-polygon rule of symbols.
#pragma once

#include <stdint.h>

#include "model/model.h"

// The matrix that carries frame a onto frame b (points, x and z axes).
void MakeSegmentMatrix(Matrix4* out, const ORIGO* a, const ORIGO* b);

// One vertex of the preview: its point in element coordinates and its projection (screen x, y,
// depth); forward names its duplicate while a copy is made.
struct GhostVertex {
  GhostVertex* next;
  GhostVertex* forward;
  Vec3 point;
  float projected[3];
};
struct GhostEdge {
  GhostEdge* next;
  GhostVertex* first;
  GhostVertex* second;
};
// One copy of the preview; the list's first record is the element itself, whose matrices are
// the placement state's.
struct PlacementGhost {
  PlacementGhost* next;
  GhostEdge* edges;
  GhostVertex* vertices;
  Matrix4 matrix;
  Matrix4 screen;
  double twistAngle;  // radians
  Vec3 twistAxis;
  Vec3 offset;
};

// The placement state: one for the program, as one placing or modifying tool runs at a time.
struct PlacementStateRecord {
  ORIGO elemFrame;     // the element's origin frame
  int symbol;          // the element is a symbol (root flag bit 31)
  Vec3 boxMin, boxMax; // the element's box in its frame
  ORIGO frame;         // PlacementFrame: the frame the element frame is carried onto
  ORIGO tiltFrame;
  Vec3 basePoint;
  Vec3 direction;
  Vec3 scale;
  int mirror;          // 1 x, 2 y, 4 z
  Matrix4 toElem, fromElem, scaleMatrix, rotation;
  Vec3 elemPivot, placePivot;
  Matrix4 matrix;      // the placement matrix
  int pathMode;        // copies follow path samples
  int turnWithPath;    // copies turn with the path's tangent
  int sampleCount;
  Vec3* samples;       // sampleCount positions, then sampleCount unit tangents
  PlacementGhost* ghost;
  // the drag axis, reference length and handle point of a scale step
  Vec3 dragAxis;
  double refLength;
  Vec3 handle;
};
extern PlacementStateRecord Placement;

// The identity frame: origin, x axis (1, 0, 0), z axis (0, 0, 1).
ORIGO IdentityFrame();
// The mirror matrix of Placement.mirror about the centre of the element box.
void MakeMirrorMatrix(Matrix4* out);
// toElem and fromElem from the element frame and the mirror.
void BuildElementMatrices();
// The frame rotation carrying e's axes onto p's, the pivots, the placement matrix and, in path
// mode, every copy's matrix.
void SetPlacementFrame(const ORIGO* e, const ORIGO* p);
// The placement matrix composed again after the scale matrix changed (and the path copies).
void RefreshPlacementMatrix();
// The PlacementFrame from the base point, the plane (its u axis and normal, the normal negated
// when flipped), rotz and roty in degrees; the scale matrix from Placement.scale.
void PlacementFrameFromAngles(const PLANE* plane, int flipped, double rotz, double roty);
// The element box and the symbol flag of the element (zero box without one or without vertices).
void ComputeElementBox(OpenedLibElem* element);
// The preview of the element; null without element or memory. tolerance: the option value
// ObjectRubberTolerance (percent of the largest extent within which vertices merge once the
// element has 50 points or more).
PlacementGhost* BuildGhost(OpenedLibElem* element, double tolerance);
// n copies of the first ghost appended; 1, or 0 with nothing appended.
int AddGhostCopies(int n);
// Every copy after the first keep copies dropped.
void DropGhostCopies(int keep);
int GhostCount();
PlacementGhost* GhostAt(int index);
void FreeGhost();
// The drag axis, reference length and handle point of scale axis i; 1 when the reference length
// exceeds 1e-8.
int SetScaleAxis(int i);
// Path placement: the curve positions and tangents of count copies along a curve of the given
// number of segments, sampled by the point and derivative functions.
typedef void (*CurveSampleProc)(Vec3* out, const void* curve, double t);
int SamplePath(const void* curve, int segments, int closed, int count, CurveSampleProc point,
               CurveSampleProc derivative);
void PlacePathCopies();
// 1 when the copy of the ghost may be created: always for non-symbols; for symbols, when its
// footprint in the plane lies in a polygon of the plane, which becomes *host.
int FindHostPolygon(const PLANE* plane, int flipped, const PlacementGhost* copy, POLY** host);

// The library link of an element's root while its instances are made. Without the panel's keep
// switch the names are taken off the root (and put back afterwards), so the instances carry no
// link; with it the chosen entry is first copied into the private library.
struct TakenElementLink {
  LINK* libName;
  LINK* elemName;
};
TakenElementLink TakeElementLink(OBJCT* root);
// The entry of the current library copied into the private library (1 when added or there).
struct LibEntry;
int CopyEntryToPrivate(const LibEntry* entry);
void PutElementLinkBack(OBJCT* root, const TakenElementLink& taken);
