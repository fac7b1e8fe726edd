// Rendering through the ray tracer in the running program, with a render folder whose path has
// a blank. A small building drawn with the building tool (slab, walls and a hipped roof), F9
// pressed in the view: raytrace.exe runs in the background and, when it reports success, the
// picture viewer shows image.bmp titled "Raytracing Result"; the picture shows the building
// (where the view draws the walls that face the eye, the picture has the walls' colour, and the
// building covers a share of the picture) and the viewer shows the picture's pixels. Then the waited ray trace (command 328) with a large picture: "Please Wait" comes up,
// its bar moves, Esc stops the ray tracer and no picture is left or shown. The viewer is kept
// as a screenshot.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/picture_viewer.h"
#include "tests/render/render_setup_fields.h"

#include "colour/colour.h"
#include "display/display.h"
#include "display/redraw_service.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

using namespace render_fields;

std::string RenderFolderOfRun() { return e2e::FolderOfRun() + "render folder\\"; }

std::string Ini() {
  const std::string folder = e2e::RenderFolderWithPrograms("render folder\\");
  return e2e::WriteProgramIni(e2e::FolderOfRun(), "[Config]\r\nRenderingPath=" + folder + "\r\n");
}

uint32_t PictureAt(const RgbImage* p, int x, int y) {
  const uint8_t* c = p->pixels + ((size_t)(p->height - 1 - y) * p->width + x) * 3;
  return (uint32_t)c[2] << 16 | (uint32_t)c[1] << 8 | c[0];
}

int Differ(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d += abs((int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF));
  return d;
}

// The outline of the building: its walls stand on it, its middle is the origin.
const Vec3 kCorners[] = {{-3, -2, 0}, {3, -2, 0}, {3, 2, 0}, {-3, 2, 0}};

void DrawBuilding() {
  const int kButtonBuilding = 4389, kSubBuildingOutline = 4437, kButtonSelect = 4387;
  e2e::ClickItem(kButtonBuilding);
  e2e::ClickItem(kSubBuildingOutline);
  for (const Vec3& c : kCorners) e2e::ClickModelPoint(c);
  e2e::ClickModelPoint(kCorners[0]);  // closes the outline
  e2e::ClickItem(kButtonSelect);
}

// A colour's share of each channel: what stays of it when light makes it darker or brighter.
void Shares(uint32_t rgb, double out[3]) {
  const double r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF, sum = r + g + b;
  out[0] = sum > 0 ? r / sum : 0, out[1] = sum > 0 ? g / sum : 0, out[2] = sum > 0 ? b / sum : 0;
}

double SharesApart(uint32_t a, uint32_t b) {
  double x[3], y[3];
  Shares(a, x), Shares(b, y);
  return fabs(x[0] - y[0]) + fabs(x[1] - y[1]) + fabs(x[2] - y[2]);
}

// The walls' outer faces that look toward the eye, sampled low on each (below the roof's eaves)
// where the view projects them, mapped into the picture (the picture is the view scaled about
// its middle by the widths): "of N faces toward the eye, M in the walls' colour".
std::string WallsInThePicture(const RgbImage* p) {
  e2e::WalkedElements walls = e2e::ElementsOfKind(kKindWall);
  // per outward direction (±x, ±y) the face lying furthest out
  POLY* outer[4] = {};
  double reach[4] = {-1e9, -1e9, -1e9, -1e9};
  for (POLY* poly : walls.polys) {
    Vec3 lo = {1e9, 1e9, 1e9}, hi = {-1e9, -1e9, -1e9};
    for (EDGE* e = poly->edges; e; e = e->next) {
      const Vec3& v = e->point->pos;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    if (hi.z - lo.z < 0.5) continue;  // a wall's top
    int side;
    double out;
    if (hi.x - lo.x < 1e-6) side = lo.x > 0 ? 0 : 1, out = fabs(lo.x);
    else if (hi.y - lo.y < 1e-6) side = lo.y > 0 ? 2 : 3, out = fabs(lo.y);
    else continue;
    if (out > reach[side]) reach[side] = out, outer[side] = poly;
  }
  const Vec3 outwards[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  int facing = 0, coloured = 0;
  for (int side = 0; side < 4; ++side) {
    POLY* face = outer[side];
    if (!face) continue;
    Vec3 lo = {1e9, 1e9, 1e9}, hi = {-1e9, -1e9, -1e9};
    for (EDGE* e = face->edges; e; e = e->next) {
      const Vec3& v = e->point->pos;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    const Vec3 at = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z + 0.3 * (hi.z - lo.z)};
    const Vec3& o = outwards[side];
    const Vec3& eye = CurView.eye;
    if ((eye.x - at.x) * o.x + (eye.y - at.y) * o.y <= 0) continue;
    ++facing;
    const POINT v = e2e::PixelOf(at);
    const double scale = (double)p->width / ViewWidth;
    const int x = (int)(p->width / 2.0 + (v.x - ViewWidth / 2.0) * scale);
    const int y = (int)(p->height / 2.0 + (v.y - ViewHeight / 2.0) * scale);
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) continue;
    const uint32_t bgr = ShadeRGB(face->shade, 1.0);
    const uint32_t wall = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    const uint32_t seen = PictureAt(p, x, y);
    coloured += SharesApart(seen, wall) < 0.08 && seen != 0;
    if (SharesApart(seen, wall) >= 0.08)
      ChildReport("  side " + std::to_string(side) + " at " + std::to_string(x) + "," +
                  std::to_string(y) + ": picture " + std::to_string(seen) + ", the walls' " +
                  std::to_string(wall));
  }
  return "of " + std::to_string(facing) + " faces toward the eye, " + std::to_string(coloured) +
         " in the walls' colour";
}

void RenderInTheBackground() {
  DrawBuilding();
  e2e::BringFrameForward();
  SetFocus(ViewWindow);
  e2e::RealKey(VK_F9);
  HWND viewer = e2e::WaitForTitledWindow("Raytracing Result", 60);
  ChildReport("viewer shown " + std::to_string(viewer != nullptr) + ", background runs left " +
              std::to_string(GetBackgroundRunCount()));
  const std::string picture = RenderFolderOfRun() + "image.bmp";
  RgbImage* p = ReadBmpImage(picture.c_str());
  if (p && viewer) {
    // the building in the middle of the view against the ground around it: more than a
    // hundredth of the picture, less than half
    const uint32_t ground = PictureAt(p, 0, 0), middle = PictureAt(p, p->width / 2, p->height / 2);
    int differing = 0;
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) differing += Differ(PictureAt(p, x, y), ground) > 30;
    const int all = p->width * p->height;
    char line[160];
    snprintf(line, sizeof line, "picture %dx%d, the middle unlike the ground %d, the building's share %d",
             p->width, p->height, Differ(middle, ground) > 30,
             differing > all / 100 && differing < all / 2);
    ChildReport(line);
    ChildReport(WallsInThePicture(p));
    Sleep(300);
    RECT client;
    GetClientRect(viewer, &client);
    std::vector<uint32_t> shown = ClientPixels(viewer, client.right, client.bottom);
    int same = 0;
    for (int k = 1; k < 10; ++k) {
      int x = p->width * k / 10, y = p->height * k / 10;
      same += x < client.right && y < client.bottom &&
              Differ(shown[(size_t)y * client.right + x], PictureAt(p, x, y)) < 12;
    }
    ChildReport("viewer " + std::to_string(client.right) + "x" + std::to_string(client.bottom) +
                ", shows the picture " + std::to_string(same == 9));
    WriteWindowShot(viewer, KX_ARTEFACT_DIR, "e2e_rendering_viewer.bmp");
    CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
    CopyFileA(picture.c_str(), KX_ARTEFACT_DIR "\\e2e_rendering_picture.bmp", FALSE);
  }
  FreeImage(p);
  if (viewer) e2e::CloseViewer(viewer);
}

// Esc from a thread of the test once the wait dialog shows progress.
DWORD WINAPI StopOnceRunning(LPVOID) {
  for (int i = 0; i < 600; ++i) {
    HWND wait = FindWindowA("#32770", "Please Wait");
    if (wait && IsWindowEnabled(GetDlgItem(wait, IDCANCEL))) {
      e2e::SendKeyEvent(VK_ESCAPE, false);
      e2e::SendKeyEvent(VK_ESCAPE, true);
      return 1;
    }
    Sleep(50);
  }
  return 0;
}

void StopTheWaitedRun() {
  // a large picture with 4 x 4 samples a pixel: long enough to be stopped
  const int32_t big = 4000, level = 3;
  memcpy(RenderSetup.main + 0, &big, 4);
  memcpy(RenderSetup.main + 4, &big, 4);
  memcpy(RenderSetup.main + 400, &level, 4);
  RenderSetup.extra[5] = 0;
  HANDLE stopper = CreateThread(nullptr, 0, StopOnceRunning, nullptr, 0, nullptr);
  e2e::BringFrameForward();
  SendMessageA(MainFrameWindow, WM_COMMAND, 328, 0);  // returns when the run has ended
  DWORD pressed = 0;
  WaitForSingleObject(stopper, 30000);
  GetExitCodeThread(stopper, &pressed);
  CloseHandle(stopper);
  HWND viewer = e2e::WaitForTitledWindow("RayTrace Result", 2);
  ChildReport("dialog seen and Esc pressed " + std::to_string(pressed) + ", picture left " +
              std::to_string(GetFileAttributesA((RenderFolderOfRun() + "image.bmp").c_str()) !=
                             INVALID_FILE_ATTRIBUTES) +
              ", viewer " + std::to_string(viewer != nullptr) + ", dialog gone " +
              std::to_string(FindWindowA("#32770", "Please Wait") == nullptr));
  if (viewer) e2e::CloseViewer(viewer);
}

void Render() {
  RenderInTheBackground();
  StopTheWaitedRun();
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RenderWithTheRayTracer) { e2e::StartDriven(Render, Ini(), 200); }

TEST(Rendering, F9ShowsTheRayTracedPictureAndEscStopsAWaitedRun) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RenderWithTheRayTracer");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("viewer shown 1, background runs left 0\n"
            "picture 480x360, the middle unlike the ground 1, the building's share 1\n"
            "of 2 faces toward the eye, 2 in the walls' colour\n"
            "viewer 480x360, shows the picture 1\n"
            "dialog seen and Esc pressed 1, picture left 0, viewer 0, dialog gone 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace
