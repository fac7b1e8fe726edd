// The ray tracer over the benchmarks' wall model seen along its rows, at 100,000 and 1,000,000
// triangles (argument: the largest count), 1280 x 720, sun shadows on, one sample a pixel: the
// hierarchy's build, the crease smoothing's normals, the picture with 1, 2 and every core's
// worker, rays a second, the memory the scene takes, in that view and in one into the rows
// where every ray meets a wall; beside it the first view drawn by the software renderer and by
// OpenGL (the system's GL into an off-screen bitmap, the same triangles lit by the same sun) as
// references.
#include "display/disp_device.h"

#include <windows.h>
#include <psapi.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <thread>
#include <utility>
#include <vector>

#include "benchmarks/bench_display.h"
#include "benchmarks/gl_target.h"
#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "core/core.h"
#include "render/raytrace/tracer.h"
#include "render/render.h"

const int kWidth = 1280, kHeight = 720;

static TVec T(const Vec3& v) { return {(float)v.x, (float)v.y, (float)v.z}; }

static size_t WorkingSet() {
  PROCESS_MEMORY_COUNTERS c = {};
  c.cb = sizeof c;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return c.WorkingSetSize;
}

// The scene of the depth list's polygons (fans of triangles) and the current view, as the
// main input's camera gives it.
static void SceneOfModel(TraceScene* s, const ViewRecord& view) {
  s->tris.clear();
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    const EDGE* first = p->edges;
    if (!first) continue;
    for (const EDGE* e = first->next; e && e->next; e = e->next)
      s->tris.push_back({T(first->point->pos), T(e->point->pos), T(e->next->point->pos), 0});
  }
  TraceMaterial m;
  m.colour = {0.7f, 0.6f, 0.5f};
  m.mirror = 0;
  s->materials = {m};
  RayTextureAxes a = {};
  a.kind = kRayAxesKind;
  s->axes = {a};
  s->width = kWidth;
  s->height = kHeight;
  // one sample a pixel unless KX_BENCH_SAMPLES asks more a side (for the workers' scaling)
  const char* samples = getenv("KX_BENCH_SAMPLES");
  s->samples = samples && atoi(samples) > 1 ? atoi(samples) : 1;
  s->shadows = 1;
  s->sun = Unit(TVec{-0.5f, -0.4f, 0.6f});  // low from the south-west, toward the eye's side
  TVec d = T(view.target) - T(view.eye);
  TVec r = Unit(Cross(d, T(view.up)));
  TVec u = Unit(Cross(r, d));
  const float aspect = (float)kHeight / kWidth;
  s->camera.eye = T(view.eye);
  s->camera.right = r;
  s->camera.up = u;
  s->camera.view = Unit(d) * (aspect / tanf((float)(M_PI * view.fieldOfView / 360)));
}

// The scene's triangles drawn by OpenGL from its camera, lit by its sun on both faces, as a
// reference for the picture's time; the pixels it covers beside the tracer's hits.
static void MeasureOpenGL(const TraceScene& sc, const char* label, long long hitsEstimate) {
  GLTarget gl;
  if (!OpenGLTarget(&gl, kWidth, kHeight)) {
    printf("no OpenGL off-screen target: no reference\n");
    CloseGLTarget(&gl);
    return;
  }
  const size_t n = sc.tris.size();
  std::vector<float> vertices, normals;
  vertices.reserve(n * 9);
  normals.reserve(n * 9);
  for (const TraceTriangle& t : sc.tris) {
    const TVec nrm = Unit(Cross(t.b - t.a, t.c - t.a));
    for (const TVec& p : {t.a, t.b, t.c}) {
      vertices.insert(vertices.end(), {p.x, p.y, p.z});
      normals.insert(normals.end(), {nrm.x, nrm.y, nrm.z});
    }
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices.data());
  glNormalPointer(GL_FLOAT, 0, normals.data());
  // the tracer's camera: x from -1 to 1 across the width at the view vector's length
  const TraceCamera& c = sc.camera;
  const float focal = sqrtf(Dot(c.view, c.view));
  const double nearZ = 0.05, farZ = 20000;
  const double tx = nearZ / focal, ty = tx * kHeight / kWidth;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-tx, tx, -ty, ty, nearZ, farZ);
  glMatrixMode(GL_MODELVIEW);
  const TVec f = Unit(c.view), r = Unit(c.right), u = Unit(c.up), e = c.eye;
  const float view[16] = {r.x, u.x, -f.x, 0, r.y, u.y, -f.y, 0, r.z, u.z, -f.z, 0,
                          -Dot(r, e), -Dot(u, e), Dot(f, e), 1};
  glLoadMatrixf(view);
  glShadeModel(GL_FLAT);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  const float sun[4] = {sc.sun.x, sc.sun.y, sc.sun.z, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, sun);
  const TraceMaterial& m = sc.materials[0];
  const float colour[4] = {m.colour.x, m.colour.y, m.colour.z, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
  glClearColor(sc.sky.x, sc.sky.y, sc.sky.z, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  const uint32_t clear = gl.pixels[0];  // the background as the bitmap holds it
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(3 * n));
    glFinish();
    return glGetError() == GL_NO_ERROR;
  };
  char name[96];
  snprintf(name, sizeof name, "%s: OpenGL reference, lit frame (triangles)", label);
  if (bench::Measure(name, (long long)n, "triangles", frame)) {
    long long covered = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) covered += gl.pixels[i] != clear;
    printf("%s: pixels OpenGL covers %lld, the tracer's eye rays hit about %lld\n", label,
           covered, hitsEstimate);
  }
  CloseGLTarget(&gl);
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  ConfigureBenchDisplay(kWidth, kHeight);
  InitColors(1);
  InitDisplayGamma();
  long long most = argc > 1 ? atoll(argv[1]) : 1000000;
  const int cores = (int)std::max(1u, std::thread::hardware_concurrency());
  for (long long triangles : {100000LL, 1000000LL}) {
    if (triangles > most) break;
    if (!bench::RebuildWallModel(bench::WallModelShape(triangles / 2))) return 1;
    bench::ViewAlongWallRows(kWidth, kHeight);
    ViewRecord view = CurView;
    const size_t before = WorkingSet();
    TraceScene scene;
    SceneOfModel(&scene, view);
    const long long n = (long long)scene.tris.size();
    printf("\n%lld triangles into %d x %d, %d cores\n", n, kWidth, kHeight, cores);
    bench::Measure("hierarchy build", n, "triangles", [&] {
      BuildTraceBvh(scene.tris, &scene.bvh);
      return !scene.bvh.nodes.empty();
    });
    bench::Measure("crease smoothing at 20 degrees", n, "triangles", [&] {
      SmoothTriangleNormals(scene.tris, (float)(20 * M_PI / 180), &scene.normals);
      return scene.normals.size() == scene.tris.size() * 3;
    });
    scene.normals.clear();  // the pictures below are of flat faces
    const size_t after = WorkingSet();
    printf("scene memory: triangles %.1f MB, hierarchy %.1f MB; working set %.1f MB more\n",
           n * sizeof(TraceTriangle) / 1048576.0,
           (scene.bvh.nodes.size() * sizeof(TraceBvhNode) + scene.bvh.order.size() * 4) / 1048576.0,
           ((double)after - (double)before) / 1048576.0);
    // two views: the benchmarks' view along the rows (mostly ground and sky), and one from
    // close beside the first walls into the rows, where every ray meets a wall
    ViewRecord into = view;
    into.eye = Vec3{ModelBoxMin.x - 6, 10, 1.5};
    into.target = Vec3{ModelBoxMin.x + 30, 10.5, 1.4};
    std::vector<uint8_t> rows;
    for (int v = 0; v < 2; ++v) {
      const ViewRecord& seen = v ? into : view;
      const char* label = v ? "into the rows" : "along the rows";
      TraceScene& sc = scene;
      TraceBvh keep = std::move(sc.bvh);
      SceneOfModel(&sc, seen);
      sc.bvh = std::move(keep);
      // the rays of one picture: one from the eye a pixel, one toward the sun from every hit
      long long hits = 0;
      for (int j = 0; j < kHeight; j += 4)
        for (int i = 0; i < kWidth; i += 4) {
          float x = (i + 0.5f - kWidth / 2.0f) / (kWidth / 2.0f);
          float y = (kHeight / 2.0f - j - 0.5f) / (kWidth / 2.0f);
          TVec d = sc.camera.view + sc.camera.right * x + sc.camera.up * y;
          TraceHit h;
          hits += TraceNearest(sc.bvh, sc.tris, sc.camera.eye, d, 1e-4f, 1e30f, &h);
        }
      const long long pixels = (long long)kWidth * kHeight;
      const long long rays = pixels + hits * 16;
      printf("%s: rays a picture %lld (%lld from the eye, about %lld toward the sun)\n", label,
             rays, pixels, hits * 16);
      for (int workers : {1, 2, cores}) {
        char name[96];
        snprintf(name, sizeof name, "%s: picture, %d worker%s (rays)", label, workers,
                 workers > 1 ? "s" : "");
        bench::Measure(name, rays, "rays", [&] {
          TraceProgress progress;
          return RenderTraceScene(sc, workers, &rows, &progress, nullptr);
        });
      }
      if (argc > 2 + v) WriteTraceBmp(argv[2 + v], kWidth, kHeight, rows);
      MeasureOpenGL(sc, label, hits * 16);
    }
    CurView = view;
    SetViewTransform(&CurView, 0, 0, kWidth, kHeight);
    bench::Measure("software renderer, shaded frame", n, "triangles", [] {
      BenchShadedFrame();
      return true;
    });
  }
  bench::PrintGrowthTable();
  FreeDispBuffers();
  FreePolyDrawBuffers();
  return 0;
}
