// The GLU triangulation engine: the platform's tessellator cuts the polygon, and the primitives
// it hands back (separate triangles, strips and fans) are turned into single triangles by the
// OpenGL rules. GluTriangulateWith records what the tessellator produced in the polygon's
// surface attachment, as corner indices, and replays it on later calls while the polygon's
// rings keep their corner counts. Owns the batch tessellator and the corner table.
#include "geometry/triangulate_internal.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string.h>

namespace {

// One corner as the tessellator's vertex data: its cell and its index over the rings.
struct CornerRef {
  EDGE* edge;
  int32_t index;
};

GLUtesselator* BatchTess;  // the batch's tessellator, null when no batch is open
CornerRef* Corners;        // the corners of the polygon being cut, over all rings
int CornerCount;
int CornerCapacity;
int32_t* RingCounts;  // the corner count of each ring
int RingCount;
int RingCapacity;

// Primitive assembly.
GLenum PrimType;
int PrimCount;          // vertices since the last begin
CornerRef* Last3[3];    // strips: the latest three in arrival order; fans: first, previous
EdgeTriangleProc WithProc;  // set while GluTriangulateWith runs
POLY* WithPoly;

// Recording.
int Recording;
ChunkList RecordList;

bool GrowCorners(int needed) {
  if (needed <= CornerCapacity) return true;
  int capacity = needed + 16;
  CornerRef* c = (CornerRef*)Allocate(sizeof(CornerRef) * (size_t)capacity);
  if (!c) return false;
  Free(Corners);
  Corners = c;
  CornerCapacity = capacity;
  return true;
}

bool GrowRings(int needed) {
  if (needed <= RingCapacity) return true;
  int capacity = needed + 16;
  int32_t* r = (int32_t*)Allocate(sizeof(int32_t) * (size_t)capacity);
  if (!r) return false;
  if (RingCounts) memcpy(r, RingCounts, sizeof(int32_t) * (size_t)RingCount);
  Free(RingCounts);
  RingCounts = r;
  RingCapacity = capacity;
  return true;
}

void ReleaseTables() {
  Free(Corners);
  Free(RingCounts);
  Corners = nullptr;
  RingCounts = nullptr;
  CornerCount = CornerCapacity = RingCount = RingCapacity = 0;
}

// The corner table of the polygon: its own vertex list, then each hole in chain order.
bool BuildCorners(POLY* polygon) {
  int total = 0;
  RingCount = 0;
  POLY* hole = nullptr;
  for (POLY* r = polygon; r; r = hole = NextHole(polygon, hole)) {
    if (!GrowRings(RingCount + 1)) return false;
    int n = RingCornerCount(r);
    RingCounts[RingCount++] = n;
    total += n;
  }
  if (!GrowCorners(total)) return false;
  CornerCount = 0;
  int ring = 0;
  hole = nullptr;
  for (POLY* r = polygon; r; r = hole = NextHole(polygon, hole)) {
    EDGE* e = r->edges;
    for (int i = 0; i < RingCounts[ring]; ++i, e = e->next) {
      Corners[CornerCount] = {e, CornerCount};
      ++CornerCount;
    }
    ++ring;
  }
  return true;
}

bool CanTessellate(const POLY* polygon) {
  return polygon->plane && (polygon->attr & kPolyClosed) && !(polygon->attr & kPolyCnstr);
}

void EmitTriangle(CornerRef* a, CornerRef* b, CornerRef* c) {
  if (WithProc) {
    WithProc(WithPoly, a->edge, b->edge, c->edge);
    return;
  }
  ReportTriangle(&a->edge->point->pos, &b->edge->point->pos, &c->edge->point->pos,
                 a->edge->word, b->edge->word, c->edge->word);
}

void BeginPrimitive(GLenum type) {
  PrimType = type;
  PrimCount = 0;
}

// One vertex of the current primitive, by the rules of separate triangles, strips and fans.
void FeedVertex(CornerRef* v) {
  ++PrimCount;
  switch (PrimType) {
    case GL_TRIANGLES:
      Last3[(PrimCount - 1) % 3] = v;
      if (PrimCount % 3 == 0) EmitTriangle(Last3[0], Last3[1], Last3[2]);
      break;
    case GL_TRIANGLE_STRIP:
      Last3[0] = Last3[1];
      Last3[1] = Last3[2];
      Last3[2] = v;
      if (PrimCount < 3) break;
      if (PrimCount % 2)
        EmitTriangle(Last3[0], Last3[1], Last3[2]);
      else
        EmitTriangle(Last3[0], Last3[2], Last3[1]);
      break;
    case GL_TRIANGLE_FAN:
      if (PrimCount == 1) {
        Last3[0] = v;
      } else if (PrimCount >= 3) {
        if (PrimCount % 2)
          EmitTriangle(Last3[0], Last3[1], v);
        else
          EmitTriangle(Last3[1], v, Last3[0]);
      }
      Last3[1] = v;
      break;
    default:
      break;
  }
}

void Record(int32_t entry) {
  if (Recording) ChunkListAppend(RecordList, &entry);
}

// The tessellator's callbacks: named functions with the platform's calling convention.
void CALLBACK TessBegin(GLenum type) {
  Record((int32_t)type);
  BeginPrimitive(type);
}

void CALLBACK TessVertex(void* data) {
  CornerRef* c = (CornerRef*)data;
  Record(kTessFirstVertex + c->index);
  FeedVertex(c);
}

void CALLBACK TessEnd() {}

typedef void(CALLBACK* TessProc)();

void Tessellate(GLUtesselator* tess, POLY* polygon) {
  gluTessCallback(tess, GLU_TESS_ERROR, nullptr);
  gluTessCallback(tess, GLU_TESS_BEGIN, (TessProc)TessBegin);
  gluTessCallback(tess, GLU_TESS_END, (TessProc)TessEnd);
  gluTessCallback(tess, GLU_TESS_VERTEX, (TessProc)TessVertex);
  const PlaneEq& eq = polygon->plane->eq;
  gluTessNormal(tess, eq.a, eq.b, eq.c);
  gluTessBeginPolygon(tess, nullptr);
  int at = 0;
  for (int r = 0; r < RingCount; ++r) {
    gluTessBeginContour(tess);
    for (int i = 0; i < RingCounts[r]; ++i, ++at)
      gluTessVertex(tess, &Corners[at].edge->point->pos.x, &Corners[at]);
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
}

// Whether the recording was made for rings of the polygon's present corner counts, so that
// every index it holds names a live cell.
bool RecordingFits(const TessRecording* r) {
  if (r->ringCount != RingCount) return false;
  const int32_t* counts = TessRingCounts(r);
  for (int i = 0; i < RingCount; ++i)
    if (counts[i] != RingCounts[i]) return false;
  return true;
}

void Replay(const TessRecording* r) {
  const int32_t* entry = TessEntries(r);
  for (int i = 0; i < r->entryCount; ++i) {
    int32_t e = entry[i];
    if (e < kTessFirstVertex) {
      BeginPrimitive((GLenum)e);
    } else if (e - kTessFirstVertex < CornerCount) {
      FeedVertex(&Corners[e - kTessFirstVertex]);
    }
  }
}

// The recording in the polygon's attachment when it fits the rings; a stale one is dropped.
const TessRecording* FittingRecording(POLY* polygon) {
  if (!polygon->surface || !polygon->surface->recording) return nullptr;
  if (RecordingFits(polygon->surface->recording)) return polygon->surface->recording;
  DropTessRecording(polygon);
  return nullptr;
}

// Keeps the collected entries as the polygon's recording.
void StoreRecording(POLY* polygon) {
  void* block = nullptr;
  int headerSize = (int)(sizeof(TessRecording) + sizeof(int32_t) * (size_t)RingCount);
  int entries = ChunkListCollect(&RecordList, &block, headerSize);
  if (!block) return;
  TessRecording* r = (TessRecording*)block;
  r->ringCount = RingCount;
  r->entryCount = entries;
  memcpy((int32_t*)(r + 1), RingCounts, sizeof(int32_t) * (size_t)RingCount);
  if (!polygon->surface) polygon->surface = NewSurfaceAttachment();
  if (!polygon->surface) {
    Free(block);
    return;
  }
  DropTessRecording(polygon);
  polygon->surface->recording = r;
}

}  // namespace

void GluOpenBatch() { BatchTess = gluNewTess(); }

void GluCloseBatch() {
  if (BatchTess) gluDeleteTess(BatchTess);
  BatchTess = nullptr;
  ReleaseTables();
}

int GluBatchOpen() { return BatchTess != nullptr; }

int GluTriangulate(POLY* polygon) {
  if (!CanTessellate(polygon)) return 0;
  if (!BuildCorners(polygon)) return 0;
  WithProc = nullptr;
  if (const TessRecording* r = FittingRecording(polygon)) {
    Replay(r);
    return 1;
  }
  Tessellate(BatchTess, polygon);
  return 1;
}

int GluTriangulateWith(POLY* polygon, EdgeTriangleProc proc) {
  if (!Batch.glu || !polygon) return 0;
  if (polygon->surface && polygon->surface->triangles) return 0;
  if (!CanTessellate(polygon)) return 0;
  int result = 0;
  if (BuildCorners(polygon)) {
    WithProc = proc;
    WithPoly = polygon;
    if (const TessRecording* r = FittingRecording(polygon)) {
      Replay(r);
      result = 1;
    } else if (GLUtesselator* tess = gluNewTess()) {
      BeginChunkLists();
      RecordList = NewChunkList(sizeof(int32_t));
      Recording = 1;
      Tessellate(tess, polygon);
      Recording = 0;
      StoreRecording(polygon);
      gluDeleteTess(tess);
      EndChunkLists();
      result = 1;
    }
    WithProc = nullptr;
    WithPoly = nullptr;
  }
  if (!BatchTess) ReleaseTables();
  return result;
}

void DropTessRecording(POLY* polygon) {
  if (!polygon || !polygon->surface || !polygon->surface->recording) return;
  Free(polygon->surface->recording);
  polygon->surface->recording = nullptr;
}
