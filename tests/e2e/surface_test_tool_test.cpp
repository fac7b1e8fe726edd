// The surface test tool as a user reaches it in the running program: the free-form group's
// button, its Connect surfaces sub tool, a click in the view to start it, then the key B reads
// the test patch file of the current folder (four Bezier patches of a dome, merged into one
// patch of 2 x 2 cells) into a new free-form surface object, drawn at once; moving the pointer
// over the dome shows the surface parameters under it on the status line, agreeing with the
// point under the pointer; the key F reads the grid file into a second object. With the dome
// under the pointer, K draws its control nets and N traces the normals across a patch corner.
// The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/surface_checks.h"
#include "tests/e2e/slab_view.h"

#include "shell/status_line_service.h"
#include "tests/support/test_support.h"
#include "surfaces/surfaces.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

const int kButtonFreeForm = 4400, kSubSurfConnect = 4581;



bool CopyFixture(const char* name) {
  std::string from = std::string(KX_TEST_DATA_DIR) + "/surfaces/data/" + name;
  return CopyFileA(from.c_str(), name, FALSE) != 0;
}

void TestTool() {
  // the test files are read from the current folder: the folder of the run
  SetCurrentDirectoryA(FolderOfRun().c_str());
  ChildReport("fixtures copied " +
              std::to_string(CopyFixture("bezier.bez") && CopyFixture("vormbeck.dtf")));
  std::vector<uint32_t> before = ViewPixels();
  ClickItem(kButtonFreeForm);
  ChildReport("sub tool button " + std::to_string(ClickItem(kSubSurfConnect)));
  ClickModelPoint(Vec3{-8, -8, 0});  // the first click starts the tool
  ChildReport("tool running " + std::to_string(CurConstr));
  Key(ViewWindow, 'B');
  std::vector<POLY*> faces = SurfaceFaces(true);
  const SurfacePatch* p = faces.size() == 1 ? faces[0]->surface->patches : nullptr;
  ChildReport("after B: faces " + std::to_string(faces.size()) + ", cells " +
              (p ? std::to_string(p->nu) + " x " + std::to_string(p->nv) : std::string("-")));
  // the dome's top (3, 3, 1.5) drawn where the ground was
  Vec3 r[1] = {{0, 0, 0}};
  if (p) InquireSurface(p, 1.0, 1.0, 0, r, 1);
  POINT top = PixelOf(r[0]);
  std::vector<uint32_t> after = ViewPixels();
  ChildReport("the dome drawn " + std::to_string(ViewPixelAt(after, top) != ViewPixelAt(before, top)));
  // the pointer over the dome at (u, v) = (1.4, 0.6): the status line shows those parameters
  if (p) InquireSurface(p, 1.4, 0.6, 0, r, 1);
  POINT at = PixelOf(r[0]);
  for (int dx : {-6, -3, 0}) {
    PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + dx, at.y));
    Pump();
  }
  double u = -1, v = -1;
  int id = 0;
  const char* shown = PromptFieldText;
  bool read = sscanf(shown, "u=%lf v=%lf surf=%d", &u, &v, &id) == 3;
  ChildReport(std::string("status line read ") + std::to_string(read) + ", patch " +
              std::to_string(id) + ", near (1.4, 0.6) " +
              std::to_string(fabs(u - 1.4) < 0.05 && fabs(v - 0.6) < 0.05) + " [" + shown + "]");
  Key(ViewWindow, 'F');
  ChildReport("after F: faces " + std::to_string(SurfaceFaces(true).size()));
  ReportModelCheck();
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// The tool started and the dome read with B, the pointer over the dome at (u, v) = (1.4, 0.6).
const SurfacePatch* DomeUnderThePointer() {
  SetCurrentDirectoryA(FolderOfRun().c_str());
  CopyFixture("bezier.bez");
  ClickItem(kButtonFreeForm);
  ClickItem(kSubSurfConnect);
  ClickModelPoint(Vec3{-8, -8, 0});
  Key(ViewWindow, 'B');
  std::vector<POLY*> faces = SurfaceFaces(true);
  const SurfacePatch* p = faces.size() == 1 ? faces[0]->surface->patches : nullptr;
  if (!p) return nullptr;
  Vec3 r[1];
  InquireSurface(p, 1.4, 0.6, 0, r, 1);
  POINT at = PixelOf(r[0]);
  for (int dx : {-6, -3, 0}) {
    PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + dx, at.y));
    Pump();
  }
  return p;
}

// K draws the control nets of the surface under the pointer over the picture; N traces the
// normals on both sides of the patch corner under the pointer (u = 1), one pair of lines for
// each v from 0 to 1 in steps of 0.05, with the angle between them.
void NetsAndNormals() {
  const SurfacePatch* p = DomeUnderThePointer();
  ChildReport(std::string("dome ") + (p ? "read" : "missing"));
  if (!p) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  std::vector<uint32_t> before = ViewPixels();
  Key(ViewWindow, 'K');
  std::vector<uint32_t> after = ViewPixels();
  // a net point off the grid: the net's lines run through it
  const Vec3& inner = p->net[(size_t)1 * (size_t)(3 * p->nu + 1) + 1];
  POINT q = PixelOf(inner);
  int changed = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      changed += ViewPixelAt(after, POINT{q.x + dx, q.y + dy}) != ViewPixelAt(before, POINT{q.x + dx, q.y + dy});
  ChildReport("K: the net drawn through an inner net point " + std::to_string(changed > 0));
  HWND list = GetTraceList();
  if (list) SendMessageA(list, LB_RESETCONTENT, 0, 0);
  Key(ViewWindow, 'N');
  std::vector<std::string> lines = TraceWindowLines();
  // each traced angle against the normals of both sides worked out here
  auto normal = [&](double u, double v) {
    Vec3 r[3], n;
    InquireSurface(p, u, v, 1, r, 1);
    VecCross(&n, &r[1], &r[2]);
    VecNormalize(&n, &n);
    return n;
  };
  int header = 0, samples = 0, agreeing = 0;
  for (const std::string& line : lines) {
    int k = -1, zero = -1;
    double u = 0, v = 0, angle = 0;
    if (sscanf(line.c_str(), " Testing corner: (%d,%d)", &k, &zero) == 2 && k == 1 && zero == 0) {
      ++header;
    } else if (sscanf(line.c_str(), " %lf %lf %lf (", &u, &v, &angle) == 3 && header) {
      ++samples;
      Vec3 left = normal(1 - 1e-8, v), right = normal(1, v);
      double dot = fabs(VecDot(&left, &right));
      agreeing += fabs(acos(dot < 1 ? dot : 1) * 180 / acos(-1.0) - angle) < 1e-4;
    }
  }
  ChildReport("N: corner (1,0) traced " + std::to_string(header) + ", samples " +
              std::to_string(samples) + ", their angles as worked out here " + std::to_string(agreeing));
  ReportModelCheck();
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SurfaceTestTool) { StartDriven(TestTool); }
CHILD_SCENARIO(SurfaceTestKeys) {
  StartDriven(NetsAndNormals, WriteProgramIni(FolderOfRun(), "[trace]\r\nDisableTrace=no\r\n"));
}

TEST(SurfaceTestTool, KeysReadTheTestFilesAndTheStatusLineShowsTheParametersUnderThePointer) {
  ScratchFolder folder;
  ChildResult r = RunChildIn(folder, "SurfaceTestTool");
  EXPECT_EQ(0u, r.exitCode);
  std::string report = WithoutBoxTexts(r.report);
  EXPECT_EQ(
      "fixtures copied 1\n"
      "sub tool button 1\n"
      "tool running 123\n"
      "after B: faces 1, cells 2 x 2\n"
      "the dome drawn 1\n"
      "status line read 1, patch 1, near (1.4, 0.6) 1\n"
      "after F: faces 2\n"
      "model check boxes 0\n",
      report.substr(0, report.find("exit ")))
      << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0\n")) << r.report;
}

TEST(SurfaceTestTool, KeysKAndNDrawTheNetsAndTraceTheNormalsAcrossACorner) {
  ExpectReport("SurfaceTestKeys",
      "dome read\n"
      "K: the net drawn through an inner net point 1\n"
      "N: corner (1,0) traced 1, samples 21, their angles as worked out here 21\n"
      "model check boxes 0\n");
}

}  // namespace
}  // namespace e2e
