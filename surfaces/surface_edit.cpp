// Surface patches and the state of a surface edit: the patch record with its iso-curve grid in
// one block, the freeing of a patch list with everything it owns, the patches given to a
// polygon, the end of an edit, and the marks of grid nodes that the lasso and a click on a node
// change. Owns EditPatches, EditSurfPoly, MarkedCtrlPoints and the marks put aside.
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "core/options.h"
#include "display/depth_list_service.h"
#include "display/projection_service.h"
#include "display/redraw_service.h"
#include "model/model.h"
#include "surfaces/surfaces_hooks.h"

SurfacePatch* EditPatches = nullptr;
POLY* EditSurfPoly = nullptr;
MarkedCtrlPoint* MarkedCtrlPoints = nullptr;
int32_t SurfEditMode = 0;
double DefaultTessTolerance = 0.01;

// The marks put aside by a click beside every node (option Standard), newest first.
static MarkedCtrlPoint* PutAsideMarks = nullptr;

const int kMarkHalf = 3;  // a mark is the 7 x 7 pixel square around its node
const int kMsgTrimCaption = 9431, kMsgNoMemoryText = 9001;
const double kEmptyBoxMin = 1e10, kEmptyBoxMax = -1e10;

// ---- patches ------------------------------------------------------------------------------------

PatchJoin** GroupJoins(PatchJoinGroup* group) { return (PatchJoin**)(group + 1); }

SurfacePatch* NewSurfacePatch(int32_t nu, int32_t nv) {
  if (nu < 1 || nv < 1) return nullptr;
  size_t nodes = 2 * (size_t)(nu + 1) * (size_t)(nv + 1);
  size_t size = sizeof(SurfacePatch) + (size_t)(nu + 1) * sizeof(TrimNode*) +
                (size_t)(nv + 1) * sizeof(TrimNode*) + (size_t)(nv + 1) * sizeof(CurveRecord) +
                (size_t)(nu + 1) * sizeof(CurveRecord) + nodes * sizeof(CurveNode);
  char* block = (char*)Allocate(size);
  if (!block) return nullptr;
  memset(block, 0, size);
  SurfacePatch* p = (SurfacePatch*)block;
  char* at = block + sizeof(SurfacePatch);
  p->nu = nu;
  p->nv = nv;
  p->uLineNodes = (TrimNode**)at;
  at += (size_t)(nu + 1) * sizeof(TrimNode*);
  p->vLineNodes = (TrimNode**)at;
  at += (size_t)(nv + 1) * sizeof(TrimNode*);
  p->uIsoCurves = (CurveRecord*)at;
  at += (size_t)(nv + 1) * sizeof(CurveRecord);
  p->vIsoCurves = (CurveRecord*)at;
  at += (size_t)(nu + 1) * sizeof(CurveRecord);
  CurveNode* run = (CurveNode*)at;
  for (int32_t j = 0; j <= nv; ++j) {
    p->uIsoCurves[j].n = nu;
    p->uIsoCurves[j].nodes = run;
    run += nu + 1;
  }
  for (int32_t i = 0; i <= nu; ++i) {
    p->vIsoCurves[i].n = nv;
    p->vIsoCurves[i].nodes = run;
    run += nv + 1;
  }
  p->first = p;
  p->shapeFlags = kShapeInMemory;
  return p;
}

static void FreeRing(TrimNode* ring) {
  TrimNode* n = ring;
  while (n) {
    TrimNode* next = n->next;
    FreeBlock(n);
    if (next == ring) break;
    n = next;
  }
}

void FreeSurfacePatches(SurfacePatch* first) {
  SurfacePatch* p = first;
  while (p) {
    SurfacePatch* next = p->next;
    FreeBlock(p->net);
    for (TrimLoop* loop = p->loops; loop;) {
      TrimLoop* after = loop->next;
      if (!(loop->flags & kLoopLinked)) FreeRing(loop->ring);
      FreeBlock(loop);
      loop = after;
    }
    for (PatchJoinGroup* g = p->joinGroups; g;) {
      PatchJoinGroup* after = g->next;
      FreeBlock(g->curve);
      for (int32_t k = 0; k < g->count; ++k) FreeBlock(GroupJoins(g)[k]);
      FreeBlock(g);
      g = after;
    }
    FreeBlock(p->dragMarks);
    FreeBlock(p);
    p = next;
  }
}

Vec3* GridNodePoint(SurfacePatch* patch, int32_t i, int32_t j) {
  if (!patch || i < 0 || j < 0 || i > patch->nu || j > patch->nv) return nullptr;
  return &patch->uIsoCurves[j].nodes[i].position;
}

// ---- trim nodes --------------------------------------------------------------------------------

TrimNode* NewTrimNode(TrimNode* next, SurfacePatch* patch, double u, double v, uint8_t flags,
                      const Vec3* point) {
  TrimNode* node = (TrimNode*)Allocate(sizeof(TrimNode));
  if (!node) {
    Warning(kMsgTrimCaption, kMsgNoMemoryText);
    return next;
  }
  memset(node, 0, sizeof *node);
  node->next = next;
  node->patch = patch;
  node->u = u;
  node->v = v;
  node->flags = flags;
  if (flags & kTrimPointValid)
    node->point = point ? *point : Vec3{kNoTrimPoint, kNoTrimPoint, kNoTrimPoint};
  return node;
}

TrimLoop* NewTrimLoop(uint8_t flags) {
  TrimLoop* loop = (TrimLoop*)Allocate(sizeof(TrimLoop));
  if (!loop) {
    Warning(kMsgTrimCaption, kMsgNoMemoryText);
    return nullptr;
  }
  memset(loop, 0, sizeof *loop);
  loop->flags = flags;
  return loop;
}

// The line a parameter lies on: the nearest whole number, kept within the patch's lines.
static int32_t GridLineOf(double t, int32_t count) {
  int32_t line = (int32_t)floor(t + 0.5);
  return line < 0 ? 0 : line > count ? count : line;
}

// Puts the node into a line's chain behind every node whose key is not greater.
static void InsertOnLine(TrimNode** head, TrimNode* node, TrimNode* TrimNode::*link,
                         double TrimNode::*key) {
  TrimNode* after = nullptr;
  for (TrimNode* n = *head; n && n->*key <= node->*key; n = n->*link) after = n;
  TrimNode** at = after ? &(after->*link) : head;
  node->*link = *at;
  *at = node;
}

static void IndexRing(TrimLoop* loop, const SurfacePatch* only) {
  if (!loop || !loop->ring) return;
  TrimNode* node = loop->ring;
  do {
    SurfacePatch* p = node->patch;
    if (p && (!only || p == only)) {
      if (node->flags & kTrimOnULine)
        InsertOnLine(&p->uLineNodes[GridLineOf(node->u, p->nu)], node, &TrimNode::nextOnULine,
                     &TrimNode::v);
      if (node->flags & kTrimOnVLine)
        InsertOnLine(&p->vLineNodes[GridLineOf(node->v, p->nv)], node, &TrimNode::nextOnVLine,
                     &TrimNode::u);
    }
    node = node->next;
  } while (node && node != loop->ring);
}

void IndexTrimNodes(TrimLoop* loop) { IndexRing(loop, nullptr); }

void IndexTrimNodesOnPatch(TrimLoop* loop, SurfacePatch* patch) {
  if (patch) IndexRing(loop, patch);
}

// ---- boxes ------------------------------------------------------------------------------------

int SurfaceNetBox(SurfacePatch* first, int toScreen, int init, Vec3* min, Vec3* max) {
  if (init) {
    *min = Vec3{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin};
    *max = Vec3{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax};
  }
  if (!first) return 1;
  Vec3 lo = *min, hi = *max;
  for (SurfacePatch* p = first; p; p = p->next) {
    if (!p->net) return 0;
    size_t points = (size_t)(3 * p->nu + 1) * (size_t)(3 * p->nv + 1);
    for (size_t k = 0; k < points; ++k) {
      Vec3 q = p->net[k];
      if (toScreen) ProjectPoint(&q, &p->net[k]);
      if (q.x < lo.x) lo.x = q.x;
      if (q.y < lo.y) lo.y = q.y;
      if (q.z < lo.z) lo.z = q.z;
      if (q.x > hi.x) hi.x = q.x;
      if (q.y > hi.y) hi.y = q.y;
      if (q.z > hi.z) hi.z = q.z;
    }
  }
  *min = lo;
  *max = hi;
  return 1;
}

static int NetsBuiltBox(SurfacePatch* first, int toScreen, int init, Vec3* min, Vec3* max) {
  if (first && !first->net) BuildControlNets(first);
  return SurfaceNetBox(first, toScreen, init, min, max);
}

int SurfaceModelBox(SurfacePatch* first, int init, Vec3* min, Vec3* max) {
  return NetsBuiltBox(first, 0, init, min, max);
}

int SurfaceScreenBox(SurfacePatch* first, int init, Vec3* min, Vec3* max) {
  return NetsBuiltBox(first, 1, init, min, max);
}

// ---- the patches of a polygon -------------------------------------------------------------------

int SetSurfacePatches(POLY* polygon, SurfacePatch* patches) {
  if (!polygon) return 0;
  if (!polygon->surface) polygon->surface = NewSurfaceAttachment();
  SurfaceAttachment* s = polygon->surface;
  if (!s) return 0;
  if (s->patches != patches) {
    FreeSurfacePatches(s->patches);
    s->patches = patches;
  }
  for (SurfacePatch* p = patches; p; p = p->next) p->poly = polygon;
  SetSurfaceMesh(polygon, nullptr, nullptr);  // the mesh of the old patches goes
  s->tessTolerance = DefaultTessTolerance;
  polygon->viewStamp = 0;
  return 1;
}

// ---- the end of an edit -----------------------------------------------------------------------

static void FreeMarkList(MarkedCtrlPoint** list) {
  while (*list) {
    MarkedCtrlPoint* next = (*list)->next;
    FreeBlock(*list);
    *list = next;
  }
}

void EndSurfaceEdit(int commit) {
  if (commit && EditSurfPoly) {
    if (EditPatches && SetSurfacePatches(EditSurfPoly, EditPatches)) {
      TessVertex* vertices = nullptr;
      TessTriangle* triangles = TessellateSurfacePoly(EditPatches, 0, &vertices);
      SetSurfaceMesh(EditSurfPoly, triangles, vertices);
      EditSurfPoly->surface->tessTolerance = TessToleranceInUse();
    } else if (EditPatches) {
      FreeSurfacePatches(EditPatches);
    }
    EditPatches = nullptr;
    UpdatePolyView(EditSurfPoly);
  }
  if (EditSurfPoly) RedisplayPoly(EditSurfPoly, 0);
  FreeMarkList(&MarkedCtrlPoints);
  FreeMarkList(&PutAsideMarks);
  SurfEditMode = 0;
  DrawModel(&ModelHead);
}

POLY* BeginSurfaceObject(SurfacePatch* patches, uint8_t extraFlags) {
  POLY* polygon = NewPoly();
  OBJCT* object = polygon ? NewObject() : nullptr;
  if (!polygon || !object) {
    if (polygon) DeletePolyQuiet(polygon);
    FreeSurfacePatches(patches);
    return nullptr;
  }
  EditPatches = patches;
  EditSurfPoly = polygon;
  patches->poly = polygon;
  polygon->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane | extraFlags;
  polygon->shade = BuildDefaults.objectShade;
  polygon->plane = HyperPlane;
  AddToHyperPlane(polygon);
  AdoptPolys(object, polygon);
  RegisterNewElem(object);
  RemoveDepthList(polygon);
  return polygon;
}

// ---- marked grid nodes ------------------------------------------------------------------------

// A mark taken away: its square is drawn again by the next redraw, which takes the mark away.
static void MarkSquareChanged(const MarkedCtrlPoint* mark) {
  Vec3* node = GridNodePoint(mark->patch, mark->i, mark->j);
  if (!node) return;
  Vec3 s;
  ProjectPoint(&s, node);
  Vec3 lo = {s.x - kMarkHalf, s.y - kMarkHalf, s.z}, hi = {s.x + kMarkHalf, s.y + kMarkHalf, s.z};
  AddToClearRect(&lo, &hi);
  AddToRedrawRect(&lo, &hi);
}

// A new mark is drawn with the others when the change is done (DrawSurfEditMarks).
static void PushMark(SurfacePatch* patch, int32_t i, int32_t j) {
  MarkedCtrlPoint* m = (MarkedCtrlPoint*)Allocate(sizeof(MarkedCtrlPoint));
  if (!m) return;
  memset(m, 0, sizeof *m);
  m->i = i;
  m->j = j;
  m->patch = patch;
  m->next = MarkedCtrlPoints;
  MarkedCtrlPoints = m;
}

void DrawSurfEditMarks() {
  if (!SurfEditMode || !MarkedCtrlPoints) return;
  std::vector<Vec3> squares;
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next) {
    Vec3* node = GridNodePoint(m->patch, m->i, m->j);
    if (!node) continue;
    Vec3 s;
    ProjectPoint(&s, node);
    squares.push_back(s);
  }
  ShowMarkSquares(squares.data(), (int)squares.size(), kMarkHalf);
}

// The lasso toggles the marks of the nodes inside it; the patch's marks are taken out into a
// map of its nodes and made again from the map, in node order.
static void MarkInLasso(SurfacePatch* patch) {
  int32_t columns = patch->nu + 1;
  std::vector<uint8_t> cells((size_t)columns * (size_t)(patch->nv + 1), 0);
  for (MarkedCtrlPoint** at = &MarkedCtrlPoints; *at;) {
    MarkedCtrlPoint* m = *at;
    if (m->patch != patch) {
      at = &m->next;
      continue;
    }
    *at = m->next;
    if (m->i >= 0 && m->i <= patch->nu && m->j >= 0 && m->j <= patch->nv)
      cells[(size_t)m->j * columns + m->i] = 1;
    else
      MarkSquareChanged(m);
    FreeBlock(m);
  }
  for (int32_t j = 0; j <= patch->nv; ++j)
    for (int32_t i = 0; i <= patch->nu; ++i) {
      Vec3 s;
      ProjectPoint(&s, GridNodePoint(patch, i, j));
      if (!HookSurfIsInsideLasso(s.x, s.y)) continue;
      uint8_t& cell = cells[(size_t)j * columns + i];
      cell ^= 1;
      if (!cell) {  // a mark taken away: its square is drawn again
        MarkedCtrlPoint gone = {nullptr, i, j, patch, {0, 0, 0}};
        MarkSquareChanged(&gone);
      }
    }
  for (int32_t j = 0; j <= patch->nv; ++j)
    for (int32_t i = 0; i <= patch->nu; ++i)
      if (cells[(size_t)j * columns + i]) PushMark(patch, i, j);
}

static void ToggleSnappedNode() {
  FreeMarkList(&PutAsideMarks);
  for (MarkedCtrlPoint** at = &MarkedCtrlPoints; *at; at = &(*at)->next) {
    MarkedCtrlPoint* m = *at;
    if (m->patch == SurfSnap.patch && m->i == SurfSnap.i && m->j == SurfSnap.j) {
      *at = m->next;
      MarkSquareChanged(m);
      FreeBlock(m);
      return;
    }
  }
  PushMark(SurfSnap.patch, SurfSnap.i, SurfSnap.j);
}

static void ChangeMarks(int withContour) {
  if (withContour) {
    for (SurfacePatch* p = EditPatches; p; p = p->next) MarkInLasso(p);
    return;
  }
  if (SurfSnapState == kSurfSnapNode && SurfSnap.patch) {
    ToggleSnappedNode();
    return;
  }
  if (Standard.Get()) {
    // the marks are put aside, or the marks put aside come back, in their order
    if (MarkedCtrlPoints) {
      FreeMarkList(&PutAsideMarks);
      PutAsideMarks = MarkedCtrlPoints;
      MarkedCtrlPoints = nullptr;
      for (MarkedCtrlPoint* m = PutAsideMarks; m; m = m->next) MarkSquareChanged(m);
    } else {
      MarkedCtrlPoints = PutAsideMarks;
      PutAsideMarks = nullptr;
    }
    return;
  }
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next) MarkSquareChanged(m);
  FreeMarkList(&MarkedCtrlPoints);
}

void MarkCtrlPoints(int withContour) {
  ChangeMarks(withContour);
  DrawSurfEditMarks();
}

int32_t CountMarkedCtrlPoints() {
  int32_t n = 0;
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next) ++n;
  return n;
}

int IsCtrlPointMarked(const SurfacePatch* patch, int32_t i, int32_t j) {
  for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next)
    if (m->patch == patch && m->i == i && m->j == j) return 1;
  return 0;
}
