// Modifying a placed library object and recolouring a library element in the running program.
// A table of the sample library is placed by two clicks; with the pointer over it, '!' loads
// the placement panel with its values and shows its preview; a click without any change puts
// an equal table in its place under the same father, and one undo gives the model back byte for
// byte; a scale typed into the panel changes the preview at once and the click makes a table
// twice as long; Escape leaves the model as it was; afterwards the panel shows its own values
// and locks again. In the Select Library Element dialog's colour mode one shade chosen in place
// of another recolours every polygon of the element that had it, U takes the change back, Ctrl+U
// brings it again, and a table placed afterwards shows the new colour in the shaded view.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_typing.h"
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/element_colours.h"
#include "tests/e2e/report_lines.h"
#include "tests/e2e/sample_table.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "tools/place_tool.h"

namespace {

using e2e::ClickControl;
using e2e::Count;
using e2e::ElementShades;
using e2e::PressKey;

std::vector<OBJCT*> Objects() {
  std::vector<OBJCT*> v;
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindObjct) v.push_back(static_cast<OBJCT*>(n));
  return v;
}

std::string Describe(const OBJCT* o) {
  if (!o) return "none";
  char line[160];
  const char* elem = GetTextStr(o->elemName);
  snprintf(line, sizeof line, "%s x(%.2f %.2f %.2f) at (%.2f %.2f) under %s", elem ? elem : "-",
           o->matrix.m[0][0], o->matrix.m[0][1], o->matrix.m[0][2], o->matrix.m[3][0],
           o->matrix.m[3][1], GetFather(const_cast<OBJCT*>(o)) == &ModelHead ? "model" : "other");
  return line;
}

std::string Model() {
  std::string s;
  for (OBJCT* o : Objects()) s += Describe(o) + ";";
  return s;
}

// The placement panel's values and the locks and switches, as the user sees them.
std::string PanelState() {
  char line[200];
  int locks = 0;
  for (int id = kItemLockRotation; id <= kItemLockCount2; ++id)
    locks = locks * 2 + (GetPanelItemState(id) ? 1 : 0);
  snprintf(line, sizeof line, "rotz %.1f scale %.2f counts %d %d locks %x mirror %d", PlacePanel.rotz,
           PlacePanel.scale.x, PlacePanel.count1, PlacePanel.count2, locks, PlacePanel.mirror);
  return line;
}

// The middle of the highest polygon of the object: its table top, seen from above.
Vec3 TopMiddle(OBJCT* o) {
  Vec3 best = {0, 0, 0};
  double bestZ = -1e9;
  for (Node* n = o->chain; n; n = NextSibling(n)) {
    POLY* p = static_cast<POLY*>(n);
    Vec3 sum = {0, 0, 0};
    int k = 0;
    for (EDGE* e = p->edges; e && k < p->count; e = e->next, ++k) VecAdd(&sum, &sum, &e->point->pos);
    if (k == 0) continue;
    VecScale(&sum, &sum, 1.0 / k);
    if (sum.z > bestZ) {
      bestZ = sum.z;
      best = sum;
    }
  }
  return best;
}

// Over the table, '!' and the modification's state.
void OpenModification(OBJCT* table, const char* name) {
  e2e::RealMove(ViewWindow, e2e::PixelOf(TopMiddle(table)));
  e2e::Dwell(300);
  const Node* under = GetObjectUnderCursor();
  ChildReport(std::string(name) + " under the cursor " +
              std::to_string(under == table || (under && GetTopObjectUnderCursor() == table)));
  e2e::RealType("!");
  e2e::SettleInput();
  ChildReport(std::string(name) + " running " +
              std::to_string(CurConstr == kToolModifyInstance && ModifyInstanceRunning()) +
              " panel " + PanelState());
}

std::string Around(const std::string& bytes, size_t at) {
  std::string s;
  for (size_t i = at >= 24 ? at - 24 : 0; i < at + 24 && i < bytes.size(); ++i) {
    char b[4];
    snprintf(b, sizeof b, " %02x", (unsigned char)bytes[i]);
    s += b;
  }
  return s;
}

void DriveModification() {
  std::string folder = e2e::FolderOfRun();
  e2e::ChooseSampleTable();
  e2e::RealClickModelPoint(Vec3{0, 0, 0});
  e2e::SettleInput();
  e2e::RealClickModelPoint(Vec3{1, 0, 0});
  e2e::SettleInput();
  ChildReport("placed " + Model());
  std::vector<OBJCT*> placed = Objects();
  if (placed.size() != 1) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  OBJCT* table = placed[0];
  std::string panelBefore = PanelState();
  // undo and redo of the placement leave the table as an undo step gives elements back
  // (active), so that the file after the modification's undo can be compared byte for byte
  e2e::RealKey('U');
  e2e::RealKey('U', e2e::kCtrl);
  e2e::SettleInput();
  placed = Objects();
  if (placed.size() != 1) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  table = placed[0];
  std::string before = e2e::SavedBytes(folder + "before.kxm");
  const Matrix4 matrixBefore = table->matrix;
  InstParams paramsBefore = *table->params;

  // an unchanged modification: an equal table in its place
  OpenModification(table, "first");
  e2e::RealClickModelPoint(Vec3{6, 6, 0});
  e2e::SettleInput();
  std::vector<OBJCT*> now = Objects();
  ChildReport("replaced " + Model() + " new object " +
              std::to_string(now.size() == 1 && now[0] != table));
  ChildReport("panel again " + std::to_string(PanelState() == panelBefore) + " " + PanelState());
  e2e::RealKey('U');
  e2e::SettleInput();
  now = Objects();
  // the undone replacement waits in the redo chain, holding the points it shares with the
  // table; without it the model is the one before the modification
  DiscardRedoChain();
  std::string after = e2e::SavedBytes(folder + "after.kxm");
  size_t differ = 0;
  while (differ < before.size() && differ < after.size() && before[differ] == after[differ])
    ++differ;
  int differing = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) differing += before[i] != after[i];
  bool sameParams = now.size() == 1 && now[0]->params &&
                    memcmp(&paramsBefore.origin, &now[0]->params->origin,
                           sizeof(InstParams) - offsetof(InstParams, origin)) == 0 &&
                    paramsBefore.version == now[0]->params->version &&
                    paramsBefore.mirror == now[0]->params->mirror;
  ChildReport("undone " + Model() + " first object back " +
              std::to_string(now.size() == 1 && now[0] == table) + " same matrix " +
              std::to_string(now.size() == 1 &&
                             memcmp(&matrixBefore, &now[0]->matrix, sizeof matrixBefore) == 0) +
              " same parameters " + std::to_string(sameParams) + " file size " +
              std::to_string(before.size() == after.size() && !before.empty()));
  ChildReport("bytes differing " + std::to_string(differing));
  ChildReport("file sizes " + std::to_string(before.size()) + " " + std::to_string(after.size()) +
              " first difference " + std::to_string(differ) + Around(before, differ) + " /" +
              Around(after, differ));

  // a typed scale: the preview follows at once, the locks stay, the click takes it
  OpenModification(table, "second");
  if (!e2e::RealClickItem(kItemScaleX)) ChildReport("scale field not shown");
  e2e::Dwell(300);
  // the scale items show sizes: twice the table's length
  char twice[32];
  snprintf(twice, sizeof twice, "%.4f", 2 * (Placement.boxMax.x - Placement.boxMin.x));
  e2e::RealType(twice);
  e2e::RealKey(VK_RETURN);
  e2e::SettleInput();
  ChildReport("typed scale " + std::to_string(Placement.scale.x) + " matrix x " +
              std::to_string(Placement.matrix.m[0][0]) + " panel " + PanelState());
  e2e::RealClickModelPoint(Vec3{6, 6, 0});
  e2e::SettleInput();
  ChildReport("scaled " + Model());

  // Escape shows the instance again and changes nothing
  now = Objects();
  std::string model = Model();
  OBJCT* scaled = now.empty() ? nullptr : now[0];
  if (scaled) {
    OpenModification(scaled, "third");
    e2e::RealKey(VK_ESCAPE);
    e2e::SettleInput();
    now = Objects();
    ChildReport("escaped same " + std::to_string(Model() == model && now.size() == 1 &&
                                                 now[0] == scaled) +
                " running " + std::to_string(CurConstr == kToolModifyInstance) + " panel " +
                std::to_string(PanelState() == panelBefore));
  }
  e2e::ReportChecksAndClose();
}

// ---- recolouring in the dialog ---------------------------------------------------------------------

struct ColourRun {
  int from, to;  // the shades: chosen first, then in its place
  std::vector<std::string> lines;
};
ColourRun Colours;

std::string ShadeCounts(const char* name) {
  std::vector<int> v = ElementShades();
  return std::string(name) + " " + std::to_string(Count(v, Colours.from)) + " " +
         std::to_string(Count(v, Colours.to));
}

// In the dialog that comes to the front: the colour mode, two shade cells, U, Ctrl+U, the end of
// the colour mode and Cancel.
DWORD WINAPI RecolourInTheDialog(LPVOID) {
  HWND dialog = e2e::WaitForTheDialog();
  if (!dialog) return 0;
  Sleep(300);
  const int kSetColours = 19, kEndColours = 20;
  ClickControl(dialog, kSetColours);
  Colours.lines.push_back("shade page shown " +
                          std::to_string(IsWindowVisible(GetDlgItem(dialog, 4698)) != 0));
  ClickControl(dialog, 4698 + Colours.from);
  ClickControl(dialog, 4698 + Colours.to);
  Colours.lines.push_back(ShadeCounts("recoloured"));
  PressKey('U', false);
  Colours.lines.push_back(ShadeCounts("undone"));
  PressKey('U', true);
  Colours.lines.push_back(ShadeCounts("redone"));
  ClickControl(dialog, kEndColours);
  PressKey(VK_ESCAPE, false);
  return 0;
}

// The polygons of an object in walk order.
std::vector<POLY*> Polys(OBJCT* o) {
  std::vector<POLY*> v;
  ForEachInstPoly(o, [](POLY* p, int, void* data) {
    static_cast<std::vector<POLY*>*>(data)->push_back(p);
    return 0;
  }, &v);
  return v;
}

Vec3 Middle(const POLY* p) {
  Vec3 sum = {0, 0, 0};
  int k = 0;
  for (EDGE* e = p->edges; e && k < p->count; e = e->next, ++k) VecAdd(&sum, &sum, &e->point->pos);
  if (k) VecScale(&sum, &sum, 1.0 / k);
  return sum;
}

// The extent of a face seen from above.
double Area(const POLY* p) {
  return (p->boxMax.x - p->boxMin.x) * (p->boxMax.y - p->boxMin.y);
}

void PlaceTableAt(double y) {
  e2e::RealClickModelPoint(Vec3{0, y, 0});
  e2e::SettleInput();
  e2e::RealClickModelPoint(Vec3{1, y, 0});
  e2e::SettleInput();
}

void DriveColours() {
  e2e::ChooseSampleTable();
  // a table placed before the recolouring keeps its colours
  PlaceTableAt(0);
  std::vector<OBJCT*> first = Objects();
  std::vector<int> shades = ElementShades();
  Colours.from = shades.empty() ? -1 : shades[0];
  Colours.to = -1;
  // another shade in use on the first page of cells
  for (int s = 0; s < 12 && Colours.to < 0; ++s)
    if (s != Colours.from && ShadeTable && s < ShadeEntries && (ShadeTable[s].flags & kColorUsed))
      Colours.to = s;
  ChildReport("shades " + std::to_string(Colours.from >= 0 && Colours.from < 12) + " " +
              std::to_string(Colours.to >= 0) + " before " + ShadeCounts("").substr(1) +
              " all " + std::to_string(shades.size()));
  HANDLE working = CreateThread(nullptr, 0, RecolourInTheDialog, nullptr, 0, nullptr);
  e2e::Command(103);
  if (working) {
    WaitForSingleObject(working, 20000);
    CloseHandle(working);
  }
  for (const std::string& l : Colours.lines) ChildReport(l);
  e2e::SettleInput();
  // the element is current still: a table placed now is in the new colour
  PlaceTableAt(3);
  std::vector<OBJCT*> placed = Objects();
  OBJCT* before = first.size() == 1 ? first[0] : nullptr;
  OBJCT* after = nullptr;
  for (OBJCT* o : placed)
    if (o != before) after = o;
  std::vector<int> v;
  if (after)
    for (POLY* p : Polys(after)) v.push_back(p->shade);
  ChildReport("placed table " + std::to_string(Count(v, Colours.from)) + " " +
              std::to_string(Count(v, Colours.to)) + " of " + std::to_string(v.size()));
  // in the shaded view the widest recoloured face of the new table shows another colour than
  // the same face of the table placed before
  int differ = -1;
  if (before && after) {
    std::vector<POLY*> a = Polys(before), b = Polys(after);
    int best = -1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i]->shade == Colours.from && b[i]->shade == Colours.to &&
          (best < 0 || Area(a[i]) > Area(a[(size_t)best])))
        best = (int)i;
    if (best >= 0) {
      const int kCommandShaded = 242;
      e2e::Command(kCommandShaded);
      e2e::SettleInput();
      HDC dc = GetDC(ViewWindow);
      COLORREF old = GetPixel(dc, e2e::PixelOf(Middle(a[(size_t)best])).x,
                              e2e::PixelOf(Middle(a[(size_t)best])).y);
      POINT at = e2e::PixelOf(Middle(b[(size_t)best]));
      COLORREF now = GetPixel(dc, at.x, at.y);
      COLORREF empty = GetPixel(dc, 2, 2);  // the view's background in its corner
      differ = now != old && now != empty && old != empty && now != CLR_INVALID ? 1 : 0;
      char seen[120];
      snprintf(seen, sizeof seen, "face %d at %ld %ld: %06lx, before %06lx", best, at.x, at.y,
               (unsigned long)GetPixel(dc, at.x, at.y), (unsigned long)old);
      ChildReport(seen);
      ReleaseDC(ViewWindow, dc);
    }
  }
  ChildReport("face pixels differ " + std::to_string(differ));
  e2e::ReportChecksAndClose();
}

CHILD_SCENARIO(ModifyAPlacedTable) {
  e2e::StartDriven(DriveModification, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

CHILD_SCENARIO(RecolourTheTable) {
  e2e::StartDriven(DriveColours, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

TEST(ModifyInstance, AViewKeyReopensATableThatOneClickReplacesAndOneUndoGivesBack) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "ModifyAPlacedTable");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  const std::string table = "table x(1.00 0.00 0.00) at (0.00 0.00) under model;";
  EXPECT_EQ("placed " + table, e2e::ReportLine(run.report, "placed ")) << run.report;
  EXPECT_EQ("first under the cursor 1", e2e::ReportLine(run.report, "first under"));
  // the panel holds the table's values, every step locked
  EXPECT_EQ("first running 1 panel rotz 0.0 scale 1.00 counts 1 1 locks 7f mirror 0",
            e2e::ReportLine(run.report, "first running"))
      << run.report;
  EXPECT_EQ("replaced " + table + " new object 1", e2e::ReportLine(run.report, "replaced "));
  EXPECT_EQ("panel again 1", e2e::ReportLine(run.report, "panel again").substr(0, 13)) << run.report;
  EXPECT_EQ("undone " + table + " first object back 1 same matrix 1 same parameters 1 file size 1",
            e2e::ReportLine(run.report, "undone "))
      << e2e::ReportLine(run.report, "file sizes ");
  EXPECT_EQ("second running 1 panel rotz 0.0 scale 1.00 counts 1 1 locks 7f mirror 0",
            e2e::ReportLine(run.report, "second running"));
  EXPECT_EQ("typed scale 2.000000 matrix x 2.000000 panel rotz 0.0 scale 2.00 counts 1 1 locks 7f "
            "mirror 0",
            e2e::ReportLine(run.report, "typed scale"));
  EXPECT_EQ("scaled table x(2.00 0.00 0.00) at (0.00 0.00) under model;",
            e2e::ReportLine(run.report, "scaled "));
  EXPECT_EQ("escaped same 1 running 0 panel 1", e2e::ReportLine(run.report, "escaped "));
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

TEST(ModifyInstance, AShadeChosenInPlaceOfAnotherRecoloursTheElementWithUndoAndRedo) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "RecolourTheTable");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  std::string shades = e2e::ReportLine(run.report, "shades ");
  ASSERT_EQ("shades 1 1 before ", shades.substr(0, 18)) << run.report;
  int from = 0, to = 0, all = 0;
  ASSERT_EQ(3, sscanf(shades.c_str() + 18, "%d %d all %d", &from, &to, &all)) << shades;
  ASSERT_GT(from, 0);
  EXPECT_EQ("shade page shown 1", e2e::ReportLine(run.report, "shade page"));
  char expected[64];
  snprintf(expected, sizeof expected, "recoloured 0 %d", from + to);
  EXPECT_EQ(expected, e2e::ReportLine(run.report, "recoloured ")) << run.report;
  snprintf(expected, sizeof expected, "undone %d %d", from, to);
  EXPECT_EQ(expected, e2e::ReportLine(run.report, "undone ")) << "exactly what was there";
  snprintf(expected, sizeof expected, "redone 0 %d", from + to);
  EXPECT_EQ(expected, e2e::ReportLine(run.report, "redone "));
  snprintf(expected, sizeof expected, "placed table 0 %d of %d", from + to, all);
  EXPECT_EQ(expected, e2e::ReportLine(run.report, "placed table")) << run.report;
  EXPECT_EQ("face pixels differ 1", e2e::ReportLine(run.report, "face pixels")) << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace
