// The Grid tool as a user works it, with the mouse and the keyboard through the system's input:
// the free-form group's button, the modify-surface button, a click on a free-form face starts
// its edit. A press on a grid node starts the Grid tool: the face's wire leaves the picture
// (only the tool's own wire shows the surface while the node moves), the prompt names the node
// drag, the mouse lifts the node along the surface's normal and a second click places it;
// Escape then drops the whole edit and the face keeps its surface byte for byte. A press on an
// iso-curve beside a node starts a tangent drag: the pointer jumps onto the tip of that node's
// tangent, the reference point of relative input is the node, the mouse turns the tangent,
// and Escape puts every curve back exactly; the engine's end message to the view keeps a
// drag. With Shift held, clicks on two nodes mark them (the status line's single-click lasso),
// and a press on one of them drags both together. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"
#include "tests/e2e/surface_checks.h"

#include "shell/status_line_service.h"
#include "surfaces/surfaces.h"
#include "tests/surfaces/surface_samples.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

const int kButtonFreeForm = 4400, kSubModifySurface = 4582;
const int kCommandRedraw = 308;
const int kItemLassoSingle = 4153;
const UINT kMsgEndRubber = 1037;

// The iso-curve nodes of a patch list, as bytes.
std::string CurveBytes(const SurfacePatch* first) {
  std::string bytes;
  for (const SurfacePatch* p = first; p; p = p->next)
    bytes.append((const char*)p->uIsoCurves[0].nodes,
                 2 * (size_t)(p->nu + 1) * (size_t)(p->nv + 1) * sizeof(CurveNode));
  return bytes;
}

std::string OneDecimal(double v) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", fabs(v) < 0.05 ? 0.0 : v);
  return text;
}

// The pixels of a square of 2 r + 1 around p that differ between two pictures.
int ChangedAround(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, POINT p, int r) {
  int n = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      POINT q = {p.x + dx, p.y + dy};
      n += ViewPixelAt(a, q) != ViewPixelAt(b, q);
    }
  return n;
}

// The pointer moved through the system's input onto a model point, in steps from where it is.
void GlideTo(const Vec3& from, const Vec3& to, int steps) {
  for (int k = 1; k <= steps; ++k) {
    double s = (double)k / steps;
    RealMove(ViewWindow, PixelOf(Vec3{from.x + s * (to.x - from.x), from.y + s * (to.y - from.y),
                                      from.z + s * (to.z - from.z)}));
  }
}

// A slab whose top carries a curved sheet of 3 x 2 cells, the picture drawn, the
// modify-surface tool chosen with the mouse and a click on the face (away from its grid)
// starting the edit; null when the sheet is missing (the run is then closed).
POLY* EditedSheet() {
  BringFrameForward();
  DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  POLY* top = SlabTop();
  if (!top) {
    ChildReport("sheet missing");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return nullptr;
  }
  Vec3 offset = {-3, -2, top->edges->point->pos.z};
  surface_samples::GiveSurface(top, surface_samples::SheetPatch(3, 2, offset), 0.01);
  Command(kCommandRedraw);
  RealClickItem(kButtonFreeForm);
  RealClickItem(kSubModifySurface);
  RealClickModelPoint(surface_samples::SheetPoint(2.5, 0.5, offset));
  ChildReport("tool " + std::to_string(CurConstr) + ", editing " + std::to_string(SurfEditMode) +
              ", patches " + (EditPatches ? std::to_string(EditPatches->nu) + "x" +
                                                std::to_string(EditPatches->nv)
                                          : std::string("none")));
  return top;
}

void DragANode() {
  POLY* top = EditedSheet();
  if (!top || !EditPatches) return;
  std::string kept = CurveBytes(top->surface->patches);
  Vec3 node = *GridNodePoint(EditPatches, 1, 1);
  Vec3 beside;  // a point of the wire near the node, on a piece the node carries along
  CurvePoint(&beside, &EditPatches->uIsoCurves[1], 0.75);
  RealMove(ViewWindow, PixelOf(node));
  std::vector<uint32_t> edited = ViewPixels();
  RealClickModelPoint(node);
  ChildReport("after the press on the node: tool " + std::to_string(CurConstr) + " [" +
              PromptFieldText + "]");
  Vec3 lifted = {node.x, node.y, node.z + 1.2};
  GlideTo(node, lifted, 6);
  std::vector<uint32_t> dragging = ViewPixels();
  Vec3 moved;
  CurvePoint(&moved, &EditPatches->uIsoCurves[1], 0.75);
  ChildReport("the wire left where the node's curve was " +
              std::to_string(ChangedAround(edited, dragging, PixelOf(beside), 2) > 0) +
              ", drawn where it goes " +
              std::to_string(ChangedAround(edited, dragging, PixelOf(moved), 2) > 0));
  RealClickModelPoint(lifted);
  Vec3* now = GridNodePoint(EditPatches, 1, 1);
  ChildReport("after the second click: tool " + std::to_string(CurConstr) + ", node lifted by " +
              OneDecimal(now ? now->z - node.z : -99));
  RealKey(VK_ESCAPE);
  ChildReport("Escape: editing " + std::to_string(SurfEditMode) + ", the face's surface byte for byte " +
              std::to_string(CurveBytes(top->surface->patches) == kept));
  ReportModelCheck();
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

void TurnATangent() {
  POLY* top = EditedSheet();
  if (!top || !EditPatches) return;
  // u-iso-curve 1 a quarter past its node 1: the outgoing tangent of that node is grabbed
  Vec3 onCurve;
  CurvePoint(&onCurve, &EditPatches->uIsoCurves[1], 1.25);
  RealMove(ViewWindow, PixelOf(onCurve));
  ChildReport("snap on a curve " + std::to_string(SurfSnapState == kSurfSnapCurve));
  std::string before = CurveBytes(EditPatches);
  CurveNode* grabbed = &EditPatches->uIsoCurves[1].nodes[1];
  Vec3 tangent = grabbed->outgoing, node = grabbed->position;
  Vec3 tip = {node.x + tangent.x, node.y + tangent.y, node.z + tangent.z};
  RealClickModelPoint(onCurve);
  ChildReport("after the press on the curve: tool " + std::to_string(CurConstr) + " [" +
              PromptFieldText + "]");
  POINT pointer = {0, 0}, expected = PixelOf(tip);
  GetCursorPos(&pointer);
  ScreenToClient(ViewWindow, &pointer);
  ChildReport("the pointer on the tangent's tip " +
              std::to_string(abs(pointer.x - expected.x) <= 1 && abs(pointer.y - expected.y) <= 1) +
              ", the reference point at the node " +
              std::to_string(fabs(RefPoint.x - node.x) + fabs(RefPoint.y - node.y) +
                                 fabs(RefPoint.z - node.z) < 1e-9));
  Vec3 raised = {tip.x, tip.y, tip.z + 0.8};
  GlideTo(tip, raised, 4);
  Vec3 across;
  VecCross(&across, &grabbed->incoming, &grabbed->outgoing);
  bool follows = VecDot(&grabbed->incoming, &grabbed->outgoing) > 0 &&
                 VecLength(&across) < 1e-6 * VecLength(&grabbed->incoming) * VecLength(&grabbed->outgoing);
  ChildReport("the tangent turned up " + std::to_string(grabbed->outgoing.z - tangent.z > 0.4) +
              ", the curve's other tangent at the node follows " + std::to_string(follows));
  RealKey(VK_ESCAPE);
  ChildReport("Escape: tool " + std::to_string(CurConstr) + ", the curves back byte for byte " +
              std::to_string(EditPatches && CurveBytes(EditPatches) == before));
  // the same drag ended by the engine's end message to the view: the turned tangent is kept.
  // The press comes where the last one was: after the double-click time, or the system would
  // make the two one double click
  Dwell(GetDoubleClickTime() + 100);
  RealMove(ViewWindow, PixelOf(onCurve));
  RealClickModelPoint(onCurve);
  GlideTo(tip, raised, 4);
  PostMessageA(ViewWindow, kMsgEndRubber, 0, 0);
  Pump();
  ChildReport("the end message: tool " + std::to_string(CurConstr) + ", the tangent kept turned " +
              std::to_string(grabbed->outgoing.z - tangent.z > 0.4));
  RealKey(VK_ESCAPE);
  ChildReport("Escape again: editing " + std::to_string(SurfEditMode));
  ReportModelCheck();
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

// Shift held through the system's input while the left button clicks at a point of the view.
void ShiftClick(POINT at) {
  SendKeyEvent(VK_SHIFT, false);
  SettleInput(50);
  RealClick(ViewWindow, at);
  SendKeyEvent(VK_SHIFT, true);
  SettleInput();
}

void DragMarkedNodes() {
  POLY* top = EditedSheet();
  if (!top || !EditPatches) return;
  Vec3 a = *GridNodePoint(EditPatches, 1, 1), b = *GridNodePoint(EditPatches, 2, 1);
  POINT pa = PixelOf(a), pb = PixelOf(b);
  // with the status line's single-click lasso (as it starts), Shift and a click on a node marks it
  ChildReport("single-click lasso " + std::to_string(GetPanelItemState(kItemLassoSingle) != 0));
  RealMove(ViewWindow, pb);
  ShiftClick(pb);
  RealMove(ViewWindow, pa);
  ShiftClick(pa);
  ChildReport("two Shift clicks: tool " + std::to_string(CurConstr) + ", marked nodes " +
              std::to_string(CountMarkedCtrlPoints()) + ", both " +
              std::to_string(IsCtrlPointMarked(EditPatches, 1, 1) && IsCtrlPointMarked(EditPatches, 2, 1)));
  RealMove(ViewWindow, pa);
  RealClickModelPoint(a);
  ChildReport("after the press on a marked node: tool " + std::to_string(CurConstr) + " [" +
              PromptFieldText + "]");
  Vec3 lifted = {a.x, a.y, a.z + 0.9};
  GlideTo(a, lifted, 5);
  RealClickModelPoint(lifted);
  Vec3 *na = GridNodePoint(EditPatches, 1, 1), *nb = GridNodePoint(EditPatches, 2, 1);
  Vec3 db = {nb->x - b.x, nb->y - b.y, nb->z - b.z}, da = {na->x - a.x, na->y - a.y, na->z - a.z};
  ChildReport("placed: tool " + std::to_string(CurConstr) + ", the pressed node raised by " + OneDecimal(da.z) +
              ", the other marked node by the same " +
              std::to_string(fabs(da.x - db.x) + fabs(da.y - db.y) + fabs(da.z - db.z) < 1e-9));
  RealKey(VK_ESCAPE);
  ReportModelCheck();
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(GridDragANode) { StartDriven(DragANode); }
CHILD_SCENARIO(GridTurnATangent) { StartDriven(TurnATangent); }
CHILD_SCENARIO(GridDragMarkedNodes) { StartDriven(DragMarkedNodes); }

TEST(GridTool, ANodeDraggedWithTheMouseLeavesTheOldWireAndEscapeKeepsTheFace) {
  ExpectReport("GridDragANode",
      "tool 122, editing 1, patches 3x2\n"
      "after the press on the node: tool 49 "
      "[Grid: move the node along its normal and click to place it (Escape: put it back).]\n"
      "the wire left where the node's curve was 1, drawn where it goes 1\n"
      "after the second click: tool 122, node lifted by 1.2\n"
      "Escape: editing 0, the face's surface byte for byte 1\n"
      "model check boxes 0\n");
}

TEST(GridTool, ATangentPressedPutsThePointerOnItsTipAndEscapeGivesTheCurvesBack) {
  ExpectReport("GridTurnATangent",
      "tool 122, editing 1, patches 3x2\n"
      "snap on a curve 1\n"
      "after the press on the curve: tool 49 "
      "[Grid: drag the tangent's tip and click to keep it (Escape: put it back).]\n"
      "the pointer on the tangent's tip 1, the reference point at the node 1\n"
      "the tangent turned up 1, the curve's other tangent at the node follows 1\n"
      "Escape: tool 122, the curves back byte for byte 1\n"
      "the end message: tool 122, the tangent kept turned 1\n"
      "Escape again: editing 0\n"
      "model check boxes 0\n");
}

TEST(GridTool, ShiftClicksMarkNodesThatThenMoveTogether) {
  ExpectReport("GridDragMarkedNodes",
      "tool 122, editing 1, patches 3x2\n"
      "single-click lasso 1\n"
      "two Shift clicks: tool 122, marked nodes 2, both 1\n"
      "after the press on a marked node: tool 49 "
      "[Grid: move the marked nodes and click to place them (Escape: put them back).]\n"
      "placed: tool 122, the pressed node raised by 0.9, the other marked node by the same 1\n"
      "model check boxes 0\n");
}

}  // namespace
}  // namespace e2e
