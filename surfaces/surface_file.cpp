// The surface and smooth-curve records that the per-polygon block of model files and library
// elements carries, written and read through the current model file: the surface record (the
// patches with their shape, trim loops and rings, the join groups of the surface) and the
// polygon's own curve record. Pointers travel as positions in the surface's patch list; a
// surface read is tessellated at once so that it can be drawn.
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "model/model.h"
#include "modelfile/modelfile.h"

namespace {

#pragma pack(push, 1)
struct CurveHeadFile {  // the head of a join group's curve
  int32_t n;
  uint32_t nodesSlot;  // pointer slot: 4 bytes on every build, written 0, never read
};
struct CurveNodeFile {
  double position[3];
  double outgoing[3];
  double incoming[3];
};
struct VectorFile {
  double v[3];
};
struct PatchHeadFile {
  int32_t nu;
  int32_t nv;
  uint8_t shape;  // kShapeCurrentLayout, kShapeExtension, the collapsed and closed edges
};
struct PatchExtensionFile {
  uint16_t format;  // kFormatNet, low byte kFormatPoleNormals
  uint8_t surfFlags;
};
struct OldPatchExtraFile {
  uint8_t ignored[96];
};
struct LoopFile {
  int32_t first;   // linked: the partner's patch; unlinked: the number of ring nodes
  int32_t second;  // linked: the partner's place in that patch's loops; unlinked: 0
  double refU;
  double refV;
  double direction[3];
  uint8_t flags;
};
struct TrimNodeFile {
  int32_t patch;  // -1: none
  double u;
  double v;
  uint8_t flags;  // kTrimPointValid: the point follows
};
struct JoinHeadFile {
  int32_t a;
  int32_t b;  // -1: the apex shared by every patch
  uint8_t edgeA;
  uint8_t edgeB;
  int32_t count;  // triples that follow
};
struct JoinTripleFile {
  int16_t cell[3];
};
#pragma pack(pop)
static_assert(sizeof(CurveHeadFile) == 8, "join curve head is 8 bytes");
static_assert(sizeof(CurveNodeFile) == 72, "curve node is 72 bytes");
static_assert(sizeof(VectorFile) == 24, "vector is 24 bytes");
static_assert(sizeof(PatchHeadFile) == 9, "patch head is 9 bytes");
static_assert(sizeof(PatchExtensionFile) == 3, "patch extension is 3 bytes");
static_assert(sizeof(OldPatchExtraFile) == 96, "old patch extra is 96 bytes");
static_assert(sizeof(LoopFile) == 49, "loop record is 49 bytes");
static_assert(sizeof(TrimNodeFile) == 21, "trim node record is 21 bytes");
static_assert(sizeof(JoinHeadFile) == 14, "join head is 14 bytes");
static_assert(sizeof(JoinTripleFile) == 6, "join triple is 6 bytes");

const uint8_t kShapeCurrentLayout = 0x80, kShapeExtension = 0x01;
const uint16_t kFormatNet = 0x1000, kFormatPoleNormals = 0x0001;
const uint32_t kAttachTessLists = 0x40;
const int32_t kMostCells = 1000;      // cells of a patch along u or v
const double kLargestNumber = 1e12;   // beyond this a number read is damage
const double kTrimSlack = 1e-6;       // a grid-line node may lie this far outside its patch

bool Sane(double v) { return isfinite(v) && fabs(v) <= kLargestNumber; }
bool SaneAll(const double* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!Sane(v[i])) return false;
  return true;
}

void Put(double out[3], const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vec3 Get(const double in[3]) { return Vec3{in[0], in[1], in[2]}; }

void WriteNode(const CurveNode& node) {
  CurveNodeFile f;
  Put(f.position, node.position);
  Put(f.outgoing, node.outgoing);
  Put(f.incoming, node.incoming);
  ModelWrite(sizeof f, &f);
}
// False for a short read or a number that is no measure.
bool ReadNode(CurveNode* node, bool* sane) {
  CurveNodeFile f;
  if (!ModelRead(sizeof f, &f)) return false;
  if (!SaneAll(f.position, 9)) *sane = false;
  node->position = Get(f.position);
  node->outgoing = Get(f.outgoing);
  node->incoming = Get(f.incoming);
  return true;
}

void WriteVector(const Vec3& v) {
  VectorFile f;
  Put(f.v, v);
  ModelWrite(sizeof f, &f);
}
bool ReadVector(Vec3* v, bool* sane) {
  VectorFile f;
  if (!ModelRead(sizeof f, &f)) return false;
  if (!SaneAll(f.v, 3)) *sane = false;
  *v = Get(f.v);
  return true;
}

// Whether n records of the size can still be in the file.
bool Fits(int64_t n, int64_t size) { return n >= 0 && n * size <= ModelFileRemaining(); }

bool Skip(int64_t bytes) {
  if (bytes > ModelFileRemaining()) return false;
  if (bytes > 0) ModelSeek((int32_t)bytes);
  return !ModelReadFailed();
}

// ---- writing ------------------------------------------------------------------------------------

struct PatchList {
  std::vector<SurfacePatch*> patches;
  int32_t IndexOf(const SurfacePatch* p) const {
    if (!p) return -1;
    for (size_t k = 0; k < patches.size(); ++k)
      if (patches[k] == p) return (int32_t)k;
    return -1;
  }
};

// The patch and place of a linked loop's partner; false when it is in no loop list of the
// surface or is linked itself (a reader could not take the ring from it).
bool FindPartner(const PatchList& list, const TrimLoop* loop, int32_t* patch, int32_t* place) {
  if (!loop->partner || (loop->partner->flags & kLoopLinked)) return false;
  for (size_t k = 0; k < list.patches.size(); ++k) {
    int32_t at = 0;
    for (const TrimLoop* l = list.patches[k]->loops; l; l = l->next, ++at)
      if (l == loop->partner) {
        *patch = (int32_t)k;
        *place = at;
        return true;
      }
  }
  return false;
}

int32_t RingLength(const TrimNode* ring) {
  int32_t n = 0;
  for (const TrimNode* t = ring; t; t = t->next) {
    ++n;
    if (t->next == ring) break;
  }
  return n;
}

// A linked loop whose partner cannot be named is written as an unlinked loop with the ring it
// shares, so that the surface reads back whole.
void WriteLoop(const PatchList& list, const TrimLoop* loop) {
  LoopFile f;
  memset(&f, 0, sizeof f);
  int32_t patch = 0, place = 0;
  bool linked = (loop->flags & kLoopLinked) && FindPartner(list, loop, &patch, &place);
  f.first = linked ? patch : RingLength(loop->ring);
  f.second = linked ? place : 0;
  f.refU = loop->refU;
  f.refV = loop->refV;
  Put(f.direction, loop->direction);
  f.flags = linked ? loop->flags : (uint8_t)(loop->flags & ~kLoopLinked);
  ModelWrite(sizeof f, &f);
  if (linked) return;
  int32_t left = f.first;
  for (const TrimNode* t = loop->ring; t && left > 0; t = t->next, --left) {
    TrimNodeFile n;
    n.patch = list.IndexOf(t->patch);
    n.u = t->u;
    n.v = t->v;
    n.flags = t->flags;
    ModelWrite(sizeof n, &n);
    if (t->flags & kTrimPointValid) WriteVector(t->point);
  }
}

void WritePatch(const PatchList& list, const SurfacePatch* p, bool more) {
  PatchHeadFile head = {p->nu, p->nv, (uint8_t)(p->shapeFlags | kShapeCurrentLayout | kShapeExtension)};
  ModelWrite(sizeof head, &head);
  PatchExtensionFile ext = {(uint16_t)((p->net ? kFormatNet : 0) | kFormatPoleNormals), p->surfFlags};
  ModelWrite(sizeof ext, &ext);
  if (p->net) {
    size_t points = (size_t)(3 * p->nu + 1) * (size_t)(3 * p->nv + 1);
    for (size_t k = 0; k < points; ++k) WriteVector(p->net[k]);
  } else {
    const CurveNode* run = p->uIsoCurves[0].nodes;
    size_t nodes = 2 * (size_t)(p->nu + 1) * (size_t)(p->nv + 1);
    for (size_t k = 0; k < nodes; ++k) WriteNode(run[k]);
  }
  for (int k = 0; k < 4; ++k) WriteVector(p->poleNormals[k]);
  int32_t loops = 0;
  for (const TrimLoop* l = p->loops; l; l = l->next) ++loops;
  ModelWrite(sizeof loops, &loops);
  for (const TrimLoop* l = p->loops; l; l = l->next) WriteLoop(list, l);
  uint8_t moreByte = more ? 1 : 0;
  ModelWrite(1, &moreByte);
}

void WriteJoinGroups(const PatchList& list, const SurfacePatch* first) {
  int32_t groups = 0;
  for (const PatchJoinGroup* g = first->joinGroups; g; g = g->next) ++groups;
  ModelWrite(sizeof groups, &groups);
  for (PatchJoinGroup* g = first->joinGroups; g; g = g->next) {
    CurveHeadFile head = {g->curve ? g->curve->n : 0, 0};
    if (head.n < 0) head.n = 0;
    ModelWrite(sizeof head, &head);
    for (int32_t k = 0; k <= head.n; ++k) {
      CurveNode zero = {};
      WriteNode(g->curve ? g->curve->nodes[k] : zero);
    }
    int32_t count = g->count > 0 ? g->count : 0;
    ModelWrite(sizeof count, &count);
    for (int32_t k = 0; k < count; ++k) {
      const PatchJoin* j = GroupJoins(g)[k];
      JoinHeadFile jh = {list.IndexOf(j->a), list.IndexOf(j->b), j->edgeA, j->edgeB,
                         j->count > 0 ? j->count : 0};
      ModelWrite(sizeof jh, &jh);
      const int16_t* cells = JoinCells(j);
      for (int32_t t = 0; t < jh.count; ++t) {
        JoinTripleFile tf = {{cells[3 * t], cells[3 * t + 1], cells[3 * t + 2]}};
        ModelWrite(sizeof tf, &tf);
      }
    }
  }
}

// ---- reading ------------------------------------------------------------------------------------

// A linked loop waiting for its partner, and a ring node waiting for its patch.
struct PendingLoop {
  TrimLoop* loop;
  int32_t patch, place;
};
struct PendingNode {
  TrimNode* node;
  int32_t patch;
};

// One pass over a surface record. With keep the patches are built; without (a skip, or after a
// patch could not be had) the bytes are only passed over. lost: the reader cannot find the end
// of the record (the load fails); drop: the record was read to its end but its surface cannot
// be kept.
struct SurfaceReader {
  bool keep = false;
  bool lost = false;
  bool drop = false;
  bool current = true;
  uint16_t format = 0;
  std::vector<SurfacePatch*> patches;
  std::vector<PendingLoop> loops;
  std::vector<PendingNode> nodes;
  PatchJoinGroup* groups = nullptr;  // in file order, linked through next

  void Lose() {
    if (!lost) ReportDamagedData();
    lost = true;
  }
  // The patches built so far are given up and the rest of the record is only read past.
  void StopKeeping() {
    if (!keep) return;
    keep = false;
    drop = true;
  }
  void FreeAll() {
    for (SurfacePatch* p : patches) {
      p->next = nullptr;
      FreeSurfacePatches(p);
    }
    patches.clear();
    FreeGroups(groups);
    groups = nullptr;
  }
  static void FreeGroups(PatchJoinGroup* g) {
    while (g) {
      PatchJoinGroup* next = g->next;
      FreeBlock(g->curve);
      for (int32_t k = 0; k < g->count; ++k) FreeBlock(GroupJoins(g)[k]);
      FreeBlock(g);
      g = next;
    }
  }
};

bool ReadRing(SurfaceReader* r, TrimLoop* loop, int32_t count) {
  if (!Fits(count, sizeof(TrimNodeFile))) {
    r->Lose();
    return false;
  }
  TrimNode* last = nullptr;
  for (int32_t k = 0; k < count; ++k) {
    TrimNodeFile f;
    if (!ModelRead(sizeof f, &f)) {
      r->Lose();
      return false;
    }
    bool sane = Sane(f.u) && Sane(f.v);
    Vec3 point = {};
    if ((f.flags & kTrimPointValid) && !ReadVector(&point, &sane)) {
      r->Lose();
      return false;
    }
    if (!sane) r->drop = true;
    if (!loop) continue;
    TrimNode* node = (TrimNode*)Allocate(sizeof(TrimNode));
    if (!node) continue;  // a node that cannot be had is left out of the ring
    memset(node, 0, sizeof *node);
    node->u = f.u;
    node->v = f.v;
    node->flags = f.flags;
    if (f.flags & kTrimPointValid) node->point = point;
    if (last)
      last->next = node;
    else
      loop->ring = node;
    last = node;
    r->nodes.push_back(PendingNode{node, f.patch});
  }
  if (last) last->next = loop->ring;
  return true;
}

bool ReadLoops(SurfaceReader* r, SurfacePatch* patch) {
  int32_t count = 0;
  if (!ModelRead(sizeof count, &count) || !Fits(count, sizeof(LoopFile))) {
    r->Lose();
    return false;
  }
  TrimLoop** tail = patch ? &patch->loops : nullptr;
  for (int32_t k = 0; k < count; ++k) {
    LoopFile f;
    if (!ModelRead(sizeof f, &f)) {
      r->Lose();
      return false;
    }
    if (!Sane(f.refU) || !Sane(f.refV) || !SaneAll(f.direction, 3)) r->drop = true;
    TrimLoop* loop = nullptr;
    if (r->keep && patch) {
      loop = (TrimLoop*)Allocate(sizeof(TrimLoop));
      if (loop) {
        memset(loop, 0, sizeof *loop);
        loop->refU = f.refU;
        loop->refV = f.refV;
        loop->direction = Get(f.direction);
        loop->flags = f.flags;
        *tail = loop;
        tail = &loop->next;
      }
    }
    if (f.flags & kLoopLinked) {
      if (loop) r->loops.push_back(PendingLoop{loop, f.first, f.second});
      continue;
    }
    if (!ReadRing(r, loop, f.first)) return false;
  }
  return true;
}

// Reads the shape of a patch into it (null: past it).
bool ReadShape(SurfaceReader* r, SurfacePatch* p, int32_t nu, int32_t nv) {
  bool net = (r->format & kFormatNet) != 0;
  int64_t items = net ? (int64_t)(3 * nu + 1) * (3 * nv + 1) : 2 * (int64_t)(nu + 1) * (nv + 1);
  int64_t size = net ? (int64_t)sizeof(VectorFile) : (int64_t)sizeof(CurveNodeFile);
  if (!Fits(items, size)) {
    r->Lose();
    return false;
  }
  if (p && net) {
    p->net = (Vec3*)Allocate((size_t)items * sizeof(Vec3));
    if (!p->net) p = nullptr;
  }
  if (!p) {
    r->StopKeeping();
    if (!Skip(items * size)) r->Lose();
    return !r->lost;
  }
  bool sane = true;
  bool read = true;
  if (net) {
    for (int64_t k = 0; k < items && read; ++k) read = ReadVector(&p->net[k], &sane);
  } else {
    CurveNode* run = p->uIsoCurves[0].nodes;
    for (int64_t k = 0; k < items && read; ++k) read = ReadNode(&run[k], &sane);
  }
  if (!read) {
    r->Lose();
    return false;
  }
  if (!sane) r->drop = true;
  if (net) UpdateCurvesFromNet(p);
  return true;
}

// The pole normal of each collapsed edge, taken from its iso-curve when the file gave none.
void PoleNormalsFromCurves(SurfacePatch* p) {
  if (p->shapeFlags & kShapeCollapsedU0) p->poleNormals[kPoleU0] = p->vIsoCurves[0].nodes[0].outgoing;
  if (p->shapeFlags & kShapeCollapsedUn)
    p->poleNormals[kPoleUn] = p->vIsoCurves[p->nu].nodes[0].outgoing;
  if (p->shapeFlags & kShapeCollapsedV0) p->poleNormals[kPoleV0] = p->uIsoCurves[0].nodes[0].outgoing;
  if (p->shapeFlags & kShapeCollapsedVn)
    p->poleNormals[kPoleVn] = p->uIsoCurves[p->nv].nodes[0].outgoing;
}

// One patch record; *more is set when another follows.
bool ReadPatch(SurfaceReader* r, bool first, bool* more) {
  *more = false;
  PatchHeadFile head;
  if (!ModelRead(sizeof head, &head) || head.nu < 1 || head.nv < 1 || head.nu > kMostCells ||
      head.nv > kMostCells) {
    r->Lose();
    return false;
  }
  if (first) r->current = (head.shape & kShapeCurrentLayout) != 0;
  uint8_t surfFlags = 0;
  if (!r->current) {
    OldPatchExtraFile old;
    if (!ModelRead(sizeof old, &old)) {
      r->Lose();
      return false;
    }
    r->format = 0;
  } else if (head.shape & kShapeExtension) {
    PatchExtensionFile ext;
    if (!ModelRead(sizeof ext, &ext)) {
      r->Lose();
      return false;
    }
    r->format = ext.format;
    surfFlags = ext.surfFlags;
  } else if (!ModelRead(1, &surfFlags)) {
    r->Lose();
    return false;
  }
  SurfacePatch* p = nullptr;
  if (r->keep) {
    p = NewSurfacePatch(head.nu, head.nv);
    if (p) {
      p->shapeFlags = (uint8_t)(head.shape | kShapeInMemory);
      p->surfFlags = surfFlags;
      r->patches.push_back(p);
    }
  }
  if (!ReadShape(r, p, head.nu, head.nv)) return false;
  if (!r->keep) p = nullptr;
  if ((r->format & 0xFF) == kFormatPoleNormals) {
    bool sane = true;
    Vec3 normals[4];
    for (int k = 0; k < 4; ++k)
      if (!ReadVector(&normals[k], &sane)) {
        r->Lose();
        return false;
      }
    if (!sane) r->drop = true;
    if (p)
      for (int k = 0; k < 4; ++k) p->poleNormals[k] = normals[k];
  } else if (p && r->current) {
    PoleNormalsFromCurves(p);
  }
  if (!r->current) return true;
  if (!ReadLoops(r, p)) return false;
  uint8_t moreByte = 0;
  if (!ModelRead(1, &moreByte) || moreByte > 1) {
    r->Lose();
    return false;
  }
  *more = moreByte == 1;
  return true;
}

// The join groups in file order into r->groups (without keep: read past).
bool ReadJoinGroups(SurfaceReader* r) {
  int32_t count = 0;
  if (!ModelRead(sizeof count, &count) ||
      !Fits(count, sizeof(CurveHeadFile) + sizeof(CurveNodeFile) + sizeof(int32_t))) {
    r->Lose();
    return false;
  }
  PatchJoinGroup** tail = &r->groups;
  for (int32_t g = 0; g < count; ++g) {
    CurveHeadFile head;
    if (!ModelRead(sizeof head, &head) || !Fits((int64_t)head.n + 1, sizeof(CurveNodeFile))) {
      r->Lose();
      return false;
    }
    CurveRecord* curve = r->keep ? NewCurve(head.n) : nullptr;
    bool sane = true;
    for (int32_t k = 0; k <= head.n; ++k) {
      CurveNode node;
      if (!ReadNode(&node, &sane)) {
        FreeBlock(curve);
        r->Lose();
        return false;
      }
      if (curve) curve->nodes[k] = node;
    }
    if (!sane) r->drop = true;
    int32_t joins = 0;
    if (!ModelRead(sizeof joins, &joins) || !Fits(joins, sizeof(JoinHeadFile))) {
      FreeBlock(curve);
      r->Lose();
      return false;
    }
    PatchJoinGroup* group = nullptr;
    if (curve) {
      group = (PatchJoinGroup*)Allocate(sizeof(PatchJoinGroup) + (size_t)joins * sizeof(PatchJoin*));
      if (group) {
        memset(group, 0, sizeof *group);
        group->curve = curve;
      } else {
        FreeBlock(curve);  // the group is read past
      }
    }
    for (int32_t k = 0; k < joins; ++k) {
      JoinHeadFile jh;
      if (!ModelRead(sizeof jh, &jh) || !Fits(jh.count, sizeof(JoinTripleFile))) {
        SurfaceReader::FreeGroups(group);
        r->Lose();
        return false;
      }
      PatchJoin* join = group ? NewPatchJoin(jh.count) : nullptr;
      if (join) {
        join->edgeA = jh.edgeA;
        join->edgeB = jh.edgeB;
        // the patches wait here as positions + 1 (0: none) until the list is complete
        join->a = (SurfacePatch*)(intptr_t)((int64_t)jh.a + 1);
        join->b = (SurfacePatch*)(intptr_t)((int64_t)jh.b + 1);
        if (jh.a < 0 || jh.a >= (int32_t)r->patches.size()) join->a = nullptr;
        if (jh.b < 0 || jh.b >= (int32_t)r->patches.size()) join->b = nullptr;
        if (jh.b != -1 && !join->b) {  // a patch that is not there: the join goes
          FreeBlock(join);
          join = nullptr;
        }
      }
      int16_t* cells = join ? JoinCells(join) : nullptr;
      for (int32_t t = 0; t < jh.count; ++t) {
        JoinTripleFile tf;
        if (!ModelRead(sizeof tf, &tf)) {
          FreeBlock(join);
          SurfaceReader::FreeGroups(group);
          r->Lose();
          return false;
        }
        if (cells) memcpy(cells + 3 * t, tf.cell, sizeof tf.cell);
      }
      if (join && !join->a) {
        FreeBlock(join);
        join = nullptr;
      }
      if (join) GroupJoins(group)[group->count++] = join;
    }
    if (group) {
      *tail = group;
      tail = &group->next;
    }
  }
  return true;
}

// Turns the positions kept in the pending loops, nodes and joins into pointers; false when one
// names nothing, or a flagged grid-line node lies outside its patch.
bool ResolveIndices(SurfaceReader* r) {
  int32_t count = (int32_t)r->patches.size();
  for (const PendingLoop& l : r->loops) {
    if (l.patch < 0 || l.patch >= count || l.place < 0) return false;
    TrimLoop* partner = r->patches[(size_t)l.patch]->loops;
    for (int32_t k = 0; partner && k < l.place; ++k) partner = partner->next;
    if (!partner || (partner->flags & kLoopLinked)) return false;
    l.loop->partner = partner;
    l.loop->ring = partner->ring;
  }
  for (const PendingNode& n : r->nodes) {
    if (n.patch == -1) continue;
    if (n.patch < 0 || n.patch >= count) return false;
    SurfacePatch* p = r->patches[(size_t)n.patch];
    TrimNode* t = n.node;
    if ((t->flags & (kTrimOnULine | kTrimOnVLine)) &&
        (t->u < -kTrimSlack || t->u > p->nu + kTrimSlack || t->v < -kTrimSlack ||
         t->v > p->nv + kTrimSlack))
      return false;
    t->patch = p;
  }
  for (PatchJoinGroup* g = r->groups; g; g = g->next)
    for (int32_t k = 0; k < g->count; ++k) {
      PatchJoin* j = GroupJoins(g)[k];
      j->a = r->patches[(size_t)((intptr_t)j->a - 1)];
      if (j->b) j->b = r->patches[(size_t)((intptr_t)j->b - 1)];
    }
  return true;
}

// Reads one whole surface record (the tolerance into *tolerance); false when its end is lost.
bool ReadSurfaceRecord(SurfaceReader* r, double* tolerance) {
  uint8_t present = 0;
  if (!ModelRead(1, &present) || present > 1) {
    r->Lose();
    return false;
  }
  if (present) {
    if (!ModelRead(sizeof *tolerance, tolerance)) {
      r->Lose();
      return false;
    }
    if (!Sane(*tolerance) || *tolerance < 0) r->drop = true;
    bool more = true;
    for (bool first = true; more; first = false) {
      if (!ReadPatch(r, first, &more)) return false;
    }
    if (r->current && !ReadJoinGroups(r)) return false;
  }
  uint8_t trailer = 0;
  if (!ModelRead(1, &trailer)) {
    r->Lose();
    return false;
  }
  return true;
}

}  // namespace

// ---- records --------------------------------------------------------------------------------------

CurveRecord* NewCurve(int32_t n) {
  if (n < 0) return nullptr;
  size_t nodes = (size_t)n + 1;
  CurveRecord* c = (CurveRecord*)Allocate(sizeof(CurveRecord) + nodes * sizeof(CurveNode));
  if (!c) return nullptr;
  c->n = n;
  c->nodes = (CurveNode*)(c + 1);
  memset(c->nodes, 0, nodes * sizeof(CurveNode));
  return c;
}

PatchJoin* NewPatchJoin(int32_t count) {
  if (count < 0) return nullptr;
  size_t size = sizeof(PatchJoin) + (size_t)count * 3 * sizeof(int16_t);
  PatchJoin* j = (PatchJoin*)Allocate(size);
  if (!j) return nullptr;
  memset(j, 0, sizeof *j);
  memset(j + 1, 0xFF, size - sizeof *j);
  j->count = count;
  return j;
}

int16_t* JoinCells(const PatchJoin* join) { return (int16_t*)(join + 1); }

// ---- the surface record ---------------------------------------------------------------------------

void SaveSurfaceData(const POLY* polygon) {
  const SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  uint8_t present = s && s->patches ? 1 : 0;
  ModelWrite(1, &present);
  if (present) {
    double tolerance = s->tessTolerance;
    ModelWrite(sizeof tolerance, &tolerance);
    PatchList list;
    for (SurfacePatch* p = s->patches; p; p = p->next) {
      p->patchIndex = (int32_t)list.patches.size();
      list.patches.push_back(p);
    }
    for (SurfacePatch* p : list.patches) WritePatch(list, p, p->next != nullptr);
    WriteJoinGroups(list, s->patches);
  }
  uint8_t trailer = s && (s->attachFlags & kAttachTessLists) && s->triangles && s->vertices ? 1 : 0;
  ModelWrite(1, &trailer);
}

int LoadSurfaceData(POLY* polygon) {
  if (!polygon || !polygon->surface) return SkipSurfaceData();
  SurfaceAttachment* s = polygon->surface;
  SurfaceReader r;
  r.keep = true;
  double tolerance = 0;
  if (!ReadSurfaceRecord(&r, &tolerance)) {
    r.FreeAll();
    return 0;
  }
  if (r.patches.empty()) return 1;
  if (!r.drop && r.current && !ResolveIndices(&r)) r.drop = true;
  if (r.drop) {
    TraceMasked(2, "LoadSurfaceData: the surface of polygon %p is damaged and left out\n",
                (void*)polygon);
    r.FreeAll();
    return 1;
  }
  SurfacePatch* first = r.patches[0];
  for (size_t k = 0; k < r.patches.size(); ++k) {
    SurfacePatch* p = r.patches[k];
    p->next = k + 1 < r.patches.size() ? r.patches[k + 1] : nullptr;
    p->first = first;
    p->poly = polygon;
  }
  for (SurfacePatch* p : r.patches)
    for (TrimLoop* l = p->loops; l; l = l->next)
      if (!(l->flags & kLoopLinked)) IndexTrimNodes(l);
  // the groups go to the head of the list one by one: a load reverses their order
  while (r.groups) {
    PatchJoinGroup* g = r.groups;
    r.groups = g->next;
    g->next = first->joinGroups;
    first->joinGroups = g;
  }
  if (!first->net) BuildControlNets(first);
  FreeSurfacePatches(s->patches);
  FreeTessellation(s);
  s->patches = first;
  s->tessTolerance = tolerance;
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = TessellateSurfacePoly(first, tolerance, &vertices);
  SetSurfaceMesh(polygon, triangles, vertices);
  return 1;
}

int SkipSurfaceData() {
  SurfaceReader r;
  double tolerance = 0;
  return ReadSurfaceRecord(&r, &tolerance) ? 1 : 0;
}

// ---- curve records --------------------------------------------------------------------------------

void SaveCurveRecord(const CurveRecord* curve) {
  CurveHeadFile head = {curve && curve->n > 0 ? curve->n : 0, 0};
  ModelWrite(sizeof head, &head);
  for (int32_t i = 0; i <= head.n; ++i) {
    CurveNode zero = {};
    WriteNode(curve ? curve->nodes[i] : zero);
  }
}

CurveRecord* LoadCurveRecord() {
  CurveHeadFile head;
  if (!ModelRead(sizeof head, &head) || !Fits((int64_t)head.n + 1, sizeof(CurveNodeFile))) {
    ReportDamagedData();
    return nullptr;
  }
  CurveRecord* c = NewCurve(head.n);
  if (!c) {
    Skip(((int64_t)head.n + 1) * (int64_t)sizeof(CurveNodeFile));
    return nullptr;
  }
  bool sane = true;
  for (int32_t i = 0; i <= head.n; ++i)
    if (!ReadNode(&c->nodes[i], &sane)) {
      FreeBlock(c);
      return nullptr;
    }
  return c;
}

int SkipCurveRecord() {
  CurveHeadFile head;
  if (!ModelRead(sizeof head, &head) || !Fits((int64_t)head.n + 1, sizeof(CurveNodeFile))) {
    ReportDamagedData();
    return 0;
  }
  return Skip(((int64_t)head.n + 1) * (int64_t)sizeof(CurveNodeFile)) ? 1 : 0;
}

void SavePolyCurve(const POLY* polygon) {
  const CurveRecord* c = polygon ? polygon->curve : nullptr;
  int32_t n = c ? c->n : 0;
  ModelWrite(sizeof n, &n);
  for (int32_t i = 0; i <= n; ++i) {
    CurveNode zero = {};
    WriteNode(c ? c->nodes[i] : zero);
  }
}

// Reads n and the nodes of a polygon curve: the curve (null for n <= 0, when it could not be
// had, or with *damaged set for a record that cannot be read).
static CurveRecord* ReadPolyCurve(bool keep, bool* damaged) {
  *damaged = false;
  int32_t n = 0;
  if (!ModelRead(sizeof n, &n)) {
    *damaged = true;
    return nullptr;
  }
  int64_t nodes = n < 0 ? 0 : (int64_t)n + 1;
  if (!Fits(nodes, sizeof(CurveNodeFile))) {
    ReportDamagedData();
    *damaged = true;
    return nullptr;
  }
  CurveRecord* c = keep && n > 0 ? NewCurve(n) : nullptr;
  if (!c) {
    if (!Skip(nodes * (int64_t)sizeof(CurveNodeFile))) *damaged = true;
    return nullptr;
  }
  bool sane = true;
  for (int32_t i = 0; i <= n; ++i)
    if (!ReadNode(&c->nodes[i], &sane)) {
      FreeBlock(c);
      *damaged = true;
      return nullptr;
    }
  if (!sane) {  // a curve of numbers that are no measure is left out; the outline stays
    TraceMasked(2, "LoadPolyCurve: a curve of %d segments is damaged and left out\n", (int)n);
    FreeBlock(c);
    return nullptr;
  }
  return c;
}

int LoadPolyCurve(POLY* polygon) {
  if (polygon) {
    FreeBlock(polygon->curve);
    polygon->curve = nullptr;
  }
  bool damaged = false;
  CurveRecord* c = ReadPolyCurve(polygon != nullptr, &damaged);
  if (polygon) polygon->curve = c;
  return damaged ? 0 : 1;
}

int SkipPolyCurve() { return LoadPolyCurve(nullptr); }
