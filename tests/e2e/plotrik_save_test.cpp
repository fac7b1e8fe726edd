// A model drawn with the mouse saved as a Plotrik file as a user saves it: a box is drawn with
// the box tool away from the origin, File > Save As is chosen, the Plotrik type picked in the
// dialog's list of types and the name typed. The file is opened again through File > Open and
// its object comes back with the box's geometry; a plot file saved the same way is empty. No
// box of the internal checks appears.
// KX_TEST_USES_DISPLAY
#include "exchange/plotrik/plotrik.h"
#include "shell/file_dialog_service.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"
#include "tools/solid_tools.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <dlgs.h>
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

// The Save As dialog answered as a user answers it: the type chosen in the list, the name
// typed, Save pressed.
std::string& ChosenType() {
  static std::string type;
  return type;
}
void ChooseTypeAndName(HWND dialog, int round) {
  if (round == 0) {
    LRESULT at = SendDlgItemMessageA(dialog, cmb1, CB_FINDSTRING, (WPARAM)-1,
                                     (LPARAM)ChosenType().c_str());
    ChildReport("type listed " + std::to_string(at != CB_ERR));
    if (at != CB_ERR) ChooseFileDialogType(dialog, (int)at + 1);
  }
  e2e::TypeTheName(dialog, round);
}
void SaveAsType(const std::string& path, const char* type) {
  ChosenType() = type;
  e2e::TypedName() = path;
  FileDialogAnswerHook = ChooseTypeAndName;
  e2e::Command(e2e::kCommandSaveAs);
  FileDialogAnswerHook = nullptr;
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
  SaveAsType(path, "PKM");
  ChildReport("boxes [" + e2e::TakeBoxNotes() + "]");
  std::string file = ReadWholeFile(path);
  ChildReport("file ends " + std::to_string(file.size() >= 2 && file.substr(file.size() - 2) == "//") +
              " first record " + file.substr(0, 3));

  // the file read back through File > Open
  e2e::OpenAs(path, "pkm");
  ChildReport("open boxes [" + e2e::TakeBoxNotes() + "]");
  ChildReport("errors " + std::to_string(PlotrikErrors.count));
  ChildReport("read back " + ObjectsAndBox());

  // a plot file is empty, also in place of a file there
  const std::string plot = e2e::FolderOfRun() + "box.plt";
  WriteWholeFile(plot, "replace me");
  SaveAsType(plot, "PLT");
  ChildReport("plot boxes [" + e2e::TakeBoxNotes() + "]");
  ChildReport("plot file bytes " + std::to_string(ReadWholeFile(plot).size()));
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
  EXPECT_EQ("drawn 1 with 6 faces, x 1.0..5.0 y 1.0..4.0 z 0.0..2.0",
            e2e::ReportLine(r.report, "drawn ")) << r.report;
  EXPECT_EQ("boxes []", e2e::ReportLine(r.report, "boxes [")) << r.report;
  EXPECT_EQ("file ends 1 first record P1,", e2e::ReportLine(r.report, "file ends")) << r.report;
  EXPECT_EQ("open boxes []", e2e::ReportLine(r.report, "open boxes")) << r.report;
  EXPECT_EQ("errors 0", e2e::ReportLine(r.report, "errors ")) << r.report;
  EXPECT_EQ("read back 1 with 6 faces, x 1.0..5.0 y 1.0..4.0 z 0.0..2.0",
            e2e::ReportLine(r.report, "read back")) << r.report;
  EXPECT_EQ("plot boxes [Saving a file|m]", e2e::ReportLine(r.report, "plot boxes")) << r.report;
  EXPECT_EQ("plot file bytes 0", e2e::ReportLine(r.report, "plot file bytes")) << r.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check")) << r.report;
}

}  // namespace
