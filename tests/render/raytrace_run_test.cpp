// raytrace.exe run as the program runs it: in a folder holding the input files the program's
// own writers made from a small model (a slab and a box on it), with a test window's handle on
// its command line. The picture's pixels against the view's projection of the model, the box's
// shadow, the messages in order with the progress rising to 100, a stop answered to 1228,
// missing and damaged files, the surface preview's picture and the log of what it received;
// the hidden lines of a printed view (lineinp.dac from the program's writer, lineout.dac back).
// KX_TEST_USES_DISPLAY (a window of its own takes the tracer's messages)
#include "render/render.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "render/raytrace/raytrace_files.h"
#include "render/rgb_image.h"
#include "textures/textures.h"
#include "tools/model_lists_service.h"
#include "tests/model/model_test_env.h"
#include "tests/render/render_folder_test.h"

#include <math.h>

#include <algorithm>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace model_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  s += "9452 \"Ray tracing\"\n9453 \"no ray tracer\"\n";
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

struct Heard {
  UINT message;
  WPARAM wParam;
};
std::vector<Heard>* Messages = nullptr;
LRESULT StopAnswer = 0;

LRESULT CALLBACK ListenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 1227 && message <= 1230) {
    if (Messages) Messages->push_back({message, wParam});
    return message == 1228 ? StopAnswer : 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

const char* TracerPath() {
  static std::string path = std::string(KX_PROGRAM_DIR) + "\\Render\\raytrace.exe";
  return path.c_str();
}

class RaytraceRun : public render_test::RenderFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(4, 10, 0, 6);  // hues 1, 5, 9 ...: the slab and the box in colours of their own
    RenderSetup.extra[2] = (uint8_t)(RenderSetup.extra[2] & ~0x40);  // the global light direction
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ListenProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RaytraceListener";
    RegisterClassA(&wc);
    window = CreateWindowA("RaytraceListener", "listener", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                           nullptr, wc.hInstance, nullptr);
    Messages = &heard;
    StopAnswer = 0;
  }
  void TearDown() override {
    Messages = nullptr;
    DestroyWindow(window);
    RenderFolderTest::TearDown();
  }
  void Face(std::initializer_list<Vec3> points, int shade) { AppendDepthList(ShadedFace(points, shade)); }
  // A slab of 8 x 8 at z = 0 and a box of 2 x 2 x 2 on it at (3..5, 3..5).
  void Model() {
    Face({{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}}, 0);
    const double a = 3, b = 5, h = 2;
    Face({{a, a, h}, {b, a, h}, {b, b, h}, {a, b, h}}, 1);
    Face({{a, a, 0}, {b, a, 0}, {b, a, h}, {a, a, h}}, 1);
    Face({{b, a, 0}, {b, b, 0}, {b, b, h}, {b, a, h}}, 1);
    Face({{b, b, 0}, {a, b, 0}, {a, b, h}, {b, b, h}}, 1);
    Face({{a, b, 0}, {a, a, 0}, {a, a, h}, {a, b, h}}, 1);
  }
  // The view the files are written for, set as the current view of that picture size.
  void SetView(int width, int height) {
    view = kInitialView;
    view.perspective = 1;
    view.zoomOn = 0;
    view.eye = {4, -9, 9};
    view.target = {4, 4, 0};
    view.up = {0, 0, 1};
    view.fieldOfView = 50;
    view.nearDistance = 0.1;
    view.farDistance = 1000;
    ViewWidth = width;
    ViewHeight = height;
    SetViewTransform(&view, 0, 0, width, height);
  }
  void WriteFiles(int width, int height, int aa = 0) {
    SetView(width, height);
    memcpy(RenderSetup.main + 400, &aa, 4);
    ASSERT_EQ(1, WriteMainInput(&view, width, height));
    ASSERT_EQ(1, WriteTriangles());
    ASSERT_EQ(1, WriteLightFile());
  }
  // Runs the tracer in the folder with the window's handle and an argument text; waits for
  // 1229 (or its end). The exit code, or -1 when it did not start.
  int Trace(const std::string& argument = "", const char* environment = nullptr) {
    heard.clear();
    std::string line = "\"" + std::string(TracerPath()) + "\" " +
                       std::to_string((unsigned long long)(uintptr_t)window);
    if (!argument.empty()) line += "," + argument;
    std::vector<char> env;
    if (environment) {
      for (const char* e = GetEnvironmentStringsA(); *e; e += strlen(e) + 1) env.insert(env.end(), e, e + strlen(e) + 1);
      env.insert(env.end(), environment, environment + strlen(environment) + 1);
      env.push_back(0);
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, env.empty() ? nullptr : env.data(),
                        folder.path.c_str(), &si, &pi))
      return -1;
    const DWORD start = GetTickCount();
    bool done = false;
    while (!done && GetTickCount() - start < 120000) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
      }
      for (const Heard& h : heard) done |= h.message == 1229;
      if (!done && WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
        // the done message may still wait in the queue
        MSG msg2;
        while (PeekMessageA(&msg2, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg2);
        break;
      }
      MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 20, QS_ALLINPUT);
    }
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return (int)code;
  }
  int DoneCount(WPARAM* last) const {
    int n = 0;
    for (const Heard& h : heard)
      if (h.message == 1229) ++n, *last = h.wParam;
    return n;
  }
  bool Exists(const char* name) const {
    return GetFileAttributesA(folder.File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // The picture's pixel (x from the left, y from the top), red, green and blue.
  static void Pixel(const RgbImage* p, int x, int y, int rgb[3]) {
    const uint8_t* q = p->pixels + 3 * ((size_t)(p->height - 1 - y) * p->width + x);
    rgb[0] = q[2], rgb[1] = q[1], rgb[2] = q[0];
  }
  void Screen(Vec3 model, int* x, int* y) {
    Vec3 s;
    ProjectPoint(&s, &model);
    *x = (int)floor(s.x);
    *y = (int)floor(s.y);
  }

  ViewRecord view;
  HWND window = nullptr;
  std::vector<Heard> heard;
};

TEST_F(RaytraceRun, ThePictureShowsTheModelWhereTheViewDrawsItWithTheBoxsShadow) {
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(TracerPath())) << "built beside the program";
  Model();
  SunDirection = {-0.6, -0.2, 0.77};  // the box's shadow falls toward +x on the slab
  WriteFiles(160, 120);
  ASSERT_EQ(0, Trace());
  WPARAM last = 9;
  ASSERT_EQ(1, DoneCount(&last));
  EXPECT_EQ(1u, last);
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  CopyFileA(folder.File("image.bmp").c_str(), KX_ARTEFACT_DIR "\\raytrace_model.bmp", FALSE);
  RgbImage* p = ReadBmpImage(folder.File("image.bmp").c_str());
  ASSERT_TRUE(p);
  EXPECT_EQ(160, p->width);
  EXPECT_EQ(120, p->height);
  int sky[3], slab[3], top[3], shade[3], lit[3];
  Pixel(p, 80, 2, sky);  // above the horizon
  int x, y;
  Screen({1, 6, 0}, &x, &y);
  Pixel(p, x, y, slab);
  Screen({4, 4, 2}, &x, &y);
  Pixel(p, x, y, top);
  // the shadow of the box's top edge at x = 5 reaches 2 x 0.6 / 0.77 further along +x
  Screen({6.2, 4, 0}, &x, &y);
  Pixel(p, x, y, shade);
  Screen({6.2, 1.5, 0}, &x, &y);
  Pixel(p, x, y, lit);
  auto sum = [](const int c[3]) { return c[0] + c[1] + c[2]; };
  auto differ = [](const int a[3], const int b[3]) {
    return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]);
  };
  EXPECT_GT(differ(sky, slab), 40);
  EXPECT_GT(differ(slab, top), 40);  // the box has its own colour
  EXPECT_LT(sum(shade) * 10, sum(lit) * 6) << "the box's shadow on the slab";
  // down the middle column, the background's colour is nowhere between the rows of the slab's
  // far and near edges
  int nearRow;
  Screen({4, 0, 0}, &x, &nearRow);
  Screen({4, 8, 0}, &x, &y);
  ASSERT_LT(y + 10, nearRow);
  for (int j = y + 2; j < nearRow - 1; ++j) {
    int c[3];
    Pixel(p, 80, j, c);
    EXPECT_GT(differ(c, sky), 20) << j;
  }
  FreeImage(p);
}

// Whether a point lies inside a convex polygon of the screen (either winding), and its
// distance from the polygon's outline.
bool InsideConvex(const std::vector<Vec3>& poly, double x, double y, double* edgeDistance) {
  int positive = 0, negative = 0;
  *edgeDistance = 1e30;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec3& a = poly[i];
    const Vec3& b = poly[(i + 1) % poly.size()];
    double ex = b.x - a.x, ey = b.y - a.y, len = sqrt(ex * ex + ey * ey);
    double cross = ex * (y - a.y) - ey * (x - a.x);
    (cross >= 0 ? positive : negative)++;
    // distance to the segment
    double t = len > 0 ? ((x - a.x) * ex + (y - a.y) * ey) / (len * len) : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double dx = a.x + t * ex - x, dy = a.y + t * ey - y;
    *edgeDistance = std::min(*edgeDistance, sqrt(dx * dx + dy * dy));
  }
  return positive == 0 || negative == 0;
}

TEST_F(RaytraceRun, TheCoveredPixelsAreThoseTheViewsProjectionOfTheFacesCovers) {
  Model();
  RenderSetup.extra[2] = (uint8_t)(RenderSetup.extra[2] & ~0x10);  // black background
  const int width = 160, height = 120;
  WriteFiles(width, height);
  ASSERT_EQ(0, Trace());
  RgbImage* p = ReadBmpImage(folder.File("image.bmp").c_str());
  ASSERT_TRUE(p);
  // the model's faces as the view projects them
  std::vector<std::vector<Vec3>> faces;
  for (LINK* c = DepthListHead; c; c = c->next) {
    const POLY* poly = static_cast<const POLY*>(c->item);
    std::vector<Vec3> screen;
    const EDGE* e = poly->edges;
    for (int i = 0; i < poly->count; ++i, e = e->next) {
      Vec3 s;
      ProjectPoint(&s, &e->point->pos);
      screen.push_back(s);
    }
    faces.push_back(screen);
  }
  int covered = 0, agree = 0, checked = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool inside = false, nearEdge = false;
      for (const auto& f : faces) {
        double d;
        inside |= InsideConvex(f, x + 0.5, y + 0.5, &d);
        nearEdge |= d < 1.5;
      }
      if (nearEdge) continue;
      int c[3];
      Pixel(p, x, y, c);
      const bool drawn = c[0] + c[1] + c[2] > 0;
      ++checked;
      covered += inside;
      agree += drawn == inside;
      if (drawn != inside) ADD_FAILURE() << "pixel " << x << "," << y << " drawn " << drawn;
      if (drawn != inside && checked - agree > 5) break;
    }
  EXPECT_GT(covered, width * height / 20);  // the slab and the box fill a tenth of the picture
  EXPECT_EQ(checked, agree);
  FreeImage(p);
}

TEST_F(RaytraceRun, TheMatrixFormOfTheMainInputGivesThePictureTheCameraFormGives) {
  Model();
  SunDirection = {-0.6, -0.2, 0.77};
  RgbImage* pictures[2] = {};
  for (int form = 0; form < 2; ++form) {
    WriteFiles(120, 90);
    if (form) {
      const int32_t size[2] = {120, 90};  // the matrix form takes the settings' size
      memcpy(RenderSetup.main, size, sizeof size);
      ASSERT_EQ(1, WriteMainInputMatrix(&view));
    }
    ASSERT_EQ(0, Trace());
    pictures[form] = ReadBmpImage(folder.File("image.bmp").c_str());
    ASSERT_TRUE(pictures[form]);
    DeleteFileA(folder.File("image.bmp").c_str());
  }
  ASSERT_EQ(pictures[0]->width, pictures[1]->width);
  ASSERT_EQ(pictures[0]->height, pictures[1]->height);
  // the same pixels but along the model's edges (the two forms round the camera differently)
  int differ = 0;
  const int n = pictures[0]->width * pictures[0]->height;
  for (int i = 0; i < 3 * n; i += 3) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += abs(pictures[0]->pixels[i + k] - pictures[1]->pixels[i + k]);
    differ += d > 40;
  }
  EXPECT_LT(differ, n / 40) << differ << " of " << n;
  FreeImage(pictures[0]);
  FreeImage(pictures[1]);
}

TEST_F(RaytraceRun, TheMessagesComeInOrderWithTheProgressRisingTo100) {
  Model();
  WriteFiles(320, 240, 2);
  ASSERT_EQ(0, Trace("", "KX_RAYTRACE_LOG=1"));
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(1227u, heard.front().message);
  EXPECT_EQ(1229u, heard.back().message);
  EXPECT_EQ(1u, heard.back().wParam);
  int progress = -1, reports = 0;
  for (size_t i = 1; i + 1 < heard.size(); ++i) {
    EXPECT_TRUE(heard[i].message == 1230 || heard[i].message == 1228) << heard[i].message;
    if (heard[i].message != 1230) continue;
    EXPECT_GE((int)heard[i].wParam, progress);
    progress = (int)heard[i].wParam;
    ++reports;
  }
  EXPECT_EQ(100, progress);
  EXPECT_GE(reports, 1);
  // the log tells what was received: every record of the files the writers made
  std::vector<RayTextureAxes> axes;
  std::vector<RayTriangleItem> tris;
  ASSERT_EQ(1, ReadRayTriangles(folder.File("trinp.dac").c_str(), &axes, &tris));
  const std::string log = ReadWholeFile(folder.File("raytrace.log"));
  const std::string lines[] = {
      "main input 520 bytes", "triangle records " + std::to_string(tris.size()),
      "texture-axis records " + std::to_string(axes.size()), "surface records 2",
      "light records 0", "two-sided triangles " + std::to_string(tris.size() / 2),
      "picture image.bmp 320 x 240", "result 1"};
  for (const std::string& line : lines) EXPECT_NE(std::string::npos, log.find(line + "\n")) << line << "\n" << log;
}

// The render settings' stereo switch and smoothing angle, written by the program's writer in
// either form of the main input, reach the tracer: its log tells them, and a stereo picture of
// the model before a black background has pixels that only one eye sees - red alone or cyan
// alone - along the edges.
TEST_F(RaytraceRun, StereoAndTheSmoothingAngleOfTheSettingsReachTheTracer) {
  Model();
  RenderSetup.extra[2] = (uint8_t)(RenderSetup.extra[2] & ~0x10);  // black background
  const struct {
    int16_t stereo;
    float crease;
    bool matrix;  // the main input's matrix form
    const char* line;
  } cases[] = {{0, 0, false, "stereo 0, smoothing angle 0.0000"},
               {1, 0.35f, false, "stereo 1, smoothing angle 0.3500"},
               {1, 0.2f, true, "stereo 1, smoothing angle 0.2000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    memcpy(RenderSetup.main + 422, &c.stereo, 2);
    memcpy(RenderSetup.main + 516, &c.crease, 4);
    WriteFiles(160, 120);
    if (c.matrix) {
      const int32_t size[2] = {160, 120};  // the matrix form takes the settings' size
      memcpy(RenderSetup.main, size, sizeof size);
      ASSERT_EQ(1, WriteMainInputMatrix(&view));
    }
    ASSERT_EQ(0, Trace("", "KX_RAYTRACE_LOG=1"));
    const std::string log = ReadWholeFile(folder.File("raytrace.log"));
    EXPECT_NE(std::string::npos, log.find(std::string(c.line) + "\n")) << log;
    RgbImage* p = ReadBmpImage(folder.File("image.bmp").c_str());
    ASSERT_TRUE(p);
    int oneEye = 0, covered = 0;
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) {
        int rgb[3];
        Pixel(p, x, y, rgb);
        covered += rgb[0] + rgb[1] + rgb[2] > 0;
        oneEye += (rgb[0] > 20 && rgb[1] + rgb[2] < 5) || (rgb[0] < 5 && rgb[1] + rgb[2] > 20);
      }
    EXPECT_GT(covered, 160 * 120 / 20);
    if (c.stereo) {
      EXPECT_GT(oneEye, 20);
    } else {
      EXPECT_EQ(0, oneEye);
    }
    if (c.stereo)
      CopyFileA(folder.File("image.bmp").c_str(), KX_ARTEFACT_DIR "\\raytrace_stereo.bmp", FALSE);
    FreeImage(p);
    DeleteFileA(folder.File("image.bmp").c_str());
  }
}

TEST_F(RaytraceRun, AnAnswerOfOneTo1228StopsTheRunWithoutAPicture) {
  Model();
  WriteFiles(1200, 900, 3);
  StopAnswer = 1;
  EXPECT_NE(0, Trace());
  WPARAM last = 9;
  EXPECT_EQ(1, DoneCount(&last));
  EXPECT_EQ(0u, last);
  bool asked = false;
  for (const Heard& h : heard) asked |= h.message == 1228;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(Exists("image.bmp"));
}

TEST_F(RaytraceRun, MissingOrDamagedFilesEndWithZeroAndNoPicture) {
  Model();
  const struct {
    const char* file;
    long keep;  // bytes kept; -1 deletes the file
  } cases[] = {{"mainput.dac", -1}, {"mainput.dac", 519}, {"trinp.dac", -1}, {"trinp.dac", 50},
               {"surfinp.dac", -1}, {"surfinp.dac", 170}, {"lampinp.dac", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.keep);
    WriteFiles(64, 48);
    DeleteFileA(folder.File("image.bmp").c_str());
    const std::string path = folder.File(c.file);
    if (c.keep < 0) {
      DeleteFileA(path.c_str());
    } else {
      std::string bytes = ReadWholeFile(path);
      WriteWholeFile(path, bytes.substr(0, (size_t)c.keep));
    }
    EXPECT_NE(0, Trace());
    WPARAM last = 9;
    EXPECT_EQ(1, DoneCount(&last));
    EXPECT_EQ(0u, last);
    EXPECT_FALSE(Exists("image.bmp"));
  }
}

TEST_F(RaytraceRun, ThePreviewIsASquareOfTheAskedSizeOnABallOrFlat) {
  SurfaceRecord record;
  const int ids[1] = {GetDefSurfaceIndex()};
  SurfaceRecord* read = ReadSurfaceRecords(1, ids);
  ASSERT_TRUE(read);
  record = *read;
  Free(read);
  int flag = 0;
  ASSERT_EQ(1, WriteSurfacePreviewFile(&record, &flag));
  const std::string picture = folder.File("zexample.bmp");
  for (int flat : {0, 1}) {
    SCOPED_TRACE(flat);
    DeleteFileA(picture.c_str());
    ASSERT_EQ(0, Trace(picture + ",72,0," + std::to_string(flat), "KX_RAYTRACE_LOG=1"));
    RgbImage* p = ReadBmpImage(picture.c_str());
    ASSERT_TRUE(p);
    EXPECT_EQ(72, p->width);
    EXPECT_EQ(72, p->height);
    int centre[3], corner[3], inside[3];
    Pixel(p, 36, 36, centre);
    Pixel(p, 1, 1, corner);
    Pixel(p, 6, 6, inside);  // within the swatch, beside the ball
    auto differ = [](const int a[3], const int b[3]) {
      return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2]);
    };
    EXPECT_GT(differ(centre, corner), 30);  // the background shows in the corners either way
    if (flat) {
      EXPECT_GT(differ(inside, corner), 30);
      int lo = 999, hi = 0;  // the plain surface is even along the swatch's middle row
      for (int x = 16; x < 56; ++x) {
        int c[3];
        Pixel(p, x, 36, c);
        lo = std::min(lo, c[0] + c[1] + c[2]);
        hi = std::max(hi, c[0] + c[1] + c[2]);
      }
      EXPECT_LT(hi - lo, 12);
    } else {
      EXPECT_LT(differ(inside, corner), 10);
    }
    FreeImage(p);
    std::string log = ReadWholeFile(folder.File("raytrace.log"));
    EXPECT_NE(std::string::npos, log.find("surface records 1")) << log;
    EXPECT_NE(std::string::npos, log.find("result 1")) << log;
    EXPECT_NE(std::string::npos, log.find(",72,0,")) << log;
  }
}

TEST_F(RaytraceRun, ALampOfTheLightListLightsAClosedRoom) {
  // a room of 8 x 8 x 4 closed all round: the sun cannot reach in
  Face({{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}}, 0);
  Face({{0, 0, 4}, {8, 0, 4}, {8, 8, 4}, {0, 8, 4}}, 0);
  Face({{0, 0, 0}, {8, 0, 0}, {8, 0, 4}, {0, 0, 4}}, 0);
  Face({{0, 8, 0}, {8, 8, 0}, {8, 8, 4}, {0, 8, 4}}, 0);
  Face({{0, 0, 0}, {0, 8, 0}, {0, 8, 4}, {0, 0, 4}}, 0);
  Face({{8, 0, 0}, {8, 8, 0}, {8, 8, 4}, {8, 0, 4}}, 0);
  LightRecord lamp = {};
  lamp.kind = 1;
  lamp.colour = 19 * 20;  // white
  lamp.intensity = 60;
  lamp.position = {4, 5, 3};
  lamp.direction = {0, 0, -1};
  lamp.angle1 = lamp.angle2 = 180;
  LightList = &lamp;
  double mean[2] = {};
  for (int on = 0; on < 2; ++on) {
    lamp.flags = (uint8_t)on;  // switched-off lights stay out of the light file
    view = kInitialView;
    WriteFiles(80, 60);
    // from inside the room: the files' camera is the view's, moved in
    RayMainInput m;
    ASSERT_EQ(520, ReadRayMainInput(folder.File("mainput.dac").c_str(), &m, nullptr));
    const float eye[3] = {4, 0.5f, 3.5f}, look[3] = {0, 6, -3.5f};
    memcpy(m.eye, eye, sizeof eye);
    memcpy(m.view, look, sizeof look);
    const float right[3] = {1, 0, 0};
    const float up[3] = {0, 3.5f / sqrtf(48.25f), 6 / sqrtf(48.25f)};
    memcpy(m.right, right, sizeof right);
    memcpy(m.up, up, sizeof up);
    WriteWholeFile(folder.File("mainput.dac"), std::string((const char*)&m, sizeof m));
    ASSERT_EQ(0, Trace("", "KX_RAYTRACE_LOG=1"));
    const std::string log = ReadWholeFile(folder.File("raytrace.log"));
    EXPECT_NE(std::string::npos, log.find("light records " + std::to_string(on) + "\n")) << log;
    RgbImage* p = ReadBmpImage(folder.File("image.bmp").c_str());
    ASSERT_TRUE(p);
    for (int i = 0; i < 80 * 60 * 3; ++i) mean[on] += p->pixels[i];
    mean[on] /= 80 * 60 * 3;
    FreeImage(p);
  }
  LightList = nullptr;
  EXPECT_GT(mean[1], 2 * mean[0]) << mean[0] << " " << mean[1];
}

TEST_F(RaytraceRun, ASurfacesBitmapsAreReadFromTheTextureFolderForThePreview) {
  const int ids[1] = {1};  // the seed library's red brick, with a colour and a bump bitmap
  SurfaceRecord* record = ReadSurfaceRecords(1, ids);
  ASSERT_TRUE(record);
  int flag = 0;
  ASSERT_EQ(1, WriteSurfacePreviewFile(record, &flag));
  Free(record);
  const std::string picture = folder.File("brick.bmp");
  ASSERT_EQ(0, Trace(picture + ",96,0,1", "KX_RAYTRACE_LOG=1"));
  const std::string log = ReadWholeFile(folder.File("raytrace.log"));
  EXPECT_NE(std::string::npos, log.find("textures 2\n")) << log;  // the colour and the bump map
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  CopyFileA(picture.c_str(), KX_ARTEFACT_DIR "\\raytrace_brick_preview.bmp", FALSE);
  RgbImage* p = ReadBmpImage(picture.c_str());
  ASSERT_TRUE(p);
  // the bricks and their joints: the swatch's middle row is not one colour
  int lo = 999, hi = 0;
  for (int x = 20; x < 76; ++x) {
    int c[3];
    Pixel(p, x, 48, c);
    lo = std::min(lo, c[0] + c[1] + c[2]);
    hi = std::max(hi, c[0] + c[1] + c[2]);
  }
  EXPECT_GT(hi - lo, 20);  // a plain surface's swatch varies by a few steps at most
  FreeImage(p);
}

// The hidden lines of the slab and the box seen from above a corner: lineinp.dac written by the
// program's own writer for the view, the tracer run with the print area, and lineout.dac's
// pieces against points of the model's edges that the view shows or the box hides.
double DistanceToPieces(const std::vector<RayLineOutput>& pieces, double x, double y) {
  double best = 1e30;
  for (const RayLineOutput& p : pieces) {
    const double ax = p.end[0][0], ay = p.end[0][1], dx = p.end[1][0] - ax, dy = p.end[1][1] - ay;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((x - ax) * dx + (y - ay) * dy) / length : 0;
    t = std::max(0.0, std::min(1.0, t));
    best = std::min(best, hypot(ax + t * dx - x, ay + t * dy - y));
  }
  return best;
}

TEST_F(RaytraceRun, TheHiddenLinesOfTheBoxAreTheEdgesThatNoFaceCovers) {
  Model();
  SetView(160, 120);
  ASSERT_EQ(1, WriteHiddenLineInput());
  std::vector<RayLineTriangle> triangles;
  std::vector<RayLineInput> lines;
  ASSERT_EQ(1, ReadRayLineInput(folder.File("lineinp.dac").c_str(), &triangles, &lines));
  EXPECT_EQ(12u, triangles.size());  // six squares, two triangles each
  EXPECT_EQ(24u, lines.size());      // four edges each
  ASSERT_EQ(0, Trace("/0,0,159,119"));
  WPARAM last = 9;
  ASSERT_EQ(1, DoneCount(&last));
  EXPECT_EQ(1u, last);
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const Heard& h) { return h.message == 1230 && h.wParam == 100; }));
  std::vector<RayLineOutput> pieces;
  ASSERT_EQ(1, ReadRayLineOutput(folder.File("lineout.dac").c_str(), &pieces));
  struct Point {
    Vec3 model;
    bool seen;
  } const points[] = {
      {{4, 3, 2}, true},    // the top's front edge
      {{4, 5, 2}, true},    // the top's back edge
      {{3, 3, 1}, true},    // the front left corner's edge
      {{4, 3, 0}, true},    // the box's front foot
      {{4, 0, 0}, true},    // the slab's front edge
      {{1, 8, 0}, true},    // the slab's back edge beside the box
      {{4, 5, 0}, false},   // the box's back foot
      {{3.5, 5, 0}, false},
      {{4, 8, 0}, false},   // the slab's back edge behind the box
  };
  for (const Point& p : points) {
    Vec3 s;
    ProjectPoint(&s, &p.model);
    const double d = DistanceToPieces(pieces, s.x, s.y);
    if (p.seen)
      EXPECT_LT(d, 1.0) << p.model.x << " " << p.model.y << " " << p.model.z;
    else
      EXPECT_GT(d, 2.0) << p.model.x << " " << p.model.y << " " << p.model.z;
  }
  DeleteHiddenLineFiles();
  EXPECT_FALSE(Exists("lineinp.dac"));
  EXPECT_FALSE(Exists("lineout.dac"));
}

TEST_F(RaytraceRun, AHiddenLineRunWithoutItsInputOrAreaEndsWithZero) {
  ASSERT_EQ(1, Trace("/0,0,159,119"));  // no lineinp.dac
  WPARAM last = 9;
  ASSERT_EQ(1, DoneCount(&last));
  EXPECT_EQ(0u, last);
  Model();
  view = kInitialView;
  SetViewTransform(&view, 0, 0, 160, 120);
  ASSERT_EQ(1, WriteHiddenLineInput());
  ASSERT_EQ(1, Trace("/0,0,159"));
  ASSERT_EQ(1, DoneCount(&last));
  EXPECT_EQ(0u, last);
  EXPECT_FALSE(Exists("lineout.dac"));
}

TEST_F(RaytraceRun, AFailedWriteOfTheLineInputIsReported) {
  Model();
  view = kInitialView;
  SetViewTransform(&view, 0, 0, 160, 120);
  RenderWriteLimit = 100;  // the disk fills after the first few triangles
  EXPECT_EQ(0, WriteHiddenLineInput());
  EXPECT_TRUE(Exists("lineinp.dac"));  // the incomplete file stays
  RenderWriteLimit = -1;
  EXPECT_EQ(1, WriteHiddenLineInput());
}

}  // namespace
