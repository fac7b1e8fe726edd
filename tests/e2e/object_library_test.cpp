// Library objects of a model found in the sample object library shipped beside the program: a
// model whose instances name the sample library (one of them under a library path that no
// longer exists, renamed in the ini file to the sample library) is opened through the Open
// dialog; every instance is rebuilt from its element, the two instances of one element share
// it, the moved library's instance takes the sample library's path, and the view shows the
// objects' edges.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include "objects/library_file.h"
#include "objects/objects.h"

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

std::string Line(const std::string& report, const std::string& head) {
  size_t at = report.find(head);
  if (at == std::string::npos) return "";
  return report.substr(at, report.find('\n', at) - at);
}

TEST(ObjectLibrary, AModelWhoseInstancesNameTheSampleLibraryOpensWithEveryObjectBuilt) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "OpenAModelOfSampleObjects");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  // a table of 5 blocks (30 faces), a chair of 6 (36); the moved library is found again under
  // its stored rename and the instance keeps the sample library's path from then on
  EXPECT_EQ("placed Sample.lib table 30;Sample.lib chair 36;yard.lib table 30;",
            Line(run.report, "placed "));
  EXPECT_EQ("saved 1", Line(run.report, "saved "));
  EXPECT_EQ("opened Sample.lib table 30;Sample.lib chair 36;Sample.lib table 30;",
            Line(run.report, "opened S"));
  // the elements opened while the model loaded are freed once every instance is built
  EXPECT_EQ("opened elements 0", Line(run.report, "opened elements"));
  EXPECT_EQ("open libraries 1 Sample.lib", Line(run.report, "open libraries"));
  EXPECT_EQ("edges shown 1", Line(run.report, "edges shown").substr(0, 13)) << run.report;
  EXPECT_EQ("model check boxes 0", Line(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace
