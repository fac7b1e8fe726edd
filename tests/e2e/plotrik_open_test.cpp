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
#include "textures/textures.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

bool Differs(COLORREF c, COLORREF background) { return c != background; }

const int kItemInsertMove = 4410;  // the selection tool's move sub tool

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
  // the shapes read pressed the display of the constructors
  ChildReport("constructors shown " + std::to_string(GetPanelItemState(kItemShowConstructors)));
  e2e::Command(kMenuAutoScale);  // the view fitted to the model, as the user asks for it
  int all = 0;
  // an edge is drawn where a pixel at its middle differs from the view's background
  int shown = e2e::EdgeMiddlesShowing(objects.polys, Differs, &all);
  ChildReport("edges drawn " + std::to_string(shown) + " of " + std::to_string(all));
  std::vector<POLY*> plot;
  for (Node* n = CnstrHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindCnstr)
      for (POLY* p = static_cast<CNSTR*>(n)->chain; p; p = NextSiblingPoly(p)) plot.push_back(p);
  shown = e2e::EdgeMiddlesShowing(plot, Differs, &all);
  ChildReport("outline edges drawn " + std::to_string(shown) + " of " + std::to_string(all));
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
  EXPECT_EQ("constructors shown 1", e2e::ReportLine(r.report, "constructors shown")) << r.report;
  EXPECT_EQ("edges drawn 42 of 42", e2e::ReportLine(r.report, "edges drawn")) << r.report;
  EXPECT_EQ("outline edges drawn 4 of 4", e2e::ReportLine(r.report, "outline edges")) << r.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check")) << r.report;
}

// ---- library references ---------------------------------------------------------------------------

// The library questions answered Yes (each counted), the other boxes as the driver answers them.
int Questions = 0;
int SaveNewElements(HWND owner, const char* text, const char* caption, UINT style) {
  if ((style & MB_TYPEMASK) == MB_YESNOCANCEL && (style & MB_ICONMASK) == MB_ICONQUESTION &&
      caption && strcmp(caption, "Reading a Plotrik file") == 0) {
    ++Questions;
    return IDYES;
  }
  return e2e::AnswerBox(owner, text, caption, style);
}

void OpenTheChairs() {
  std::string folder = e2e::FolderOfRun();
  WriteWholeFile(folder + "library.pkm",
                 ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/exchange/data/plotrik/library.pkm"));
  e2e::TakeBoxNotes();
  BoxScript = SaveNewElements;
  e2e::OpenAs(folder + "library.pkm", "pkm");
  BoxScript = e2e::AnswerBox;
  ChildReport("questions " + std::to_string(Questions));
  ChildReport("errors " + std::to_string(PlotrikErrors.count));
  std::vector<std::string> names;
  std::vector<POLY*> polys;
  for (Node* n = ModelHead.child; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindObjct) continue;
    OBJCT* o = static_cast<OBJCT*>(n);
    names.push_back(o->elemName ? GetTextStr(o->elemName) : "-");
    for (POLY* p = o->chain; p; p = NextSiblingPoly(p)) polys.push_back(p);
  }
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += name + " ";
  ChildReport("instances " + list);
  ChildReport("libraries " + std::to_string(FileExists((folder + "Lib\\Plotrik.lib").c_str())) +
              std::to_string(FileExists((folder + "Lib\\Other.lib").c_str())));
  e2e::Command(kMenuAutoScale);
  int all = 0;
  int shown = e2e::EdgeMiddlesShowing(polys, Differs, &all);
  ChildReport("edges drawn " + std::to_string(shown) + " of " + std::to_string(all));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes [" + e2e::TakeBoxNotes() + "]");
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenAPlotrikFileWithLibraryReferences) {
  std::string folder = e2e::FolderOfRun();
  CreateDirectoryA((folder + "Lib").c_str(), nullptr);
  e2e::StartDriven(OpenTheChairs, e2e::WriteProgramIni(folder, "[Config]\r\nPlotrikPath=" + folder + "Lib\r\n"));
}

TEST(PlotrikOpen, NamedPiecesAreSavedIntoTheLibraryAndPlacedAsInstances) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "OpenAPlotrikFileWithLibraryReferences");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  // the chair is asked for once and placed twice, the table saved into its own library
  EXPECT_EQ("questions 2", e2e::ReportLine(r.report, "questions ")) << r.report;
  EXPECT_EQ("errors 0", e2e::ReportLine(r.report, "errors ")) << r.report;
  EXPECT_EQ("instances Chair Chair Table ", e2e::ReportLine(r.report, "instances ")) << r.report;
  EXPECT_EQ("libraries 11", e2e::ReportLine(r.report, "libraries ")) << r.report;
  EXPECT_EQ("edges drawn 72 of 72", e2e::ReportLine(r.report, "edges drawn")) << r.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check")) << r.report;
  EXPECT_EQ("boxes []", e2e::ReportLine(r.report, "boxes [")) << r.report;
}

// ---- a Plotrik file inserted into the model ---------------------------------------------------------

// The Open dialog answered for an insert: the Plotrik type chosen, the name typed and the
// dialog's Merge button pressed.
const int kButtonMerge = 13;
std::string& MergedName() {
  static std::string name;
  return name;
}
void ChooseTypeNameAndMerge(HWND dialog, int round) {
  if (round != 0) {
    AnswerFileDialog(dialog, nullptr);  // a refused name: the dialog is cancelled
    return;
  }
  ChooseFileDialogType(dialog, FindFilterIndex(OpenFilterList, "pkm"));
  HWND field = GetDlgItem(dialog, cmb13);
  if (!field) field = GetDlgItem(dialog, edt1);
  SetWindowTextA(field, MergedName().c_str());
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    HWND merge = GetDlgItem(child, kButtonMerge);
    if (merge) {
      PostMessageA(child, WM_COMMAND, MAKEWPARAM(kButtonMerge, BN_CLICKED), (LPARAM)merge);
      return;
    }
  }
  ChildReport("no merge button");
}

void InsertTheHouse() {
  std::string folder = e2e::FolderOfRun();
  WriteWholeFile(folder + "house.pkm",
                 ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/exchange/data/plotrik/house.pkm"));
  // a model of one box first
  e2e::OpenAs(folder + "house.pkm", "pkm");
  int before = (int)e2e::ElementsOfKind(kKindObjct).elements.size();
  e2e::TakeBoxNotes();
  MergedName() = folder + "house.pkm";
  FileDialogAnswerHook = ChooseTypeNameAndMerge;
  e2e::Command(e2e::kCommandOpen);
  FileDialogAnswerHook = nullptr;
  e2e::Pump();
  int after = (int)e2e::ElementsOfKind(kKindObjct).elements.size();
  ChildReport("objects " + std::to_string(before) + " then " + std::to_string(after));
  int selected = 0;
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    selected += NodeKind(n) == kKindObjct && (n->state & kStateSelected) ? 1 : 0;
  ChildReport("selected " + std::to_string(selected));
  // the selection tool's move sub tool is pressed, ready to move what came in
  ChildReport("move pressed " + std::to_string(GetPanelItemState(kItemInsertMove)) + " tool " +
              std::to_string(CurSubTool));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes [" + e2e::TakeBoxNotes() + "]");
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(InsertAPlotrikFileThroughTheDialog) { e2e::StartDriven(InsertTheHouse); }

TEST(PlotrikOpen, AnInsertedFileAddsItsObjectsSelectedWithTheMoveToolChosen) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "InsertAPlotrikFileThroughTheDialog");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ("objects 2 then 4", e2e::ReportLine(r.report, "objects ")) << r.report;
  EXPECT_EQ("selected 2", e2e::ReportLine(r.report, "selected ")) << r.report;
  EXPECT_EQ("move pressed 1 tool 4410", e2e::ReportLine(r.report, "move pressed")) << r.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check")) << r.report;
  EXPECT_EQ("boxes []", e2e::ReportLine(r.report, "boxes [")) << r.report;
}

}  // namespace
