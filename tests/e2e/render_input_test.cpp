// Rendering from the keyboard: a slab drawn with the slab tool, then F9 pressed in the view.
// With raytrace.exe in the render folder the ray tracer's input files appear there, and read
// back with the ray tracer's reader they hold the view's camera and the slab's faces (each
// triangle twice, their area the faces' area, a triangle's middle on the slab's pixels in the
// view); without it the warning says so and nothing is written.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "display/display.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

namespace {

std::string RenderFolderOfRun() { return e2e::FolderOfRun() + "render\\"; }

std::string Ini() {
  CreateDirectoryA(RenderFolderOfRun().c_str(), nullptr);
  return e2e::WriteProgramIni(e2e::FolderOfRun(),
                              "[Config]\r\nRenderingPath=" + RenderFolderOfRun() + "\r\n");
}

double Area(const float a[3], const float b[3], const float c[3]) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  return sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) / 2;
}

// The area of the polygons the view shows, through their triangles' corners.
double ShownArea() {
  double sum = 0;
  for (LINK* cell = DepthListHead; cell; cell = cell->next) {
    const POLY* p = static_cast<const POLY*>(cell->item);
    Vec3 total = {0, 0, 0};
    const EDGE* e = p->edges;
    for (int i = 0; i < p->count; ++i, e = e->next) {
      const Vec3 a = e->point->pos, b = (e->next ? e->next : p->edges)->point->pos;
      total.x += a.y * b.z - a.z * b.y;
      total.y += a.z * b.x - a.x * b.z;
      total.z += a.x * b.y - a.y * b.x;
    }
    sum += sqrt(total.x * total.x + total.y * total.y + total.z * total.z) / 2;
  }
  return sum;
}

void RenderWithF9() {
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  std::vector<uint32_t> before = e2e::ViewPixels();
  e2e::BringFrameForward();
  SetFocus(ViewWindow);
  e2e::RealKey(VK_F9);
  e2e::SettleInput();
  const std::string folder = RenderFolderOfRun();
  RayMainInput m = {};
  int form = ReadRayMainInput((folder + "mainput.dac").c_str(), &m, nullptr);
  char line[200];
  snprintf(line, sizeof line, "main input %d bytes, %dx%d, the view's eye %d, output %s", form,
           m.width, m.height,
           form && fabs(m.eye[0] - CurView.eye.x) + fabs(m.eye[1] - CurView.eye.y) +
                           fabs(m.eye[2] - CurView.eye.z) < 1e-3,
           form ? m.outputName : "-");
  ChildReport(line);
  std::vector<RayTextureAxes> axes;
  std::vector<RayTriangleItem> tris;
  int ok = ReadRayTriangles((folder + "trinp.dac").c_str(), &axes, &tris);
  double area = 0;
  bool paired = tris.size() % 2 == 0;
  int onTheSlab = 0;
  std::vector<uint32_t> shown = e2e::ViewPixels();
  RECT r;
  GetClientRect(ViewWindow, &r);
  const uint32_t ground = before.empty() ? 0 : before[0];
  for (size_t i = 0; paired && i < tris.size(); i += 2) {
    const RayTriangle &a = tris[i].triangle, &b = tris[i + 1].triangle;
    paired = memcmp(a.corner[1], b.corner[2], 12) == 0 && memcmp(a.corner[2], b.corner[1], 12) == 0;
    area += Area(a.corner[0], a.corner[1], a.corner[2]);
    Vec3 middle = {(a.corner[0][0] + a.corner[1][0] + a.corner[2][0]) / 3.0,
                   (a.corner[0][1] + a.corner[1][1] + a.corner[2][1]) / 3.0,
                   (a.corner[0][2] + a.corner[1][2] + a.corner[2][2]) / 3.0};
    POINT at = e2e::PixelOf(middle);
    if (at.x >= 0 && at.y >= 0 && at.x < r.right && at.y < r.bottom &&
        shown[(size_t)at.y * r.right + at.x] != ground)
      ++onTheSlab;
  }
  snprintf(line, sizeof line,
           "triangles read %d, axis records %d, paired %d, area as shown %d, top triangles on "
           "the slab's pixels %d",
           ok, (int)axes.size(), paired, fabs(area - ShownArea()) < 1e-3, onTheSlab >= 2);
  ChildReport(line);
  RaySurfaceHead head = {};
  std::vector<uint8_t> records;
  std::vector<RendererLight> lights;
  const int surfaces = ReadRaySurfaces((folder + "surfinp.dac").c_str(), &head, &records);
  snprintf(line, sizeof line, "surfaces read %d, count %d; lights read %d", surfaces, head.count,
           ReadRayLights((folder + "lampinp.dac").c_str(), &lights));
  ChildReport(line);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RenderWithRaytracer) {
  std::string ini = Ini();
  WriteWholeFile(RenderFolderOfRun() + "raytrace.exe", "MZ");
  e2e::StartDriven(RenderWithF9, ini);
}

CHILD_SCENARIO(RenderWithoutRaytracer) {
  e2e::StartDriven(RenderWithF9, Ini());
}

TEST(RenderInput, F9WritesTheRayTracersInputFilesOfTheView) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RenderWithRaytracer");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("main input 520 bytes, 480x360, the view's eye 1, output image.bmp\n"
            "triangles read 1, axis records 1, paired 1, area as shown 1, top triangles on the "
            "slab's pixels 1\n"
            "surfaces read 1, count 1; lights read 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

TEST(RenderInput, WithoutTheRayTracerF9WarnsAndWritesNothing) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RenderWithoutRaytracer");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_NE(std::string::npos, r.report.find("main input 0 bytes")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("triangles read 0")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("boxes Ray tracing|The ray tracer raytrace.exe is not"))
      << r.report;
}

}  // namespace
