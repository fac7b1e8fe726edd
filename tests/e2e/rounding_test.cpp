// Rounding a box's edges as a user does it in the running program: a box drawn with the object
// group's Prism button (its base clicked corner by corner with the close-outline switch down,
// the right button at the height), then the selection group's Round button, two top edges of
// the box clicked in the view (the gravity pulls each click onto the edge) and the right button
// in empty space to round them. The box then holds its six faces trimmed and the two bands,
// closed (every side shared by two faces) and welded, the model check is silent, the view shows
// the bands' edges in wire-frame, and one undo gives back the bytes saved before the rounding.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "colour/colour.h"
#include "modelfile/modelfile.h"
#include "tools/rounding.h"
#include "tools/tools.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <map>
#include <set>

namespace {

const int kButtonObject = 4395, kSubPrism = 4493, kButtonSelect = 4387, kSubRound = 4417;
const int kCommandWire = 241;

std::string SavedBytes(const std::string& path) {
  int32_t out = CreateModelFileHandle(path.c_str());
  bool saved = out != HFILE_ERROR && SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  SetModelFile(-1);
  return saved ? ReadWholeFile(path) : std::string();
}

Node* TheBox() {
  e2e::WalkedElements objects = e2e::ElementsOfKind(kKindObjct);
  return objects.elements.size() == 1 ? objects.elements[0] : nullptr;
}

std::vector<POLY*> FacesOf(Node* element) {
  std::vector<POLY*> out;
  POLY** chain = element ? PolyChainOf(element) : nullptr;
  for (Node* p = chain ? *chain : nullptr; p; p = NextSibling(p)) out.push_back(static_cast<POLY*>(p));
  return out;
}

// "N faces, x..x y..y z..z": the polygon count and the extent.
std::string Shape(Node* element) {
  std::vector<POLY*> faces = FacesOf(element);
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (POLY* p : faces)
    for (EDGE* e = p->edges; e; e = e->next) {
      const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
      for (int i = 0; i < 3; ++i) {
        lo[i] = fmin(lo[i], v[i]);
        hi[i] = fmax(hi[i], v[i]);
      }
    }
  char text[160];
  snprintf(text, sizeof text, "%d faces, %.2f..%.2f %.2f..%.2f %.2f..%.2f", (int)faces.size(),
           lo[0] + 0.0, hi[0] + 0.0, lo[1] + 0.0, hi[1] + 0.0, lo[2] + 0.0, hi[2] + 0.0);
  return text;
}

// Sides not shared by exactly two faces, and points more than one per position.
std::string Closure(Node* element) {
  std::map<std::vector<long long>, int> sides;
  std::set<VRTX*> points;
  std::set<std::vector<long long>> places;
  auto key = [](const Vec3& a) {
    return std::vector<long long>{llround(a.x * 1e6), llround(a.y * 1e6), llround(a.z * 1e6)};
  };
  for (POLY* p : FacesOf(element))
    for (EDGE* e = p->edges; e; e = e->next) {
      EDGE* n = e->next ? e->next : p->edges;
      points.insert(e->point);
      places.insert(key(e->point->pos));
      std::vector<long long> a = key(e->point->pos), b = key(n->point->pos);
      if (b < a) std::swap(a, b);
      a.insert(a.end(), b.begin(), b.end());
      sides[a] += 1;
    }
  int open = 0;
  for (auto& s : sides) open += s.second != 2;
  return "open sides " + std::to_string(open) + ", welded " +
         std::to_string(points.size() == places.size());
}

bool ColourNear(HDC dc, POINT at, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (GetPixel(dc, at.x + dx, at.y + dy) == colour) return true;
  return false;
}

// The middles of the bands' sides along the edges: how many show the edge colour, of how many.
std::string BandEdgesShown(Node* element) {
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  int shown = 0, all = 0;
  for (POLY* p : FacesOf(element)) {
    if (p->count != 4 || !p->plane) continue;
    const PlaneEq& eq = p->plane->eq;
    if (fabs(eq.a) + fabs(eq.b) < 1e-6 || fabs(eq.c) < 1e-6) continue;  // not a band
    COLORREF colour = (COLORREF)PaletteEntryRGB((uint8_t)PolyEdgeColor(p));
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& a = e->point->pos;
      const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
      if (fabs(a.z - b.z) > 1e-6) continue;  // across the band
      ++all;
      Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      shown += ColourNear(dc, e2e::PixelOf(middle), colour) ? 1 : 0;
    }
  }
  ReleaseDC(ViewWindow, dc);
  return std::to_string(shown) + " of " + std::to_string(all);
}

void RoundTheBox() {
  std::string folder = e2e::FolderOfRun();
  bool main = e2e::ClickItem(kButtonObject);
  bool prism = main && e2e::ClickItem(kSubPrism);
  ChildReport("object button " + std::to_string(main) + " prism " + std::to_string(prism));
  // the base's outline closed by the close-outline switch of the drawing methods
  const int kItemCloseOutline = 4176;
  if (!GetPanelItemState(kItemCloseOutline)) e2e::ClickItem(kItemCloseOutline);
  ChildReport("close-outline switch down " + std::to_string(GetPanelItemState(kItemCloseOutline) != 0));
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{6, 4, 0}, Vec3{0, 4, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  ChildReport("base taken " + std::to_string(SolidToolInProgress()));
  // the height: the cursor runs up the line through the base's centre
  POINT up = e2e::PixelOf(Vec3{3, 2, 3});
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(up.x, up.y + 3));
  e2e::Pump();
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(up.x, up.y));
  e2e::Pump();

  e2e::Click(ViewWindow, (int)up.x, (int)up.y, true);
  Node* box = TheBox();
  ChildReport("drawn: " + (box ? Shape(box) : std::string("no box")));
  if (!box) {
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  double top = 0;
  for (POLY* p : FacesOf(box))
    for (EDGE* e = p->edges; e; e = e->next) top = fmax(top, e->point->pos.z);
  int steps = Undo.steps;
  // in wire-frame every edge shows, none hidden behind another face
  e2e::Command(kCommandWire);

  bool select = e2e::ClickItem(kButtonSelect);
  bool round = select && e2e::ClickItem(kSubRound);
  ChildReport("select button " + std::to_string(select) + " round " + std::to_string(round) +
              " next tool " + std::to_string(NextConstr));
  // the model as the tool finds it (saving also keeps the tools chosen)
  std::string chosen = SavedBytes(folder + "chosen.kxm");
  // two top edges, each clicked at its middle: the front one and the right one
  e2e::ClickModelPoint(Vec3{3, 0, top});
  ChildReport("round tool running " + std::to_string(CurConstr == kToolVRound) + ", edges picked " +
              std::to_string(CountRoundPicks(VRoundState.edgePicks)));
  e2e::ClickModelPoint(Vec3{6, 2, top});
  ChildReport("  edges picked " + std::to_string(CountRoundPicks(VRoundState.edgePicks)) +
              ", preview faces " + std::to_string([] {
                int n = 0;
                for (PointPolygon* p = VRoundState.result; p; p = p->next) ++n;
                return n;
              }()));
  POINT empty = {8, 8};
  e2e::Click(ViewWindow, (int)empty.x, (int)empty.y, true);
  ChildReport("rounded: " + Shape(box) + ", tool running " + std::to_string(CurConstr == kToolVRound));
  ChildReport("  " + Closure(box));
  ChildReport("undo steps " + std::to_string(Undo.steps - steps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ChildReport("band edges shown in their colour: " + BandEdgesShown(box));
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_rounding.bmp");
  e2e::Key(ViewWindow, VK_ESCAPE);
  e2e::Key(ViewWindow, 'U');
  ChildReport("undone: " + Shape(box));
  ChildReport("  the bytes before the rounding " +
              std::to_string(SavedBytes(folder + "undone.kxm") == chosen));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RoundABox) {
  e2e::StartDriven(RoundTheBox);
}

TEST(Rounding, TwoEdgesOfADrawnBoxRoundedWithTheMouseAndUndone) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RoundABox");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "object button 1 prism 1\n"
      "close-outline switch down 1\n"
      "base taken 1\n"
      "drawn: 6 faces, 0.00..6.00 0.00..4.00 0.00..3.01\n"
      "select button 1 round 1 next tool 117\n"
      "round tool running 1, edges picked 1\n"
      "  edges picked 2, preview faces 8\n"
      // the six faces trimmed and two bands of four quads (radius 1, sixteen segments)
      "rounded: 14 faces, 0.00..6.00 0.00..4.00 0.00..3.01, tool running 0\n"
      "  open sides 0, welded 1\n"
      "undo steps 1\n"
      "model check boxes 0\n"
      "band edges shown in their colour: 16 of 16\n"
      "undone: 6 faces, 0.00..6.00 0.00..4.00 0.00..3.01\n"
      "  the bytes before the rounding 1\n"
      "boxes \n"
      "exit 0\n",
      r.report)
      << r.report;
}

}  // namespace
