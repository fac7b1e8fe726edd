// The copy buffers of the transformation tools: building the records from the selection (points
// shared within one copy, never between copies; the source points left as they were), placing
// the copies as new elements, transforming the selection in place with its neighbours
// stretched, splitting polygons that are no longer planar, and freeing what was never placed.
// Owns the buffer array and the current record.
#include "tools/tools.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "objects/objects.h"
#include "surfaces/surface_attachment_service.h"

#include <math.h>

#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

CopyRecord* CurCopyRecord = nullptr;
CopyRecord* FirstCopyRecord = nullptr;
int CopyWholeSelection = 0;
int CopyMoveMode = 0;

static const double kCopyPlaneTol = 1e-5;
static const uint16_t kDrawSplitPiece = 0x0100;  // bit 0 of the display word's second byte

// Source node -> its copy in the record being built (fathers of later nodes).
static std::unordered_map<Node*, Node*>* CopyOfSource = nullptr;
// The points whose screen record holds their shared copy while a record is built.
static std::vector<VRTX*>* MarkedPoints = nullptr;
// Surface vertex -> its control point copy in the record being built: shared within one copy,
// never between copies.
typedef std::unordered_map<const SurfaceVertex*, ControlPointCopy*> ControlCopyMap;
static ControlCopyMap* ControlCopyOf = nullptr;

int CopyRecordCount() {
  if (!FirstCopyRecord) return 0;
  return FirstCopyRecord->count > 0 ? FirstCopyRecord->count : 1;
}

static void SetIdentity(Matrix4* m) {
  *m = Matrix4{};
  for (int i = 0; i < 4; ++i) m->m[i][i] = 1.0;
}

static void StartRecord(CopyRecord* r, int count) {
  *r = CopyRecord{};
  r->count = count;
  SetIdentity(&r->matrix);
  SetIdentity(&r->second);
}

// ---- building ------------------------------------------------------------------------------------

static PointCopy* NewPointCopy(VRTX* source, uint8_t flags) {
  PointCopy* c = static_cast<PointCopy*>(AllocMem(sizeof(PointCopy)));
  if (!c) return nullptr;
  c->flags = flags;
  c->point = source;
  c->position = source->pos;
  c->screen = source->proj;
  c->next = CurCopyRecord->points;
  CurCopyRecord->points = c;
  return c;
}

// The point's shared copy in this record, made at first use.
static PointCopy* SharedCopy(VRTX* point) {
  if (point->flags & kVrtxMark) return point->bufferCopy;
  PointCopy* c = NewPointCopy(point, 0);
  if (!c) return nullptr;
  point->flags |= kVrtxMark;
  point->bufferCopy = c;
  MarkedPoints->push_back(point);
  return c;
}

static void PushEdgePair(EdgePair** list, void* first, void* second) {
  EdgePair* e = static_cast<EdgePair*>(AllocMem(sizeof(EdgePair)));
  if (!e) return;
  e->first = first;
  e->second = second;
  e->next = *list;
  *list = e;
}

static void PushCopiedNode(Node* copy, Node* source) {
  CopiedNode* c = static_cast<CopiedNode*>(AllocMem(sizeof(CopiedNode)));
  if (!c) return;
  c->copy = copy;
  c->source = source;
  c->next = nullptr;
  if (CurCopyRecord->lastNode)
    CurCopyRecord->lastNode->next = c;
  else
    CurCopyRecord->nodes = c;
  CurCopyRecord->lastNode = c;
  if (CopyOfSource) (*CopyOfSource)[source] = copy;
}

static Node* CopyOf(Node* source) {
  if (!CopyOfSource || !source) return nullptr;
  auto it = CopyOfSource->find(source);
  return it == CopyOfSource->end() ? nullptr : it->second;
}

// The father the copy will hang under: the source's father, or that father's copy.
static Node* FutureFather(Node* source) {
  Node* father = GetFather(source);
  Node* copy = CopyOf(father);
  return copy ? copy : father;
}

// A shell with the source's attributes; cells are added by the caller.
static POLY* NewShell(POLY* source) {
  POLY* shell = NewPoly();
  if (!shell) return nullptr;
  shell->state = source->state & (uint8_t)(kStateCopyMask | kStateSelected | kStateWeld);
  shell->attr = source->attr &
                (uint8_t)~(kPolyFlipped | kPolyOnHyperPlane | kPolyOwnHyperPlane);
  shell->drawFlags = source->drawFlags & (uint16_t)~kDrawSplitPiece;
  shell->shade = source->shade;
  shell->wire = source->wire;
  shell->depth = source->depth;
  shell->viewStamp = 0;
  return shell;
}

// Adds a cell naming the point copy, with the source cell's flags and packed normal.
static void AddShellCell(EdgeCursor* cells, const EDGE* source, PointCopy* copy) {
  EDGE* cell = AppendEdge(cells);
  if (!cell) return;
  cell->flags = source->flags;
  cell->word = source->word;
  cell->pointCopy = copy;
}

// Edge pairs of a shell's outline; the last cell of an open polygon pairs with nothing.
static void AddShellEdges(POLY* shell, bool bothEndsOnly) {
  for (EDGE* e = shell->edges; e; e = e->next) {
    PointCopy* second = nullptr;
    if (e->next)
      second = e->next->pointCopy;
    else if (shell->attr & kPolyClosed)
      second = shell->edges->pointCopy;
    if (bothEndsOnly && !second) continue;
    PushEdgePair(&CurCopyRecord->edges, e->pointCopy, second);
  }
}

// The control point's copy in this record, made at first use with its position and screen
// point; null when the copy could not be had.
static ControlPointCopy* ControlCopy(const SurfaceVertex* vertex) {
  if (ControlCopyOf) {
    auto it = ControlCopyOf->find(vertex);
    if (it != ControlCopyOf->end()) return it->second;
  }
  ControlPointCopy* c = static_cast<ControlPointCopy*>(AllocMem(sizeof(ControlPointCopy)));
  if (!c) return nullptr;
  c->source = const_cast<SurfaceVertex*>(vertex);
  c->position = vertex->pos;
  ProjectPoint(&c->screen, &vertex->pos);
  c->next = CurCopyRecord->controlPoints;
  CurCopyRecord->controlPoints = c;
  if (ControlCopyOf) (*ControlCopyOf)[vertex] = c;
  return c;
}

// One edge of the control net between the copies of two control points.
static void AddControlEdge(const SurfaceVertex* a, const SurfaceVertex* b) {
  ControlPointCopy* ca = ControlCopy(a);
  ControlPointCopy* cb = ControlCopy(b);
  if (!ca || !cb) return;
  PushEdgePair(&CurCopyRecord->controlEdges, ca, cb);
}

// The control net of a free-form face: the edges of its triangle list, each edge once (a line
// drawn twice in exclusive-or would vanish from the rubber).
static void AddControlNet(const POLY* source) {
  if (!source->surface || !source->surface->triangles) return;
  std::set<std::pair<const SurfaceVertex*, const SurfaceVertex*>> done;
  for (const SurfaceTriangle* t = source->surface->triangles; t; t = t->next)
    for (int k = 0; k < 3; ++k) {
      const SurfaceVertex* a = t->corner[k];
      const SurfaceVertex* b = t->corner[(k + 1) % 3];
      if (!a || !b || a == b) continue;
      auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
      if (!done.insert(key).second) continue;
      AddControlEdge(a, b);
    }
}

static void RegisterShell(POLY* shell, POLY* source) {
  shell->link = FutureFather(source);
  PushCopiedNode(shell, source);
}

static int CopyPolyToBuffer(Node* node) {
  if (NodeKind(node) != kKindPoly || !(node->state & kStateSelected)) return 0;
  POLY* source = static_cast<POLY*>(node);
  const bool partly = (source->state & kStateVrtxSelected) != 0;
  if (!CopyWholeSelection && partly) return 0;
  POLY* shell = NewShell(source);
  if (!shell) return 0;
  EdgeCursor cells = StartEdges(shell);
  for (EDGE* e = source->edges; e; e = e->next) {
    PointCopy* c;
    if (partly && !(e->flags & kEdgeSelected)) {
      uint8_t flags = kPointCopyPrivate;
      if (!(e->point->flags & kVrtxMark)) flags |= kPointCopyFixed;
      c = NewPointCopy(e->point, flags);
    } else if (source->state & kStateWeld) {
      c = NewPointCopy(e->point, kPointCopyPrivate);
    } else {
      c = SharedCopy(e->point);
    }
    if (!c) continue;  // the rubber lacks this piece
    AddShellCell(&cells, e, c);
  }
  AddShellEdges(shell, false);
  AddControlNet(source);
  RegisterShell(shell, source);
  return 0;
}

static int CopyNeighbourPolyToBuffer(Node* node) {
  if (NodeKind(node) != kKindPoly || (node->state & kStateSelected)) return 0;
  POLY* source = static_cast<POLY*>(node);
  bool shares = false;
  for (EDGE* e = source->edges; e && !shares; e = e->next) shares = (e->point->flags & kVrtxMark);
  if (!shares) return 0;
  POLY* shell = NewShell(source);
  if (!shell) return 0;
  EdgeCursor cells = StartEdges(shell);
  for (EDGE* e = source->edges; e; e = e->next) {
    PointCopy* c = (e->point->flags & kVrtxMark)
                       ? e->point->bufferCopy
                       : NewPointCopy(e->point, kPointCopyPrivate | kPointCopyFixed);
    if (!c) continue;
    AddShellCell(&cells, e, c);
  }
  AddShellEdges(shell, true);
  RegisterShell(shell, source);
  return 0;
}

// A copy of an element node receiving the whole source record, out of every chain.
template <typename T>
static T* CopyElemRecord(T* copy, const Node* source) {
  if (!copy) return nullptr;
  *copy = *static_cast<const T*>(source);
  copy->kind = (uint16_t)(copy->kind & ~kLastSibling);
  copy->link = nullptr;
  copy->child = nullptr;
  return copy;
}

static int CopyNodeToBuffer(Node* node) {
  if (!(node->state & kStateSelected)) return 0;
  Node* copy = nullptr;
  switch (NodeKind(node)) {
    case kKindBuild: {
      // the current floor or slab is the source's: the copy starts without one
      BUILD* building = CopyElemRecord(NewBuild(), node);
      if (building) building->current = nullptr;
      copy = building;
      break;
    }
    case kKindFloor: {
      if (!CopyOf(GetFather(node))) return 0;  // its building is not copied
      FLOOR* floor = CopyElemRecord(NewFloor(), node);
      if (floor) floor->curSlab = nullptr;
      copy = floor;
      break;
    }
    case kKindSlab:
      copy = CopyElemRecord(NewSlab(), node);
      break;
    case kKindWall:
      copy = CopyElemRecord(NewWall(), node);
      break;
    case kKindRoof:
      copy = CopyElemRecord(NewRoof(), node);
      break;
    case kKindObjct: {
      OBJCT* object = CopyElemRecord(NewObject(), node);
      if (object) {
        // names and parameters are the source's until placement takes its own
        object->libName = object->elemName = nullptr;
        object->params = nullptr;
      }
      copy = object;
      break;
    }
    case kKindPoly:
      return CopyPolyToBuffer(node);
    case kKindCnstr: {
      CNSTR* c = NewCnstr();
      if (c) {
        static_cast<Node&>(*c) = *node;
        c->kind = (uint16_t)(c->kind & ~kLastSibling);
        c->child = nullptr;
      }
      copy = c;
      break;
    }
    default:
      return 0;
  }
  if (!copy) return 0;
  if (POLY** chain = PolyChainOf(copy)) *chain = nullptr;
  copy->link = FutureFather(node);
  PushCopiedNode(copy, node);
  return 0;
}

// Gives every marked point its screen record back and clears the marks.
static void UnmarkPoints() {
  for (VRTX* p : *MarkedPoints) {
    if (!(p->flags & kVrtxMark)) continue;
    p->proj = p->bufferCopy->screen;
    p->flags &= (uint8_t)~kVrtxMark;
  }
  MarkedPoints->clear();
}

static void ClearPointMarks() {
  for (VRTX* p = VrtxHead; p; p = p->next) p->flags &= (uint8_t)~kVrtxMark;
}

void NewCopyBuffer(int) {
  FreeCopyBuffers();
  FirstCopyRecord = static_cast<CopyRecord*>(AllocMem(sizeof(CopyRecord)));
  CurCopyRecord = FirstCopyRecord;
  if (!CurCopyRecord) return;
  StartRecord(CurCopyRecord, 0);
  CopyWholeSelection = 1;
  std::unordered_map<Node*, Node*> copies;
  std::vector<VRTX*> marked;
  ControlCopyMap controls;
  CopyOfSource = &copies;
  MarkedPoints = &marked;
  ControlCopyOf = &controls;
  ClearPointMarks();
  DoAllPoly(nullptr, CopyPolyToBuffer, kIterTree);
  DoAllPoly(nullptr, CopyNeighbourPolyToBuffer, kIterTree);
  UnmarkPoints();
  CopyOfSource = nullptr;
  MarkedPoints = nullptr;
  ControlCopyOf = nullptr;
}

int NewCopyBuffers(int n) {
  FreeCopyBuffers();
  if (n < 1) return 0;
  FirstCopyRecord = static_cast<CopyRecord*>(AllocMem(sizeof(CopyRecord) * (size_t)n));
  CurCopyRecord = FirstCopyRecord;
  if (!FirstCopyRecord) return 0;
  CopyWholeSelection = 0;
  std::vector<VRTX*> marked;
  MarkedPoints = &marked;
  for (int i = 0; i < n; ++i) {
    CurCopyRecord = FirstCopyRecord + i;
    StartRecord(CurCopyRecord, n);
    std::unordered_map<Node*, Node*> copies;
    ControlCopyMap controls;
    CopyOfSource = &copies;
    ControlCopyOf = &controls;
    ClearPointMarks();
    DoAllElemPoly(nullptr, CopyNodeToBuffer, kIterTree);
    UnmarkPoints();
    CopyOfSource = nullptr;
    ControlCopyOf = nullptr;
  }
  MarkedPoints = nullptr;
  CurCopyRecord = FirstCopyRecord;
  return 1;
}

// ---- freeing -------------------------------------------------------------------------------------

// A shell's cells hold point copies, not points: they are freed without releasing a point.
static void FreeShell(POLY* shell) {
  EDGE* e = shell->edges;
  while (e) {
    EDGE* next = e->next;
    e->pointCopy = nullptr;
    e->point = nullptr;
    FreeCounted(kCountEdge, e);
    e = next;
  }
  shell->edges = nullptr;
  shell->count = 0;
  shell->link = nullptr;
  shell->kind = (uint16_t)(shell->kind & ~kLastSibling);
  DeletePoly(shell);
}

static void FreeUnplacedCopy(Node* copy) {
  copy->link = nullptr;
  copy->kind = (uint16_t)(copy->kind & ~kLastSibling);
  switch (NodeKind(copy)) {
    case kKindBuild: FreeBuild(static_cast<BUILD*>(copy)); break;
    case kKindFloor: FreeFloor(static_cast<FLOOR*>(copy)); break;
    case kKindSlab: FreeSlab(static_cast<SLAB*>(copy)); break;
    case kKindWall: FreeWall(static_cast<WALL*>(copy)); break;
    case kKindRoof: FreeRoof(static_cast<ROOF*>(copy)); break;
    case kKindCnstr: FreeCnstr(static_cast<CNSTR*>(copy)); break;
    case kKindObjct: {
      OBJCT* object = static_cast<OBJCT*>(copy);
      object->params = nullptr;
      object->libName = object->elemName = nullptr;
      FreeObject(object);
      break;
    }
    case kKindPoly: FreeShell(static_cast<POLY*>(copy)); break;
    default: break;
  }
}

template <typename T>
static void FreeList(T* list) {
  while (list) {
    T* next = list->next;
    FreeMem(list);
    list = next;
  }
}

void FreeCopyBuffers(int) {
  if (!FirstCopyRecord) return;
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i) {
    CopyRecord* r = FirstCopyRecord + i;
    FreeList(r->points);
    FreeList(r->edges);
    for (CopiedNode* c = r->nodes; c;) {
      CopiedNode* next = c->next;
      if (c->copy) FreeUnplacedCopy(c->copy);
      FreeMem(c);
      c = next;
    }
    FreeList(r->controlPoints);
    FreeList(r->controlEdges);
    *r = CopyRecord{};
  }
  FreeMem(FirstCopyRecord);
  FirstCopyRecord = CurCopyRecord = nullptr;
}

// ---- placing -------------------------------------------------------------------------------------

VRTX* CopyVrtxTransformed(EDGE* cell) {
  PointCopy* c = cell->pointCopy;
  if (!c) return nullptr;
  if (c->flags & (kPointCopyFixed | kPointCopyTransformed)) return RetainVrtx(c->point);
  VRTX* source = c->point;
  VRTX* point = NewVrtx();
  if (!point) return nullptr;
  MatTransformPoint(&point->pos, &CurCopyRecord->matrix, &source->pos);
  point->flags = source->flags & (uint8_t)~kVrtxMark;
  point->viewStamp = 0;
  c->flags |= kPointCopyTransformed;
  c->point = point;
  return point;  // the new point's one holder is this cell
}

// Every cell of a shell takes its real point and its transformed normal; cells whose point
// could not be had are dropped.
static void GivePoints(POLY* shell) {
  EDGE* e = shell->edges;
  while (e) {
    EDGE* next = e->next;
    VRTX* point = CopyVrtxTransformed(e);
    e->pointCopy = nullptr;
    e->roof = 0;
    e->point = point;
    if (point) {
      if (e->word) e->word = TransformPackedNormal(e->word, &CurCopyRecord->matrix);
    } else {
      UnlinkEdge(e, shell);
      FreeCounted(kCountEdge, e);
    }
    e = next;
  }
}

static void RefreshPlaneView(PLANE* plane) {
  if (!plane || plane == HyperPlane) return;
  plane->viewStamp = 0;
  UpdatePlaneView(plane);
}

static void PutOnHyperPlane(POLY* polygon, uint8_t flags) {
  polygon->attr |= flags;
  if (HyperPlane) InsertToPlane(polygon, HyperPlane, 0);
}

// The polygon on the plane of its points, or on the HyperPlane (flags 0x21) without one.
static void PlaceOnItsPlane(POLY* polygon) {
  if (FitPolyPlane(polygon, 0) == 0 && polygon->plane) {
    RefreshPlaneView(polygon->plane);
    return;
  }
  PutOnHyperPlane(polygon, kPolyOnHyperPlane | kPolyOwnHyperPlane);
}

// The curve of a placed copy: the source's transformed, or made anew for a smooth polygon.
static void CopyCurveOf(POLY* source, POLY* copy) {
  if (source->curve) {
    FreeBlock(copy->curve);
    copy->curve = CopyCurve(source->curve, &CurCopyRecord->matrix);
  } else if (copy->drawFlags & kDrawHasCurve) {
    MakePolyCurve(copy, 1);
  }
}

static void PlacePolyCopy(POLY* s, POLY* r, Node* f, bool* recorded) {
  s->state &= (uint8_t)~(kStateSelected | kStateVrtxSelected);
  GivePoints(s);
  PlaceOnItsPlane(s);
  if (r->surface) CopySurfaceData(r, s, &CurCopyRecord->matrix);
  CopyCurveOf(r, s);
  Node* ownFather = GetFather(r);
  if (s->attr & kPolyHole) {
    AppendDepthList(s);
    if (f && NodeKind(f) == kKindPoly && f != ownFather)
      MergeWithOverlapping(s, static_cast<POLY*>(f));
    else
      MergeWithOverlapping(s, nullptr);
    DeletePoly(s);
    *recorded = true;
    return;
  }
  if (!f) {
    DeletePoly(s);
    return;
  }
  AppendDepthList(s);
  AdoptPolys(f, s);
  if (f == ownFather) {
    PushUndoElem(s);
    *recorded = true;
  }
}

void PlaceCopies(int) {
  if (!FirstCopyRecord) return;
  CloseUndoStep();
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i) {
    CurCopyRecord = FirstCopyRecord + i;
    for (CopiedNode* cell = CurCopyRecord->nodes; cell; cell = cell->next) {
      Node* s = cell->copy;
      if (!s) continue;
      Node* r = cell->source;
      Node* f = s->link;
      s->link = nullptr;
      cell->copy = nullptr;
      bool recorded = false;
      switch (NodeKind(s)) {
        case kKindObjct: {
          OBJCT* object = static_cast<OBJCT*>(s);
          OBJCT* source = static_cast<OBJCT*>(r);
          object->state &= (uint8_t)~kStateSelected;
          RetainText(source->libName, &object->libName);
          RetainText(source->elemName, &object->elemName);
          MatMultiply(&object->matrix, &source->matrix, &CurCopyRecord->matrix);
          object->params = CopyInstParams(source, 0);
          UpdateInstParams(object);
          LinkChild(f, s);
          PushUndoElem(s);
          recorded = true;
          break;
        }
        case kKindPoly:
          PlacePolyCopy(static_cast<POLY*>(s), static_cast<POLY*>(r), f, &recorded);
          break;
        default:
          s->state &= (uint8_t)~kStateSelected;
          LinkChild(f, s);
          PushUndoElem(s);
          recorded = true;
          break;
      }
      if (recorded) SetLastUndoAction(kUndoActionCopy);
    }
  }
  CurCopyRecord = FirstCopyRecord;
}

// ---- planar pieces ---------------------------------------------------------------------------------

static double PlaneDistance(const VRTX* p, const PlaneEq& eq) {
  return fabs(eq.a * p->pos.x + eq.b * p->pos.y + eq.c * p->pos.z + eq.d);
}

static void AttachToEquation(POLY* polygon, PlaneEq eq) {
  int flipped = 0;
  PLANE* plane = FindPlane(&eq, &flipped);
  if (!plane) {
    PutOnHyperPlane(polygon, kPolyOnHyperPlane | kPolyOwnHyperPlane);
    return;
  }
  if (flipped)
    polygon->attr |= kPolyFlipped;
  else
    polygon->attr &= (uint8_t)~kPolyFlipped;
  InsertToPlane(polygon, plane, kInsertUnique | kInsertAboveFirst);
  SetPolyDirection(polygon);
  RefreshPlaneView(plane);
}

static void RelinkCells(POLY* polygon, const std::vector<EDGE*>& cells) {
  EDGE* prev = nullptr;
  for (EDGE* e : cells) {
    e->prev = prev;
    e->next = nullptr;
    if (prev) prev->next = e;
    prev = e;
  }
  polygon->edges = cells.empty() ? nullptr : cells[0];
  polygon->count = (uint16_t)cells.size();
  polygon->viewStamp = 0;
}

static POLY* NewPiece(POLY* polygon, const std::vector<EDGE*>& run, const PlaneEq& eq) {
  POLY* piece = NewPoly();
  if (!piece) return nullptr;
  EdgeCursor cells = StartEdges(piece);
  for (EDGE* e : run) {
    EDGE* cell = AppendEdge(&cells);
    if (!cell) continue;
    cell->flags = e->flags;
    cell->word = e->word;
    cell->point = RetainVrtx(e->point);
  }
  piece->state = polygon->state & kStateCopyMask;
  piece->attr = polygon->attr & (uint8_t)~(kPolyFlipped | kPolyOnHyperPlane | kPolyOwnHyperPlane);
  piece->drawFlags = polygon->drawFlags;
  piece->shade = polygon->shade;
  piece->wire = polygon->wire;
  piece->depth = polygon->depth;
  AttachToEquation(piece, eq);
  for (EDGE* e = piece->edges; e; e = e->next) ProjectVertex(e->point);
  UpdatePolyView(piece);
  return piece;
}

void AttachCopyToPlanes(POLY* polygon) {
  if (!(polygon->attr & kPolyClosed)) {
    PlaceOnItsPlane(polygon);
    return;
  }
  std::vector<EDGE*> cells;
  for (EDGE* e = polygon->edges; e; e = e->next) cells.push_back(e);
  for (;;) {
    const int n = (int)cells.size();
    if (n <= 3) break;
    PlaneEq eq;
    if (!PlaneThroughPoints(&cells[0]->point->pos, &cells[1]->point->pos, &cells[2]->point->pos,
                            &eq))
      break;
    int k = 3;
    while (k < n && PlaneDistance(cells[k]->point, eq) <= kCopyPlaneTol) ++k;
    if (k == n) break;  // planar
    const int runEnd = k - 1;
    int b = n - 1;
    while (b > runEnd && PlaneDistance(cells[b]->point, eq) <= kCopyPlaneTol) --b;
    const int runStart = (b + 1) % n;
    std::vector<EDGE*> run, rest;
    for (int i = runStart; i != runEnd; i = (i + 1) % n) run.push_back(cells[i]);
    run.push_back(cells[runEnd]);
    // the polygon keeps runEnd .. runStart; the run's inner cells go
    for (int i = runEnd; i != runStart; i = (i + 1) % n) rest.push_back(cells[i]);
    rest.push_back(cells[runStart]);
    POLY* piece = NewPiece(polygon, run, eq);
    for (size_t i = 1; i + 1 < run.size(); ++i) FreeEdge(run[i]);
    cells = rest;
    RelinkCells(polygon, cells);
    if (!piece) continue;
    if (polygon->link) {
      piece->drawFlags |= kDrawSplitPiece;
    } else {
      polygon->drawFlags |= kDrawSplitPiece;
    }
    piece->link = polygon->link;
    polygon->link = piece;
  }
  RelinkCells(polygon, cells);
  for (EDGE* e : cells) {
    e->point->viewStamp = 0;
    ProjectVertex(e->point);
  }
  if (polygon->count < 3) {
    polygon->attr = (uint8_t)((polygon->attr | kPolyOnHyperPlane | kPolyCnstr) & ~kPolyClosed);
    PutOnHyperPlane(polygon, 0);
    return;
  }
  const int n = (int)cells.size();
  PlaneEq eq;
  if (PlaneThroughPoints(&cells[n - 3]->point->pos, &cells[n - 2]->point->pos,
                         &cells[n - 1]->point->pos, &eq) ||
      ComputePolyPlane(polygon, &eq))
    AttachToEquation(polygon, eq);
  else
    PutOnHyperPlane(polygon, kPolyOnHyperPlane | kPolyOwnHyperPlane);
}

// ---- in place --------------------------------------------------------------------------------------

static int MarkWholeObjects(Node* node);

static void MarkObjectTree(Node* object, bool on) {
  if (on)
    object->state |= kStateWeld;
  else
    object->state &= (uint8_t)~kStateWeld;
  for (Node* c = object->child; c; c = NextSibling(c))
    if (NodeKind(c) == kKindObjct) MarkObjectTree(c, on);
}

static int MarkWholeObjects(Node* node) {
  if (NodeKind(node) != kKindObjct) return 0;
  bool whole = (node->state & kStateSelected) && IsElemFullySelected(node);
  MarkObjectTree(node, whole);
  return 1;  // the walk does not descend into objects
}

static int TransformWholeObjects(Node* node) {
  if (NodeKind(node) != kKindObjct) return 0;
  if (node->state & kStateWeld) {
    MarkObjectTree(node, false);
    if (CopyMoveMode) SetUndoAction(kUndoActionMove);
    PushObjectTransform(static_cast<OBJCT*>(node), &CurCopyRecord->matrix);
  }
  return 1;
}

// The hole projected along its normal onto the piece's plane, or itself on that plane; null
// when it cannot be carried.
static POLY* HoleOnPiece(POLY* hole, POLY* piece, bool* projected) {
  *projected = false;
  if (hole->plane == piece->plane) return hole;
  if (!piece->plane || piece->plane == HyperPlane || !hole->plane) return nullptr;
  const PlaneEq& to = piece->plane->eq;
  Vec3 dir = {hole->plane->eq.a, hole->plane->eq.b, hole->plane->eq.c};
  Vec3 n = {to.a, to.b, to.c};
  double cosine = VecDot(&dir, &n);
  if (fabs(cosine) < kCopyPlaneTol) return nullptr;
  POLY* out = NewPoly();
  if (!out) return nullptr;
  EdgeCursor cells = StartEdges(out);
  for (EDGE* e = hole->edges; e; e = e->next) {
    double t = -(VecDot(&n, &e->point->pos) + to.d) / cosine;
    EDGE* cell = AppendEdge(&cells);
    if (!cell) continue;
    cell->flags = e->flags;
    if (fabs(t) < kCopyPlaneTol) {
      cell->point = RetainVrtx(e->point);
    } else {
      cell->point = NewVrtx();
      if (cell->point)
        cell->point->pos = Vec3{e->point->pos.x + dir.x * t, e->point->pos.y + dir.y * t,
                                e->point->pos.z + dir.z * t};
    }
  }
  out->attr = hole->attr;
  out->state = hole->state & kStateCopyMask;
  InsertToPlane(out, piece->plane, 0);
  *projected = true;
  return out;
}

// Cuts every unselected hole of the source out of each piece of the chain; the new chain.
static POLY* CarryHoles(POLY* source, POLY* chain) {
  std::vector<POLY*> holes;
  for (POLY* h = source->chain; h; h = NextSiblingPoly(h))
    if (!(h->state & kStateSelected)) holes.push_back(h);
  if (holes.empty()) return chain;
  POLY* head = chain;
  POLY* before = nullptr;
  for (POLY* p = chain; p;) {
    POLY* next = static_cast<POLY*>(p->link);
    for (POLY* h : holes) {
      bool projected;
      POLY* carried = HoleOnPiece(h, p, &projected);
      if (!carried) continue;
      POLY* merged = MergeTwoPolys(carried, p);
      if (projected) DeletePoly(carried);
      if (!merged) continue;
      POLY* tail = merged;
      while (tail->link) tail = static_cast<POLY*>(tail->link);
      tail->link = next;
      if (before)
        before->link = merged;
      else
        head = merged;
      p->link = nullptr;
      DeletePoly(p);
      p = merged;
    }
    POLY* last = p;
    while (last->link != next && last->link) last = static_cast<POLY*>(last->link);
    before = last;
    p = next;
  }
  return head;
}

void TransformSelectionInPlace(int) {
  if (!FirstCopyRecord) return;
  CurCopyRecord = FirstCopyRecord;
  CloseUndoStep();
  DoAllElemPolyHoles(&ModelHead, MarkWholeObjects);
  std::vector<CopiedNode*> movedHoles;
  for (CopiedNode* cell = CurCopyRecord->nodes; cell; cell = cell->next) {
    Node* copy = cell->copy;
    if (!copy || NodeKind(copy) != kKindPoly) continue;
    POLY* c = static_cast<POLY*>(copy);
    POLY* s = static_cast<POLY*>(cell->source);
    cell->copy = nullptr;
    c->link = nullptr;
    c->state &= (uint8_t)~(kStateSelected | kStateVrtxSelected);
    GivePoints(c);
    c = RemoveCollinearVrtx(c);
    if (c->attr & kPolyHole) {
      PlaceOnItsPlane(c);
      c->viewStamp = 0;
      UpdatePolyView(c);
      CopyCurveOf(s, c);
      CutLibLink(s);
      LINK* one = NewLink();
      if (one) {
        one->item = s;
        PushUndoList(one);
        FreeLinkList(&one);
      }
      cell->copy = c;  // kept until the holes are merged
      movedHoles.push_back(cell);
      continue;
    }
    if (s->surface) CopySurfaceData(s, c, &CurCopyRecord->matrix);
    if (!(c->attr & kPolyCnstr) && !IsSurfaceFace(c))
      AttachCopyToPlanes(c);
    else
      PlaceOnItsPlane(c);
    CopyCurveOf(s, c);
    c = CarryHoles(s, c);
    SetUndoAction(kUndoActionMove);
    InsertPolysInModel(s, c);
  }
  DoAllElemPolyHoles(&ModelHead, TransformWholeObjects);
  for (CopiedNode* cell : movedHoles) {
    POLY* hole = static_cast<POLY*>(cell->copy);
    cell->copy = nullptr;
    AppendDepthList(hole);
    MergeWithOverlapping(hole, nullptr);
    DeletePoly(hole);
  }
}
