// The VRML 2.0 writer: the head, the sun as a directional light, the model's lights, the
// background from the render settings, and one shape per surface that the visible polygons or
// the terrain use, with its material and texture picture (from the export material rule) and
// an indexed face set of triangles. The model's z-up coordinates become VRML's y-up ones. Owns
// the state of one write; the file goes through a work file beside the target.
#include "exchange/vrml_export.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/depth_list_service.h"
#include "geometry/geometry.h"
#include "interaction/tool_settings_service.h"
#include "render/export_material.h"
#include "render/render_input.h"
#include "render/setup_service.h"
#include "render/texture_size.h"
#include "terrain/terrain.h"
#include "textures/textures.h"
#include "tools/model_lists_service.h"

int64_t VrmlWriteLimit = -1;

namespace {

const int kCaptionWriting = 9009, kMsgModelNotWritten = 9018;
// The render settings the file takes.
const int kExtraUseTextures = 0, kExtraRenderFlags = 2;
const int kAtClouds = 416, kAtEarth = 504, kAtSky = 508, kAtCreaseAngle = 516;
const uint8_t kFlagSunHidden = 0x20, kFlagRealSun = 0x40;
const uint8_t kUsedTerrain = 1, kUsedPolygons = 2;
const uint8_t kLightDirectional = 0, kLightPoint = 1, kLightSpot = 2, kLightOn = 0x01;
const double kPi = 3.14159265358979323846;
const double kLeastTile = 1e-8;

struct VrmlState {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool writeError = false;
} Out;

// The points, triangles and texture coordinates of one shape, gathered before it is written.
struct ShapeGeometry {
  std::vector<Vec3> points;
  std::vector<int> corners;  // three a triangle
  std::vector<double> texCoords;  // two a point, when textured
  std::unordered_map<const Vec3*, int> numbers;  // the current numbering of model points
  bool textured = false;
};
ShapeGeometry* Shape = nullptr;

void WriteText(const char* text, size_t length) {
  if (Out.writeError) return;
  DWORD written = 0;
  DWORD wanted = (DWORD)length;
  if (VrmlWriteLimit >= 0 && (int64_t)wanted > VrmlWriteLimit) {
    wanted = (DWORD)VrmlWriteLimit;
    Out.writeError = true;
  }
  if (!KX_CHECK(WriteFile(Out.file, text, wanted, &written, nullptr)) || written != wanted)
    Out.writeError = true;
  if (VrmlWriteLimit >= 0) VrmlWriteLimit -= written;
}

uint8_t RenderFlags() { return RenderSetup.extra[kExtraRenderFlags]; }

int32_t MainInt(int at) {
  int32_t v;
  memcpy(&v, RenderSetup.main + at, sizeof v);
  return v;
}

// A colour part brought into 0 .. 1, the only range VRML takes (a colour code can lie outside
// the screen's colours).
double Unit(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// The colour of a colour code, red, green and blue from 0 to 1.
void CodeRgb(int code, double rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  ColoroidToRGB((ColorCode)code, rgb);
  for (int c = 0; c < 3; ++c) rgb[c] = Unit(rgb[c]);
}

// A point of the model as VRML takes it: (x, y, z) becomes (-x, z, y).
void PointLine(int indent, const char* format, const Vec3& p) {
  VrmlLine(indent, format, -p.x, p.z, p.y);
}

// ---- the lights -----------------------------------------------------------------------------

double SunAmbient(const Vec3& s) { return s.z >= 0 ? 0.2 + 0.8 * s.z : 0.2; }

void WriteSun(bool visible, Vec3 s, double ambient, double intensity) {
  if (s.z <= 0) s = Vec3{-s.x, -s.y, -s.z};
  VrmlLine(4, "DirectionalLight {");
  VrmlLine(5, "ambientIntensity %6lf", ambient);
  VrmlLine(5, "color 1 1 1");
  VrmlLine(5, "direction %6lf %6lf %6lf", s.x, -s.z, -s.y);
  VrmlLine(5, "intensity %6lf", intensity);
  VrmlLine(5, "on %s", visible ? "TRUE" : "FALSE");
  VrmlLine(4, "}");
}

void WriteLight(const LightRecord* l, double most) {
  const double d = l->intensity < 10 ? 10 : l->intensity;
  const double ratio = d / most;
  double c[3];
  CodeRgb(l->colour, c);
  const char* on = (l->flags & kLightOn) ? "TRUE" : "FALSE";
  const Vec3& v = l->direction;
  switch (l->kind) {
    case kLightDirectional:
      VrmlLine(4, "DirectionalLight {");
      VrmlLine(5, "ambientIntensity %6lf", ratio);
      VrmlLine(5, "color %6lf %6lf %6lf", c[0], c[1], c[2]);
      VrmlLine(5, "direction %6lf %6lf %6lf", v.x, -v.z, -v.y);
      VrmlLine(5, "intensity 0");
      VrmlLine(5, "on %s", on);
      break;
    case kLightPoint:
      VrmlLine(4, "PointLight {");
      VrmlLine(5, "ambientIntensity 0");
      VrmlLine(5, "attenuation %6lf %6lf %6lf", 1.0, 10 / d, 0.0);
      VrmlLine(5, "color %6lf %6lf %6lf", c[0], c[1], c[2]);
      VrmlLine(5, "intensity %6lf", ratio);
      PointLine(5, "location %8lf %8lf %8lf", l->position);
      VrmlLine(5, "on %s", on);
      VrmlLine(5, "radius %6lf", 0.1 * l->intensity);
      break;
    case kLightSpot:
      VrmlLine(4, "SpotLight {");
      VrmlLine(5, "ambientIntensity 0");
      VrmlLine(5, "attenuation %6lf %6lf %6lf", 1.0, 10 / d, 0.0);
      VrmlLine(5, "beamWidth %6lf", l->angle1 * kPi / 180);
      VrmlLine(5, "color %6lf %6lf %6lf", c[0], c[1], c[2]);
      VrmlLine(5, "cutOffAngle %6lf", l->angle2 * kPi / 180);
      VrmlLine(5, "direction %6lf %6lf %6lf", -v.x, v.z, v.y);
      VrmlLine(5, "intensity %6lf", ratio);
      PointLine(5, "location %8lf %8lf %8lf", l->position);
      VrmlLine(5, "on %s", on);
      VrmlLine(5, "radius %6lf", 0.1 * l->intensity);
      break;
    default:
      return;  // other kinds are not written
  }
  VrmlLine(4, "}");
}

void WriteLights(bool sunVisible) {
  double most = sunVisible ? 20000 : 0;
  if (!sunVisible)
    for (const LightRecord* l = LightList; l; l = l->next) most = fmax(most, l->intensity);
  if (most < 10) most = 10;
  for (const LightRecord* l = LightList; l; l = l->next) WriteLight(l, most);
}

void WriteBackground(double ambient, double intensity) {
  double earth[3], sky[3];
  CodeRgb((int)FlipCodeLightness((ColorCode)MainInt(kAtEarth)), earth);
  CodeRgb((int)FlipCodeLightness((ColorCode)MainInt(kAtSky)), sky);
  for (int c = 0; c < 3; ++c) {
    earth[c] *= ambient;
    sky[c] *= intensity;
  }
  // no "set_bind TRUE" line: set_bind is an event a file cannot set (readers refuse the rest of
  // the file after it), and the first background of a file is the bound one anyway
  VrmlLine(4, "Background {");
  VrmlLine(5, "groundAngle [ %8.6lf ]", kPi / 2);
  VrmlLine(5, "groundColor [ %6lf %6lf %6lf", earth[0], earth[1], earth[2]);
  VrmlLine(5, "              %6lf %6lf %6lf ]", earth[0], earth[1], earth[2]);
  VrmlLine(5, "skyAngle    [ %8.6lf ]", kPi);
  VrmlLine(5, "skyColor    [ %6lf %6lf %6lf", sky[0], sky[1], sky[2]);
  VrmlLine(5, "              %6lf %6lf %6lf ]", sky[0], sky[1], sky[2]);
  VrmlLine(4, "}");
}

// ---- the geometry of a shape ------------------------------------------------------------------

// The triangulator's callback: the numbers of the three corners. A corner that is no point of
// the current numbering (a tessellated free-form face's own point) is added as a point.
void VrmlTriangleIndices(const Vec3* a, const Vec3* b, const Vec3* c) {
  for (const Vec3* p : {a, b, c}) {
    auto found = Shape->numbers.find(p);
    int n;
    if (found != Shape->numbers.end()) {
      n = found->second;
    } else {
      n = (int)Shape->points.size();
      Shape->points.push_back(*p);
      if (Shape->textured) {
        Shape->texCoords.push_back(0);
        Shape->texCoords.push_back(0);
      }
      Shape->numbers[p] = n;
    }
    Shape->corners.push_back(n);
  }
}

uint32_t TerrainNumber(const TerrainPoint* p) {
  uint64_t bits;
  memcpy(&bits, &p->par, sizeof bits);
  return (uint32_t)bits;
}

struct TerrainFrame {
  bool textured;
  Vec3 origin, u, v;
  double w, h;
};

void VrmlPoint(TerrainPoint* p, void* data) {
  const TerrainFrame* f = static_cast<const TerrainFrame*>(data);
  Shape->points.push_back(p->pos);
  if (f->textured) {
    Vec3 d = Vec3{p->pos.x - f->origin.x, p->pos.y - f->origin.y, p->pos.z - f->origin.z};
    Shape->texCoords.push_back(VecDot(&d, &f->u) / f->w);
    Shape->texCoords.push_back(VecDot(&d, &f->v) / f->h);
  }
}

int VrmlTerrainIndices(TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int, void*) {
  for (const TerrainPoint* p : {a, b, c}) Shape->corners.push_back((int)TerrainNumber(p));
  return 1;
}

void GatherTerrain(int shade, const TerrainFrame* frame) {
  if (!HasTerrain()) return;
  NumberTerrainVertices(shade, VrmlPoint, const_cast<TerrainFrame*>(frame));
  ForEachTerrainTriangleAttr(shade, VrmlTerrainIndices, nullptr);
}

// The visible polygons of the depth list with the shade.
std::vector<POLY*> ShadePolys(int shade) {
  std::vector<POLY*> polys;
  for (LINK* cell = DepthListHead; cell; cell = cell->next) {
    POLY* p = static_cast<POLY*>(cell->item);
    if (p && p->shade == shade && !(p->drawFlags & kDrawLayerHidden)) polys.push_back(p);
  }
  return polys;
}

template <typename Fn>
void ForEachRingVertex(POLY* p, Fn fn) {
  for (EDGE* e = p->edges; e; e = e->next) fn(e->point);
  for (POLY* hole = p->chain; hole; hole = NextSiblingPoly(hole))
    for (EDGE* e = hole->edges; e; e = e->next) fn(e->point);
}

// Plain geometry: every point of the surface's polygons once, in the order of the model's
// vertex list, then the triangles.
void GatherPlain(int shade) {
  std::vector<POLY*> polys = ShadePolys(shade);
  std::unordered_map<const VRTX*, int> used;
  for (POLY* p : polys) ForEachRingVertex(p, [&](VRTX* v) { used[v] = 0; });
  for (VRTX* v = VrtxHead; v; v = v->next) {
    if (!used.count(v)) continue;
    Shape->numbers[&v->pos] = (int)Shape->points.size();
    Shape->points.push_back(v->pos);
  }
  for (POLY* p : polys) TriangulatePoly(p);
}

// Textured geometry: the polygons plane by plane in the order of the plane list, each with its
// own points (a shared point once per polygon) and texture coordinates in its texture frame.
void GatherTextured(int shade, double w, double h) {
  std::vector<POLY*> polys = ShadePolys(shade);
  std::unordered_map<const PLANE*, int> planeOrder;
  int k = 0;
  for (PLANE* pl = PlaneHead; pl; pl = pl->next) planeOrder[pl] = k++;
  auto order = [&](const POLY* p) {
    auto f = planeOrder.find(p->plane);
    return f == planeOrder.end() ? k : f->second;
  };
  std::stable_sort(polys.begin(), polys.end(),
                   [&](const POLY* a, const POLY* b) { return order(a) < order(b); });
  for (POLY* p : polys) {
    float axes[12] = {};
    GetPolyTextureAxesAll(p, axes);
    const Vec3 u = {axes[0], axes[1], axes[2]}, v = {axes[3], axes[4], axes[5]};
    const Vec3 o = {axes[9], axes[10], axes[11]};
    Shape->numbers.clear();
    ForEachRingVertex(p, [&](VRTX* vertex) {
      Shape->numbers[&vertex->pos] = (int)Shape->points.size();
      Shape->points.push_back(vertex->pos);
      Vec3 d = {vertex->pos.x - o.x, vertex->pos.y - o.y, vertex->pos.z - o.z};
      Shape->texCoords.push_back(VecDot(&d, &u) / w);
      Shape->texCoords.push_back(VecDot(&d, &v) / h);
    });
    TriangulatePoly(p);
  }
}

// ---- one shape ------------------------------------------------------------------------------

struct ShapePaths {
  std::string vrml;
  int counter = 0;
  std::vector<std::string> pictures;  // written, removed again when the file fails
};

void WriteShape(int shade, const uint8_t* used, ShapePaths* paths) {
  const bool textures = RenderSetup.extra[kExtraUseTextures] != 0;
  int c0 = -1, t = 0, c = 0;
  GetShadeInfo(shade, &c0, &t, &c);
  int id = textures ? t : GetDefSurfaceIndex();
  if (textures && t != GetDefSurfaceIndex()) c = c0;
  SurfaceRecord* record = ReadSurfaceRecords(1, &id);
  double material[kExportMaterialSize] = {};
  bool textured = false;
  char picture[MAX_PATH] = "";
  if (record && VrmlTexturePath(paths->vrml.c_str(), paths->counter, picture, MAX_PATH)) {
    textured = ExportSurfaceMaterial(record, c, picture, material) != 0;
    if (textured) {
      ++paths->counter;
      paths->pictures.push_back(picture);
    }
  } else if (record) {
    ExportSurfaceMaterial(record, c, nullptr, material);
  }

  ShapeGeometry geometry;
  geometry.textured = textured;
  Shape = &geometry;
  TerrainFrame frame = {textured, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1};
  if (textured) {
    if (!GetSurfaceTextureSize(record, &frame.w, &frame.h)) {
      frame.w = record->reflectSizeX;
      frame.h = record->reflectSizeY;
    }
    if (frame.w < kLeastTile) frame.w = 1;
    if (frame.h < kLeastTile) frame.h = 1;
    if (BasePlane) {
      frame.origin = BasePlane->origin;
      frame.u = BasePlane->uAxis;
      VecCross(&frame.v, &BasePlane->normal, &BasePlane->uAxis);
    }
  }
  if (used[shade] & kUsedTerrain) GatherTerrain(shade, &frame);
  if (used[shade] & kUsedPolygons) {
    if (textured) GatherTextured(shade, frame.w, frame.h);
    else GatherPlain(shade);
  }
  Shape = nullptr;

  VrmlLine(4, "Shape {");
  if (record) {
    VrmlLine(5, "appearance Appearance {");
    VrmlLine(6, "material Material {");
    VrmlLine(7, "ambientIntensity 1");
    const double* diffuse = material + kMaterialDiffuse;
    const double* specular = material + kMaterialSpecular;
    VrmlLine(7, "diffuseColor %4.2lf %4.2lf %4.2lf", Unit(diffuse[0]), Unit(diffuse[1]),
             Unit(diffuse[2]));
    VrmlLine(7, "specularColor %4.2lf %4.2lf %4.2lf", Unit(specular[0]), Unit(specular[1]),
             Unit(specular[2]));
    VrmlLine(7, "shininess %4.2lf", (double)record->highT);
    VrmlLine(7, "transparency %4.2lf", 1.0 - record->reflectShare);
    VrmlLine(6, "}");
    if (textured) {
      const char* name = picture + strlen(picture);
      while (name > picture && name[-1] != '\\' && name[-1] != '/' && name[-1] != ':') --name;
      VrmlLine(6, "texture ImageTexture {");
      VrmlLine(7, "url \"%s\"", name);
      VrmlLine(6, "}");
    }
    VrmlLine(5, "}");
  }
  VrmlLine(record ? 5 : 4, "geometry IndexedFaceSet {");
  VrmlLine(6, "solid FALSE");
  float crease;
  memcpy(&crease, RenderSetup.main + kAtCreaseAngle, sizeof crease);
  VrmlLine(6, "creaseAngle %6lf", (double)crease);
  VrmlLine(6, "coord Coordinate {");
  VrmlLine(7, "point [");
  for (const Vec3& p : geometry.points) PointLine(8, "%8lf %8lf %8lf,", p);
  VrmlLine(7, "]");
  VrmlLine(6, "}");
  VrmlLine(6, "coordIndex [");
  for (size_t i = 0; i + 2 < geometry.corners.size() && !Out.writeError; i += 3)
    VrmlLine(7, "%d, %d, %d, -1", geometry.corners[i], geometry.corners[i + 1],
             geometry.corners[i + 2]);
  VrmlLine(6, "]");
  if (textured) {
    VrmlLine(6, "texCoord TextureCoordinate {");
    VrmlLine(7, "point [");
    for (size_t i = 0; i + 1 < geometry.texCoords.size() && !Out.writeError; i += 2)
      VrmlLine(8, "%8lf %8lf,", geometry.texCoords[i], geometry.texCoords[i + 1]);
    VrmlLine(7, "]");
    VrmlLine(6, "}");
  }
  VrmlLine(5, "}");
  VrmlLine(4, "}");
  Free(record);
}

// The table of shade entries in use: bit 1 by terrain triangles, bit 2 by polygons.
void MarkUsed(std::vector<uint8_t>* used) {
  const int n = (int)used->size();
  if (HasTerrain()) {
    std::vector<uint8_t> terrain((size_t)n, 0);
    MarkTerrainAttrs(n, terrain.data());
    for (int i = 0; i < n; ++i) (*used)[(size_t)i] |= terrain[(size_t)i] ? kUsedTerrain : 0;
  }
  for (LINK* cell = DepthListHead; cell; cell = cell->next) {
    POLY* p = static_cast<POLY*>(cell->item);
    if (p && p->shade >= 0 && p->shade < n) (*used)[(size_t)p->shade] |= kUsedPolygons;
  }
}

}  // namespace

void VrmlLine(int indent, const char* format, ...) {
  char line[512];
  int at = 0;
  for (int i = 0; i < 2 * indent && at < 200; ++i) line[at++] = ' ';
  va_list args;
  va_start(args, format);
  int n = vsnprintf(line + at, sizeof line - (size_t)at - 2, format, args);
  va_end(args);
  if (n < 0) n = 0;
  at += std::min(n, (int)(sizeof line) - at - 3);
  line[at++] = '\r';
  line[at++] = '\n';
  WriteText(line, (size_t)at);
}

int VrmlTexturePath(const char* path, int counter, char* out, int size) {
  std::string p = path ? path : "";
  size_t nameAt = p.find_last_of("\\/:");
  nameAt = nameAt == std::string::npos ? 0 : nameAt + 1;
  size_t dot = p.find_last_of('.');
  if (dot == std::string::npos || dot < nameAt) dot = p.size();
  int n = snprintf(out, (size_t)size, "%s%d.jpg", p.substr(0, dot).c_str(), counter);
  return n > 0 && n < size;
}

int SaveVrml(const char* path) {
  const int n = ShadeCount();
  std::vector<uint8_t> used(n > 0 ? (size_t)n : 0u, 0);
  MarkUsed(&used);
  std::string work = std::string(path) + ".wrk";
  Out.file = CreateFileA(work.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Out.file == INVALID_HANDLE_VALUE) {
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgModelNotWritten, 's', path);
    return 0;
  }
  Out.writeError = false;
  ShapePaths paths;
  paths.vrml = path;

  VrmlLine(0, "#VRML V2.0 utf8 Kormanexus");
  VrmlLine(0, "");
  VrmlLine(0, "Group {");
  VrmlLine(1, "children [");
  VrmlLine(2, "WorldInfo {");
  VrmlLine(3, "title \"Produced by Kormanexus\"");
  VrmlLine(2, "}");
  VrmlLine(2, "Group {");
  VrmlLine(3, "children [");

  const bool sunVisible = !(RenderFlags() & kFlagSunHidden);
  const Vec3 s = (RenderFlags() & kFlagRealSun) ? SunVector.direction : SunDirection;
  const double ambient = SunAmbient(s);
  const double intensity = 1 - 0.2 * MainInt(kAtClouds);
  WriteSun(sunVisible, s, ambient, intensity);
  WriteLights(sunVisible);
  if (sunVisible) WriteBackground(ambient, intensity);

  TriangulateBegin(VrmlTriangleIndices);
  for (int k = 0; k < n && !Out.writeError; ++k)
    if (used[(size_t)k]) WriteShape(k, used.data(), &paths);
  TriangulateEnd();

  VrmlLine(3, "]");
  VrmlLine(2, "}");
  VrmlLine(1, "]");
  VrmlLine(0, "}");
  KX_CHECK(CloseHandle(Out.file));
  Out.file = INVALID_HANDLE_VALUE;
  bool ok = !Out.writeError;
  if (ok && !KX_CHECK(MoveFileExA(work.c_str(), path,
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)))
    ok = false;
  if (!ok) {
    DeleteFileA(work.c_str());
    for (const std::string& picture : paths.pictures) DeleteFileA(picture.c_str());
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgModelNotWritten, 's', path);
  }
  return ok ? 1 : 0;
}
