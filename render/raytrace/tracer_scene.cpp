// The ray tracer's scene: the main input, the triangles with their texture axes, the surfaces
// and the lights, read through the shared record definitions.
#include "render/raytrace/tracer.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "colour/colour.h"

namespace {

const float kPi = 3.14159265358979f;

std::string InFolder(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + name;
}

TVec V3(const float f[3]) { return {f[0], f[1], f[2]}; }

float F32(const uint8_t* r, int at) {
  float f;
  memcpy(&f, r + at, 4);
  return std::isfinite(f) ? f : 0.0f;
}
int32_t I32(const uint8_t* r, int at) {
  int32_t i;
  memcpy(&i, r + at, 4);
  return i;
}

float Clamp01(float f) { return f < 0 ? 0 : f > 1 ? 1 : f; }

// The texture number of a bitmap named in a record, read once; -1 for none or "default.bmp".
int TextureOf(const uint8_t* name16, const char* folder, TracePictureReader reader,
              std::vector<TraceTexture>* textures) {
  char name[17];
  memcpy(name, name16, 16);
  name[16] = 0;
  if (!name[0] || !_stricmp(name, "default.bmp") || !reader) return -1;
  TraceTexture t;
  if (!reader(InFolder(folder, name).c_str(), &t) || t.width <= 0 || t.height <= 0) return -1;
  textures->push_back(std::move(t));
  return (int)textures->size() - 1;
}

float Tile(float f) { return fabsf(f) > 1e-6f ? fabsf(f) : 1.0f; }

void SetCamera(TraceScene* s, const RayMainInput& m) {
  TraceCamera& c = s->camera;
  c.fromMatrix = 0;
  c.eye = V3(m.eye);
  c.right = Unit(V3(m.right));
  c.up = Unit(V3(m.up));
  c.view = Unit(V3(m.view)) * m.focal;
}

void SetSun(TraceScene* s, const float sun[3]) {
  TVec v = V3(sun);
  if (Dot(v, v) < 1e-12f) v = {0, 0, 1};
  // a visible sun points up, a hidden one down; either way the light comes from above
  s->sunVisible = v.z > 0;
  s->sun = Unit(v.z < 0 ? v * -1.0f : v);
}

void SetBackground(TraceScene* s, int32_t clouds, uint32_t earth, uint32_t sky) {
  s->black = clouds < 0;
  s->clouds = std::min(5, std::max(0, clouds < 0 ? ~clouds : clouds));
  s->earth = FlippedCodeColour((int32_t)earth);
  s->sky = FlippedCodeColour((int32_t)sky);
}

}  // namespace

TVec FlippedCodeColour(int32_t code) {
  double rgb[3];
  if (code < 0 || code >= 48 * 400 || !ColoroidToRGB(FlipCodeLightness(code), rgb))
    return {0.6f, 0.6f, 0.6f};
  return {(float)rgb[0], (float)rgb[1], (float)rgb[2]};
}

void JoinTrianglePairs(const std::vector<RayTriangleItem>& items, std::vector<TraceTriangle>* out) {
  out->clear();
  out->reserve(items.size() / 2 + 1);
  for (size_t i = 0; i < items.size(); ++i) {
    const RayTriangle& t = items[i].triangle;
    TraceTriangle tt = {V3(t.corner[0]), V3(t.corner[1]), V3(t.corner[2]), items[i].axes};
    out->push_back(tt);
    if (i + 1 < items.size()) {
      const RayTriangle& n = items[i + 1].triangle;
      if (!memcmp(n.corner[0], t.corner[0], 12) && !memcmp(n.corner[1], t.corner[2], 12) &&
          !memcmp(n.corner[2], t.corner[1], 12))
        ++i;  // its twin of the opposite winding: the same two-sided triangle
    }
  }
}

TraceMaterial MaterialFromRecord(const uint8_t* r, const char* folder, TracePictureReader reader,
                                 std::vector<TraceTexture>* textures) {
  TraceMaterial m;
  m.colour = FlippedCodeColour(I32(r, 64));
  m.colourMap = TextureOf(r + 68, folder, reader, textures);
  m.tileU = Tile(F32(r, 88));
  m.tileV = Tile(F32(r, 92));
  m.modulate = I32(r, 56) == 1;
  m.colourShare = Clamp01(F32(r, 60));
  m.bumpHeight = Clamp01(F32(r, 0));
  if (m.bumpHeight >= 0.005f) m.bumpMap = TextureOf(r + 4, folder, reader, textures);
  m.bumpTileU = Tile(F32(r, 24));
  m.bumpTileV = Tile(F32(r, 28));
  m.metal = I32(r, 40) == 1;
  m.plasticity = Clamp01(F32(r, 44));
  m.diffuse = Clamp01(F32(r, 48));
  m.mirror = Clamp01(1.0f - m.plasticity - m.diffuse);
  m.shininess = 1.0f + std::min(1000.0f, fabsf(F32(r, 52)));
  const bool mask = I32(r, 32) & 1;
  m.transparency = mask ? 0.0f : Clamp01(1.0f - F32(r, 36));
  if (m.transparency > 0) {
    m.transpColour = FlippedCodeColour(I32(r, 108));
    m.transpModulate = I32(r, 100) == 1;
    m.transpColourShare = Clamp01(F32(r, 104));
    if (m.transpModulate || m.transpColourShare < 0.995f)
      m.transpMap = TextureOf(r + 112, folder, reader, textures);
    m.transpTileU = Tile(F32(r, 132));
    m.transpTileV = Tile(F32(r, 136));
  }
  return m;
}

namespace {

bool ReadSurfacesAndLights(const char* folder, TracePictureReader reader, TraceScene* s,
                           std::string* why, bool lights) {
  RaySurfaceHead head;
  std::vector<uint8_t> records;
  if (!ReadRaySurfaces(InFolder(folder, "surfinp.dac").c_str(), &head, &records)) {
    *why = "surfinp.dac is missing or damaged";
    return false;
  }
  head.folder[kRayFolderBytes - 1] = 0;
  s->surfaceRecords = head.count;
  for (int i = 0; i < head.count; ++i)
    s->materials.push_back(MaterialFromRecord(&records[(size_t)i * kRaySurfaceRecordBytes],
                                              head.folder, reader, &s->textures));
  if (!lights) return true;
  std::vector<RendererLight> lamps;
  if (!ReadRayLights(InFolder(folder, "lampinp.dac").c_str(), &lamps)) {
    *why = "lampinp.dac is missing or damaged";
    return false;
  }
  s->lightRecords = (int)lamps.size();
  for (const RendererLight& l : lamps) {
    TraceLight t;
    float strength = std::isfinite(l.intensity) ? std::max(0.0f, l.intensity) : 0.0f;
    t.colour = FlippedCodeColour(l.colour) * (strength / 60.0f);
    t.position = V3(l.position);
    t.direction = Unit(V3(l.direction));
    float a1 = std::isfinite(l.angle1) ? l.angle1 : kPi, a2 = std::isfinite(l.angle2) ? l.angle2 : kPi;
    a1 = std::min(std::max(a1, 0.0f), kPi);
    a2 = std::min(std::max(a2, a1), kPi);
    // a point light's angles are half a turn each: it shines every way
    t.cosInner = a1 >= kPi - 1e-3f ? -1.0f : cosf(a1);
    t.cosOuter = a2 >= kPi - 1e-3f ? -1.0f : cosf(a2);
    s->lights.push_back(t);
  }
  return true;
}

}  // namespace

bool LoadTraceScene(const char* folder, TracePictureReader reader, TraceScene* s,
                    std::string* why) {
  RayMainInput m;
  RayMainInputMatrix mm;
  s->mainForm = ReadRayMainInput(InFolder(folder, "mainput.dac").c_str(), &m, &mm);
  if (!s->mainForm) {
    *why = "mainput.dac is missing or of neither length";
    return false;
  }
  int32_t aa;
  if (s->mainForm == (int)sizeof(RayMainInput)) {
    s->width = m.width, s->height = m.height;
    m.outputName[sizeof m.outputName - 1] = 0;
    s->output = m.outputName;
    SetCamera(s, m);
    s->camera.focus = sqrtf(Dot(V3(m.view), V3(m.view)));
    s->stereo = m.stereo != 0;
    s->crease = m.creaseAngle;
    aa = m.aaLevel;
    s->shadows = m.shadows != 0;
    s->colorMode = m.colorMode & 3;
    SetSun(s, m.sun);
    SetBackground(s, m.clouds, m.earthColor, m.skyColor);
  } else {
    s->width = mm.width, s->height = mm.height;
    mm.outputName[sizeof mm.outputName - 1] = 0;
    s->output = mm.outputName;
    s->camera.fromMatrix = 1;
    memcpy(s->camera.matrix, mm.matrix, sizeof mm.matrix);
    s->stereo = mm.stereo != 0;
    s->crease = mm.creaseAngle;
    aa = mm.aaLevel;
    s->shadows = 1;  // the matrix form carries no shadow switch
    s->colorMode = mm.colorMode & 3;
    SetSun(s, mm.sun);
    SetBackground(s, mm.clouds, mm.earthColor, mm.skyColor);
  }
  if (s->width <= 0 || s->height <= 0 || s->width > 16384 || s->height > 16384) {
    *why = "the picture size is no picture's";
    return false;
  }
  if (s->output.empty()) {
    *why = "the main input names no picture";
    return false;
  }
  s->samples = 1 + std::min(3, std::max(0, (int)aa));
  std::vector<RayTriangleItem> items;
  if (!ReadRayTriangles(InFolder(folder, "trinp.dac").c_str(), &s->axes, &items)) {
    *why = "trinp.dac is missing or damaged";
    return false;
  }
  s->triangleRecords = (int)items.size();
  s->axisRecords = (int)s->axes.size();
  JoinTrianglePairs(items, &s->tris);
  if (!ReadSurfacesAndLights(folder, reader, s, why, true)) return false;
  for (const RayTextureAxes& a : s->axes)
    if (a.surface < 0 || a.surface >= (int)s->materials.size()) {
      *why = "a texture-axis record names a surface the surface file does not hold";
      return false;
    }
  if (!std::isfinite(s->crease) || s->crease < 0) s->crease = 0;
  if (s->crease > kPi) s->crease = kPi;
  SmoothTriangleNormals(s->tris, s->crease, &s->normals);
  BuildTraceBvh(s->tris, &s->bvh);
  SetStereoBase(s);
  return true;
}

bool LoadPreviewScene(const char* folder, int size, int flat, TracePictureReader reader,
                      TraceScene* s, std::string* why) {
  if (size <= 0 || size > 4096) {
    *why = "the preview size is no picture's";
    return false;
  }
  if (!ReadSurfacesAndLights(folder, reader, s, why, false)) return false;
  if (s->materials.size() != 1) {
    *why = "the preview's surface file holds other than one surface";
    return false;
  }
  s->width = s->height = size;
  s->samples = 2;
  s->shadows = 0;
  s->sun = Unit(TVec{-0.5f, -0.7f, 0.8f});
  s->sunVisible = 0;
  s->black = 0;
  s->sky = {0.15f, 0.15f, 0.18f};  // a dark ground for the swatch or the ball
  s->earth = s->sky;
  // the camera looks down the y axis onto a unit ball or a 2 x 2 swatch at the origin
  s->camera.eye = {0, -4, 0};
  s->camera.right = {1, 0, 0};
  s->camera.up = {0, 0, 1};
  s->camera.view = TVec{0, 1, 0} * 3.6f;
  RayTextureAxes a = {};
  a.kind = kRayAxesKind;
  a.one = 1;
  a.u[0] = 1, a.v[2] = 1, a.normal[1] = -1;
  a.origin[0] = -1, a.origin[2] = -1;
  s->axes.push_back(a);
  if (flat) {
    TraceTriangle t1 = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, 0};
    TraceTriangle t2 = {{-1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, 0};
    s->tris = {t1, t2};
  } else {
    const int rings = 48, segs = 96;
    auto at = [&](int i, int j) {
      float th = kPi * i / rings, ph = 2 * kPi * j / segs;
      return TVec{sinf(th) * cosf(ph), sinf(th) * sinf(ph), cosf(th)};
    };
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < segs; ++j) {
        TVec p00 = at(i, j), p01 = at(i, j + 1), p10 = at(i + 1, j), p11 = at(i + 1, j + 1);
        if (i > 0) s->tris.push_back({p00, p10, p01, 0});
        if (i < rings - 1) s->tris.push_back({p01, p10, p11, 0});
      }
  }
  s->triangleRecords = 2 * (int)s->tris.size();
  s->axisRecords = 1;
  s->crease = kPi / 4;  // a round ball
  SmoothTriangleNormals(s->tris, s->crease, &s->normals);
  BuildTraceBvh(s->tris, &s->bvh);
  SetStereoBase(s);
  return true;
}

// ---- crease smoothing ------------------------------------------------------------------------

namespace {

struct CornerKey {
  uint32_t bits[3];
  int32_t corner;  // triangle x 3 + corner
  bool operator<(const CornerKey& o) const {
    if (bits[0] != o.bits[0]) return bits[0] < o.bits[0];
    if (bits[1] != o.bits[1]) return bits[1] < o.bits[1];
    if (bits[2] != o.bits[2]) return bits[2] < o.bits[2];
    return corner < o.corner;
  }
  bool SamePoint(const CornerKey& o) const {
    return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
  }
};

TVec CornerOf(const TraceTriangle& t, int k) { return k == 0 ? t.a : k == 1 ? t.b : t.c; }

// The angle of the triangle at its corner k.
float AngleAt(const TraceTriangle& t, int k) {
  const TVec p = CornerOf(t, k);
  const TVec e1 = CornerOf(t, (k + 1) % 3) - p, e2 = CornerOf(t, (k + 2) % 3) - p;
  const float l = sqrtf(Dot(e1, e1) * Dot(e2, e2));
  if (!(l > 0)) return 0;
  float c = Dot(e1, e2) / l;
  c = c < -1 ? -1 : c > 1 ? 1 : c;
  return acosf(c);
}

}  // namespace

void SmoothTriangleNormals(const std::vector<TraceTriangle>& tris, float crease,
                           std::vector<TVec>* normals) {
  normals->clear();
  if (!(crease > 0) || tris.empty()) return;
  const size_t n = tris.size();
  std::vector<TVec> face(n);
  for (size_t i = 0; i < n; ++i) {
    const TVec c = Cross(tris[i].b - tris[i].a, tris[i].c - tris[i].a);
    const float l = sqrtf(Dot(c, c));
    face[i] = l > 0 ? c * (1.0f / l) : TVec{0, 0, 0};
  }
  std::vector<CornerKey> keys(n * 3);
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const TVec p = CornerOf(tris[i], k);
      CornerKey& key = keys[i * 3 + k];
      // -0 and 0 are one point
      const float xyz[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
      memcpy(key.bits, xyz, sizeof key.bits);
      key.corner = (int32_t)(i * 3 + k);
    }
  std::sort(keys.begin(), keys.end());
  const float limit = cosf(crease < kPi / 2 ? crease : kPi / 2);
  normals->assign(n * 3, TVec{0, 0, 0});
  for (size_t from = 0; from < keys.size();) {
    size_t to = from + 1;
    while (to < keys.size() && keys[to].SamePoint(keys[from])) ++to;
    for (size_t a = from; a < to; ++a) {
      const int ta = keys[a].corner / 3;
      const TVec own = face[ta];
      TVec sum = {0, 0, 0};
      for (size_t b = from; b < to; ++b) {
        const int tb = keys[b].corner / 3;
        const float c = Dot(own, face[tb]);
        if (tb != ta && fabsf(c) < limit) continue;
        sum = sum + face[tb] * ((c < 0 ? -1.0f : 1.0f) * AngleAt(tris[tb], keys[b].corner % 3));
      }
      const float l = sqrtf(Dot(sum, sum));
      (*normals)[keys[a].corner] = l > 0 ? sum * (1.0f / l) : own;
    }
    from = to;
  }
}
