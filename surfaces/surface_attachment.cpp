// Surface attachments of polygons: made zeroed on demand, copied from polygon to polygon
// without a transformation, and freed with their polygon; the list of the faces that have a
// triangle mesh; and the surface polygon picked last, which the selection click takes when
// nothing is snapped.
#include "surfaces/surfaces.h"

#include <string.h>

#include <unordered_map>
#include <vector>

#include "model/model.h"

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

SurfaceAttachment* NewSurfaceAttachment() {
  SurfaceAttachment* s = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  if (s) memset(s, 0, sizeof *s);
  return s;
}

POLY* GetCurSurfacePoly() { return CurSurfacePoly; }
void SetCurSurfacePoly(POLY* polygon) { CurSurfacePoly = polygon; }

bool IsSurfaceFace(const POLY* polygon) {
  return polygon && polygon->surface && polygon->surface->patches;
}

// The triangles first: once none is left, every vertex of the list goes, whatever its count.
void FreeTessellation(SurfaceAttachment* attachment) {
  if (!attachment) return;
  while (attachment->triangles) {
    TessTriangle* t = attachment->triangles;
    attachment->triangles = t->next;
    Free(t);
  }
  while (attachment->vertices) {
    TessVertex* v = attachment->vertices;
    attachment->vertices = v->next;
    Free(v);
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

int CopySurfaceData(POLY* source, POLY* target, const Matrix4* matrix) {
  if (!target || !source || matrix) return 0;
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
    if (!to->texMapping) to->texMapping = Allocate(kTexMappingSize);
    if (!to->texMapping) return 0;
    memcpy(to->texMapping, from->texMapping, kTexMappingSize);
  }
  if (from->extraMatrix) {
    if (!to->extraMatrix) to->extraMatrix = (Matrix4*)Allocate(sizeof(Matrix4));
    if (!to->extraMatrix) return 0;
    *to->extraMatrix = *from->extraMatrix;
  } else {
    FreeBlock(to->extraMatrix);
    to->extraMatrix = nullptr;
  }
  return 1;
}
