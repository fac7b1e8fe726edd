// Library upkeep in the running program. Three tables of a copy of the sample library are placed
// in a row; a second library whose "table" has the shape of the sample's desk is chosen in the
// Select Library Element dialog, and File > Replace Homonymous Objects puts its table in place
// of each old one (one undo step: U brings the old tables back, Ctrl+U the new ones), and
// File > Update Library Objects makes each instance anew from the current element. The view
// shows the new instances' edges; the saved model opens again with them. A library named with
// /rl on the command line is written anew into its companion X.xxx and the program ends with 0;
// a model's private library is refused with a non-zero exit and no X.xxx. A drawing measured
// in millimetres, opened through File > Open with its options answered (millimetres, "Use as
// Library element"), is placed by two clicks at a thousandth of its size.
// A table whose library is gone, read from the model's private library, is exported with | in
// the object tool into a new library, in the group named after the library it came from.
// KX_TEST_USES_DISPLAY
#include "exchange/dxf/library/dxf_library.h"
#include "tests/e2e/closing_report.h"
#include "tests/e2e/dialog_typing.h"
#include "tests/e2e/drawing_dialog.h"
#include "tests/e2e/drawing_files.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "model/undo.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "tools/place_tool.h"

namespace {

const int kFileMenu = 0, kMenuLoadLibraryObject = 103, kMenuReplace = 146, kMenuUpdate = 147;

std::string SampleLibrary() {
  std::string path = std::string(KX_PROGRAM_DIR) + "\\lib\\Sample.lib";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// A library of one entry: the sample library's element `from` under the name `as`.
std::string OneEntryLibrary(const std::string& sample, const char* from, const char* as) {
  LibFileHeader head;
  memcpy(&head, sample.data(), sizeof head);
  size_t at = sizeof head;
  while (at + sizeof(LibEntryHead) <= sample.size()) {
    LibEntryHead h;
    memcpy(&h, sample.data() + at, sizeof h);
    if (h.length < (int32_t)sizeof h) break;
    if (h.status == 1 && h.kind == kLibObjects && strcmp(h.name, from) == 0) {
      std::string body = sample.substr(at + sizeof h, (size_t)h.length - sizeof h);
      head.count = 1;
      h.offset = (int32_t)sizeof head;
      h.group = 0;
      memset(h.name, 0, sizeof h.name);
      lstrcpynA(h.name, as, sizeof h.name);
      return std::string((const char*)&head, sizeof head) + std::string((const char*)&h, sizeof h) + body;
    }
    at += (size_t)h.length;
  }
  return "";
}

// The library objects of the model: library file and element with their x, in order of x.
std::string Instances(std::vector<POLY*>* polys = nullptr) {
  std::vector<std::pair<double, std::string>> found;
  for (Node* n = ModelHead.child; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindObjct) continue;
    OBJCT* o = static_cast<OBJCT*>(n);
    const char* elem = GetTextStr(o->elemName);
    const char* lib = GetTextStr(o->libName);
    int count = 0;
    for (Node* p = o->chain; p; p = NextSibling(p)) {
      ++count;
      if (polys) polys->push_back(static_cast<POLY*>(p));
    }
    char line[160];
    snprintf(line, sizeof line, "%s %s at %.0f (%d);", lib ? PathTail(lib) : "-", elem ? elem : "-",
             o->matrix.m[3][0], count);
    found.push_back({o->matrix.m[3][0], line});
  }
  std::sort(found.begin(), found.end());
  std::string out;
  for (const auto& f : found) out += f.second;
  return out;
}

// The element chosen in the Select Library Element dialog of Load Library Object by typing its
// first letter and Enter.
void ChooseElement(const std::string& library, const char* first) {
  lstrcpynA(LibSelection.library, library.c_str(), sizeof LibSelection.library);
  e2e::BringFrameForward();
  static std::string typed;
  typed = first;
  HANDLE typing = CreateThread(nullptr, 0, e2e::TypeIntoTheDialog, &typed[0], 0, nullptr);
  e2e::ChooseInMenu(kFileMenu, kMenuLoadLibraryObject);
  if (typing) {
    WaitForSingleObject(typing, 10000);
    CloseHandle(typing);
  }
  e2e::SettleInput();
}

const int kCommandWire = 241, kCommandShaded = 242;

// Whether at least half of the middles of the polygons' edges above the ground show their edge
// colour in the wire-frame view.
std::string EdgesShown(const std::vector<POLY*>& polys) {
  e2e::Command(kCommandWire);
  int all = 0;
  int shown = e2e::EdgeMiddlesInTheirColour(polys, true, &all);
  e2e::Command(kCommandShaded);
  return std::to_string(all > 0 && shown * 2 >= all);
}

std::string EdgesShown() {
  std::vector<POLY*> polys;
  Instances(&polys);
  return EdgesShown(polys);
}

void ReplaceAndUpdate() {
  std::string folder = e2e::FolderOfRun();
  std::string sample = ReadWholeFile(SampleLibrary());
  WriteWholeFile(folder + "old.lib", sample);
  WriteWholeFile(folder + "new.lib", OneEntryLibrary(sample, "desk", "table"));
  ChooseElement(folder + "old.lib", "t");
  if (!e2e::RealClickItem(kItemCount1)) ChildReport("count field not shown");
  e2e::Dwell(300);
  e2e::RealType("3");
  e2e::RealKey(VK_RETURN);
  e2e::SettleInput();
  for (double x : {0.0, 1.0, 2.0}) {
    e2e::RealClickModelPoint(Vec3{x, 0, 0});
    e2e::SettleInput();
  }
  ChildReport("placed " + Instances());
  // the other library's table is chosen; File > Replace Homonymous Objects
  ChooseElement(folder + "new.lib", "t");
  ChildReport("replace chosen " + std::to_string(e2e::ChooseInMenu(kFileMenu, kMenuReplace)));
  ChildReport("replaced " + Instances());
  ChildReport("replaced edges shown " + EdgesShown());
  ChildReport("undo step " + std::string(Undo.undoChain ? UndoActionName(Undo.undoChain->action) : "none"));
  e2e::KeepScreenshot(MainFrameWindow, std::string(KX_ARTEFACT_DIR) + "/e2e_library_replaced.bmp");
  e2e::RealKey('U');
  e2e::SettleInput();
  ChildReport("undone " + Instances());
  e2e::RealKey('U', e2e::kCtrl);
  e2e::SettleInput();
  ChildReport("redone " + Instances());
  // File > Update Library Objects: each instance of the current element made anew
  std::vector<POLY*> before;
  Instances(&before);
  ChildReport("update chosen " + std::to_string(e2e::ChooseInMenu(kFileMenu, kMenuUpdate)));
  std::vector<POLY*> after;
  ChildReport("updated " + Instances(&after));
  int kept = 0;
  for (POLY* p : after) kept += std::find(before.begin(), before.end(), p) != before.end();
  ChildReport("polygons kept " + std::to_string(kept));
  ChildReport("update step " + std::string(Undo.undoChain ? UndoActionName(Undo.undoChain->action) : "none"));
  ChildReport("updated edges shown " + EdgesShown());
  std::string saved = e2e::SavedBytes(folder + "row.kxm");
  ChildReport("saved " + std::to_string(!saved.empty()));
  ModelModified = 0;
  e2e::Open(folder + "row.kxm");
  ChildReport("opened " + Instances());
  e2e::ReportChecksAndClose();
}

// The question of the export answered Yes; every other box as the driver answers it.
int ExportYes(HWND owner, const char* text, const char* caption, UINT style) {
  int answer = e2e::AnswerBox(owner, text, caption, style);
  return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : answer;
}

// The library file dialog of the export answered with the path (param), then the Select
// Library Element dialog closed with Return.
DWORD WINAPI AnswerTheExport(LPVOID param) {
  HWND files = e2e::FrontWindowTitled("Select Object Library");
  if (!files) return 0;
  Sleep(300);
  AnswerFileDialog(files, static_cast<const char*>(param));
  HWND chooser = e2e::FrontWindowTitled("Select Library Element");
  if (!chooser) return 0;
  Sleep(300);
  e2e::SendKeyEvent(VK_RETURN, false);
  e2e::SendKeyEvent(VK_RETURN, true);
  return 1;
}

// A table placed from a copy of the sample library, the model saved, the library removed and
// the model opened again: the table comes from the model's private library. With the object
// tool and the pointer over it, | asks whether to export it (Yes), the Save dialog takes a new
// library's name, and the table is written there in the group named after the library it came
// from; the model's table names the new library, and the Select Library Element dialog shows it.
void ExportPrivate() {
  std::string folder = e2e::FolderOfRun();
  WriteWholeFile(folder + "furniture.lib", ReadWholeFile(SampleLibrary()));
  ChooseElement(folder + "furniture.lib", "t");
  for (double x : {0.0, 1.0}) {
    e2e::RealClickModelPoint(Vec3{x, 0, 0});
    e2e::SettleInput();
  }
  ChildReport("placed " + Instances());
  e2e::SaveAs(folder + "room.kxm");
  DeleteFileA((folder + "furniture.lib").c_str());
  DeleteFileA((folder + "furniture.new").c_str());
  ModelModified = 0;
  e2e::Open(folder + "room.kxm");
  OBJCT* table = nullptr;
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindObjct) table = static_cast<OBJCT*>(n);
  ChildReport("opened " + Instances() + " private copy " +
              std::to_string(table && table->params && (table->params->entryflags & 0x04)));
  if (!table) return e2e::ReportChecksAndClose();
  const int kCommandAutoScale = 309;
  e2e::Command(kCommandAutoScale);
  e2e::BringFrameForward();
  bool clicked = e2e::RealClickItem(kMainObject);
  e2e::RealMove(ViewWindow, e2e::PixelOf(e2e::TopMiddle(table)));
  e2e::RealMove(ViewWindow, e2e::PixelOf(e2e::TopMiddle(table)));
  ChildReport("object tool " + std::to_string(clicked && CurMainTool == kMainObject) +
              " under the cursor " + std::to_string(GetTopObjectUnderCursor() == table));
  BoxScript = ExportYes;
  static std::string exported;
  exported = folder + "export.lib";
  HANDLE closing = CreateThread(nullptr, 0, AnswerTheExport, &exported[0], 0, nullptr);
  e2e::RealType("|");
  if (closing) {
    WaitForSingleObject(closing, 20000);
    CloseHandle(closing);
  }
  e2e::SettleInput();
  BoxScript = e2e::AnswerBox;
  ChildReport("exported " + Instances());
  char group[20] = "-";
  int found = LookupLibElement(exported.c_str(), "table", group, nullptr, nullptr);
  ChildReport("in the new library " + std::to_string(found) + " group " + group);
  ChildReport("shown " + std::string(CurLibElem && CurLibElem->root && CurLibElem->root->elemName
                                         ? GetTextStr(CurLibElem->root->elemName)
                                         : "none"));
  e2e::ReportChecksAndClose();
}

CHILD_SCENARIO(ExportAPrivateElement) {
  e2e::StartDriven(ExportPrivate, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(ReplaceAndUpdateLibraryObjects) {
  e2e::StartDriven(ReplaceAndUpdate, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

const char kRow[] = "new.lib table at 0 (24);new.lib table at 2 (24);new.lib table at 4 (24);";
const char kOldRow[] = "old.lib table at 0 (30);old.lib table at 2 (30);old.lib table at 4 (30);";

TEST(LibraryUpkeep, TheMenuReplacesTheTablesByTheOtherLibrarysAndUpdatesThemInOneUndoStepEach) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "ReplaceAndUpdateLibraryObjects");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ(std::string("placed ") + kOldRow, e2e::ReportLine(r.report, "placed ")) << r.report;
  EXPECT_EQ("replace chosen 1", e2e::ReportLine(r.report, "replace chosen"));
  EXPECT_EQ(std::string("replaced ") + kRow, e2e::ReportLine(r.report, "replaced new")) << r.report;
  EXPECT_EQ("replaced edges shown 1", e2e::ReportLine(r.report, "replaced edges"));
  EXPECT_EQ("undo step Replace", e2e::ReportLine(r.report, "undo step"));
  EXPECT_EQ(std::string("undone ") + kOldRow, e2e::ReportLine(r.report, "undone "));
  EXPECT_EQ(std::string("redone ") + kRow, e2e::ReportLine(r.report, "redone "));
  EXPECT_EQ("update chosen 1", e2e::ReportLine(r.report, "update chosen"));
  EXPECT_EQ(std::string("updated ") + kRow, e2e::ReportLine(r.report, "updated new"));
  EXPECT_EQ("polygons kept 0", e2e::ReportLine(r.report, "polygons kept"));
  EXPECT_EQ("update step Refresh", e2e::ReportLine(r.report, "update step"));
  EXPECT_EQ("updated edges shown 1", e2e::ReportLine(r.report, "updated edges"));
  EXPECT_EQ("saved 1", e2e::ReportLine(r.report, "saved "));
  EXPECT_EQ(std::string("opened ") + kRow, e2e::ReportLine(r.report, "opened "));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check boxes"));
  EXPECT_NE(std::string::npos, r.report.find("\nboxes \n")) << "no box at all: " << r.report;
}

// ---- /rl on the command line -------------------------------------------------------------------

void NeverDriven() { ChildReport("driven"); }

CHILD_SCENARIO(ConvertALibraryOnTheCommandLine) {
  e2e::StartWatchdog(100);
  std::string folder = e2e::FolderOfRun();
  std::string ini = e2e::WriteProgramIni(folder);
  std::string sample = ReadWholeFile(SampleLibrary());
  if (GetEnvironmentVariableA("KX_PRIVATE_LIBRARY", nullptr, 0)) {
    int32_t format = 200 + 65536;  // the head of a model's private library
    memcpy(&sample[16], &format, 4);
  }
  WriteWholeFile(folder + "furniture.lib", sample);
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, NeverDriven, "/rl " + folder + "furniture.lib")));
  ChildReport("library kept " + std::to_string(ReadWholeFile(folder + "furniture.lib") == sample));
  std::string out = ReadWholeFile(folder + "furniture.xxx");
  LibFileHeader head = {};
  if (out.size() >= sizeof head) memcpy(&head, out.data(), sizeof head);
  LibFileHeader before;
  memcpy(&before, sample.data(), sizeof before);
  ChildReport("converted " + std::to_string(!out.empty()) + " count " + std::to_string(head.count) +
              " of " + std::to_string(before.count));
}

TEST(LibraryUpkeep, TheRlSwitchConvertsALibraryAndRefusesAPrivateOneWithAnExitCode) {
  const struct {
    bool privateLibrary;
    const char* exit;
    const char* converted;
  } cases[] = {{false, "exit 0", "converted 1"}, {true, "exit 4", "converted 0 count 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exit);
    ScratchFolder folder;
    ChildResult r = e2e::RunChildInWith(folder, "ConvertALibraryOnTheCommandLine",
                                        "KX_PRIVATE_LIBRARY", c.privateLibrary);
    EXPECT_EQ(0u, r.exitCode) << r.report;
    EXPECT_EQ(c.exit, e2e::ReportLine(r.report, "exit ")) << r.report;
    EXPECT_EQ("library kept 1", e2e::ReportLine(r.report, "library kept")) << r.report;
    std::string converted = e2e::ReportLine(r.report, "converted ");
    EXPECT_EQ(0u, converted.find(c.converted)) << converted;
    if (!c.privateLibrary) {
      // every live entry of the sample library is written again
      size_t of = converted.find(" of ");
      ASSERT_NE(std::string::npos, of) << converted;
      EXPECT_EQ(converted.substr(of + 4), converted.substr(std::string("converted 1 count ").size(),
                                                            of - std::string("converted 1 count ").size()));
    }
    EXPECT_EQ(std::string::npos, r.report.find("driven")) << "the program ends without its loop";
  }
}

// ---- a drawing taken as a library element ------------------------------------------------------

// The box of the placed objects' points: "x0 y0 z0 .. x1 y1 z1".
std::string ObjectBox() {
  e2e::WalkedElements objects = e2e::ElementsOfKind(kKindObjct);
  Vec3 lo = {1e9, 1e9, 1e9}, hi = {-1e9, -1e9, -1e9};
  for (POLY* p : objects.polys)
    for (EDGE* e = p->edges; e; e = e->next) WidenBox(&lo, &hi, &e->point->pos);
  char text[128];
  snprintf(text, sizeof text, "%zu objects %.2f %.2f %.2f .. %.2f %.2f %.2f", objects.elements.size(),
           lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  return text;
}

void PlaceADrawing() {
  std::string folder = e2e::FolderOfRun();
  ChildReport("written " + std::to_string(e2e::WritePlatform(folder + "platform.dxf")));
  e2e::ChosenType() = "dxf";
  e2e::TypedName() = folder + "platform.dxf";
  FileDialogAnswerHook = e2e::ChooseTypeAndName;
  e2e::DrawingAnswer answer = {true, false, 1, false, ""};  // millimetres
  HANDLE hand = e2e::HandForDrawingDialog(&answer);
  ChildReport("open chosen " + std::to_string(e2e::ChooseInMenu(kFileMenu, e2e::kCommandOpen)));
  e2e::WaitForHand(hand);
  FileDialogAnswerHook = nullptr;
  e2e::SettleInput();
  ChildReport("options asked " + std::to_string(answer.seen) + " scale shown" + answer.unitShown);
  OpenedLibElem* element = GetCurLibElem();
  ChildReport("current drawing " + std::to_string(element != nullptr) + " library tool " +
              std::to_string(CurMainTool == kMainLibrary));
  int clicks = 0;
  for (double x : {1.0, 2.0, 3.0}) {
    if (!e2e::ElementsOfKind(kKindObjct).elements.empty()) break;
    e2e::RealClickModelPoint(Vec3{x, 1, 0});
    e2e::SettleInput();
    ++clicks;
  }
  ChildReport("placed " + ObjectBox());
  ChildReport("drawing edges shown " + EdgesShown(e2e::ElementsOfKind(kKindObjct).polys));
  e2e::KeepScreenshot(MainFrameWindow, std::string(KX_ARTEFACT_DIR) + "/e2e_drawing_placed.bmp");
  e2e::ReportChecksAndClose();
}

CHILD_SCENARIO(PlaceADrawingMeasuredInMillimetres) {
  e2e::StartDriven(PlaceADrawing, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

TEST(LibraryUpkeep, ADrawingInMillimetresIsPlacedAsALibraryElementAtItsSizeInMetres) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "PlaceADrawingMeasuredInMillimetres");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ("written 1", e2e::ReportLine(r.report, "written "));
  EXPECT_EQ("open chosen 1", e2e::ReportLine(r.report, "open chosen"));
  EXPECT_EQ("options asked 1 scale shown 0.0010", e2e::ReportLine(r.report, "options asked")) << r.report;
  EXPECT_EQ("current drawing 1 library tool 1", e2e::ReportLine(r.report, "current drawing")) << r.report;
  // the base point's click sets the platform's corner: 4 by 3 metres, its top at 2
  std::string placed = e2e::ReportLine(r.report, "placed ");
  EXPECT_EQ(0u, placed.find("placed 1 objects ")) << placed;
  double x0, y0, z0, x1, y1, z1;
  ASSERT_EQ(6, sscanf(placed.c_str(), "placed 1 objects %lf %lf %lf .. %lf %lf %lf", &x0, &y0, &z0,
                      &x1, &y1, &z1)) << placed;
  EXPECT_NEAR(4, x1 - x0, 1e-6);
  EXPECT_NEAR(3, y1 - y0, 1e-6);
  EXPECT_NEAR(2, z0, 1e-6);
  EXPECT_NEAR(2, z1, 1e-6);
  EXPECT_EQ("drawing edges shown 1", e2e::ReportLine(r.report, "drawing edges"));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check boxes"));
  EXPECT_NE(std::string::npos, r.report.find("\nboxes \n")) << "no box at all: " << r.report;
}

TEST(LibraryUpkeep, AnElementKeptOnlyInTheModelIsExportedIntoALibraryByTheBarKey) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "ExportAPrivateElement");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("placed furniture.lib table at 0 (30);", e2e::ReportLine(run.report, "placed "))
      << run.report;
  EXPECT_EQ("opened furniture.lib table at 0 (30); private copy 1",
            e2e::ReportLine(run.report, "opened "));
  EXPECT_EQ("object tool 1 under the cursor 1", e2e::ReportLine(run.report, "object tool"));
  EXPECT_EQ("exported export.lib table at 0 (30);", e2e::ReportLine(run.report, "exported "))
      << run.report;
  EXPECT_EQ("in the new library 1 group furniture", e2e::ReportLine(run.report, "in the new"));
  EXPECT_EQ("shown table", e2e::ReportLine(run.report, "shown "));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
}

}  // namespace
