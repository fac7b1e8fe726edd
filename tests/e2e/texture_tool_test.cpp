// The Texture tool on a free-form face as a user works it: a slab's top carries a curved sheet
// in a colour with the brick texture. The selection group's texture button, then a click on the
// sheet starts the tool on the flat stand-in of the patch cell under the pointer: the stand-in
// lies on a plane of the model while the tool runs, the tile grid is drawn over it, and the
// pointer stays on the texture origin (it is not put back on the clicked point of the curved
// face, off the stand-in's plane). A click places the origin and the right button ends the
// tool: the face takes the mapping in one undo step, the stand-in goes with the tool, and U
// takes the mapping back. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"
#include "tests/e2e/surface_checks.h"

#include "colour/colour.h"
#include "colour/current_colour_service.h"
#include "surfaces/surfaces.h"
#include "tests/surfaces/surface_samples.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const int kButtonSelectGroup = 4387, kSubTexture = 4422;
const int kCommandRedraw = 308;
const int kBrickTexture = 1;  // the shipped library's red brick

// A shade entry no colour uses, given the brick texture; -1 without one.
int BrickShade() {
  for (int s = 1; ShadeTable && s < ShadeEntries; ++s)
    if (!(ShadeTable[s].flags & kColorUsed)) {
      SetShadeColor(s, 380, 0, kBrickTexture, kColorUsed);
      return s;
    }
  return -1;
}

// The polygons on the model's planes.
int PlaneMembers() {
  int n = 0;
  for (PLANE* p = PlaneHead; p; p = p->next)
    for (LINK* l = p->members; l; l = l->next) ++n;
  return n;
}

// The pointer in the view's client area.
POINT Pointer() {
  POINT at = {0, 0};
  GetCursorPos(&at);
  ScreenToClient(ViewWindow, &at);
  return at;
}

bool Near(POINT a, POINT b) { return abs(a.x - b.x) <= 1 && abs(a.y - b.y) <= 1; }

int Different(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

void TextureASheet() {
  e2e::BringFrameForward();
  e2e::DrawSlab(Vec3{0, 0, 0}, Vec3{6, 4, 0});
  POLY* top = e2e::SlabTop();
  int shade = BrickShade();
  if (!top || shade < 0) {
    ChildReport("no sheet");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  Vec3 offset = {-3, -2, top->edges->point->pos.z};
  surface_samples::GiveSurface(top, surface_samples::SheetPatch(3, 2, offset), 0.01);
  top->shade = (int16_t)shade;
  e2e::Command(kCommandRedraw);
  e2e::RealClickItem(kButtonSelectGroup);
  e2e::RealClickItem(kSubTexture);
  const int members = PlaneMembers();
  const int steps = Undo.steps;
  std::vector<uint32_t> before = e2e::ViewPixels();
  // a click inside the cell (1, 0), away from its grid lines
  const Vec3 clicked = surface_samples::SheetPoint(1.4, 0.6, offset);
  e2e::RealClickModelPoint(clicked);
  e2e::SettleUntil([] { return TextureToolStep() == 1; });
  ChildReport("tool " + std::to_string(ConstrActive ? CurConstr : 0) + ", step " +
              std::to_string(TextureToolStep()) + ", a stand-in on a plane " +
              std::to_string(PlaneMembers() == members + 1) + ", the grid drawn " +
              std::to_string(Different(before, e2e::ViewPixels()) > 0));
  // the pointer stays on the texture origin, whose offsets are those the face had (none)
  const TexMapping* shown = CurTexMapping();
  ChildReport("the pointer on the clicked point " + std::to_string(Near(Pointer(), e2e::PixelOf(clicked))) +
              ", the offsets as the face had them " +
              std::to_string(fabs(shown->part[0]) < 0.05 && fabs(shown->part[1]) < 0.05));
  // the origin placed one cell side further, then the right button ends the tool
  const Vec3 origin = surface_samples::SheetPoint(1.8, 0.8, offset);
  e2e::RealMove(ViewWindow, e2e::PixelOf(origin));
  e2e::RealClickModelPoint(origin);
  e2e::SettleUntil([] { return TextureToolStep() == 2; });
  ChildReport("origin placed: step " + std::to_string(TextureToolStep()));
  e2e::RealClickModelPoint(origin, true);
  e2e::SettleUntil([] { return !ConstrActive; });
  TexMapping placed = {};
  bool mapped = GetPolyTexMapping(top, &placed) == 1;
  ChildReport("ended: tool " + std::to_string(ConstrActive ? CurConstr : 0) + ", the face mapped " +
              std::to_string(mapped) + ", an offset " +
              std::to_string(mapped && (placed.part[0] != 0 || placed.part[1] != 0)) +
              ", undo steps " + std::to_string(Undo.steps - steps) + ", the stand-in gone " +
              std::to_string(PlaneMembers() == members) + ", the face's surface kept " +
              std::to_string(top->surface && top->surface->patches != nullptr));
  e2e::RealKey('U');
  e2e::SettleUntil([&] { return GetPolyTexMapping(top, &placed) == 0; });
  ChildReport("U: the face mapped " + std::to_string(GetPolyTexMapping(top, &placed) == 1));
  e2e::ReportModelCheck();
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(TextureASheet) { e2e::StartDriven(TextureASheet); }

TEST(TextureTool, AFreeFormFaceIsTexturedThroughTheStandInOfTheCellUnderThePointer) {
  e2e::ExpectReport("TextureASheet",
                    "tool 111, step 1, a stand-in on a plane 1, the grid drawn 1\n"
                    "the pointer on the clicked point 0, the offsets as the face had them 1\n"
                    "origin placed: step 2\n"
                    "ended: tool 0, the face mapped 1, an offset 1, undo steps 1, the stand-in "
                    "gone 1, the face's surface kept 1\n"
                    "U: the face mapped 0\n"
                    "model check boxes 0\n");
}

}  // namespace
