// Writing a DXF drawing through the outside DXF library: the selected polygons (or the whole
// depth list) as triangles grouped by surface, each group behind a surface reference that
// names its texture and gives its frame, the polygons' edges as 3D lines (in the model, or
// flattened into the working plane) and, when asked, the terrain. Owns the export's state and
// its options record. The drawing goes into a work file that replaces the target only when
// the library wrote it whole.
#include "exchange/dxf/dxf_export.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/depth_list_service.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/exchange.h"
#include "geometry/geometry.h"
#include "geometry/vec_values.h"
#include "objects/objects.h"
#include "panels/panel_config.h"
#include "panels/panel_items.h"
#include "shell/busy_service.h"
#include "shell/model_file_service.h"
#include "shell/startup.h"
#include "terrain/terrain.h"
#include "textures/textures.h"

DxfExportParams DxfExport = {1, 0, 0, 1.0, {1e10, 1e10, 1e10}, {-1e10, -1e10, -1e10}};
DxfRecordWatch DxfExportWatch = nullptr;

namespace {

const MsgFlags kDxfBoxFlags = 0x140;  // OK, the warning icon, and a trace line
const uint8_t kEdgeFirst = 3, kEdgeFurther = 4, kEdgeTerrain = 2;

struct ExportState {
  double scale;
  const PLANE* lastPlane;
  int lastColour, lastTexture;
  bool first;
  uint8_t edgeCode;
  int16_t colour, surface;
  bool flat;             // 2D mode: lines go into the working plane
  Vec3 planeOrigin, u, v;
} Out;

void Scaled(double out[3], const Vec3& p) {
  out[0] = p.x * Out.scale;
  out[1] = p.y * Out.scale;
  out[2] = p.z * Out.scale;
}

void Tell(int kind, const void* record) {
  if (DxfExportWatch) DxfExportWatch(kind, record);
}

// The polygons exported: the selection in model order, or the whole depth list.
std::vector<POLY*> ExportedPolys() {
  std::vector<POLY*> polys;
  LINK* selected = CopySelPolysInModelOrder();
  for (LINK* cell = selected; cell; cell = cell->next)
    if (cell->item) polys.push_back(static_cast<POLY*>(cell->item));
  FreeLinkList(&selected);
  if (polys.empty())
    for (LINK* cell = DepthListHead; cell; cell = cell->next)
      if (cell->item) polys.push_back(static_cast<POLY*>(cell->item));
  return polys;
}

template <typename Fn>
void ForEachRing(POLY* p, Fn fn) {
  fn(p);
  for (POLY* hole = p->chain; hole; hole = NextSiblingPoly(hole)) fn(hole);
}

int WriteTriangleRecord(const Vec3* a, const Vec3* b, const Vec3* c, uint8_t edgeCode) {
  DxfTriangleRecord t;
  memset(&t, 0, sizeof t);
  Scaled(t.corner[0], *a);
  Scaled(t.corner[1], *b);
  Scaled(t.corner[2], *c);
  t.colour = t.colour2 = Out.colour;
  t.surface = Out.surface;
  t.edgeCode = edgeCode;
  Tell('T', &t);
  if (DxfWriteTriangle(&t)) return 1;
  ++Dxf.errorCount;
  return 0;
}

// The triangulator's callback: the first triangle of a polygon carries edge code 3, the
// further ones 4.
void WriteDxfTriangle(const Vec3* a, const Vec3* b, const Vec3* c) {
  uint8_t code = Out.edgeCode;
  Out.edgeCode = kEdgeFurther;
  WriteTriangleRecord(a, b, c, code);
}

int WriteDxfTerrainTriangle(TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int, void*) {
  return WriteTriangleRecord(&a->pos, &b->pos, &c->pos, kEdgeTerrain);
}

Vec3 Projected(const Vec3& p) {
  if (!Out.flat) return p;
  Vec3 d = Minus(p, Out.planeOrigin);
  return Vec3{Dot(d, Out.u), Dot(d, Out.v), 0};
}

int LineColour(int wire) {
  if (Dxf.lineColour >= 0) return (int)FlipCodeLightness((ColorCode)Dxf.lineColour);
  return WireCodeFlipped(wire);
}

int WriteDxfLine(const Vec3& a, const Vec3& b, int wire) {
  DxfLine3DRecord l;
  memset(&l, 0, sizeof l);
  Scaled(l.from, Projected(a));
  Scaled(l.to, Projected(b));
  l.colour = (int16_t)LineColour(wire);
  Tell('L', &l);
  if (DxfWriteLine3D(&l)) return 1;
  ++Dxf.errorCount;
  return 0;
}

void TerrainLine(const Vec3* p, const Vec3* q, int colour, void*) {
  if (Dxf.errorCount == 0) WriteDxfLine(*p, *q, colour);
}

int WriteDxfSurfaceRef(const Vec3& point, const PLANE* plane, int texture) {
  DxfSurfaceRecord r;
  memset(&r, 0, sizeof r);
  Vec3 n = plane ? plane->normal : Vec3{0, 0, 1};
  Vec3 u = plane ? plane->uAxis : Vec3{1, 0, 0};
  Vec3 v = Cross(n, u);
  r.uAxis[0] = u.x, r.uAxis[1] = u.y, r.uAxis[2] = u.z;
  r.vAxis[0] = v.x, r.vAxis[1] = v.y, r.vAxis[2] = v.z;
  r.normal[0] = n.x, r.normal[1] = n.y, r.normal[2] = n.z;
  const char* name = GetSurfaceName(texture);
  // the name cut to 16 characters, without a terminator when it fills them
  if (name) memcpy(r.name, name, strnlen(name, sizeof r.name));
  Scaled(r.base, point);
  r.one = 1;
  r.texture = (int16_t)texture;
  Tell('S', &r);
  return DxfWriteSurfref1(r.name) && DxfWriteSurfref2(&r) ? 1 : 0;
}

// The surface reference before a group: at the polygon's first vertex on its plane, or at the
// model's origin point on the base plane.
void StartGroup(POLY* p, int colour, int texture) {
  if (p && p->edges && p->plane) {
    WriteDxfSurfaceRef(p->edges->point->pos, p->plane, texture);
    Out.lastPlane = p->plane;
  } else {
    WriteDxfSurfaceRef(CurOrigo.origin, BasePlane, texture);
    Out.lastPlane = nullptr;
  }
  Out.lastColour = colour;
  Out.lastTexture = texture;
  Out.first = false;
}

void WriteShade(int shade, uint8_t mark, const std::vector<POLY*>& polys, bool withTerrain) {
  int first = -1, texture = 0, code = 0;
  GetShadeInfo(shade, &first, &texture, &code);
  Out.colour = (int16_t)FlipCodeLightness((ColorCode)code);
  Out.surface = (int16_t)(first < 0 ? -texture : texture);
  const int defSurface = GetDefSurfaceIndex();
  if (mark & 2)
    for (POLY* p : polys) {
      if (Dxf.errorCount) return;
      if (p->shade != shade || (p->attr & kPolyCnstr)) continue;
      bool same = !Out.first && code == Out.lastColour && texture == Out.lastTexture &&
                  (texture == defSurface || p->plane == Out.lastPlane);
      if (!same) StartGroup(p, code, texture);
      Out.edgeCode = kEdgeFirst;
      TriangulatePoly(p);
    }
  if ((mark & 1) && withTerrain && Dxf.errorCount == 0) {
    if (Out.first || code != Out.lastColour || texture != Out.lastTexture ||
        (texture != defSurface && Out.lastPlane))
      StartGroup(nullptr, code, texture);
    ForEachTerrainTriangleAttr(shade, WriteDxfTerrainTriangle, nullptr);
  }
}

// The working plane's frame for 2D mode; the u axis is mirrored when exactly one of "the
// projection item is released" and "Invert projection" holds.
void SetFlatFrame(uint8_t lineFlags) {
  const PLANE* plane = CurPlane ? CurPlane : BasePlane;
  Out.planeOrigin = plane ? plane->origin : Vec3{0, 0, 0};
  Out.u = plane ? plane->uAxis : Vec3{1, 0, 0};
  Out.v = Cross(plane ? plane->normal : Vec3{0, 0, 1}, Out.u);
  bool released = !(GetItemState(kItemDxfProjection) & kItemPressed);
  bool invert = (lineFlags & kDxfInvertProjection) != 0;
  if (released != invert) Out.u = Vec3{-Out.u.x, -Out.u.y, -Out.u.z};
}

void WriteLines(const std::vector<POLY*>& polys, bool withTerrain) {
  for (POLY* p : polys) {
    if (Dxf.errorCount) return;
    ForEachRing(p, [](POLY* ring) {
      for (EDGE* e = ring->edges; e && Dxf.errorCount == 0; e = e->next) {
        EDGE* next = e->next;
        if (!next) {
          if (!(ring->attr & kPolyClosed) || e == ring->edges) break;
          next = ring->edges;
        }
        WriteDxfLine(e->point->pos, next->point->pos, ring->wire);
      }
    });
  }
  if (withTerrain && HasTerrain() && Dxf.errorCount == 0)
    ForEachTerrainGridLine(TerrainLine, nullptr);
}

// The library's calls from the start of the drawing to its end; 1 when it was written whole.
int WriteDrawing(const char* work, const DxfExportParams* params,
                 const std::vector<POLY*>& polys, const uint8_t* marks, int n) {
  const bool withTerrain = params->withTerrain && HasTerrain();
  if (!DxfWriteInit(work, 1)) {
    TraceToWindow("*** SaveDxf Initialization Error\n");
    return 0;
  }
  bool ok = false;
  if (DxfStartBlocks()) {
    double base[3];
    Scaled(base, CurOrigo.origin);
    if (DxfWriteBlock(base, 0)) {
      for (int i = 0; i < n && Dxf.errorCount == 0; ++i)
        if (marks[i]) WriteShade(i, marks[i], polys, withTerrain);
      if (params->lineFlags && Dxf.errorCount == 0) {
        Out.flat = (params->lineFlags & kDxf2DMode) != 0;
        if (Out.flat) SetFlatFrame(params->lineFlags);
        WriteLines(polys, withTerrain);
      }
      ok = true;
    }
    ok = DxfEndBlocks() && ok;
  }
  ok = DxfWriteEnd() && ok;
  if (Dxf.errorCount) TraceToWindow("*** SaveDxf Error\n");
  return ok && Dxf.errorCount == 0;
}

}  // namespace

void DxfExportBox(DxfExportParams* params) {
  Vec3 low = {1e10, 1e10, 1e10}, high = {-1e10, -1e10, -1e10};
  if (params->withTerrain && HasTerrain()) TerrainBox(&low, &high);
  for (POLY* p : ExportedPolys())
    ForEachRing(p, [&](POLY* ring) {
      for (EDGE* e = ring->edges; e; e = e->next) {
        const Vec3& q = e->point->pos;
        low = Vec3{fmin(low.x, q.x), fmin(low.y, q.y), fmin(low.z, q.z)};
        high = Vec3{fmax(high.x, q.x), fmax(high.y, q.y), fmax(high.z, q.z)};
      }
    });
  params->boxMin = low;
  params->boxMax = high;
}

int SaveDxfWith(const char* name, const DxfExportParams* params) {
  const int n = ShadeCount();
  std::vector<uint8_t> marks(n > 0 ? (size_t)n : 0u, 0);
  std::vector<POLY*> polys = ExportedPolys();
  const bool withTerrain = params->withTerrain && HasTerrain();
  if (!(params->lineFlags & kDxf2DMode) && params->withFaces) {
    if (withTerrain) {
      std::vector<uint8_t> terrain(marks.size(), 0);
      MarkTerrainAttrs(n, terrain.data());
      for (size_t i = 0; i < marks.size(); ++i) marks[i] |= terrain[i] ? 1 : 0;
    }
    for (POLY* p : polys)
      if (p->shade >= 0 && p->shade < n && !(p->attr & kPolyCnstr)) marks[(size_t)p->shade] |= 2;
  }
  DxfIdeatorParams(MainFrameWindow, 0);
  const bool dwg = DxfFileKind(name) == 2;
  OpenProgressDlg(1, dwg ? kTextDwgSave : kTextDxfSaveCaption, 0);
  LoadTextureTree();
  Dxf.errorCount = 0;
  Out.scale = params->scale;
  Out.lastPlane = nullptr;
  Out.lastColour = Out.lastTexture = -1;
  Out.first = true;
  Out.flat = false;
  char work[MAX_PATH + 8];
  // the library writes DWG for a name ending in .dwg
  snprintf(work, sizeof work, dwg ? "%s.wrk.dwg" : "%s.wrk", name);
  TriangulateBegin(WriteDxfTriangle);
  int ok = WriteDrawing(work, params, polys, marks.data(), n);
  TriangulateEnd();
  CloseProgressDlg();
  if (ok && !KX_CHECK(MoveFileExA(work, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)))
    ok = 0;
  if (!ok) {
    DeleteFileA(work);
    MessageByIdf(kDxfBoxFlags, kTextDxfSaveCaption, kTextModelNotWritten, 's', name);
  }
  return ok;
}

// The Save DXF command and the model Save dialog: the kind by the extension, the drawing
// dialog's answers, then the drawing.
int SaveDxfDrawing(const char* name) {
  int parts = SetSaveParts(-1);
  DxfExport.withTerrain = (parts & kDxfPartTerrain) ? 1 : 0;
  DxfExportBox(&DxfExport);
  switch (DxfFileKind(name)) {
    case 1:
    case 2:
      break;
    default:
      MessageById(kDxfBoxFlags, kTextDxfSaveCaption, kTextDxfWrongExtension);
      return 0;
  }
  // the drawing dialog's export variant shows the kept options with the extent and takes the
  // user's; its scale comes back as model units to drawing units
  DxfObjParams a;
  GetDxfObjParams(&a);
  a.fileName = name;
  a.withFaces = DxfExport.withFaces;
  a.lineFlags = DxfExport.lineFlags;
  a.withTerrain = DxfExport.withTerrain;
  a.boxMin = DxfExport.boxMin;
  a.boxMax = DxfExport.boxMax;
  PutDxfObjParams(&a);
  int answer = SelectLibElemDlg(kLibDlgDxfExport);
  GetDxfObjParams(&a);
  a.fileName = nullptr;
  PutDxfObjParams(&a);
  if (answer != 1) return 0;
  DxfExport.withFaces = a.withFaces;
  DxfExport.lineFlags = a.lineFlags;
  DxfExport.withTerrain = a.withTerrain;
  DxfExport.scale = a.scale;
  SetSaveParts(DxfExport.withTerrain ? (parts | kDxfPartTerrain) : (parts & ~kDxfPartTerrain));
  return SaveDxfWith(name, &DxfExport);
}
