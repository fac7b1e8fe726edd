// Library objects of a model found in the sample object library shipped beside the program: a
// model whose instances name the sample library (one of them under a library path that no
// longer exists, renamed in the ini file to the sample library) is opened through the Open
// dialog; every instance is rebuilt from its element, the two instances of one element share
// it, the moved library's instance takes the sample library's path, and the view shows the
// objects' edges. With the object tool chosen by its button and the pointer over a placed
// table, Ctrl+? prints the table's element and library in the trace window. Everything
// selected and saved through Save Library Object under a typed name is an element of the
// library. Set Library... in the element dialog lets the element shown go and shows the other
// library's first element, or none for an empty library.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_typing.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <map>
#include <vector>

#include "objects/library_file.h"
#include "objects/objects.h"
#include "shell/file_dialog_service.h"

namespace {

const char kMoved[] = "C:\\old\\furniture\\yard.lib";

std::string SampleLibrary() {
  std::string path = std::string(KX_PROGRAM_DIR) + "\\lib\\Sample.lib";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// An instance of the sample library's element at x, y, built as a loaded model builds it.
OBJCT* Place(const char* element, double x, double y) {
  OBJCT* o = NewObject();
  PutText(SampleLibrary().c_str(), &o->libName);
  PutText(element, &o->elemName);
  o->params = (InstParams*)Allocate(sizeof(InstParams));
  memset(o->params, 0, sizeof(InstParams));
  o->matrix.m[3][0] = x;
  o->matrix.m[3][1] = y;
  UpdateObject(OpenLibraryElem(o), o, 1);
  return o;
}

// Each object of the model: its library's file name, its element and its polygon count.
std::string Objects() {
  std::string out;
  for (Node* n = ModelHead.child; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindObjct) continue;
    OBJCT* o = static_cast<OBJCT*>(n);
    int polys = 0;
    for (Node* p = o->chain; p; p = NextSibling(p)) ++polys;
    const char* lib = GetTextStr(o->libName);
    const char* elem = GetTextStr(o->elemName);
    char line[MAX_PATH + 64];
    snprintf(line, sizeof line, "%s %s %d;", lib ? PathTail(lib) : "-", elem ? elem : "-", polys);
    out += line;
  }
  return out;
}

int OpenedElements() {
  int n = 0;
  for (OpenedLibElemNode* e = OpenedLibElems; e; e = e->next) ++n;
  return n;
}

void Drive() {
  std::string folder = e2e::FolderOfRun();
  OBJCT* moved = Place("table", 0, 0);
  Place("chair", 2, 0);
  Place("table", 0, 2.5);
  // the first table's library moved away since the model was saved
  ReleaseText(moved->libName);
  moved->libName = nullptr;
  PutText(kMoved, &moved->libName);
  ChildReport("placed " + Objects());
  std::string saved = e2e::SavedBytes(folder + "yard.kxm");
  ChildReport("saved " + std::to_string(!saved.empty()));
  FreeOpenedLibElems();
  CloseLibraries();
  ModelModified = 0;  // what was built here is in the file

  e2e::Open(folder + "yard.kxm");
  ChildReport("opened " + Objects());
  ChildReport("opened elements " + std::to_string(OpenedElements()));
  ChildReport("open libraries " + std::to_string(CountOpenLibraries()) + " " +
              (CurLibrary ? PathTail(CurLibrary->path) : "none"));
  // in wire-frame every edge of the objects shows
  const int kCommandWire = 241, kCommandShaded = 242;
  e2e::Command(kCommandWire);
  std::vector<POLY*> polys;
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindObjct)
      for (Node* p = static_cast<OBJCT*>(n)->chain; p; p = NextSibling(p))
        polys.push_back(static_cast<POLY*>(p));
  int all = 0;
  int shown = e2e::EdgeMiddlesInTheirColour(polys, true, &all);
  e2e::Command(kCommandShaded);
  ChildReport("edges shown " + std::to_string(all > 0 && shown * 2 >= all) + " (" +
              std::to_string(shown) + " of " + std::to_string(all) + ")");
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenAModelOfSampleObjects) {
  std::string folder = e2e::FolderOfRun();
  std::string more = "[ObjLibRenames]\r\n" + std::string(kMoved) + "=" + SampleLibrary() + "\r\n";
  e2e::StartDriven(Drive, e2e::WriteProgramIni(folder, more));
}

// The trace window's lines.
std::string TraceLines() {
  std::string out;
  HWND list = GetTraceList();
  if (!list) return "no trace list";
  int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char line[512] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, i, 0) >= (LRESULT)sizeof line) continue;
    SendMessageA(list, LB_GETTEXT, i, (LPARAM)line);
    if (line[0]) out += std::string(line) + "|";
  }
  return out;
}

// How many pixels of the trace window's list differ from its most common colour (the text).
int TraceTextPixels() {
  HWND list = GetTraceList();
  if (!list || !IsWindowVisible(list)) return 0;
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = e2e::WindowPixels(list, &w, &h);
  std::map<uint32_t, int> counts;
  for (uint32_t p : pixels) ++counts[p];
  int most = 0;
  for (const auto& c : counts)
    if (c.second > most) most = c.second;
  return (int)pixels.size() - most;
}

// The middle of the object's highest polygon (the table top).

// The object tool chosen by a click on its button, the pointer over the table and Ctrl+? typed:
// the trace window shows the table's element and library.
void DriveHierarchy() {
  OBJCT* table = Place("table", 0, 0);
  const int kCommandAutoScale = 309;
  e2e::Command(kCommandAutoScale);
  e2e::BringFrameForward();
  bool clicked = e2e::RealClickItem(kMainObject);
  ChildReport("object tool " + std::to_string(clicked && CurMainTool == kMainObject));
  int before = TraceTextPixels();
  e2e::RealMove(ViewWindow, e2e::PixelOf(e2e::TopMiddle(table)));
  e2e::RealMove(ViewWindow, e2e::PixelOf(e2e::TopMiddle(table)));
  ChildReport("under the cursor " + std::to_string(GetObjectUnderCursor() == table));
  e2e::RealKey(VK_OEM_2, e2e::kCtrl | e2e::kShift);
  e2e::Dwell(300);
  ChildReport("trace " + TraceLines());
  int after = TraceTextPixels();
  ChildReport("trace text shown " + std::to_string(after > before) + " (" +
              std::to_string(before) + " to " + std::to_string(after) + ")");
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(AskTheObjectUnderTheCursor) {
  e2e::StartDriven(DriveHierarchy, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

// Everything selected and Save Library Object chosen in the menu, the element's name typed in
// the dialog: the library lists the new element, which is the current element, and it comes
// back from the library after the rewrite with as many faces as the model's table.
void DriveSave() {
  std::string lib = e2e::FolderOfRun() + "mine.lib";
  for (char& c : lib)
    if (c == '/') c = '\\';
  CreateLibraryFile(lib.c_str());  // the library the user worked with last, still empty
  lstrcpynA(LibSelection.library, lib.c_str(), sizeof LibSelection.library);
  OBJCT* table = Place("table", 0, 0);
  int faces = 0;
  for (Node* p = table->chain; p; p = NextSibling(p)) ++faces;
  e2e::BringFrameForward();
  const int kMenuSelectAllCommand = 184, kMenuSaveLibraryObject = 111;
  e2e::Command(kMenuSelectAllCommand);
  static char name[] = "crate";
  HANDLE typing = CreateThread(nullptr, 0, e2e::TypeIntoTheDialog, name, 0, nullptr);
  e2e::Command(kMenuSaveLibraryObject);
  if (typing) {
    WaitForSingleObject(typing, 10000);
    CloseHandle(typing);
  }
  std::string listing;
  for (LibEntry* e = CurLibrary ? CurLibrary->entries : nullptr; e; e = e->next)
    if (e->head.status) listing += std::string(e->head.name) + ";";
  ChildReport("listed " + listing);
  ChildReport("current " + std::string(CurLibElem && CurLibElem->root
                                           ? GetTextStr(CurLibElem->root->elemName) : "none"));
  ForceFreeOpenedLibElems();
  CurLibEntry = nullptr;
  CloseLibraries();
  int read = -1;
  if (OpenLibrary(lib.c_str())) {
    OpenedLibElem* e = LoadLibraryEntry(FindEntryByName("crate"));
    if (e && e->root) {
      read = 0;
      for (Node* o = e->root->child; o; o = NextSibling(o))
        if (NodeKind(o) == kKindObjct) ++read;
    }
  }
  ChildReport("read back " + std::to_string(read) + " object, table of " + std::to_string(faces));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// Keys for the Select Library Element dialog from a thread: the first letter of the element to
// show, Alt+S for Save..., then the new name and Enter (or Escape, which takes the Save... back),
// then Enter, which closes the dialog with the element listed.
struct SaveAsKeys {
  const char* first;
  const char* name;
  bool cancel;
};

void PressKey(WORD vk) {
  e2e::SendKeyEvent(vk, false);
  e2e::SendKeyEvent(vk, true);
  Sleep(300);
}

// Waits (about 5 s at most) until the dialog's caption is, or is no longer, the given one.
bool CaptionBecomes(HWND dialog, const char* caption, bool is) {
  for (int i = 0; i < 100; ++i) {
    char text[64] = "";
    GetWindowTextA(dialog, text, sizeof text);
    if ((strcmp(text, caption) == 0) == is) return true;
    Sleep(50);
  }
  return false;
}

DWORD WINAPI SaveUnderANewName(LPVOID param) {
  const SaveAsKeys* keys = static_cast<const SaveAsKeys*>(param);
  HWND dialog = e2e::WaitForTheDialog();
  if (!dialog) return 0;
  Sleep(300);
  e2e::TypeFromThread(keys->first);
  Sleep(300);
  char select[64] = "";
  GetWindowTextA(dialog, select, sizeof select);
  e2e::SendKeyEvent(VK_MENU, false);
  PressKey('S');
  e2e::SendKeyEvent(VK_MENU, true);
  CaptionBecomes(dialog, select, false);
  Sleep(300);
  e2e::TypeFromThread(keys->name);
  PressKey(keys->cancel ? VK_ESCAPE : VK_RETURN);
  CaptionBecomes(dialog, select, true);
  Sleep(300);
  PressKey(VK_RETURN);
  for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
  if (IsWindow(dialog)) {  // the report then shows what is missing; the dialog goes
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
  }
  return 0;
}

std::string ShownElement() {
  return CurLibElem && CurLibElem->root && CurLibElem->root->elemName
             ? GetTextStr(CurLibElem->root->elemName)
             : "none";
}

std::string LiveElements() {
  std::string listing;
  for (LibEntry* e = CurLibrary ? CurLibrary->entries : nullptr; e; e = e->next)
    if (e->head.status && e->head.kind == kLibObjects &&
        (!lstrcmpiA(e->head.name, "table") || !lstrcmpiA(e->head.name, "my table") ||
         !lstrcmpiA(e->head.name, "spare table")))
      listing += std::string(e->head.name) + ";";
  return listing;
}

int FacesOf(const OpenedLibElem* e) {
  int faces = 0;
  if (e && e->root)
    for (Node* o = e->root->child; o; o = NextSibling(o))
      if (NodeKind(o) == kKindObjct)
        for (Node* p = static_cast<OBJCT*>(o)->chain; p; p = NextSibling(p)) ++faces;
  if (e && e->root)
    for (Node* p = e->root->chain; p; p = NextSibling(p)) ++faces;
  return faces;
}

// Save... in the Select Library Element dialog: the table shown is saved as "my table" into a
// copy of the sample library and becomes the element chosen; a second Save... typed as "spare
// table" and taken back with Escape leaves the table chosen and no spare table in the library.
// The new element comes back from the library after its rewrite with the table's faces.
void DriveSaveAs() {
  std::string lib = e2e::FolderOfRun() + "copy.lib";
  for (char& c : lib)
    if (c == '/') c = '\\';
  CopyFileA(SampleLibrary().c_str(), lib.c_str(), FALSE);
  lstrcpynA(LibSelection.library, lib.c_str(), sizeof LibSelection.library);
  e2e::BringFrameForward();
  const int kMenuLoadLibraryObject = 103;
  static const SaveAsKeys kSave = {"t", "my table", false}, kTakeBack = {"t", "spare table", true};
  for (const SaveAsKeys* keys : {&kSave, &kTakeBack}) {
    HANDLE typing = CreateThread(nullptr, 0, SaveUnderANewName, (LPVOID)keys, 0, nullptr);
    e2e::Command(kMenuLoadLibraryObject);
    if (typing) {
      WaitForSingleObject(typing, 10000);
      CloseHandle(typing);
    }
    e2e::SettleInput();
    ChildReport(std::string(keys->cancel ? "taken back" : "saved") + " listed " + LiveElements() +
                " chosen " + ShownElement());
  }
  int table = FacesOf(LoadLibraryEntry(FindEntryByName("table")));
  ForceFreeOpenedLibElems();
  CurLibEntry = nullptr;
  CloseLibraries();
  int copy = -1;
  if (OpenLibrary(lib.c_str())) copy = FacesOf(LoadLibraryEntry(FindEntryByName("my table")));
  ChildReport("my table read back with the table's faces " +
              std::to_string(copy > 0 && copy == table) + " (" + std::to_string(copy) + ")");
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// Set Library... (Alt+L) in the Select Library Element dialog: the table of a copy of the
// sample library is shown; another copy chosen in the library file dialog lets it go, and the
// element listed first in the other library is shown; an empty library chosen next lets that
// one go too and shows none. Escape closes the dialog.
struct LibraryChoice {
  std::string library;  // the library chosen
  std::string shownLibrary, firstRow, after;
  int opened = -1;
};
struct LibrarySwitch {
  std::string before;
  LibraryChoice choices[2];
};

std::string ShownWithLibrary() {
  return CurLibElem && CurLibElem->root && CurLibElem->root->libName
             ? std::string(PathTail(GetTextStr(CurLibElem->root->libName))) + " " + ShownElement()
             : "none";
}

// The program waits in the dialog while the thread reads what it shows.
DWORD WINAPI SetAnotherLibrary(LPVOID param) {
  LibrarySwitch* run = static_cast<LibrarySwitch*>(param);
  HWND dialog = e2e::WaitForTheDialog();
  if (!dialog) return 0;
  Sleep(300);
  e2e::TypeFromThread("t");
  Sleep(500);
  run->before = ShownWithLibrary();
  for (LibraryChoice& choice : run->choices) {
    e2e::SendKeyEvent(VK_MENU, false);
    PressKey('L');
    e2e::SendKeyEvent(VK_MENU, true);
    HWND files = e2e::FrontWindowTitled("Select Object Library");
    if (!files) break;
    Sleep(300);
    AnswerFileDialog(files, choice.library.c_str());
    char shown[MAX_PATH] = "";
    for (int i = 0; i < 100 && lstrcmpiA(shown, choice.library.c_str()) != 0; ++i) {
      Sleep(50);
      GetDlgItemTextA(dialog, 10, shown, sizeof shown);
    }
    Sleep(500);
    choice.shownLibrary = PathTail(shown);
    LRESULT length = SendDlgItemMessageA(dialog, 12, LB_GETTEXTLEN, 0, 0);
    std::vector<char> row((size_t)(length > 0 ? length : 0) + 2, 0);
    if (length > 0) SendDlgItemMessageA(dialog, 12, LB_GETTEXT, 0, (LPARAM)row.data());
    choice.firstRow = row.data();
    choice.after = ShownWithLibrary();
    choice.opened = OpenedElements();
  }
  PressKey(VK_ESCAPE);
  for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(50);
  return 0;
}

void DriveSetLibrary() {
  std::string folder = e2e::FolderOfRun();
  for (char& c : folder)
    if (c == '/') c = '\\';
  std::string first = folder + "copy.lib";
  static LibrarySwitch run;
  run.choices[0].library = folder + "other.lib";
  run.choices[1].library = folder + "empty.lib";
  CopyFileA(SampleLibrary().c_str(), first.c_str(), FALSE);
  CopyFileA(SampleLibrary().c_str(), run.choices[0].library.c_str(), FALSE);
  ChildReport("empty library made " +
              std::to_string(CreateLibraryFile(run.choices[1].library.c_str())));
  lstrcpynA(LibSelection.library, first.c_str(), sizeof LibSelection.library);
  e2e::BringFrameForward();
  const int kMenuLoadLibraryObject = 103;
  HANDLE typing = CreateThread(nullptr, 0, SetAnotherLibrary, &run, 0, nullptr);
  e2e::Command(kMenuLoadLibraryObject);
  if (typing) {
    WaitForSingleObject(typing, 30000);
    CloseHandle(typing);
  }
  e2e::SettleInput();
  ChildReport("before " + run.before);
  for (const LibraryChoice& c : run.choices) {
    std::string rows = c.firstRow.empty() ? "none" : c.firstRow;
    ChildReport("chose " + c.shownLibrary + ": shows " + c.after + ", first row " + rows +
                ", opened elements " + std::to_string(c.opened));
  }
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SetAnotherLibraryInTheElementDialog) {
  e2e::StartDriven(DriveSetLibrary, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(SaveTheShownElementUnderANewName) {
  e2e::StartDriven(DriveSaveAs, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(SaveTheSelectionAsALibraryObject) {
  e2e::StartDriven(DriveSave, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

TEST(ObjectLibrary, AModelWhoseInstancesNameTheSampleLibraryOpensWithEveryObjectBuilt) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "OpenAModelOfSampleObjects");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  // a table of 5 blocks (30 faces), a chair of 6 (36); the moved library is found again under
  // its stored rename and the instance keeps the sample library's path from then on
  EXPECT_EQ("placed Sample.lib table 30;Sample.lib chair 36;yard.lib table 30;",
            e2e::ReportLine(run.report, "placed "));
  EXPECT_EQ("saved 1", e2e::ReportLine(run.report, "saved "));
  EXPECT_EQ("opened Sample.lib table 30;Sample.lib chair 36;Sample.lib table 30;",
            e2e::ReportLine(run.report, "opened S"));
  // the elements opened while the model loaded are freed once every instance is built
  EXPECT_EQ("opened elements 0", e2e::ReportLine(run.report, "opened elements"));
  EXPECT_EQ("open libraries 1 Sample.lib", e2e::ReportLine(run.report, "open libraries"));
  EXPECT_EQ("edges shown 1", e2e::ReportLine(run.report, "edges shown").substr(0, 13)) << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

TEST(ObjectLibrary, CtrlQuestionMarkInTheObjectToolPrintsTheObjectUnderTheCursor) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "AskTheObjectUnderTheCursor");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("object tool 1", e2e::ReportLine(run.report, "object tool"));
  EXPECT_EQ("under the cursor 1", e2e::ReportLine(run.report, "under the cursor"));
  // a lone object: its name line only, no hierarchy
  EXPECT_EQ("trace name:table     library:" + SampleLibrary() + "|", e2e::ReportLine(run.report, "trace "));
  EXPECT_EQ("trace text shown 1", e2e::ReportLine(run.report, "trace text shown").substr(0, 18)) << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

TEST(ObjectLibrary, TheSelectionSavedFromTheMenuIsAnElementOfTheLibrary) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "SaveTheSelectionAsALibraryObject");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("listed crate;", e2e::ReportLine(run.report, "listed ")) << run.report;
  EXPECT_EQ("current crate", e2e::ReportLine(run.report, "current "));
  // the selected table is an instance: the element holds it as its one object
  EXPECT_EQ("read back 1 object, table of 30", e2e::ReportLine(run.report, "read back"));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

TEST(ObjectLibrary, SaveInTheElementDialogSavesTheShownElementUnderANewNameAndEscapeTakesItBack) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "SaveTheShownElementUnderANewName");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("saved listed my table;table; chosen my table", e2e::ReportLine(run.report, "saved listed"))
      << run.report;
  EXPECT_EQ("taken back listed my table;table; chosen table",
            e2e::ReportLine(run.report, "taken back"));
  EXPECT_EQ("my table read back with the table's faces 1",
            e2e::ReportLine(run.report, "my table read back").substr(0, 43)) << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

TEST(ObjectLibrary, SetLibraryInTheElementDialogLetsTheShownElementGoAndShowsTheOtherLibrarys) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "SetAnotherLibraryInTheElementDialog");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("empty library made 1", e2e::ReportLine(run.report, "empty library made"));
  EXPECT_EQ("before copy.lib table", e2e::ReportLine(run.report, "before ")) << run.report;
  // the element listed first in the other library is shown; the table of the first library
  // went with its node, so only the element shown is open; an empty library shows none
  std::string other = e2e::ReportLine(run.report, "chose other.lib");
  size_t row = other.find(", first row ");
  ASSERT_NE(std::string::npos, row) << run.report;
  std::string first = other.substr(row + 12, other.find(',', row + 12) - row - 12);
  EXPECT_NE("none", first);
  EXPECT_EQ("chose other.lib: shows other.lib " + first + ", first row " + first +
                ", opened elements 1",
            other);
  EXPECT_EQ("chose empty.lib: shows none, first row none, opened elements 0",
            e2e::ReportLine(run.report, "chose empty.lib"));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace
