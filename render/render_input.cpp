// The ray tracer's input files in the render folder: the main input (picture settings with the
// camera, or with the picture matrix), the triangle file (every visible polygon and terrain
// triangle, both windings, behind the texture axes of its surface), the surface files and the
// light file, and the check that the ray tracer program is there.
#include "render/render.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/tool_settings_service.h"
#include "model/model.h"
#include "terrain/terrain.h"
#include "textures/textures.h"
#include "tools/model_lists_service.h"

int64_t RenderWriteLimit = -1;
int TextureAxesSpecial = 0;

namespace {

const int kCaptionRaytracer = 9452, kMsgNoRaytracer = 9453;
static_assert(sizeof(SurfaceRecord) == kRaySurfaceRecordBytes, "a surface record is 140 bytes");

// The render settings' extra block: the size mode and the render flags.
const int kExtraRenderFlags = 2, kExtraSizeMode = 5, kExtraUseTextures = 0;
const uint8_t kFlagSky = 0x10, kFlagSunHidden = 0x20, kFlagRealSun = 0x40;
const int kSizePreview = 3;
// Surface record bytes the files change.
const int kTranspWordByte = 35, kColourAt1 = 64, kColourAt2 = 108;

}  // namespace

bool WriteBytes(HANDLE file, const void* bytes, DWORD count) {
  DWORD allowed = count;
  if (RenderWriteLimit >= 0) {
    if ((int64_t)count > RenderWriteLimit) allowed = (DWORD)RenderWriteLimit;
    RenderWriteLimit -= allowed;
  }
  DWORD written = 0;
  if (allowed && !KX_CHECK(WriteFile(file, bytes, allowed, &written, nullptr))) return false;
  return written == count;
}

HANDLE CreateRenderFile(const char* name) {
  char path[MAX_PATH];
  if (!RenderFilePath(name, path, sizeof path)) return INVALID_HANDLE_VALUE;
  return KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr),
                      INVALID_HANDLE_VALUE);
}

void DeleteRenderFile(const char* name) {
  char path[MAX_PATH];
  if (RenderFilePath(name, path, sizeof path) && FileExists(path)) RemoveFile(path);
}

namespace {

bool WriteRenderFile(const char* name, const void* bytes, DWORD count) {
  HANDLE file = CreateRenderFile(name);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteBytes(file, bytes, count);
  KX_CHECK(CloseHandle(file));
  return ok;
}

void PutVec(float out[3], const Vec3& v) {
  out[0] = (float)v.x;
  out[1] = (float)v.y;
  out[2] = (float)v.z;
}

uint8_t RenderFlags() { return RenderSetup.extra[kExtraRenderFlags]; }

// The fields both forms share: anti-aliasing, sun, clouds and the two colours.
void CommonFields(int32_t* aaLevel, float sun[3], int32_t* clouds, uint32_t* earth,
                  uint32_t* sky) {
  if (RenderSetup.extra[kExtraSizeMode] == kSizePreview) *aaLevel = 0;
  RenderSunDirection(sun);
  if (!(RenderFlags() & kFlagSky)) *clouds = ~*clouds;
  *earth = (uint32_t)FlipCodeLightness((ColorCode)*earth);
  *sky = (uint32_t)FlipCodeLightness((ColorCode)*sky);
}

// ---- the triangle file ----------------------------------------------------------------------

struct TriangleWalk {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool failed = false;
};
TriangleWalk Walk;

void WriteTriangle(const Vec3* a, const Vec3* b, const Vec3* c) {
  if (Walk.failed) return;
  RayTriangle t = {};
  t.kind = kRayTriangleKind;
  t.minusOne = -1;
  PutVec(t.corner[0], *a);
  PutVec(t.corner[1], *b);
  PutVec(t.corner[2], *c);
  if (!WriteBytes(Walk.file, &t, sizeof t)) {
    Walk.failed = true;
    return;
  }
  PutVec(t.corner[1], *c);  // the same triangle wound the other way
  PutVec(t.corner[2], *b);
  if (!WriteBytes(Walk.file, &t, sizeof t)) Walk.failed = true;
}

int WriteTerrainTriangle(TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int, void*) {
  WriteTriangle(&a->pos, &b->pos, &c->pos);
  return Walk.failed ? 0 : 1;
}

// The entry's colour code as the files take it (its texture-free code while textures are on
// and it has a texture of its own) and its texture reference.
void EntryColour(int shade, bool textures, int* colour, int* texture) {
  int c0 = -1, t = 0, c = 0;
  GetShadeInfo(shade, &c0, &t, &c);
  if (textures && t != GetDefSurfaceIndex()) c = c0;
  *colour = c;
  *texture = t;
}

void WriteSurfaceTriangles(int k, int j, const uint8_t* used, int* surfaceList) {
  static int lastColour, lastTexture;
  static const PLANE* lastPlane;
  static bool first;
  if (j == 0) {
    lastColour = lastTexture = 0;
    lastPlane = nullptr;
    first = true;
  }
  const bool textures = RenderSetup.extra[kExtraUseTextures] != 0;
  int c, t;
  EntryColour(k, textures, &c, &t);
  const int defSurface = GetDefSurfaceIndex();
  surfaceList[j] = textures ? t : defSurface;
  if (used[k] & 2) {
    for (LINK* cell = DepthListHead; cell && !Walk.failed; cell = cell->next) {
      POLY* p = static_cast<POLY*>(cell->item);
      if (!p || p->shade != k || (p->drawFlags & kDrawLayerHidden)) continue;
      TexMapping m;
      const bool own = GetPolyTexMapping(p, &m) != 0;
      bool record = first || c != lastColour;
      if (textures)
        record = record || t != lastTexture || own || TextureAxesSpecial ||
                 (t != defSurface && p->plane != lastPlane);
      if (record) {
        const bool forPolygon = textures && p->edges && p->plane;
        if (!WriteTextureAxisRecord(forPolygon ? p : nullptr, j)) {
          Walk.failed = true;
          break;
        }
        lastPlane = forPolygon ? p->plane : nullptr;
        lastColour = c;
        lastTexture = t;
        first = false;
      }
      TriangulatePoly(p);
    }
  }
  if ((used[k] & 1) && !Walk.failed) {
    bool record = first || c != lastColour;
    if (textures)
      record = record || t != lastTexture || TextureAxesSpecial ||
               (t != defSurface && lastPlane);
    if (record) {
      if (!WriteTextureAxisRecord(nullptr, j)) {
        Walk.failed = true;
        return;
      }
      lastColour = c;
      lastTexture = t;
      lastPlane = nullptr;
      first = false;
    }
    ForEachTerrainTriangleAttr(k, WriteTerrainTriangle, nullptr);
  }
}

// The surface file from records already read: the folder block, the count, the records.
int WriteSurfaceRecords(const SurfaceRecord* records, int count) {
  RaySurfaceHead head = {};
  const char* folder = GetTextureFolder(nullptr);
  if (folder) {
    size_t n = strlen(folder);
    if (n > (size_t)kRayFolderLongest) n = kRayFolderLongest;
    memcpy(head.folder, folder, n);
  }
  head.count = count;
  HANDLE file = CreateRenderFile("surfinp.dac");
  if (file == INVALID_HANDLE_VALUE) return 0;
  bool ok = WriteBytes(file, &head, sizeof head) &&
            WriteBytes(file, records, (DWORD)(count * (int)sizeof(SurfaceRecord)));
  KX_CHECK(CloseHandle(file));
  if (!ok) DeleteRenderFile("surfinp.dac");
  return ok ? 1 : 0;
}

uint8_t* RecordBytes(SurfaceRecord* r) { return reinterpret_cast<uint8_t*>(r); }

void PutColour(SurfaceRecord* r, int code) {
  memcpy(RecordBytes(r) + kColourAt1, &code, sizeof code);
  memcpy(RecordBytes(r) + kColourAt2, &code, sizeof code);
}

}  // namespace

int MarkUsedShades(uint8_t* used, int n) {
  memset(used, 0, (size_t)n);
  if (HasTerrain()) MarkTerrainAttrs(n, used);
  for (LINK* cell = DepthListHead; cell; cell = cell->next) {
    POLY* p = static_cast<POLY*>(cell->item);
    if (p && p->shade >= 0 && p->shade < n) used[p->shade] |= 2;
  }
  int marked = 0;
  for (int k = 0; k < n; ++k)
    if (used[k]) ++marked;
  return marked;
}

int RenderFilePath(const char* name, char* out, int size) {
  const char* folder = GetRenderFolder();
  if (!folder || !name || !out || size <= 0) return 0;
  int n = snprintf(out, (size_t)size, "%s%s", folder, name);
  return n > 0 && n < size;
}

double RenderAspect(int32_t width, int32_t height) {
  return width > height && height > 0 ? (double)height / width : 1.0;
}

double RenderFocal(double angleDegrees, double aspect) {
  double angle = angleDegrees;
  if (!(angle >= 1.0)) angle = 1.0;
  if (angle > 179.0) angle = 179.0;
  return aspect / tan(acos(-1.0) * angle / 360.0);
}

void RenderSunDirection(float out[3]) {
  Vec3 s;
  if (GetAnimRecordState() == 2) {
    s = SunVector.direction;
  } else {
    const uint8_t flags = RenderFlags();
    s = flags & kFlagRealSun ? SunVector.direction : SunDirection;
    const bool hidden = (flags & kFlagSunHidden) != 0;
    if ((!hidden && s.z < 0) || (hidden && s.z > 0)) s = Vec3{-s.x, -s.y, -s.z};
  }
  PutVec(out, s);
}

int WriteMainInput(const ViewRecord* view, int32_t width, int32_t height) {
  if (!view) return 0;
  RayMainInput m;
  static_assert(sizeof m == kRenderMainSize, "the main input is the settings' main block");
  memcpy(&m, RenderSetup.main, sizeof m);
  if (width > 0 && height > 0) {
    m.width = width;
    m.height = height;
  }
  m.text2[0] = m.text3[0] = m.text4[0] = 0;
  Vec3 d, r, u;
  VecSub(&d, &view->target, &view->eye);
  VecCross(&r, &d, &view->up);
  VecNormalize(&r, &r);
  VecCross(&u, &r, &d);
  VecNormalize(&u, &u);
  PutVec(m.right, r);
  PutVec(m.up, u);
  PutVec(m.view, d);
  PutVec(m.eye, view->eye);
  m.focal = (float)RenderFocal(view->fieldOfView, RenderAspect(ViewWidth, ViewHeight));
  m.cameraWord1 = 0;
  m.cameraWord2 = 0;
  m.cameraWord3 = -1;
  CommonFields(&m.aaLevel, m.sun, &m.clouds, &m.earthColor, &m.skyColor);
  return WriteRenderFile("mainput.dac", &m, sizeof m) ? 1 : 0;
}

int WriteMainInputMatrix(const ViewRecord* view) {
  if (!view) return 0;
  RayMainInput s;
  memcpy(&s, RenderSetup.main, sizeof s);
  RayMainInputMatrix m;
  memset(&m, 0, sizeof m);
  m.width = s.width;
  m.height = s.height;
  memcpy(m.outputName, s.outputName, sizeof s.outputName);
  m.outputName[sizeof s.outputName - 1] = 0;
  m.sceneFlag = s.sceneFlag;
  Matrix4 picture;
  RendererViewMatrix(&picture, s.width, s.height);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.matrix[4 * i + j] = (float)picture.m[i][j];
  m.aaLevel = s.aaLevel;
  m.clouds = s.clouds;
  m.earthColor = s.earthColor;
  m.skyColor = s.skyColor;
  CommonFields(&m.aaLevel, m.sun, &m.clouds, &m.earthColor, &m.skyColor);
  m.colorMode = s.colorMode;
  m.stereo = s.stereo;
  m.reserved = s.reserved;
  m.creaseAngle = s.creaseAngle;
  return WriteRenderFile("mainput.dac", &m, sizeof m) ? 1 : 0;
}

int WriteTextureAxisRecord(const POLY* polygon, int surface) {
  RayTextureAxes record = {};
  record.kind = kRayAxesKind;
  record.surface = (int16_t)surface;
  record.one = 1;
  float axes[12];
  TextureAxesSpecial = TextureAxesOf(polygon, axes);
  memcpy(record.u, axes, sizeof axes);
  return Walk.file != INVALID_HANDLE_VALUE && WriteBytes(Walk.file, &record, sizeof record);
}

int WriteTriangles() {
  const int n = ShadeCount();
  if (n <= 0) return 0;
  uint8_t* used = static_cast<uint8_t*>(Allocate((size_t)n));
  if (!used) return 0;
  const int marked = MarkUsedShades(used, n);
  int* list = marked ? static_cast<int*>(Allocate(sizeof(int) * (size_t)marked)) : nullptr;
  if (!list) {
    Free(used);
    return 0;
  }
  Walk.file = CreateRenderFile("trinp.dac");
  Walk.failed = Walk.file == INVALID_HANDLE_VALUE;
  TextureAxesSpecial = 0;
  int j = 0;
  if (!Walk.failed) {
    TriangulateBegin(WriteTriangle);
    for (int k = 0; k < n && !Walk.failed; ++k)
      if (used[k]) WriteSurfaceTriangles(k, j++, used, list);
    TriangulateEnd();
    KX_CHECK(CloseHandle(Walk.file));
  }
  Walk.file = INVALID_HANDLE_VALUE;
  int ok = !Walk.failed && WriteSurfaceFile(j, list, n, used);
  Free(list);
  Free(used);
  return ok;
}

int WriteSurfaceFile(int count, const int* surfaces, int shades, const uint8_t* used) {
  SurfaceRecord* records = count > 0 ? ReadSurfaceRecordsOrDefault(count, surfaces) : nullptr;
  if (!records) {
    DeleteRenderFile("surfinp.dac");
    return 0;
  }
  const bool textures = RenderSetup.extra[kExtraUseTextures] != 0;
  int j = 0;
  for (int k = 0; k < shades && j < count; ++k) {
    if (!used[k]) continue;
    SurfaceRecord* r = &records[j++];
    RecordBytes(r)[kTranspWordByte] &= 0x7F;
    int c, t;
    EntryColour(k, textures, &c, &t);
    if (c >= 0) PutColour(r, (int)FlipCodeLightness(c));
  }
  int ok = WriteSurfaceRecords(records, count);
  Free(records);
  return ok;
}

int WriteSurfacePreviewFile(const SurfaceRecord* record, int* outFlag) {
  if (!record || !CheckSurfaceBitmaps(record, nullptr)) return 0;
  SurfaceRecord copy = *record;
  if (outFlag) *outFlag = copy.surfaceFlags >= 0 ? 1 : 0;
  RecordBytes(&copy)[kTranspWordByte] &= 0x7F;
  return WriteSurfaceRecords(&copy, 1);
}

int WriteSurfaceListFile(int count, const int* indices, int colourCode, int* outFlag) {
  SurfaceRecord* records = count > 0 ? ReadSurfaceRecords(count, indices) : nullptr;
  if (!records) return 0;
  for (int i = 0; i < count; ++i) {
    uint8_t* bytes = RecordBytes(&records[i]);
    if (outFlag) *outFlag = bytes[kTranspWordByte] & 0x80 ? 0 : 1;
    bytes[kTranspWordByte] &= 0x7F;
    if (colourCode >= 0) PutColour(&records[i], colourCode);
  }
  int ok = WriteSurfaceRecords(records, count);
  Free(records);
  return ok;
}

int WriteLightFile() {
  char path[MAX_PATH];
  if (!RenderFilePath("lampinp.dac", path, sizeof path)) return 0;
  HFILE file = KX_CHECK_NOT(_lcreat(path, 0), HFILE_ERROR);
  if (file == HFILE_ERROR) return 0;
  int ok = WriteLightsForRenderer((int32_t)file);
  _lclose(file);
  return ok;
}

int CheckRaytracerFiles() {
  char path[MAX_PATH];
  if (RenderFilePath("raytrace.exe", path, sizeof path) && FileExists(path)) return 1;
  MessageById(kMsgOk | kMsgIconWarning, kCaptionRaytracer, kMsgNoRaytracer);
  return 0;
}
