// The triangle rasteriser on the wall model: the quadrilaterals of the benchmarks' wall model
// cut into two triangles each and projected by a plain orthographic view of this benchmark
// (turned 35 degrees about the vertical and tilted 25 degrees, fitted to the view) into a
// 1280 x 720 drawing bitmap, in two views: the whole model fitted into the view (the long row of
// walls becomes a thin band of tiny triangles) and a close view at 12 pixels a metre of its
// first metres (triangles of tens of pixels, many walls deep, the rest outside the view). One
// frame clears the bitmap and its depth buffer and fills every triangle, shaded (flat,
// dithered, depth-tested) and as the hidden-line fill. Reported as triangles per second and
// frames per second at 100,000 and 1,000,000 triangles; beside them the same triangles drawn
// by OpenGL (the system's software GL) into an off-screen bitmap of the same size with a depth
// buffer, and the ratio of the two frame rates.
#include "display/disp_device.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "benchmarks/gl_target.h"
#include "benchmarks/bench_display.h"
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "core/core.h"
#include "core/sys_check.h"

const int kWidth = 1280, kHeight = 720;

struct ScreenTriangle {
  Vec3 p[3];
  uint32_t colour;  // 0x00BBGGRR
};

static void Configure() {
  ConfigureBenchDisplay(kWidth, kHeight);
  Disp.shaded = 1;
  Disp.hidden = 1;
  Disp.depthBuffer = 1;
}

// The view of this benchmark: u across, v up, w away from the eye.
static void ViewAxes(const Vec3& p, double out[3]) {
  const double a = 35 * M_PI / 180, t = 25 * M_PI / 180;
  double x = p.x * cos(a) - p.y * sin(a), y = p.x * sin(a) + p.y * cos(a), z = p.z;
  out[0] = x;
  out[1] = z * cos(t) + y * sin(t);
  out[2] = y * cos(t) - z * sin(t);
}

// The triangles of every polygon of the depth list, fitted into the view with depths
// 500 .. 29500 and a flat colour lit by a fixed light from the polygon's normal.
static std::vector<ScreenTriangle> ProjectModel(double closeScale) {
  std::vector<std::vector<double>> rings;
  std::vector<uint32_t> colours;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  const Vec3 light = {0.48, -0.6, 0.64};
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* polygon = (POLY*)c->item;
    if (!polygon || polygon->count < 3) continue;
    std::vector<double> ring;
    EDGE* e = polygon->edges;
    for (int i = 0; i < polygon->count; ++i, e = e->next) {
      double v[3];
      ViewAxes(e->point->pos, v);
      for (int k = 0; k < 3; ++k) {
        ring.push_back(v[k]);
        lo[k] = fmin(lo[k], v[k]);
        hi[k] = fmax(hi[k], v[k]);
      }
    }
    rings.push_back(ring);
    const PlaneEq& n = polygon->plane->eq;
    double t = fabs(n.a * light.x + n.b * light.y + n.c * light.z);
    int level = (int)(60 + 180 * t);
    colours.push_back((uint32_t)level | (uint32_t)(level * 3 / 4) << 8 | (uint32_t)(level / 2) << 16);
  }
  double scale = fmin((kWidth - 4) / (hi[0] - lo[0]), (kHeight - 4) / (hi[1] - lo[1]));
  if (closeScale > 0 && !rings.empty()) {
    // the close view: the first polygon near the view's left edge, half-way down
    scale = closeScale;
    lo[0] = rings[0][0] - 10;
    hi[1] = rings[0][1] + kHeight / 2 / scale;
  }
  double depth = 29000 / (hi[2] - lo[2] > 0 ? hi[2] - lo[2] : 1);
  std::vector<ScreenTriangle> triangles;
  for (size_t r = 0; r < rings.size(); ++r) {
    const std::vector<double>& ring = rings[r];
    std::vector<Vec3> s;
    for (size_t i = 0; i + 2 < ring.size(); i += 3)
      s.push_back(Vec3{2 + (ring[i] - lo[0]) * scale, 2 + (hi[1] - ring[i + 1]) * scale,
                       500 + (ring[i + 2] - lo[2]) * depth});
    for (size_t i = 1; i + 1 < s.size(); ++i)
      triangles.push_back(ScreenTriangle{{s[0], s[i], s[i + 1]}, colours[r]});
  }
  return triangles;
}

// ---- the OpenGL comparison: a 32-bit DIB section drawn by GL with a 16-bit depth buffer ----

static void ClearFrame() {
  memset(Disp.drawPixels, 32, (size_t)Disp.bufferSize);
  memset(Disp.depthValues, 0x7f, 2 * (size_t)Disp.bufferSize);
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  Configure();
  long long most = argc > 1 ? atoll(argv[1]) : 1000000;
  for (long long wanted = 100000; wanted <= most; wanted *= 10) {
    if (!bench::RebuildWallModel(bench::WallModelShape(wanted / 2))) return 1;
    for (double closeScale : {0.0, 12.0}) {
    std::vector<ScreenTriangle> triangles = ProjectModel(closeScale);
    long long n = (long long)triangles.size();
    printf("\n%lld triangles of %lld polygons into %d x %d, %s\n", n, n / 2, kWidth, kHeight,
           closeScale > 0 ? "close view" : "whole model fitted");
    std::string fitted = closeScale > 0 ? "close: " : "fitted: ";
    auto frame = [&] {
      ClearFrame();
      for (const ScreenTriangle& t : triangles)
        FillTriangle(&t.p[0], &t.p[1], &t.p[2], kFillFlat, t.colour, nullptr, nullptr, nullptr);
      return true;
    };
    SetHiddenPass(0);
    bench::Measure((fitted + "shaded frame (triangles)").c_str(), n, "triangles", frame);
    bench::Measure((fitted + "shaded frame").c_str(), 1, "frames", frame);
    long long drawn = 0;
    for (int i = 0; i < Disp.bufferSize; ++i) drawn += Disp.depthValues[i] != 0x7f7f;
    SetHiddenPass(1);
    bench::Measure((fitted + "hidden-line fill (triangles)").c_str(), n, "triangles", frame);
    bench::Measure((fitted + "hidden-line fill").c_str(), 1, "frames", frame);
    SetHiddenPass(0);
    printf("pixels covered: %lld of %d\n", drawn, kWidth * kHeight);

    GLTarget gl;
    if (!OpenGLTarget(&gl, kWidth, kHeight)) {
      printf("no OpenGL off-screen target: no comparison\n");
      CloseGLTarget(&gl);
      continue;
    }
    std::vector<float> vertices;
    std::vector<uint8_t> colours;
    vertices.reserve((size_t)n * 9);
    colours.reserve((size_t)n * 9);
    for (const ScreenTriangle& t : triangles)
      for (const Vec3& p : t.p) {
        vertices.insert(vertices.end(), {(float)p.x + 0.5f, (float)p.y + 0.5f, (float)-p.z});
        colours.insert(colours.end(), {(uint8_t)t.colour, (uint8_t)(t.colour >> 8),
                                       (uint8_t)(t.colour >> 16)});
      }
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours.data());
    auto glFrame = [&] {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(3 * n));
      glFinish();
      return glGetError() == GL_NO_ERROR;
    };
    bench::Measure((fitted + "OpenGL frame (triangles)").c_str(), n, "triangles", glFrame);
    if (bench::Measure((fitted + "OpenGL frame").c_str(), 1, "frames", glFrame)) {
      const std::vector<bench::Figure>& f = bench::Figures();
      double own = f[f.size() - 5].min, other = f.back().min;  // the shaded and the GL frame
      printf("own shaded frame / OpenGL frame: %.2f times as fast\n", other / own);
      GdiFlush();
      long long covered = 0;
      for (int i = 0; i < kWidth * kHeight; ++i) covered += (gl.pixels[i] & 0xFFFFFF) != 0;
      printf("OpenGL pixels covered: %lld\n", covered);
    }
    CloseGLTarget(&gl);
    }
  }
  bench::PrintGrowthTable();
  FreeDispBuffers();
  return 0;
}
