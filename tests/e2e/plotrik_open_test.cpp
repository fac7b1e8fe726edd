// A Plotrik file opened as a user opens it: File > Open, its type chosen in the list of file
// types and its name typed. The new model holds the house of the fixture (a box and a prism
// roof as objects, the plot's outline as a constructor), and the view shows their edges once
// it is fitted to the model, read back from the drawn pixels; no box of the
// internal checks appears.
// KX_TEST_USES_DISPLAY
#include "exchange/plotrik/plotrik.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

namespace {

void OpenTheHouse() {
  std::string folder = e2e::FolderOfRun();
  std::string fixture =
      ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/exchange/data/plotrik/house.pkm");
  ChildReport("fixture " + std::to_string(!fixture.empty()));
  WriteWholeFile(folder + "house.pkm", fixture);
  e2e::TakeBoxNotes();
  e2e::OpenAs(folder + "house.pkm", "pkm");
  ChildReport("boxes [" + e2e::TakeBoxNotes() + "]");
  ChildReport("errors " + std::to_string(PlotrikErrors.count));
  e2e::WalkedElements objects = e2e::ElementsOfKind(kKindObjct);
  ChildReport("objects " + std::to_string(objects.elements.size()) + " faces " +
              std::to_string(objects.polys.size()));
  int outlines = 0;
  for (Node* n = CnstrHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindCnstr)
      for (POLY* p = static_cast<CNSTR*>(n)->chain; p; p = NextSiblingPoly(p)) ++outlines;
  ChildReport("constructor outlines " + std::to_string(outlines));
  e2e::Command(kMenuAutoScale);  // the view fitted to the model, as the user asks for it
  int all = 0;
  // an edge is drawn where a pixel at its middle differs from the view's background
  int shown = e2e::EdgeMiddlesShowing(
      objects.polys, [](COLORREF c, COLORREF background) { return c != background; }, &all);
  ChildReport("edges drawn " + std::to_string(shown) + " of " + std::to_string(all));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  e2e::KeepScreenshot(MainFrameWindow, std::string(KX_ARTEFACT_DIR) + "/e2e_plotrik_open.bmp");
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenAPlotrikFileThroughTheDialog) { e2e::StartDriven(OpenTheHouse); }

TEST(PlotrikOpen, APlotrikFileChosenInTheOpenDialogIsDrawnAsItsObjects) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "OpenAPlotrikFileThroughTheDialog");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ("fixture 1", e2e::ReportLine(r.report, "fixture ")) << r.report;
  EXPECT_EQ("boxes []", e2e::ReportLine(r.report, "boxes ")) << r.report;
  EXPECT_EQ("errors 0", e2e::ReportLine(r.report, "errors ")) << r.report;
  EXPECT_EQ("objects 2 faces 11", e2e::ReportLine(r.report, "objects ")) << r.report;
  EXPECT_EQ("constructor outlines 1", e2e::ReportLine(r.report, "constructor outlines")) << r.report;
  EXPECT_EQ("edges drawn 42 of 42", e2e::ReportLine(r.report, "edges drawn")) << r.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check")) << r.report;
}

}  // namespace
