// The free-form tools as a user reaches them: the free-form main tool's button, then a sub
// tool's button. With a box drawn and its six faces selected, the topology tool's first click
// shows one curve across each of the twelve shared edges (every curve's pixels off the
// background; the selected faces stay outlined by the selection), and its second click ends the
// tool and the curves go. In the surface-from-curves panel, counts and a tolerance typed into
// the fields with the keyboard are taken and shown (a count below 1 as 1, the fixed-count
// switches pressed); a tolerance at or below 0.0001 is refused with its message and the field
// keeps the old value. In the revolution panel, Ctrl+Tab in an axis field presses that field's
// axis button. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include "surfaces/surfaces.h"
#include "tools/surface_tools.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <vector>

namespace {

const int kButtonFreeForm = 4400, kButtonObject = 4395, kSubPrism = 4493,
          kItemCloseOutline = 4176, kSubSurfTopology = 4580,
          kSubSurfCurves = 4579;
const Vec3 kBoxA = {0, 0, 0}, kBoxB = {6, 4, 0};

std::vector<POLY*> SelectedPolys() {
  LINK* list = CopySelPolysInModelOrder();
  std::vector<POLY*> polys;
  for (LINK* l = list; l; l = l->next) polys.push_back(static_cast<POLY*>(l->item));
  FreeLinkList(&list);
  return polys;
}

// The box's faces, as selected before the tool ran.
std::vector<POLY*>& Faces() {
  static std::vector<POLY*> faces;
  return faces;
}

// The view's pixel at a model point differs from the background.
bool Shown(HDC dc, const Vec3& p, COLORREF background) {
  POINT at = e2e::PixelOf(p);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (GetPixel(dc, at.x + dx, at.y + dy) != background) return true;
  return false;
}

// Whether every preview curve shows at its points at 0.3 and 0.7, and whether the box's edges
// show (at a quarter of their length): "yes" for all or nearly all, "no" for none.
std::string Picture(COLORREF background) {
  UpdateWindow(ViewWindow);
  e2e::Pump();
  HDC dc = GetDC(ViewWindow);
  int curves = 0;
  for (int k = 0; k < SurfTopolCurveCount(); ++k) {
    Vec3 a, b;
    CurvePoint(&a, SurfTopolCurve(k), 0.3);
    CurvePoint(&b, SurfTopolCurve(k), 0.7);
    curves += Shown(dc, a, background) && Shown(dc, b, background) ? 1 : 0;
  }
  // the edges at a quarter of their length, where no curve crosses them
  auto edgesShown = [&](const std::vector<POLY*>& polys) {
    int all = 0, shown = 0;
    for (POLY* p : polys)
      for (EDGE* e = p->edges; e; e = e->next) {
        const Vec3& a = e->point->pos;
        const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
        ++all;
        shown += Shown(dc, Vec3{(3 * a.x + b.x) / 4, (3 * a.y + b.y) / 4, (3 * a.z + b.z) / 4},
                       background) ? 1 : 0;
      }
    return std::string(shown == 0 ? "no" : shown * 10 >= all * 9 ? "yes" : "partly");
  };
  std::string box = edgesShown(Faces());
  ReleaseDC(ViewWindow, dc);
  return "curves " + std::to_string(SurfTopolCurveCount()) + " shown " +
         (curves == SurfTopolCurveCount() ? "all" : std::to_string(curves)) + ", box shown " + box;
}

// Shift pressed while the keyboard is still with the panel whose button was clicked last, then
// a click in the view (the lasso takes it and hands it on as a Shift click), Shift let go.
void ShiftClickFromThePanel(int button, const Vec3& at) {
  e2e::ClickItem(button);
  HWND panel = nullptr;
  POINT onButton = {0, 0};
  e2e::FindButton(button, &panel, &onButton);
  POINT p = e2e::PixelOf(at);
  LPARAM where = MAKELPARAM(p.x, p.y);
  e2e::SetModifiers(e2e::kShift);
  if (panel) PostMessageA(panel, WM_KEYDOWN, VK_SHIFT, e2e::KeyLParam(VK_SHIFT, false, 0));
  e2e::Pump();
  PostMessageA(ViewWindow, WM_MOUSEMOVE, MK_SHIFT, where);
  PostMessageA(ViewWindow, WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, where);
  PostMessageA(ViewWindow, WM_LBUTTONUP, MK_SHIFT, where);
  e2e::Pump();
  e2e::SetModifiers(0);
  if (panel) PostMessageA(panel, WM_KEYUP, VK_SHIFT, e2e::KeyLParam(VK_SHIFT, true, 0));
  e2e::Pump();
}

void PreviewTheTopology() {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  POINT away = e2e::PixelOf(Vec3{12, 9, 0});
  COLORREF background = GetPixel(dc, away.x, away.y);
  ReleaseDC(ViewWindow, dc);
  // a box drawn with the object group's Prism button: its base clicked corner by corner with
  // the close-outline switch down, the right button at the height
  e2e::ClickItem(kButtonObject);
  e2e::ClickItem(kSubPrism);
  if (!GetPanelItemState(kItemCloseOutline)) e2e::ClickItem(kItemCloseOutline);
  for (Vec3 c : {kBoxA, Vec3{kBoxB.x, kBoxA.y, 0}, kBoxB, Vec3{kBoxA.x, kBoxB.y, 0}, kBoxA})
    e2e::ClickModelPoint(c);
  POINT up = e2e::PixelOf(Vec3{(kBoxA.x + kBoxB.x) / 2, (kBoxA.y + kBoxB.y) / 2, 3});
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(up.x, up.y + 3));
  e2e::Pump();
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(up.x, up.y));
  e2e::Pump();
  e2e::Click(ViewWindow, (int)up.x, (int)up.y, true);
  // the box selected as a whole by a Shift click on its first edge, the object group's button clicked
  ShiftClickFromThePanel(kButtonObject, Vec3{(kBoxA.x + kBoxB.x) / 2, kBoxA.y, 0});
  Faces() = SelectedPolys();
  ChildReport("selected faces " + std::to_string(Faces().size()));
  ChildReport("before: " + Picture(background));
  bool chosen = e2e::ClickItem(kButtonFreeForm) && e2e::ClickItem(kSubSurfTopology);
  ChildReport("topology tool chosen " + std::to_string(chosen) + ", the parameters show " +
              e2e::FrameShows("drawing_params"));
  e2e::ClickModelPoint(Vec3{10, 8, 0});
  ChildReport("first click: tool " + std::to_string(CurConstr) + ", " + Picture(background));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_surface_topology.bmp");
  e2e::ClickModelPoint(Vec3{10, 8, 0});
  ChildReport("second click: tool " + std::to_string(CurConstr) + ", " + Picture(background));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

std::string FieldText(int id) {
  char text[kValueTextSize + 1] = "";
  if (PanelItem* item = FindItem(id)) CallItem(item, kNotifyGetText, (intptr_t)text);
  return text;
}

// The field clicked with the mouse, the text typed on the keyboard and Enter pressed.
void TypeInto(int id, const std::string& text) {
  e2e::RealClickItem(id);
  e2e::Dwell(300);
  e2e::RealType(text);
  e2e::RealKey(VK_RETURN);
  e2e::Dwell(300);
}

void TypeIntoTheFields() {
  e2e::BringFrameForward();
  bool chosen = e2e::RealClickItem(kButtonFreeForm) && e2e::RealClickItem(kSubSurfCurves);
  ChildReport("surface from curves chosen " + std::to_string(chosen) + ", the parameters show " +
              e2e::FrameShows("drawing_params"));
  ChildReport("fields " + FieldText(kItemSurfCountU) + "|" + FieldText(kItemSurfCountV) + "|" +
              FieldText(kItemSurfTolerance) + " fixed u " +
              std::to_string(GetPanelItemState(kItemSurfFixedU) != 0));
  TypeInto(kItemSurfCountU, "7");
  TypeInto(kItemSurfCountV, "0");
  ChildReport("counts " + std::to_string(SurfacePanel.countU) + " " +
              std::to_string(SurfacePanel.countV) + ", fields " + FieldText(kItemSurfCountU) +
              "|" + FieldText(kItemSurfCountV) + " fixed " +
              std::to_string(GetPanelItemState(kItemSurfFixedU) != 0) +
              std::to_string(GetPanelItemState(kItemSurfFixedV) != 0));
  TypeInto(kItemSurfTolerance, "0.0001");
  char tolerance[32];
  snprintf(tolerance, sizeof tolerance, "%g", DefaultTessTolerance);
  ChildReport(std::string("tolerance 0.0001: ") + tolerance + " field " +
              FieldText(kItemSurfTolerance) + " boxes " + e2e::TakeBoxNotes());
  TypeInto(kItemSurfTolerance, "0.025");
  snprintf(tolerance, sizeof tolerance, "%g", DefaultTessTolerance);
  ChildReport(std::string("tolerance 0.025: ") + tolerance + " field " +
              FieldText(kItemSurfTolerance) + " boxes " + e2e::TakeBoxNotes());
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// The revolution tool's panel: the axis typed as (1, 1, 0), Tab moves the keyboard focus to
// the axis's y field, and Ctrl+Tab presses that field's axis button: the axis becomes (0, 1, 0)
// exactly and the panel's axis switch is pressed.
void AxisByCtrlTab() {
  const int kSubRevolution = 4588;
  e2e::BringFrameForward();
  bool chosen = e2e::RealClickItem(kButtonFreeForm) && e2e::RealClickItem(kSubRevolution);
  ChildReport("revolution chosen " + std::to_string(chosen) + ", the parameters show " +
              e2e::FrameShows("drawing_params"));
  TypeInto(kItemSurfRevAxisFirst, "1");
  TypeInto(kItemSurfRevAxisFirst + 1, "1");
  TypeInto(kItemSurfRevAxisFirst + 2, "0");
  ReleasePanelItem(kItemSurfRevAxisSet);
  auto axis = [] {
    const Vec3& a = SurfacePanel.revAxis;
    char text[64];
    snprintf(text, sizeof text, "(%g, %g, %g)", a.x, a.y, a.z);
    return std::string(text);
  };
  ChildReport("typed axis " + axis());
  // Tab moves the keyboard focus along the panel's fields up to the axis's y field
  e2e::BringFrameForward();
  int tabs = 0;
  while (RubberPanels.getFocusItem() != kItemSurfRevAxisFirst + 1 && tabs < 12) {
    e2e::RealKey(VK_TAB);
    ++tabs;
  }
  ChildReport("Tab to the y field " + std::to_string(RubberPanels.getFocusItem() == kItemSurfRevAxisFirst + 1));
  e2e::RealKey(VK_TAB, e2e::kCtrl);
  e2e::Dwell(200);
  ChildReport("Ctrl+Tab in the y field: axis " + axis() + ", fields " +
              FieldText(kItemSurfRevAxisFirst) + "|" + FieldText(kItemSurfRevAxisFirst + 1) + "|" +
              FieldText(kItemSurfRevAxisFirst + 2) + ", axis switch " +
              std::to_string(GetPanelItemState(kItemSurfRevAxisSet) != 0));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SurfaceTopology) { e2e::StartDriven(PreviewTheTopology); }
CHILD_SCENARIO(SurfaceRevolutionAxis) { e2e::StartDriven(AxisByCtrlTab); }
CHILD_SCENARIO(SurfacePanelFields) { e2e::StartDriven(TypeIntoTheFields); }

TEST(SurfacePanels, TheTopologyToolShowsOneCurveAcrossEverySharedEdge) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SurfaceTopology");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "selected faces 6\n"
      "before: curves 0 shown all, box shown yes\n"
      "topology tool chosen 1, the parameters show surfbytopol on screen\n"
      "first click: tool 125, curves 12 shown all, box shown yes\n"
      "second click: tool 0, curves 0 shown all, box shown yes\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

TEST(SurfacePanels, TypedCountsAndTolerancesAreTakenOrRefused) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SurfacePanelFields");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "surface from curves chosen 1, the parameters show surfbycurve on screen\n"
      "fields   4|  4|0.010 m fixed u 0\n"
      "counts 7 1, fields   7|  1 fixed 11\n"
      "tolerance 0.0001: 0.01 field 0.010 m boxes Surface tolerance|The surface tolerance must "
      "be greater than 0.0001. The tolerance is left as it was.\n\n"
      "tolerance 0.025: 0.025 field 0.025 m boxes \n"
      "model check boxes 0\n"
      "exit 0\n",
      r.report);
}

TEST(SurfacePanels, CtrlTabInAnAxisFieldPressesItsAxisButton) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SurfaceRevolutionAxis");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "revolution chosen 1, the parameters show surfbyrotate on screen\n"
      "typed axis (1, 1, 0)\n"
      "Tab to the y field 1\n"
      "Ctrl+Tab in the y field: axis (0, 1, 0), fields   0.000|  1.000|  0.000, axis switch 1\n"
      "model check boxes 0\n"
      "exit 0\n",
      r.report);
}

}  // namespace
