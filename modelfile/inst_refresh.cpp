// Instances refreshed from their library elements: the polygons of an opened element copied
// into an object (with holes, shared points, curve and surface data), moved by the object's
// placement matrix onto planes of the live model, its sub-objects built recursively, the
// object linked into the model when asked and its marked polygons merged; a new instance made
// from an element; the plane and vertex transforms; and the polygons of an object tree for
// the exchange writer.
#include "modelfile/modelfile.h"
#include "surfaces/surfaces.h"  // the surface attachment record

#include <inttypes.h>
#include <math.h>


int MergeAfterRefresh = 1;
int CopyInstParamsOn = 0;
int ElemMarkingOn = 0;
LINK* MergeList = nullptr;

static const uint32_t kTraceNest = 0x20000100;
static const uint32_t kTraceElem = 0x04000000;
static const uint32_t kObjctFitBest = 0x40000000u;  // copies are fitted keeping their plane
static const uint16_t kDrawMergeAfterPlacement = 0x0008;
static const uint16_t kDrawCurveCopy = 0x0020;
static const int kUndoActionMerge = 8;
static const uint8_t kStateRefreshing = 0x20;
static const int kMaxElemNesting = 32;

static const char* Text(const LINK* s) {
  const char* t = GetTextStr(s);
  return t ? t : "";
}

// ---- transforms -------------------------------------------------------------------------------

void TransformPlane(PlaneEq* out, const Matrix4* matrix, const PlaneEq* plane) {
  Vec3 normal = {plane->a, plane->b, plane->c};
  Vec3 carried;
  MatTransformDir(&carried, matrix, &normal);
  Vec3 point = {0, 0, 0};
  double ax = fabs(plane->a), ay = fabs(plane->b), az = fabs(plane->c);
  if (ax >= ay) {
    if (az >= ax)
      point.z = plane->c != 0 ? -plane->d / plane->c : 0;
    else
      point.x = plane->a != 0 ? -plane->d / plane->a : 0;
  } else {
    if (az >= ay)
      point.z = plane->c != 0 ? -plane->d / plane->c : 0;
    else
      point.y = -plane->d / plane->b;
  }
  Vec3 moved;
  MatTransformPoint(&moved, matrix, &point);
  out->a = carried.x;
  out->b = carried.y;
  out->c = carried.z;
  out->d = -VecDot(&moved, &carried);
}

void TransformPolyVertices(POLY* polygon, const Matrix4* matrix) {
  if (!polygon) return;
  polygon->viewStamp = 0;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    VRTX* v = e->point;
    if (!v || (v->flags & kVrtxMark)) continue;
    Vec3 moved;
    MatTransformPoint(&moved, matrix, &v->pos);
    v->pos = moved;
    v->flags |= kVrtxMark;
    v->viewStamp = 0;
  }
}

// ---- trace ------------------------------------------------------------------------------------

void TracePolyChain(POLY* polygon) {
  if (!(ModelTraceMask & kTraceElem)) return;
  for (Node* n = polygon; n; n = NextSibling(n)) {
    POLY* p = static_cast<POLY*>(n);
    TraceMasked(kTraceElem, "\npoly %0*" PRIxPTR " n %d a %02x g %02x k %02x pln %0*" PRIxPTR "\n",
                8, (uintptr_t)p, p->count, p->state, p->attr, p->drawFlags & 0xFF, 8,
                (uintptr_t)p->plane);
    TraceMasked(kTraceElem, "   ");
    int cell = 0;
    bool open = true;
    for (EDGE* e = p->edges; e; e = e->next, ++cell) {
      bool lineEnd = cell == 3 || (cell > 3 && (cell - 3) % 5 == 0);
      TraceMasked(kTraceElem, " \xba%2d. a:%2x v%" PRIxPTR "%s", cell, e->flags,
                  (uintptr_t)e->point, lineEnd ? "\n   " : "");
      open = !lineEnd;
    }
    if (open) TraceMasked(kTraceElem, "\n");
  }
}

// ---- collecting polygons --------------------------------------------------------------------

void CollectMergePolys(OBJCT* object) {
  FreeLinkList(&MergeList);
  if (!object) return;
  POLY* kept = nullptr;
  POLY* last = nullptr;
  Node* n = object->chain;
  while (n) {
    Node* next = NextSibling(n);
    POLY* p = static_cast<POLY*>(n);
    bool marked = (p->drawFlags & kDrawMergeAfterPlacement) != 0;
    if ((p->attr & kPolyCnstr) && (marked || (p->attr & kPolyHole))) {
      p->link = nullptr;
      p->kind = (uint16_t)(p->kind & ~kLastSibling);
    } else {
      if (p->attr & kPolyHole) p->attr = (uint8_t)(p->attr & ~kPolyHole);
      p->kind = (uint16_t)(p->kind & ~kLastSibling);
      if (last)
        last->link = p;
      else
        kept = p;
      last = p;
      if (!marked)
        for (Node* h = p->chain; h; h = NextSibling(h))
          if (static_cast<POLY*>(h)->drawFlags & kDrawMergeAfterPlacement)
            AppendLinkUnique(&MergeList, h);
    }
    if (marked) AppendLinkUnique(&MergeList, p);
    n = next;
  }
  object->chain = kept;
  if (last) {
    last->link = object;
    last->kind |= kLastSibling;
  }
}

// ---- refreshing an instance -----------------------------------------------------------------

// The elements whose copies are being made, innermost first: an element reached again through
// its own sub-objects is not copied a second time (that would never end).
struct RefreshFrame {
  const OpenedLibElem* element;
  const RefreshFrame* outer;
  int depth;
};
static const RefreshFrame* Refreshing = nullptr;

static bool IsRefreshing(const OpenedLibElem* element) {
  for (const RefreshFrame* f = Refreshing; f; f = f->outer)
    if (f->element == element) return true;
  return false;
}

// Whether the element has anything to copy: polygons or sub-objects, and points and planes
// unless a root polygon carries a tessellated surface.
static bool HasContent(const OpenedLibElem* element) {
  const OBJCT* root = element->root;
  if (!root || (!root->chain && !root->child)) return false;
  if (element->context.vrtxHead && element->context.planeHead) return true;
  for (Node* n = root->chain; n; n = NextSibling(n)) {
    const POLY* p = static_cast<const POLY*>(n);
    if (p->surface && p->surface->triangles) return true;
  }
  return false;
}

// What a refresh replaces: the copies and sub-objects of an earlier refresh.
static void DropInstanceContents(OBJCT* object) {
  Node* c = object->child;
  object->child = nullptr;
  while (c) {
    Node* next = NextSibling(c);
    if (NodeKind(c) == kKindObjct) {
      c->link = nullptr;
      c->kind = (uint16_t)(c->kind & ~kLastSibling);
      FreeObject(static_cast<OBJCT*>(c));
    }
    c = next;
  }
  if (object->chain) {
    POLY* chain = object->chain;
    object->chain = nullptr;
    DeletePoly(chain);
  }
}

// Moves a polygon from the plane it is listed on to another, as one member of it.
// The element plane carried by the placement, as a unit equation. A placement that flattens
// the normal (a matrix without inverse) carries the plane onto no plane: the copy goes on the
// HyperPlane.
static PLANE* CarriedPlane(const Matrix4* m, const PlaneEq* eq) {
  PlaneEq out;
  TransformPlane(&out, m, eq);
  double length = sqrt(out.a * out.a + out.b * out.b + out.c * out.c);
  if (!(length >= kGeomTol)) return HyperPlane;
  // a scaling placement lengthens the normal: the plane hash compares unit equations
  out.a /= length;
  out.b /= length;
  out.c /= length;
  out.d /= length;
  return FindPlane(&out, nullptr);
}

// A copy on the HyperPlane has it as its own plane, and so have its holes.
static void MarkOwnHyperPlane(POLY* c) {
  c->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  for (Node* h = c->chain; h; h = NextSibling(h))
    if (static_cast<POLY*>(h)->plane == HyperPlane) h->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
}

static void MovePolyToPlane(POLY* p, PLANE* to) {
  PLANE* from = p->plane;
  if (from == to) return;
  if (from) {
    if (LINK** at = FindMemberSlot(from, p)) FreeLink(UnlinkMemberAt(from, at));
    if (from->refs > 0) --from->refs;
    p->plane = nullptr;
  }
  if (!to) return;
  if (!FindMemberSlot(to, p)) LinkMemberAt(to, &to->members, p);
  p->plane = RefPlaneChecked(to);
}

static void MoveHoles(POLY* c, PLANE* to) {
  for (Node* h = c->chain; h; h = NextSibling(h)) MovePolyToPlane(static_cast<POLY*>(h), to);
}

static void CopyCurveAndSurface(POLY* source, POLY* copy) {
  if (!copy->curve && source->curve) copy->curve = HookCopyCurve(source->curve, nullptr);
  if (!copy->surface && source->surface) HookCopySurfaceData(source, copy, nullptr);
}

// One copy of an element polygon, moved by the matrix and put on its plane; known holds the
// model plane found for the element plane, or null while none is known.
static POLY* CopyElemPoly(POLY* p, PLANE* e, PLANE** known, OBJCT* object) {
  const Matrix4* m = &object->matrix;
  p->state |= kStateMark;
  POLY* c = CopyPoly(p, kCopyOne | kCopyHoles | kCopySharePoints);
  if (!c) return nullptr;
  c->state |= kStateMark;
  HookBusyTick(0);
  TransformPolyVertices(c, m);
  for (Node* h = c->chain; h; h = NextSibling(h)) TransformPolyVertices(static_cast<POLY*>(h), m);
  // the curve records lie with the points: they move with them
  HookTransformCurve(c->curve, m);
  for (Node* h = c->chain; h; h = NextSibling(h))
    HookTransformCurve(static_cast<POLY*>(h)->curve, m);
  if (p->drawFlags & kDrawCurveCopy) {
    CopyCurveAndSurface(p, c);
    Node* sh = p->chain;
    for (Node* ch = c->chain; ch && sh; ch = NextSibling(ch), sh = NextSibling(sh))
      CopyCurveAndSurface(static_cast<POLY*>(sh), static_cast<POLY*>(ch));
  }
  if (*known) {
    MovePolyToPlane(c, *known);
    MoveHoles(c, *known);
    if (*known == HyperPlane) MarkOwnHyperPlane(c);
  } else {
    if (c->plane) RemoveFromPlane(c, c->plane);
    PLANE* n = nullptr;
    if (c->count == 2) {
      if (fabs(e->eq.a) < 1e-5 && fabs(e->eq.b) < 1e-5 && fabs(e->eq.c) < 1e-5 &&
          fabs(e->eq.d) < 1e-5) {
        n = HyperPlane;
      } else {
        n = CarriedPlane(m, &e->eq);
      }
      if (n) AddToPlane(c, n);
      *known = n;
    } else if (FitPolyPlane(c, (object->flags & kObjctFitBest) ? kFitClean | kFitKeepPlane
                                                               : kFitClean) >= 0 &&
               c->plane) {
      n = c->plane;
      *known = n;
    } else {
      n = CarriedPlane(m, &e->eq);
      if (c->plane && c->plane != n) RemoveFromPlane(c, c->plane);
      if (n && c->plane != n) AddToPlane(c, n);
    }
    if (n) MoveHoles(c, n);
    if (n && n == HyperPlane) MarkOwnHyperPlane(c);
  }
  HookCopySurfaceData(p, c, m);
  return c;
}

// The copies of every element polygon, constructor copies after the others.
static POLY* CopyElemPolys(const OpenedLibElem* element, OBJCT* object) {
  const OBJCT* root = element->root;
  for (Node* n = root->chain; n; n = NextSibling(n)) {
    n->state &= (uint8_t)~kStateMark;
    for (Node* h = static_cast<POLY*>(n)->chain; h; h = NextSibling(h))
      h->state &= (uint8_t)~kStateMark;
  }
  for (VRTX* v = element->context.vrtxHead; v; v = v->next) v->flags &= (uint8_t)~kVrtxMark;

  POLY* constructors = nullptr;
  POLY* others = nullptr;
  POLY* lastOther = nullptr;
  for (PLANE* e = element->context.planeHead; e; e = e->next) {
    PLANE* known = nullptr;
    for (LINK* cell = e->members; cell;) {
      LINK* next = cell->next;
      Node* m = static_cast<Node*>(cell->item);
      cell = next;
      if (!m || NodeKind(m) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(m);
      if (p->plane != e || (p->attr & kPolyHole) || (p->state & kStateMark)) continue;
      POLY* c = CopyElemPoly(p, e, &known, object);
      if (!c) continue;
      if (c->attr & kPolyCnstr) {
        c->link = constructors;
        constructors = c;
        if (!(c->drawFlags & kDrawMergeAfterPlacement) && (c->attr & kPolyOnHyperPlane))
          AddToHyperPlane(c);
      } else {
        if (!others) lastOther = c;
        c->link = others;
        others = c;
      }
    }
  }
  // each point copy held one reference in the projected field of its source
  for (VRTX* v = element->context.vrtxHead; v; v = v->next)
    if (v->flags & kVrtxMark) ReleaseVrtx(v->copy);
  POLY* chain = others ? others : constructors;
  if (others) lastOther->link = constructors;
  // the marks of the moved points are not left behind in the model
  for (Node* n = chain; n; n = n->link) {
    POLY* c = static_cast<POLY*>(n);
    for (EDGE* e = c->edges; e; e = e->next) e->point->flags &= (uint8_t)~kVrtxMark;
    for (Node* h = c->chain; h; h = NextSibling(h))
      for (EDGE* e = static_cast<POLY*>(h)->edges; e; e = e->next)
        e->point->flags &= (uint8_t)~kVrtxMark;
  }
  return chain;
}

static void BuildSubObjects(const OpenedLibElem* element, OBJCT* object) {
  int copyParams = CopyInstParamsOn;
  CopyInstParamsOn = 0;
  for (Node* s = element->root->child; s; s = NextSibling(s)) {
    if (NodeKind(s) != kKindObjct) continue;
    OBJCT* source = static_cast<OBJCT*>(s);
    OBJCT* t = NewObject();
    if (!t) break;
    t->flags = source->flags;
    if (source->libName) PutText(GetTextStr(source->libName), &t->libName);
    if (source->elemName) PutText(GetTextStr(source->elemName), &t->elemName);
    MatMultiply(&t->matrix, &source->matrix, &object->matrix);
    t->params = HookCopyInstParams(source, 1);
    if (ElemMarkingOn) HookMarkLibElemLoading();
    UpdateObject(HookOpenLibraryElem(t), t, 0);
    LinkChild(object, t);
  }
  CopyInstParamsOn = copyParams;
}

static void LinkIntoModel(OBJCT* object) {
  if (GetFather(object)) return;
  for (Node* n = HookPlacementTargetPoly(); n; n = GetFather(n)) {
    int kind = NodeKind(n);
    if (kind == kKindSlab || kind == kKindFloor || kind == kKindBuild) {
      LinkChild(n, object);
      PushUndoElem(object);
      return;
    }
    if (IsHead(n)) break;
  }
  RegisterNewElem(object);
}

static void MergeMarkedPolys(OBJCT* object) {
  object->state |= kStateRefreshing;
  CollectMergePolys(object);
  HookBusyTick(0);
  while (MergeList) {
    LINK* cell = MergeList;
    MergeList = cell->next;
    POLY* p = static_cast<POLY*>(cell->item);
    FreeLink(cell);
    HookUpdatePolyView(p);
    SetUndoAction(kUndoActionMerge);
    MergeWithOverlapping(p, nullptr);
    p->drawFlags = (uint16_t)(p->drawFlags & ~kDrawMergeAfterPlacement);
    if (!p->link && p->plane) RemoveFromPlane(p, p->plane);
    // a marked constructor copy has done its cutting and belongs to no chain any more: it
    // goes, rather than staying in the depth list with no owner to free it
    if (!p->link) DeletePoly(p);
  }
  object->state = (uint8_t)(object->state & ~kStateRefreshing);
}

int UpdateObject(OpenedLibElem* element, OBJCT* object, int link) {
  if (!object) return 0;
  if (!element) {
    ReleaseText(object->libName);
    ReleaseText(object->elemName);
    object->libName = object->elemName = nullptr;
    return 0;
  }
  HookSyncInstParamsHead(element, object);
  if (!HasContent(element)) return 0;
  int depth = Refreshing ? Refreshing->depth + 1 : 0;
  if (IsRefreshing(element) || depth > kMaxElemNesting) {
    TraceToWindow("Recursive library object has been found: %s of %s",
                  Text(object->elemName), Text(object->libName));
    return 0;
  }
  RefreshFrame frame = {element, Refreshing, depth};
  Refreshing = &frame;
  const char* elem = Text(element->root->elemName);
  const char* lib = Text(element->root->libName);
  int level = TraceIndented(kTraceNest, 0, "UpdateObject(%s of %s)\n", elem, lib);
  HookBeginBusy();
  TraceMasked(kTraceElem, "\nUpdateObject:%s/%s", lib, elem);

  DropInstanceContents(object);
  POLY* chain = CopyElemPolys(element, object);
  for (Node* n = chain; n; n = n->link) HookDepthAppend(static_cast<POLY*>(n));
  if (chain) AdoptPolys(object, chain);
  BuildSubObjects(element, object);
  if (link == 1) LinkIntoModel(object);
  if (MergeAfterRefresh) MergeMarkedPolys(object);
  if (CopyInstParamsOn) {
    HookFreeInstParams(object);
    object->params = HookCopyInstParams(element->root, 0);
  }
  HookApplyInstParams(object);
  TracePolyChain(object->chain);
  TraceTextHead("UpdateObject");
  HookEndBusy();
  if (level >= 0) TraceIndented(kTraceNest, level, "UpdateObject(%s,%s)\n", elem, lib);
  Refreshing = frame.outer;
  return 1;
}

// ---- new instances ----------------------------------------------------------------------------

static OBJCT* NewInstanceOf(const OpenedLibElem* element) {
  OBJCT* object = NewObject();
  if (!object) return nullptr;
  const OBJCT* root = element->root;
  object->flags = root->flags;
  if (root->libName) PutText(GetTextStr(root->libName), &object->libName);
  if (root->elemName) PutText(GetTextStr(root->elemName), &object->elemName);
  object->matrix = root->matrix;
  return object;
}

// A new instance of the element filled by UpdateObject with link (which also marks the
// element's own records while it runs), coloured by the element's colour runs, and hidden by
// its layer; null when it could not be made. name heads the trace lines.
static OBJCT* NewFilledInstance(OpenedLibElem* element, int link, const char* name) {
  int level = TraceIndented(0, 0, "%s\n", name);
  OBJCT* object = element && element->root ? NewInstanceOf(element) : nullptr;
  if (object) {
    // the element's recoloured polygons as colour runs, which the instance's copy of the
    // root's block carries
    HookSaveInstColorChanges(element->root);
    CopyInstParamsOn = 1;
    if (link) ElemMarkingOn = 1;
    if (!UpdateObject(element, object, link)) {
      FreeObject(object);
      object = nullptr;
    }
    ApplyLayerHiding(object);
    CopyInstParamsOn = 0;
    if (link) ElemMarkingOn = 0;
  }
  if (level >= 0)
    TraceIndented(0, level, "%s -> %08x\n", name, (unsigned)(uintptr_t)object);
  return object;
}

OBJCT* CopyInstanceObject(OpenedLibElem* element) {
  ResetTraceIndent();
  return NewFilledInstance(element, 1, "CopyInstanceObject");
}

OBJCT* CopyInstance(OpenedLibElem* element) {
  return NewFilledInstance(element, 0, "CopyInstance");
}
