// Deleting as a user does it: two slabs drawn with the slab tool, one of them picked with the
// selection tool by a click inside it, then the Delete key (and, in a second run, Shift+Del):
// the picked slab goes whole and the other stays; U brings it back, Ctrl+U takes it again,
// and the model saved through Save As opens again in a second start as the same model. No box
// is shown on the way.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

namespace {

const int kButtonSelect = 4387, kButtonSlab = 4391, kSubSlabOutline = 4457;

// Slab A on the left, slab B on the right, both on the base plane.
const Vec3 kSlabA[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
const Vec3 kSlabB[4] = {{6, 0, 0}, {10, 0, 0}, {10, 3, 0}, {6, 3, 0}};

// The slabs of the model, each named by where it lies (A left of x = 5, B right of it), with
// its number of polygons: "A:1 B:1".
std::string Slabs() {
  e2e::WalkedElements slabs = e2e::ElementsOfKind(kKindSlab);
  std::vector<std::string> names;
  for (Node* slab : slabs.elements) {
    int polygons = 0;
    double left = 1e9;
    for (POLY* p : slabs.polys) {
      if (GetFather(p) != slab) continue;
      ++polygons;
      for (EDGE* e = p->edges; e; e = e->next) left = fmin(left, e->point->pos.x);
    }
    names.push_back((left < 5 ? "A:" : "B:") + std::to_string(polygons));
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out.empty() ? "none" : out;
}

void DrawSlab(const Vec3* corners) {
  e2e::ClickItem(kButtonSlab);
  e2e::ClickItem(kSubSlabOutline);
  for (int i = 0; i < 4; ++i) e2e::ClickModelPoint(corners[i]);
  e2e::ClickModelPoint(corners[0]);  // closes the outline
}

// What the state says after a step: the slabs, the model check and the boxes shown.
void ReportState(const std::string& step) {
  std::string checks;
  int n = e2e::ModelCheckBoxes(&checks);
  ChildReport(step + ": " + Slabs() + " check " + std::to_string(n) + " boxes " +
              std::to_string(e2e::BoxNotes().size()));
  if (n) ChildReport(checks);
  if (!e2e::BoxNotes().empty()) ChildReport(e2e::TakeBoxNotes());
}

// One case of the table below, handed to the child through the environment.
struct DeleteCase {
  const char* name;
  bool selectA;     // A picked with the selection tool first
  bool cursorAway;  // the cursor then moved off both slabs (else it rests on A)
  int mods;         // Shift for Shift+Del
  int presses;      // the key pressed this often
  const char* deleted;  // the slabs left after the presses
};
const DeleteCase kCases[] = {
    {"selected, the cursor on it", true, false, 0, 1, "B:1"},
    {"selected, the cursor away", true, true, 0, 1, "B:1"},
    {"selected, the cursor away, Shift+Del", true, true, e2e::kShift, 1, "B:1"},
    // the active contour of the last drawing is the current polygon: the first press takes B,
    // the second finds nothing left to take (B is in undo storage, out of every list)
    {"nothing selected, the cursor away, twice", false, true, 0, 2, "A:1"},
};

const DeleteCase& CaseOfRun() {
  char text[8] = "0";
  GetEnvironmentVariableA("KX_DELETE_CASE", text, sizeof text);
  return kCases[atoi(text)];
}

void DrawPickAndDelete() {
  std::string folder = e2e::FolderOfRun();
  const DeleteCase& c = CaseOfRun();
  DrawSlab(kSlabA);
  DrawSlab(kSlabB);
  ReportState("drawn");
  e2e::ClickItem(kButtonSelect);
  if (c.selectA) e2e::ClickModelPoint(Vec3{2, 1.5, 0});  // inside slab A
  if (c.cursorAway) {
    POINT away = e2e::PixelOf(Vec3{5, 8, 0});
    PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(away.x, away.y));
    e2e::Pump();
  }
  for (int i = 0; i < c.presses; ++i) e2e::Key(ViewWindow, VK_DELETE, c.mods | e2e::kExtended);
  ReportState("deleted");
  e2e::Key(ViewWindow, 'U');
  ReportState("undone");
  e2e::Key(ViewWindow, 'U', e2e::kCtrl);
  ReportState("redone");
  e2e::Key(ViewWindow, 'U');
  e2e::Key(ViewWindow, 'U', e2e::kCtrl);
  ReportState("undone and redone again");
  e2e::SaveAs(folder + "left.kxm");
  ChildReport("saved " + std::to_string(GetFileAttributesA((folder + "left.kxm").c_str()) != INVALID_FILE_ATTRIBUTES) +
              " modified " + std::to_string(ModelModified));
  ReportState("after the save");
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

void OpenTheSaved() {
  e2e::Open(e2e::FolderOfRun() + "left.kxm");
  ReportState("opened");
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(PickAndDelete) {
  e2e::StartDriven(DrawPickAndDelete, e2e::IniKeptBetweenStarts());
}

CHILD_SCENARIO(OpenAgain) {
  e2e::StartDriven(OpenTheSaved, e2e::IniKeptBetweenStarts());
}

class Delete : public ::testing::TestWithParam<int> {};

TEST_P(Delete, TheSelectionOrElseTheCurrentPolygonGoesUndoBringsItBackAndTheSavedModelOpens) {
  const DeleteCase& c = kCases[GetParam()];
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_DELETE_CASE", std::to_string(GetParam()).c_str());
  ChildResult first = e2e::RunChildIn(folder, "PickAndDelete");
  ChildResult second = e2e::RunChildIn(folder, "OpenAgain");
  SetEnvironmentVariableA("KX_DELETE_CASE", nullptr);
  DeleteFileA(folder.File("left.kxm").c_str());
  DeleteFileA(folder.File("Models\\noname.kxm").c_str());
  RemoveDirectoryA(folder.File("Models").c_str());
  EXPECT_EQ(0u, first.exitCode) << c.name;
  EXPECT_EQ(0u, second.exitCode) << c.name;
  std::string left = c.deleted;
  EXPECT_EQ("drawn: A:1 B:1 check 0 boxes 0\n"
            "deleted: " + left + " check 0 boxes 0\n"
            "undone: A:1 B:1 check 0 boxes 0\n"
            "redone: " + left + " check 0 boxes 0\n"
            "undone and redone again: " + left + " check 0 boxes 0\n"
            "saved 1 modified 0\n"
            "after the save: " + left + " check 0 boxes 0\n"
            "exit 0\n",
            first.report)
      << c.name;
  EXPECT_EQ("opened: " + left + " check 0 boxes 0\nexit 0\n", second.report) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Delete, ::testing::Range(0, (int)(sizeof kCases / sizeof kCases[0])));

}  // namespace
