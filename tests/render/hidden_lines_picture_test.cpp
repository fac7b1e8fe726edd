// The ray tracer's hidden lines against the program's own hidden-line picture of the same view:
// the house (a window cut in its front face, a gable roof) drawn by DrawModel in the hidden-line
// display with the depth buffer, lineinp.dac written from the depth list it leaves, raytrace.exe
// run with the view as print area, and lineout.dac sampled along each piece: the picture shows
// a line there; and the picture's line pixels (the horizon left out) lie along the pieces.
#include "render/render.h"

#include "tests/display/house_model.h"
#include "tests/display/view_picture_fixture.h"

#include <math.h>

#include <string>
#include <vector>

using namespace model_test;
using namespace model_file_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);

class HiddenLinesPicture : public ViewPictureTest {
 protected:
  void SetUp() override {
    ViewPictureTest::SetUp();
    keptSwitches = AccessorySwitches;
    AccessorySwitches.baseGrid = 0;  // only the model's lines in the picture
    UseTestIniFile();
    WriteWholeFile(GetIniFileName(), "[Config]\r\nRenderingPath=" + folder.path + "\r\n");
    RenderingPath.Set(folder.path.c_str());
    RefreshRenderFolder();
  }
  void TearDown() override {
    AccessorySwitches = keptSwitches;
    ViewPictureTest::TearDown();
  }
  // Runs the tracer in the render folder without a window to tell; its exit code.
  int Trace(const std::string& argument) {
    std::string line =
        "\"" + std::string(KX_PROGRAM_DIR) + "\\Render\\raytrace.exe\" 0," + argument;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.path.c_str(),
                        &si, &pi))
      return -1;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return (int)code;
  }
  ScratchFolder folder;
  AccessorySwitchRecord keptSwitches;
};

TEST_F(HiddenLinesPicture, TheTracersPiecesAreTheLinesTheHiddenLineDisplayDraws) {
  BuildHouse();
  LoadBackAndShow();
  ASSERT_FALSE(HasFatalFailure());
  ViewRecord v = HouseView();
  SetViewTransform(&v, 0, 0, kW, kH);
  DepthListOrdered = 0;
  SetDisplayMode(0, 1, 1, 0);
  GetDispRect16(&Disp.clr);
  DrawModel();
  const uint8_t background = PaletteToSystem[BgIndex];
  auto lineNear = [&](double x, double y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        int px = RoundAway(x) + dx, py = RoundAway(y) + dy;
        if (px >= 0 && py >= 0 && px < kW && py < kH && PixelAt(px, py) != background) return true;
      }
    return false;
  };

  ASSERT_EQ(1, WriteHiddenLineInput());
  ASSERT_EQ(0, Trace("/0,0,159,119"));
  std::vector<RayLineOutput> pieces;
  ASSERT_EQ(1, ReadRayLineOutput(folder.File("lineout.dac").c_str(), &pieces));
  ASSERT_GT(pieces.size(), 10u);
  // every piece, sampled every pixel, lies on a line of the picture (within a pixel)
  int samples = 0, drawn = 0;
  std::vector<uint8_t> covered((size_t)kW * kH, 0);
  for (const RayLineOutput& p : pieces) {
    const double x0 = p.end[0][0], y0 = p.end[0][1], x1 = p.end[1][0], y1 = p.end[1][1];
    const int n = std::max(1, (int)ceil(hypot(x1 - x0, y1 - y0)));
    for (int i = 0; i <= n; ++i) {
      const double x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * i / n;
      if (x < 1 || y < 1 || x > kW - 2 || y > kH - 2) continue;
      ++samples;
      drawn += lineNear(x, y, 1);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          covered[(size_t)(RoundAway(y) + dy) * kW + RoundAway(x) + dx] = 1;
    }
  }
  ASSERT_GT(samples, 300);
  EXPECT_GE(drawn * 100, samples * 97) << drawn << " of " << samples;
  // and the picture's line pixels lie along the pieces (within a pixel), but for the horizon,
  // the one row drawn across the whole view, which is no edge of the model
  int linePixels = 0, alongPieces = 0;
  for (int y = 1; y < kH - 1; ++y) {
    int inRow = 0;
    for (int x = 0; x < kW; ++x) inRow += PixelAt(x, y) != background;
    if (inRow >= kW - 1) continue;
    for (int x = 1; x < kW - 1; ++x)
      if (PixelAt(x, y) != background) {
        ++linePixels;
        alongPieces += covered[(size_t)y * kW + x];
      }
  }
  ASSERT_GT(linePixels, 200);
  EXPECT_GE(alongPieces * 100, linePixels * 97) << alongPieces << " of " << linePixels;
}

}  // namespace
