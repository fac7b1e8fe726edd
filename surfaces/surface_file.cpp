// The surface and smooth-curve records that the per-polygon block of model files and library
// elements carries, written and read through the current model file.
#include "surfaces/surfaces.h"

#include <string.h>

#include "model/model.h"
#include "modelfile/modelfile.h"

namespace {

#pragma pack(push, 1)
struct CurveHeadFile {
  int32_t n;
  uint32_t nodesSlot;  // pointer slot, written 0
};
struct CurveNodeFile {
  double position[3];
  double outgoing[3];
  double incoming[3];
};
#pragma pack(pop)
static_assert(sizeof(CurveHeadFile) == 8, "curve head is 8 bytes");
static_assert(sizeof(CurveNodeFile) == 72, "curve node is 72 bytes");

const int32_t kMostCurveSegments = 1 << 20;  // more in one curve means the record is damaged
const uint32_t kAttachTessLists = 0x40;

void Put(double out[3], const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vec3 Get(const double in[3]) { return Vec3{in[0], in[1], in[2]}; }

}  // namespace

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

void SaveSurfaceData(const POLY* polygon) {
  const SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  uint8_t present = 0;
  if (s && s->patches)
    TraceMasked(2, "SaveSurfaceData: the patches of polygon %p are not stored\n", (const void*)polygon);
  ModelWrite(1, &present);
  uint8_t trailer = s && (s->attachFlags & kAttachTessLists) && s->triangles && s->recording ? 1 : 0;
  ModelWrite(1, &trailer);
}

static int ReadSurfaceRecord() {
  uint8_t present = 0, trailer = 0;
  if (!ModelRead(1, &present)) return 0;
  if (present) {
    ReportDamagedData();
    return 0;
  }
  return ModelRead(1, &trailer);
}

int LoadSurfaceData(POLY* polygon) {
  (void)polygon;
  return ReadSurfaceRecord();
}

int SkipSurfaceData() { return ReadSurfaceRecord(); }

void SaveCurveRecord(const POLY* polygon) {
  const CurveRecord* c = polygon ? polygon->curve : nullptr;
  CurveHeadFile head = {c ? c->n : 0, 0};
  if (c && c->n < 0) head.n = 0;
  ModelWrite(sizeof head, &head);
  for (int32_t i = 0; i <= head.n; ++i) {
    CurveNodeFile f;
    memset(&f, 0, sizeof f);
    if (c) {
      Put(f.position, c->nodes[i].position);
      Put(f.outgoing, c->nodes[i].outgoing);
      Put(f.incoming, c->nodes[i].incoming);
    }
    ModelWrite(sizeof f, &f);
  }
}

static int ReadCurveHead(CurveHeadFile* head) {
  if (!ModelRead(sizeof *head, head)) return 0;
  if (head->n < 0 || head->n > kMostCurveSegments) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

int LoadCurveRecord(POLY* polygon) {
  CurveHeadFile head;
  if (!ReadCurveHead(&head)) return 0;
  CurveRecord* c = NewCurve(head.n);
  if (!c) {
    ModelSeek((int32_t)(((int64_t)head.n + 1) * (int64_t)sizeof(CurveNodeFile)));
    return !ModelReadFailed();
  }
  for (int32_t i = 0; i <= head.n; ++i) {
    CurveNodeFile f;
    if (!ModelRead(sizeof f, &f)) {
      FreeBlock(c);
      return 0;
    }
    c->nodes[i].position = Get(f.position);
    c->nodes[i].outgoing = Get(f.outgoing);
    c->nodes[i].incoming = Get(f.incoming);
  }
  if (polygon) {
    FreeBlock(polygon->curve);
    polygon->curve = c;
  } else {
    FreeBlock(c);
  }
  return 1;
}

int SkipCurveRecord() {
  CurveHeadFile head;
  if (!ReadCurveHead(&head)) return 0;
  ModelSeek((int32_t)(((int64_t)head.n + 1) * (int64_t)sizeof(CurveNodeFile)));
  return !ModelReadFailed();
}
