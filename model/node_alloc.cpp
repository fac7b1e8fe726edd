// The record allocators: each takes a counted record and gives it its initial values. Nodes
// take their layer byte from the shell's current layer; buildings, floors, slabs, walls,
// roofs and polygons take their sizes and colours from the current building defaults.
#include "model/model.h"
#include "model/model_hooks.h"

#include <string.h>

static const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
static const ORIGO kTemplateOrigo = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

// A zeroed record counted under counter, or null.
static void* NewZeroed(int counter, size_t size) {
  void* r = AllocRecord(counter);
  if (r) memset(r, 0, size);
  return r;
}

// A zeroed node of a kind; layer says whether it takes the current layer.
template <class T>
static T* NewNode(int counter, int kind, bool layer) {
  T* n = (T*)NewZeroed(counter, sizeof(T));
  if (!n) return nullptr;
  n->kind = (uint16_t)kind;
  if (layer) n->attr = HookCurrentLayer();
  return n;
}

VRTX* NewVrtx() {
  VRTX* p = NewVrtxLoose();
  if (p) LinkVrtx(p);
  return p;
}

VRTX* NewVrtxLoose() {
  VRTX* p = (VRTX*)NewZeroed(kCountVrtx, sizeof(VRTX));
  if (p) p->modelRefs = 1;
  return p;
}

EDGE* NewEdge() { return (EDGE*)NewZeroed(kCountEdge, sizeof(EDGE)); }

POLY* NewPoly() {
  POLY* p = (POLY*)NewZeroed(kCountPoly, sizeof(POLY));
  if (!p) return nullptr;
  p->kind = kKindPoly;
  p->shade = -1;
  p->wire = BuildDefaults.wire;
  return p;
}

CNSTR* NewCnstr() { return NewNode<CNSTR>(kCountCnstr, kKindCnstr, true); }

CVRTX* NewCvrtx() { return NewNode<CVRTX>(kCountCvrtx, kKindCvrtx, true); }

PLANE* NewPlaneRecord() {
  PLANE* p = (PLANE*)NewZeroed(kCountPlane, sizeof(PLANE));
  if (!p) return nullptr;
  p->eq.c = 1;
  p->uAxis.x = 1;
  p->normal.z = 1;
  return p;
}

LINK* NewLink() { return (LINK*)NewZeroed(kCountLink, sizeof(LINK)); }

PARCL* NewParcel() {
  PARCL* p = NewNode<PARCL>(kCountParcl, kKindParcl, true);
  if (p) p->origin = &CurOrigo;
  return p;
}

BUILD* NewBuild() {
  BUILD* b = NewNode<BUILD>(kCountBuild, kKindBuild, false);
  if (!b) return nullptr;
  const BuildDefaultsRecord& d = BuildDefaults;
  b->floorHeight = d.floorHeight;
  b->wallThickness = d.wallThickness;
  b->slabThickness = d.slabThickness;
  b->roofThickness = d.roofThickness;
  b->roofPitch = d.roofPitch;
  b->wallShade = d.wallShade;
  b->slabShade = d.slabShade;
  b->roofShade = d.roofShade;
  b->objectShade = d.objectShade;
  b->origin = &CurOrigo;
  b->values[0] = d.buildValues[0];
  b->values[1] = d.buildValues[1];
  return b;
}

// Base level and floor number are the floor builder's.
FLOOR* NewFloor() {
  FLOOR* f = NewNode<FLOOR>(kCountFloor, kKindFloor, false);
  if (!f) return nullptr;
  f->height = BuildDefaults.floorHeight;
  f->flag = BuildDefaults.floorFlag;
  return f;
}

SLAB* NewSlab() {
  SLAB* s = NewNode<SLAB>(kCountSlab, kKindSlab, true);
  if (s) s->thickness = BuildDefaults.slabThickness;
  return s;
}

WALL* NewWall() {
  WALL* w = NewNode<WALL>(kCountWall, kKindWall, true);
  if (w) w->thickness = BuildDefaults.wallThickness;
  return w;
}

ROOF* NewRoof() {
  ROOF* r = NewNode<ROOF>(kCountRoof, kKindRoof, true);
  if (r) r->thickness = BuildDefaults.roofThickness;
  return r;
}

OBJCT* NewObject() {
  OBJCT* o = NewNode<OBJCT>(kCountObjct, kKindObjct, true);
  if (!o) return nullptr;
  o->matrix = kIdentity;
  AddLinkUnique(&ObjectList, o);
  return o;
}

ORIGO* NewOrigo() {
  ORIGO* o = (ORIGO*)AllocRecord(kCountOrigo);
  if (o) *o = kTemplateOrigo;
  return o;
}

Node* NewElemOfKind(int kind) {
  switch (kind) {
    case kKindSlab: return NewSlab();
    case kKindWall: return NewWall();
    case kKindRoof: return NewRoof();
    case kKindObjct: return NewObject();
    default: return nullptr;
  }
}

TRRN* NewTerrain() { return NewNode<TRRN>(kCountTrrn, kKindTrrn, true); }
