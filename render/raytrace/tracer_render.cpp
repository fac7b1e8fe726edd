// Tracing: the camera's rays, the shading of a hit (lights with their shadows, the colour
// bitmap, the bump map, mirror reflection and transparency), the background, and the picture
// traced tile by tile by the workers.
#include "render/raytrace/tracer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

const int kDeepest = 6;     // reflections and panes followed at most
const int kTile = 32;       // tile side in pixels
const float kAmbient = 0.25f;

float Wrap(float f) { return f - floorf(f); }

TVec Texel(const TraceTexture& t, float u, float v) {
  int x = std::min(t.width - 1, (int)(Wrap(u) * t.width));
  int y = std::min(t.height - 1, (int)(Wrap(v) * t.height));
  const uint8_t* p = &t.bgr[3 * ((size_t)y * t.width + x)];
  return {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f};
}

float Grey(const TraceTexture& t, float u, float v) {
  TVec c = Texel(t, u, v);
  return (c.x + c.y + c.z) / 3;
}

// The sky or the ground seen along a direction.
TVec Background(const TraceScene& s, TVec d) {
  if (s.black) return {0, 0, 0};
  d = Unit(d);
  if (d.z < 0) return s.earth;
  if (s.sunVisible && Dot(d, s.sun) > 0.9995f) return {1, 1, 0.9f};
  // lighter toward the horizon; clouds whiten it in bands
  float h = 1 - d.z;
  TVec c = s.sky * (1 - 0.35f * h) + TVec{1, 1, 1} * (0.35f * h);
  if (s.clouds > 0 && d.z > 0.02f) {
    float px = d.x / d.z, py = d.y / d.z;
    float w = 0.5f + 0.25f * sinf(px * 3.1f + sinf(py * 2.3f)) + 0.25f * sinf(py * 4.7f + px);
    float cover = s.clouds / 5.0f;
    float amount = std::max(0.0f, w - (1 - cover)) * 0.8f;
    c = c * (1 - amount) + TVec{1, 1, 1} * amount;
  }
  return c;
}

struct Surface {
  TVec p, n;  // point and normal facing the ray
  TVec sn;    // the normal shading takes: the smoothed one, else n
  const TraceMaterial* m;
  float s, t;  // texture coordinates in model units along u and v (from the axes' origin)
  bool axes;
  TVec uDir, vDir;
};

const TraceMaterial kDefaultMaterial;

Surface Describe(const TraceScene& sc, const TraceHit& h, TVec o, TVec d) {
  const TraceTriangle& tri = sc.tris[h.tri];
  Surface f;
  f.p = o + d * h.t;
  f.n = Unit(Cross(tri.b - tri.a, tri.c - tri.a));
  f.sn = f.n;
  if (!sc.normals.empty()) {
    const TVec* k = &sc.normals[(size_t)h.tri * 3];
    const TVec s = k[0] * (1 - h.u - h.v) + k[1] * h.u + k[2] * h.v;
    if (Dot(s, s) > 1e-12f) f.sn = Unit(s);
  }
  if (Dot(f.n, d) > 0) {
    f.n = f.n * -1.0f;
    f.sn = f.sn * -1.0f;
  }
  if (Dot(f.sn, d) >= 0) f.sn = f.n;  // a smoothed normal turned away from the eye
  f.m = &kDefaultMaterial;
  f.axes = false;
  f.s = f.t = 0;
  if (tri.axes >= 0 && tri.axes < (int)sc.axes.size()) {
    const RayTextureAxes& a = sc.axes[tri.axes];
    if (a.surface >= 0 && a.surface < (int)sc.materials.size()) f.m = &sc.materials[a.surface];
    TVec rel = f.p - TVec{a.origin[0], a.origin[1], a.origin[2]};
    f.uDir = {a.u[0], a.u[1], a.u[2]};
    f.vDir = {a.v[0], a.v[1], a.v[2]};
    f.s = Dot(rel, f.uDir);
    f.t = Dot(rel, f.vDir);
    f.axes = true;
  }
  return f;
}

TVec SurfaceColour(const TraceScene& sc, const Surface& f) {
  const TraceMaterial& m = *f.m;
  if (m.colourMap < 0 || !f.axes) return m.colour;
  TVec tex = Texel(sc.textures[m.colourMap], f.s / m.tileU, f.t / m.tileV);
  if (m.modulate) return Mul(m.colour, tex);
  return m.colour * m.colourShare + tex * (1 - m.colourShare);
}

TVec PaneTint(const TraceScene& sc, const Surface& f) {
  const TraceMaterial& m = *f.m;
  if (m.transpMap < 0 || !f.axes) return m.transpColour;
  TVec tex = Texel(sc.textures[m.transpMap], f.s / m.transpTileU, f.t / m.transpTileV);
  if (m.transpModulate) return Mul(m.transpColour, tex);
  return m.transpColour * m.transpColourShare + tex * (1 - m.transpColourShare);
}

// The normal tilted by the bump map's slope.
TVec Bumped(const TraceScene& sc, const Surface& f) {
  const TraceMaterial& m = *f.m;
  if (m.bumpMap < 0 || !f.axes) return f.sn;
  const TraceTexture& b = sc.textures[m.bumpMap];
  float u = f.s / m.bumpTileU, v = f.t / m.bumpTileV;
  float du = 1.0f / b.width, dv = 1.0f / b.height;
  float gu = (Grey(b, u + du, v) - Grey(b, u - du, v)) / (2 * du * m.bumpTileU);
  float gv = (Grey(b, u, v + dv) - Grey(b, u, v - dv)) / (2 * dv * m.bumpTileV);
  float k = m.bumpHeight * 0.02f;  // the bitmap's full range is this share of a repeat
  TVec n = f.sn - Unit(f.uDir) * (k * gu) - Unit(f.vDir) * (k * gv);
  return Unit(n);
}

// Light passing from p toward a light along l for dist: 1 when nothing blocks it, the product
// of the panes' transparencies when only panes do, 0 behind anything opaque.
float Passing(const TraceScene& sc, TVec p, TVec l, float dist) {
  if (!sc.shadows) return 1;
  float pass = 1, from = 1e-3f;
  for (int i = 0; i < 8; ++i) {
    TraceHit h;
    if (!TraceNearest(sc.bvh, sc.tris, p, l, from, dist, &h)) return pass;
    const TraceTriangle& tri = sc.tris[h.tri];
    const TraceMaterial* m = &kDefaultMaterial;
    if (tri.axes >= 0 && sc.axes[tri.axes].surface < (int)sc.materials.size())
      m = &sc.materials[sc.axes[tri.axes].surface];
    pass *= m->transparency;
    if (pass <= 0.002f) return 0;
    from = h.t + 1e-3f;
  }
  return pass;
}

TVec Highlight(const TraceMaterial& m, TVec n, TVec l, TVec view) {
  if (m.plasticity <= 0) return {0, 0, 0};
  TVec r = n * (2 * Dot(n, l)) - l;
  float c = Dot(r, view);
  if (c <= 0) return {0, 0, 0};
  float s = m.plasticity * powf(c, m.shininess);
  return TVec{1, 1, 1} * s;
}

TVec Shade(const TraceScene& sc, const Surface& f, TVec d, int depth) {
  const TraceMaterial& m = *f.m;
  TVec n = Bumped(sc, f);
  TVec colour = SurfaceColour(sc, f);
  TVec toEye = Unit(d * -1.0f);
  TVec lit = TVec{kAmbient, kAmbient, kAmbient} * std::max(0.2f, m.diffuse);
  TVec shine = {0, 0, 0};
  TVec p = f.p + f.n * 1e-4f;
  // the sun
  float ns = Dot(n, sc.sun);
  if (ns > 0 && Dot(f.n, sc.sun) > 0) {
    float pass = Passing(sc, p, sc.sun, 1e30f);
    if (pass > 0) {
      lit = lit + TVec{1, 1, 1} * (pass * ns * m.diffuse / 0.6f);
      shine = shine + Highlight(m, n, sc.sun, toEye) * pass;
    }
  }
  // the lamps
  for (const TraceLight& l : sc.lights) {
    TVec to = l.position - p;
    float dist2 = Dot(to, to);
    if (dist2 < 1e-12f) continue;
    float dist = sqrtf(dist2);
    TVec ld = to * (1.0f / dist);
    float nl = Dot(n, ld);
    if (nl <= 0 || Dot(f.n, ld) <= 0) continue;
    float cone = 1;
    if (l.cosOuter > -1) {
      float c = Dot(ld * -1.0f, l.direction);
      if (c <= l.cosOuter) continue;
      if (c < l.cosInner) cone = (c - l.cosOuter) / std::max(1e-6f, l.cosInner - l.cosOuter);
    }
    float pass = Passing(sc, p, ld, dist - 2e-3f);
    if (pass <= 0) continue;
    float fall = cone * pass * 25.0f / (25.0f + dist2);
    lit = lit + l.colour * (fall * nl * m.diffuse / 0.6f);
    shine = shine + Mul(Highlight(m, n, ld, toEye), l.colour) * fall;
  }
  TVec local = Mul(colour, lit) + shine;
  TVec out = local;
  if (depth < kDeepest && m.mirror > 0.005f) {
    TVec r = d - n * (2 * Dot(d, n));
    if (Dot(r, f.n) <= 0) r = d - f.n * (2 * Dot(d, f.n));
    TVec seen = TraceRay(sc, p, r, depth + 1);
    if (m.metal) seen = Mul(seen, colour);
    out = local * (1 - m.mirror) + seen * m.mirror;
  }
  if (depth < kDeepest && m.transparency > 0.002f) {
    TVec behind = TraceRay(sc, f.p - f.n * 1e-4f, d, depth + 1);
    out = out * (1 - m.transparency) + Mul(behind, PaneTint(sc, f)) * m.transparency;
  }
  return out;
}

// A point of the picture (x, y in -1..1, y up, and a depth) in the model by the matrix.
TVec Unproject(const TraceCamera& c, float x, float y, float z) {
  const float in[4] = {x, y, z, 1};
  float out[4] = {0, 0, 0, 0};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) out[j] += in[i] * c.matrix[4 * i + j];
  float w = fabsf(out[3]) > 1e-20f ? out[3] : 1e-20f;
  return TVec{out[0] / w, out[1] / w, out[2] / w};
}

uint8_t Byte(float f) {
  if (!(f > 0)) return 0;
  if (f >= 1) return 255;
  return (uint8_t)(f * 255.0f + 0.5f);
}

// The pixel's colour seen by an eye, averaged over its samples (grey in monochrome).
TVec EyePixel(const TraceScene& sc, int i, int j, int eye) {
  const int n = sc.samples;
  TVec sum = {0, 0, 0};
  for (int sy = 0; sy < n; ++sy)
    for (int sx = 0; sx < n; ++sx) {
      TVec o, d;
      TraceCameraRay(sc, i + (sx + 0.5f) / n, j + (sy + 0.5f) / n, eye, &o, &d);
      sum = sum + TraceRay(sc, o, d, 0);
    }
  sum = sum * (1.0f / (n * n));
  if ((sc.colorMode & 3) == 0) {
    float g = 0.3f * sum.x + 0.59f * sum.y + 0.11f * sum.z;
    sum = {g, g, g};
  }
  return sum;
}

void TracePixel(const TraceScene& sc, int i, int j, uint8_t* bgr) {
  TVec sum;
  if (sc.stereo) {
    const TVec left = EyePixel(sc, i, j, -1), right = EyePixel(sc, i, j, 1);
    sum = {left.x, right.y, right.z};
  } else {
    sum = EyePixel(sc, i, j, 0);
  }
  bgr[0] = Byte(sum.z);
  bgr[1] = Byte(sum.y);
  bgr[2] = Byte(sum.x);
}

// The centre eye's ray through a point of the picture.
void CentreRay(const TraceScene& sc, float px, float py, TVec* o, TVec* d) {
  const TraceCamera& c = sc.camera;
  if (!c.fromMatrix) {
    // x and y in half widths of the picture, y up
    float x = (px - sc.width / 2.0f) / (sc.width / 2.0f);
    float y = (sc.height / 2.0f - py) / (sc.width / 2.0f);
    *o = c.eye;
    *d = c.view + c.right * x + c.up * y;
    return;
  }
  // the matrix takes picture coordinates (-1..1 both ways, y up) and a depth to the model
  float x = 2 * px / sc.width - 1, y = 1 - 2 * py / sc.height;
  TVec a = Unproject(c, x, y, 0), b = Unproject(c, x, y, 0.25f);
  *o = a;
  *d = Unit(b - a);
}

}  // namespace

void TraceCameraRay(const TraceScene& sc, float px, float py, int eye, TVec* o, TVec* d) {
  CentreRay(sc, px, py, o, d);
  const TraceCamera& c = sc.camera;
  if (!eye || !(c.focus > 0)) return;
  // the point of the centre ray on the plane without parallax, seen from the eye
  const TVec u = Unit(*d);
  const float along = Dot(u, c.axis);
  if (!(along > 1e-6f)) return;
  const TVec onPlane = *o + u * ((c.focus - Dot(*o - c.origin, c.axis)) / along);
  *o = *o + c.sideways * (eye * c.focus / 60.0f);
  *d = onPlane - *o;
}

void SetStereoBase(TraceScene* sc) {
  TraceCamera& c = sc->camera;
  TVec o, d;
  CentreRay(*sc, sc->width / 2.0f, sc->height / 2.0f, &o, &d);
  c.origin = o;
  c.axis = Unit(d);
  if (!c.fromMatrix) {
    c.sideways = Unit(c.right);
  } else {
    const TVec side = Unproject(c, 1, 0, 0) - Unproject(c, -1, 0, 0);
    c.sideways = Dot(side, side) > 0 ? Unit(side) : TVec{1, 0, 0};
    c.focus = 0;
  }
  if (!(c.focus > 1e-6f) && !sc->bvh.nodes.empty()) {
    const TraceBvhNode& root = sc->bvh.nodes[0];
    const TVec middle = {(root.lo[0] + root.hi[0]) / 2, (root.lo[1] + root.hi[1]) / 2,
                         (root.lo[2] + root.hi[2]) / 2};
    c.focus = Dot(middle - c.origin, c.axis);
  }
  if (!(c.focus > 1e-6f)) c.focus = 1;
}

TVec TraceRay(const TraceScene& sc, TVec o, TVec d, int depth) {
  TraceHit h;
  if (!TraceNearest(sc.bvh, sc.tris, o, d, 1e-4f, 1e30f, &h)) return Background(sc, d);
  Surface f = Describe(sc, h, o, d);
  return Shade(sc, f, Unit(d), depth);
}

bool RenderTraceScene(const TraceScene& sc, int threads, std::vector<uint8_t>* rows,
                      TraceProgress* progress, const std::function<void()>& watch) {
  const int w = sc.width, h = sc.height;
  const size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
  rows->assign(stride * h, 0);
  const int tilesX = (w + kTile - 1) / kTile, tilesY = (h + kTile - 1) / kTile;
  progress->tiles = tilesX * tilesY;
  progress->tilesDone = 0;
  std::atomic<int> next{0};
  if (threads <= 0) threads = (int)std::max(1u, std::thread::hardware_concurrency());
  auto work = [&]() {
    for (;;) {
      if (progress->stop) return;
      int k = next++;
      if (k >= progress->tiles) return;
      int x0 = (k % tilesX) * kTile, y0 = (k / tilesX) * kTile;
      for (int j = y0; j < std::min(h, y0 + kTile); ++j) {
        uint8_t* row = &(*rows)[stride * (h - 1 - j)];  // BMP rows bottom first
        for (int i = x0; i < std::min(w, x0 + kTile); ++i) TracePixel(sc, i, j, row + 3 * i);
      }
      progress->tilesDone++;
    }
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(work);
  while (watch && progress->tilesDone < progress->tiles && !progress->stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    watch();
  }
  for (std::thread& t : workers) t.join();
  return !progress->stop && progress->tilesDone == progress->tiles;
}

bool WriteTraceBmp(const char* path, int width, int height, const std::vector<uint8_t>& rows) {
  const uint32_t stride = ((uint32_t)width * 3 + 3) & ~3u;
  const uint32_t image = stride * (uint32_t)height;
  uint8_t head[54] = {'B', 'M'};
  auto put32 = [&](int at, uint32_t v) { memcpy(head + at, &v, 4); };
  auto put16 = [&](int at, uint16_t v) { memcpy(head + at, &v, 2); };
  put32(2, 54 + image);
  put32(10, 54);
  put32(14, 40);
  put32(18, (uint32_t)width);
  put32(22, (uint32_t)height);
  put16(26, 1);
  put16(28, 24);
  put32(34, image);
  put32(38, 2835);
  put32(42, 2835);
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok = fwrite(head, 1, sizeof head, f) == sizeof head &&
            fwrite(rows.data(), 1, image, f) == image;
  ok = (fclose(f) == 0) && ok;
  if (!ok) remove(path);
  return ok;
}
