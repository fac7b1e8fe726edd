// Surface attachments of polygons: made zeroed on demand, copied from polygon to polygon (with
// a transformation also the patches with their loops and join groups, and the mesh), and freed
// with their polygon; the list of the faces that have a
// triangle mesh; and the surface polygon picked last, which the selection click takes when
// nothing is snapped.
#include "surfaces/surfaces.h"

#include <string.h>

#include <unordered_map>
#include <vector>

#include "colour/current_colour_service.h"
#include "exchange/exchange_copy_service.h"
#include "geometry/geometry_hooks.h"
#include "model/model_hooks.h"
#include "model/model.h"
#include "modelfile/modelfile.h"

static POLY* CurSurfacePoly = nullptr;

// The faces with a mesh, and the place of each in the list.
static std::vector<POLY*> MeshFaces;
static std::unordered_map<const POLY*, size_t> MeshFacePlace;

static void ListMeshFace(POLY* polygon) {
  if (MeshFacePlace.count(polygon)) return;
  MeshFacePlace[polygon] = MeshFaces.size();
  MeshFaces.push_back(polygon);
}

static void UnlistMeshFace(const POLY* polygon) {
  auto found = MeshFacePlace.find(polygon);
  if (found == MeshFacePlace.end()) return;
  size_t place = found->second;
  MeshFacePlace.erase(found);
  POLY* last = MeshFaces.back();
  MeshFaces.pop_back();
  if (place < MeshFaces.size()) {
    MeshFaces[place] = last;
    MeshFacePlace[last] = place;
  }
}

int32_t MeshFaceCount() { return (int32_t)MeshFaces.size(); }

POLY* MeshFaceAt(int32_t i) {
  return i >= 0 && (size_t)i < MeshFaces.size() ? MeshFaces[(size_t)i] : nullptr;
}

POLY* GetCurSurfacePoly() { return CurSurfacePoly; }
void SetCurSurfacePoly(POLY* polygon) { CurSurfacePoly = polygon; }

// The triangles first: once none is left, every vertex of the list goes, whatever its count.
void FreeTessellation(SurfaceAttachment* attachment) {
  if (!attachment) return;
  while (attachment->triangles) {
    TessTriangle* t = attachment->triangles;
    attachment->triangles = t->next;
    FreeTessTriangle(t);
  }
  while (attachment->vertices) {
    TessVertex* v = attachment->vertices;
    attachment->vertices = v->next;
    FreeTessVertex(v);
  }
}

// The patch list and the mesh go with the attachment; exchange blocks are records of the
// exchange code, which frees them with its own operations; the attachment itself owns the
// single blocks freed here.
void FreeSurfaceData(POLY* polygon) {
  if (!polygon || !polygon->surface) return;
  SurfaceAttachment* s = polygon->surface;
  FreeBlock(s->texMapping);
  FreeSurfacePatches(s->patches);
  FreeTessellation(s);
  FreeBlock(s->recording);
  FreeBlock(s->extraMatrix);
  Free(s);
  polygon->surface = nullptr;
  UnlistMeshFace(polygon);
}

void FreeEmptyAttachment(POLY* polygon) {
  const SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  if (!s || s->texMapping || s->patches || s->patchData || s->vertices || s->triangles ||
      s->recording || s->exchangeData || s->extraMatrix)
    return;
  Free(polygon->surface);
  polygon->surface = nullptr;
}

static SurfaceAttachment* NeedAttachment(POLY* polygon) {
  if (!polygon->surface) polygon->surface = NewSurfaceAttachment();
  return polygon->surface;
}

int SetSurfaceTriangles(POLY* polygon, SurfaceTriangle* triangles) {
  if (!polygon) return 0;
  if (!triangles && !polygon->surface) {
    UnlistMeshFace(polygon);
    return 1;
  }
  SurfaceAttachment* s = NeedAttachment(polygon);
  if (!s) return 0;
  s->triangles = triangles;
  if (triangles)
    ListMeshFace(polygon);
  else
    UnlistMeshFace(polygon);
  return 1;
}

int SetSurfaceMesh(POLY* polygon, SurfaceTriangle* triangles, TessVertex* vertices) {
  SurfaceAttachment* s = polygon ? NeedAttachment(polygon) : nullptr;
  if (!s) {
    SurfaceAttachment loose = {};
    loose.triangles = triangles;
    loose.vertices = vertices;
    FreeTessellation(&loose);
    return 0;
  }
  FreeTessellation(s);
  s->vertices = vertices;
  return SetSurfaceTriangles(polygon, triangles);
}

// ---- copies ------------------------------------------------------------------------------------

void* DupTexMapping(const void* record) {
  if (!record) return nullptr;
  void* copy = Allocate(kTexMappingSize);
  if (copy) memcpy(copy, record, kTexMappingSize);
  return copy;
}

static void CarryPoint(Vec3* p, const Matrix4* m) {
  if (!m) return;
  Vec3 q = *p;
  MatTransformPoint(p, m, &q);
}
static void CarryDirection(Vec3* v, const Matrix4* m) {
  if (!m) return;
  Vec3 q = *v;
  MatTransformDir(v, m, &q);
}

static void FreePatchJoins(PatchJoinGroup* group, int32_t made) {
  for (int32_t k = 0; k < made; ++k) FreeBlock(GroupJoins(group)[k]);
}

// The join groups of the source's first patch, each with its curve carried by the matrix and
// its patches replaced by their copies; each group goes to the head of the copy's list, so the
// copy lists them in reverse order. A group or join that cannot be had is left out whole.
static void CopyJoinGroups(const SurfacePatch* source, SurfacePatch* first, const Matrix4* matrix,
                           const std::unordered_map<const SurfacePatch*, SurfacePatch*>& copies) {
  for (PatchJoinGroup* g = source->joinGroups; g; g = g->next) {
    CurveRecord* curve = CopyCurve(g->curve, matrix);
    if (g->curve && !curve) continue;
    int32_t count = g->count > 0 ? g->count : 0;
    PatchJoinGroup* group =
        (PatchJoinGroup*)Allocate(sizeof(PatchJoinGroup) + (size_t)count * sizeof(PatchJoin*));
    if (!group) {
      FreeBlock(curve);
      continue;
    }
    memset(group, 0, sizeof *group);
    group->curve = curve;
    bool whole = true;
    for (int32_t k = 0; k < count && whole; ++k) {
      const PatchJoin* j = GroupJoins(g)[k];
      PatchJoin* c = NewPatchJoin(j->count > 0 ? j->count : 0);
      if (!c) {
        whole = false;
        break;
      }
      auto a = copies.find(j->a), b = copies.find(j->b);
      c->a = a != copies.end() ? a->second : nullptr;
      c->b = b != copies.end() ? b->second : nullptr;
      c->edgeA = j->edgeA;
      c->edgeB = j->edgeB;
      memcpy(JoinCells(c), JoinCells(j), 3 * sizeof(int16_t) * (size_t)c->count);
      GroupJoins(group)[group->count++] = c;
    }
    if (!whole) {
      FreePatchJoins(group, group->count);
      FreeBlock(group->curve);
      FreeBlock(group);
      continue;
    }
    group->next = first->joinGroups;
    first->joinGroups = group;
  }
}

SurfacePatch* CopyPatches(SurfacePatch* source, POLY* target, const Matrix4* matrix) {
  if (!source || !target) return nullptr;
  std::unordered_map<const SurfacePatch*, SurfacePatch*> copies;
  SurfacePatch* first = nullptr;
  SurfacePatch** tail = &first;
  for (SurfacePatch* s = source; s; s = s->next) {
    SurfacePatch* c = NewSurfacePatch(s->nu, s->nv);
    if (!c) {
      FreeSurfacePatches(first);
      return nullptr;
    }
    size_t nodes = 2 * (size_t)(s->nu + 1) * (size_t)(s->nv + 1);
    CurveNode* run = c->uIsoCurves[0].nodes;
    memcpy(run, s->uIsoCurves[0].nodes, nodes * sizeof(CurveNode));
    if (s->net) {
      size_t points = (size_t)(3 * s->nu + 1) * (size_t)(3 * s->nv + 1);
      c->net = (Vec3*)Allocate(points * sizeof(Vec3));
      if (c->net) {
        memcpy(c->net, s->net, points * sizeof(Vec3));
        for (size_t k = 0; k < points; ++k) CarryPoint(&c->net[k], matrix);
      }
    }
    const uint8_t edges[4] = {kShapeCollapsedU0, kShapeCollapsedUn, kShapeCollapsedV0,
                              kShapeCollapsedVn};
    for (int k = 0; k < 4; ++k)
      if (s->shapeFlags & edges[k]) {
        c->poleNormals[k] = s->poleNormals[k];
        CarryDirection(&c->poleNormals[k], matrix);
      }
    for (size_t k = 0; k < nodes; ++k) {
      CarryPoint(&run[k].position, matrix);
      CarryDirection(&run[k].outgoing, matrix);
      CarryDirection(&run[k].incoming, matrix);
    }
    c->shapeFlags = s->shapeFlags;
    c->surfFlags = s->surfFlags;
    c->poly = target;
    c->first = first ? first : c;
    *tail = c;
    tail = &c->next;
    copies[s] = c;
  }
  // the loops: unlinked ones with a copy of their ring, linked ones then sharing their
  // partner's copied ring
  std::unordered_map<const TrimLoop*, TrimLoop*> loopCopies;
  std::vector<TrimLoop*> linked;
  for (SurfacePatch* s = source; s; s = s->next) {
    SurfacePatch* c = copies[s];
    TrimLoop** loopTail = &c->loops;
    for (TrimLoop* l = s->loops; l; l = l->next) {
      TrimLoop* lc = (TrimLoop*)Allocate(sizeof(TrimLoop));
      if (!lc) continue;
      memset(lc, 0, sizeof *lc);
      lc->flags = l->flags;
      lc->refU = l->refU;
      lc->refV = l->refV;
      lc->direction = l->direction;
      if (l->flags & kLoopHasDirection) CarryDirection(&lc->direction, matrix);
      lc->partner = l->partner;
      if (l->flags & kLoopLinked) {
        linked.push_back(lc);
      } else {
        loopCopies[l] = lc;
        TrimNode* last = nullptr;
        for (TrimNode* n = l->ring; n; n = n->next) {
          TrimNode* nc = (TrimNode*)Allocate(sizeof(TrimNode));
          if (nc) {
            memset(nc, 0, sizeof *nc);
            nc->flags = n->flags;
            nc->u = n->u;
            nc->v = n->v;
            nc->point = n->point;
            CarryPoint(&nc->point, matrix);
            auto p = copies.find(n->patch);
            nc->patch = p != copies.end() ? p->second : nullptr;
            if (last)
              last->next = nc;
            else
              lc->ring = nc;
            last = nc;
          }
          if (n->next == l->ring) break;
        }
        if (last) last->next = lc->ring;
      }
      *loopTail = lc;
      loopTail = &lc->next;
      if (!(lc->flags & kLoopLinked)) IndexTrimNodes(lc);
    }
  }
  for (TrimLoop* lc : linked) {
    auto p = loopCopies.find(lc->partner);
    lc->partner = p != loopCopies.end() ? p->second : nullptr;
    lc->ring = lc->partner ? lc->partner->ring : nullptr;
  }
  CopyJoinGroups(source, first, matrix, copies);
  return first;
}

TessVertex* CopyTessVertex(const TessVertex* vertex, const Matrix4* matrix) {
  TessVertex* c = AllocTessVertex();
  if (!c) return nullptr;
  c->flags = vertex->flags;
  c->pos = vertex->pos;
  CarryPoint(&c->pos, matrix);
  c->normal = vertex->normal;
  if (matrix && vertex->normal) {
    Vec3 n;
    UnpackNormal(vertex->normal, &n);
    CarryDirection(&n, matrix);
    Vec3 unit;
    c->normal = VecNormalize(&unit, &n) ? PackNormal(&unit) : 0;
  }
  c->uf = vertex->uf;
  c->vf = vertex->vf;
  return c;
}

void CopyTessellation(POLY* source, POLY* target, const Matrix4* matrix) {
  SurfaceAttachment* from = source ? source->surface : nullptr;
  SurfaceAttachment* to = target ? target->surface : nullptr;
  if (!from || !to || !from->vertices || !from->triangles) return;
  std::unordered_map<const SurfacePatch*, SurfacePatch*> patchMap;
  {
    SurfacePatch *s = from->patches, *d = to->patches;
    for (; s && d; s = s->next, d = d->next) patchMap[s] = d;
    if (!from->patches || s || d) patchMap.clear();
  }
  std::unordered_map<const TessVertex*, TessVertex*> vertexCopies;
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = nullptr;
  for (const TessTriangle* t = from->triangles; t; t = t->next) {
    TessTriangle* c = AllocTessTriangle();
    if (!c) continue;
    bool whole = true;
    TessVertex* made[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < 3 && whole; ++k) {
      const TessVertex* v = t->corner[k];
      auto known = vertexCopies.find(v);
      if (known != vertexCopies.end()) {
        c->corner[k] = known->second;
        continue;
      }
      made[k] = v ? CopyTessVertex(v, matrix) : nullptr;
      if (!made[k]) whole = false;
      c->corner[k] = made[k];
    }
    if (!whole) {
      for (TessVertex* v : made) FreeTessVertex(v);
      FreeTessTriangle(c);
      continue;
    }
    for (int k = 0; k < 3; ++k)
      if (made[k]) {
        made[k]->refs = 0;  // one per triangle that uses it, as in a finished mesh
        made[k]->next = vertices;
        vertices = made[k];
        vertexCopies[t->corner[k]] = made[k];
      }
    for (int k = 0; k < 3; ++k) c->corner[k]->refs++;
    auto p = patchMap.find(t->patch);
    c->patch = p != patchMap.end() ? p->second : nullptr;
    c->normal = t->normal;
    c->d = t->d;
    if (matrix) {
      // the plane through the carried corners (a stretch or a mirror does not carry a normal
      // as a direction), turned to the side of the carried normal; the carried plane when the
      // corners span none
      PlaneEq plane = {t->normal.x, t->normal.y, t->normal.z, t->d}, carried;
      TransformPlane(&carried, matrix, &plane);
      PlaneEq through;
      if (PlaneThroughPoints(&c->corner[0]->pos, &c->corner[1]->pos, &c->corner[2]->pos,
                             &through)) {
        if (through.a * carried.a + through.b * carried.b + through.c * carried.c < 0)
          through = PlaneEq{-through.a, -through.b, -through.c, -through.d};
        carried = through;
      }
      c->normal = Vec3{carried.a, carried.b, carried.c};
      c->d = carried.d;
    }
    c->edges = t->edges;
    c->next = triangles;
    triangles = c;
  }
  SetSurfaceMesh(target, triangles, vertices);
}

// Besides the blocks the face header names, the target takes a copy of the source's exchange
// data (MakeExchangeData), or none when the source has none.
int CopySurfaceData(POLY* source, POLY* target, const Matrix4* matrix) {
  if (!target) return 0;
  // the target's own mapping first follows the matrix (a mapping of the source's replaces it
  // below)
  if (matrix) TransformTexMapping(target, matrix);
  if (!source) return 0;
  const SurfaceAttachment* from = source->surface;
  if (!from) {
    FreeSurfaceData(target);
    return 1;
  }
  SurfaceAttachment* to = NeedAttachment(target);
  if (!to) return 0;
  to->attachFlags = from->attachFlags;
  to->tessTolerance = from->tessTolerance;
  if (from->texMapping) {
    if (to->texMapping)
      memcpy(to->texMapping, from->texMapping, kTexMappingSize);
    else if (!(to->texMapping = DupTexMapping(from->texMapping)))
      return 0;
    if (matrix) FitTexMapping(source, target, matrix);
  }
  if (from->extraMatrix) {
    if (!to->extraMatrix) to->extraMatrix = (Matrix4*)Allocate(sizeof(Matrix4));
    if (to->extraMatrix) *to->extraMatrix = *from->extraMatrix;
  } else {
    FreeBlock(to->extraMatrix);
    to->extraMatrix = nullptr;
  }
  // the target's own block is only let go: blocks belong to the exchange code's list, and a
  // record kept for undo may still name it
  to->exchangeData = MakeExchangeData(source);
  if (!matrix) return 1;
  if (from->patches) {
    FreeSurfacePatches(to->patches);
    to->patches = CopyPatches(from->patches, target, matrix);
    if (!to->patches) return 0;
    target->attr &= (uint8_t)~kPolyCnstr;
    if (to->triangles) SetSurfaceMesh(target, nullptr, nullptr);
    if (from->triangles) {
      CopyTessellation(source, target, matrix);
    } else {
      TessVertex* vertices = nullptr;
      TessTriangle* triangles = TessellateSurfacePoly(to->patches, to->tessTolerance, &vertices);
      SetSurfaceMesh(target, triangles, vertices);
    }
  } else if (from->triangles) {
    target->attr &= (uint8_t)~kPolyCnstr;
    if (to->triangles) SetSurfaceMesh(target, nullptr, nullptr);
    CopyTessellation(source, target, matrix);
  }
  if (to->extraMatrix) *to->extraMatrix = *matrix;
  return 1;
}

void SetSurfacesModelHooks() {
  GeometryHooks.copySurfaceData = CopySurfaceData;
  ModelHooks.freeSurfaceData = FreeSurfaceData;
  ModelHooks.copyCurve = CopyCurve;
  ModelHooks.forgetSurfacePoly = ForgetSurfacePoly;
  ModelHooks.curSurfacePoly = GetCurSurfacePoly;
  ModelHooks.isSurfaceTempPlane = IsSurfaceTempPlane;
}
static const bool SurfacesModelHooksSet = (SetSurfacesModelHooks(), true);
