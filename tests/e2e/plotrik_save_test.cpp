// A model drawn with the mouse saved as a Plotrik file as a user saves it: a box is drawn with
// the box tool away from the origin, File > Save As is chosen, the Plotrik type picked in the
// dialog's list of types and the name typed. Once the model is saved as itself and a new one
// started, the file is opened through File > Open and its object comes back with the box's
// geometry; a plot file saved the same way is empty. No box of the internal checks appears.
// KX_TEST_USES_DISPLAY
#include "exchange/plotrik/plotrik.h"
#include "tests/e2e/e2e_driver.h"
#include "shell/menu_service.h"
#include "tests/e2e/report_lines.h"
#include "tools/solid_tools.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

const int kButtonObject = 4395;

std::string Num(double v) {
  char t[32];
  snprintf(t, sizeof t, "%.1f", fabs(v) < 0.05 ? 0.0 : v);
  return t;
}

// The objects of the model: how many, and the box of their faces' points.
std::string ObjectsAndBox() {
  e2e::WalkedElements found = e2e::ElementsOfKind(kKindObjct);
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (POLY* p : found.polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], v[i]);
        hi[i] = std::max(hi[i], v[i]);
      }
    }
  std::string out = std::to_string(found.elements.size()) + " with " +
                    std::to_string(found.polys.size()) + " faces,";
  for (int i = 0; i < 3; ++i) out += std::string(" ") + "xyz"[i] + " " + Num(lo[i]) + ".." + Num(hi[i]);
  return out;
}

void MoveTo(const Vec3& at) {
  POINT p = e2e::PixelOf(at);
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  e2e::Pump();
}

void DrawSaveAndOpen() {
  e2e::BringFrameForward();
  bool found = e2e::ClickItem(kButtonObject) && e2e::ClickItem(kSubBox);
  e2e::SettleInput();
  ChildReport("box tool " + std::to_string(found));
  for (Vec3 c : {Vec3{1, 1, 0}, Vec3{5, 1, 0}, Vec3{5, 4, 0}}) e2e::ClickModelPoint(c);
  MoveTo(Vec3{3, 2, 1});
  MoveTo(Vec3{3, 2, 2});
  POINT p = e2e::PixelOf(Vec3{3, 2, 2});
  e2e::Click(ViewWindow, p.x, p.y, true);
  ChildReport("drawn " + ObjectsAndBox());

  const std::string path = e2e::FolderOfRun() + "box.pkm";
  e2e::TakeBoxNotes();
  e2e::SaveAsType(path, "PKM");
  ChildReport("boxes [" + e2e::TakeBoxNotes() + "]");
  std::string file = ReadWholeFile(path);
  ChildReport("file ends " + std::to_string(file.size() >= 2 && file.substr(file.size() - 2) == "//") +
              " first record " + file.substr(0, 3));

  // the model saved as itself, so that a new model and opening the Plotrik file ask nothing,
  // then the file read back through File > Open into the new model
  e2e::SaveAsType(e2e::FolderOfRun() + "box.kxm", "KXM");
  ChildReport("model boxes [" + e2e::TakeBoxNotes() + "]");
  std::string named = GetDefaultModelName();
  ChildReport("model named " + named.substr(named.find_last_of("\\/") + 1));
  e2e::Command(kMenuNewModel);
  ChildReport("new model " + ObjectsAndBox().substr(0, 1) + " objects");
  e2e::OpenAs(path, "pkm");
  ChildReport("open boxes [" + e2e::TakeBoxNotes() + "]");
  ChildReport("errors " + std::to_string(PlotrikErrors.count));
  ChildReport("read back " + ObjectsAndBox());

  // a plot file is empty
  const std::string plot = e2e::FolderOfRun() + "box.plt";
  e2e::SaveAsType(plot, "PLT");
  ChildReport("plot boxes [" + e2e::TakeBoxNotes() + "]");
  ChildReport("plot file there " +
              std::to_string(GetFileAttributesA(plot.c_str()) != INVALID_FILE_ATTRIBUTES) +
              " bytes " + std::to_string(ReadWholeFile(plot).size()));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

std::string SnappingIni() {
  return e2e::WriteProgramIni(e2e::FolderOfRun(), "[Grid Setup]\r\nSnapToGrid=yes\r\n");
}

CHILD_SCENARIO(SaveADrawnBoxAsPlotrik) { e2e::StartDriven(DrawSaveAndOpen, SnappingIni()); }

TEST(PlotrikSave, ABoxDrawnWithTheMouseIsSavedAsPlotrikAndReadBack) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SaveADrawnBoxAsPlotrik");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ("box tool 1", e2e::ReportLine(r.report, "box tool")) << r.report;
  // the box's height follows the cursor's pixels: the file gives back what was drawn
  std::string drawn = e2e::ReportLine(r.report, "drawn ");
  EXPECT_EQ(0u, drawn.find("drawn 1 with 6 faces, x 1.0..5.0 y 1.0..4.0 z 0.0..")) << r.report;
  EXPECT_EQ("boxes []", e2e::ReportLine(r.report, "boxes [")) << r.report;
  EXPECT_EQ("file ends 1 first record P1,", e2e::ReportLine(r.report, "file ends")) << r.report;
  EXPECT_EQ("model boxes []", e2e::ReportLine(r.report, "model boxes")) << r.report;
  EXPECT_EQ("model named box.kxm", e2e::ReportLine(r.report, "model named")) << r.report;
  EXPECT_EQ("new model 0 objects", e2e::ReportLine(r.report, "new model")) << r.report;
  EXPECT_EQ("open boxes []", e2e::ReportLine(r.report, "open boxes")) << r.report;
  EXPECT_EQ("errors 0", e2e::ReportLine(r.report, "errors ")) << r.report;
  EXPECT_EQ("read back" + drawn.substr(5), e2e::ReportLine(r.report, "read back")) << r.report;
  EXPECT_EQ("plot boxes []", e2e::ReportLine(r.report, "plot boxes")) << r.report;
  EXPECT_EQ("plot file there 1 bytes 0", e2e::ReportLine(r.report, "plot file")) << r.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check")) << r.report;
}

}  // namespace
