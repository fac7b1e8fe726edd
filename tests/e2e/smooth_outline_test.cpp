// A constructor outline made smooth and straight again as a user does it: the constructors
// shown from the Display menu, the constructor tool chosen by its button, the close switch
// pressed, a square clicked on the base plane and closed on its first corner; then the
// Temporary menu opened from the keyboard (the menu's own key loop) and "Smooth Outline"
// chosen: the view shows the outline as a curve (its colour off the middles of the straight
// edges, on the curve's middles outside them); then "Straight Outline": the straight edges
// again and the curve's middles empty. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include "colour/colour.h"
#include "surfaces/surfaces.h"

#include <gtest/gtest.h>

#include <ctype.h>

namespace {

const int kButtonCnstr = 4396, kSubCnstrOutline = 4517;
const int kMenuSmooth = 555, kMenuStraight = 556;
const Vec3 kCorners[4] = {{1, 1, 0}, {7, 1, 0}, {7, 7, 0}, {1, 7, 0}};

// The text of a menu item of the frame, with its state.
std::string MenuItem(int id) {
  HMENU bar = GetMenu(MainFrameWindow);
  for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
    HMENU sub = GetSubMenu(bar, i);
    char text[128] = "";
    if (!sub || !GetMenuStringA(sub, (UINT)id, text, sizeof text, MF_BYCOMMAND)) continue;
    UINT state = GetMenuState(sub, (UINT)id, MF_BYCOMMAND);
    return std::string(text) + ((state & (MF_GRAYED | MF_DISABLED)) ? " (greyed)" : "");
  }
  return "(none)";
}

// A menu item chosen from the keyboard as Alt and the underlined letters choose it: the key
// menu of the frame is opened (the menu bar selected) and the top menu's letter and the item's
// letter follow in the queue, where the menu's own loop reads them. The command the menu sends
// is carried out by the program's loop afterwards.
void PostLetter(char c) {
  UINT vk = (UINT)(unsigned char)toupper(c);
  PostMessageA(MainFrameWindow, WM_KEYDOWN, vk, e2e::KeyLParam((int)vk, false, 0));
  PostMessageA(MainFrameWindow, WM_KEYUP, vk, e2e::KeyLParam((int)vk, true, 0));
}
void ChooseFromMenu(char top, char item) {
  PostMessageA(MainFrameWindow, WM_SYSCOMMAND, SC_KEYMENU, 0);
  PostLetter(top);
  PostLetter(item);
  e2e::Pump();
}

// The pixels of the view at the middles of the straight edges and of the curve's segments
// (the curve as the smooth outline would run): how many show the colour.
struct Shown {
  int straight, curve;
};
Shown OutlineShown(POLY* square, COLORREF colour) {
  UpdateWindow(ViewWindow);
  CurveRecord* curve = nullptr;
  bool own = square->curve != nullptr;
  if (!own) {
    // the curve the command makes, built for its points and freed again
    MakePolyCurve(square, 1);
    curve = square->curve;
    square->curve = nullptr;
  } else {
    curve = square->curve;
  }
  HDC dc = GetDC(ViewWindow);
  auto colourNear = [&](const Vec3& p) { return e2e::ColourNear(dc, e2e::PixelOf(p), colour); };
  Shown s = {0, 0};
  for (int i = 0; i < 4; ++i) {
    const Vec3 &a = kCorners[i], &b = kCorners[(i + 1) % 4];
    Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
    s.straight += colourNear(middle) ? 1 : 0;
    Vec3 bulge;
    CurvePoint(&bulge, curve, i + 0.5);
    s.curve += colourNear(bulge) ? 1 : 0;
  }
  ReleaseDC(ViewWindow, dc);
  if (!own) FreeBlock(curve);
  return s;
}

std::string Report(const char* when, POLY* square, COLORREF colour) {
  Shown s = OutlineShown(square, colour);
  return std::string(when) + ": curve " + (square->curve ? "yes" : "no") + " shown " +
         ((square->drawFlags & kDrawCurveShown) ? "yes" : "no") + ", colour on straight middles " +
         std::to_string(s.straight) + ", on curve middles " + std::to_string(s.curve) +
         ", model check boxes " + std::to_string(e2e::ModelCheckBoxes()) + "\n";
}

void SmoothAndStraighten() {
  std::string out;
  out += "menu items: " + MenuItem(kMenuSmooth) + " | " + MenuItem(kMenuStraight) + "\n";
  ChooseFromMenu('d', 'c');  // Display > Display &Constructors (the first item of its letter)
  bool shown = AccessorySwitches.constructors > 0;
  out += "constructors shown " + std::to_string(shown) + "\n";
  bool clicked = e2e::ClickItem(kButtonCnstr) && e2e::ClickItem(kSubCnstrOutline);
  // the constructor tool draws open lines: the close switch of the status line closes them
  bool closing = e2e::ClickItem(kItemClosePoly) && CloseSwitch();
  for (const Vec3& c : kCorners) e2e::ClickModelPoint(c);
  e2e::ClickModelPoint(kCorners[0]);
  out += "close switch pressed " + std::to_string(closing) + ", tool ended " + std::to_string(ConstrActive == 0) + "\n";
  // the constructors hang under their own head
  std::vector<POLY*> polys;
  int constructors = 0;
  for (Node* c = CnstrHead.child; c; c = NextSibling(c)) {
    if (NodeKind(c) != kKindCnstr) continue;
    ++constructors;
    for (Node* p = static_cast<CNSTR*>(c)->chain; p; p = NextSibling(p)) polys.push_back(static_cast<POLY*>(p));
  }
  out += "constructor tool clicked " + std::to_string(clicked) + ", constructors " +
         std::to_string(constructors) + " polygons " + std::to_string(polys.size()) + "\n";
  POLY* square = polys.size() == 1 ? polys[0] : nullptr;
  if (!square) {
    ChildReport(out + "no square\n");
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  Node* first = ActiveHead ? static_cast<Node*>(ActiveHead->item) : nullptr;
  out += std::string("the square is the first active element: ") + (first == square ? "yes" : "no") + "\n";
  // constructors are drawn in the constructor colour of the palette; the view's background
  // is taken inside the square
  UpdateWindow(ViewWindow);
  HDC dc = GetDC(ViewWindow);
  POINT inside = e2e::PixelOf(Vec3{4.5, 4.5, 0});
  COLORREF background = GetPixel(dc, inside.x, inside.y);
  ReleaseDC(ViewWindow, dc);
  COLORREF colour = (COLORREF)PaletteEntryRGB((uint8_t)ConstrIndex);
  out += std::string("the outline shows in a colour of its own: ") + (colour != background ? "yes" : "no") + "\n";
  out += Report("drawn", square, colour);
  ChooseFromMenu('t', 'h');  // Temporary > Smoot&h Outline
  out += Report("smoothed", square, colour);
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  WriteWindowShot(MainFrameWindow, KX_ARTEFACT_DIR, "e2e_smooth_outline.bmp");
  ChooseFromMenu('t', 'r');  // Temporary > St&raight Outline
  out += Report("straightened", square, colour);
  out += "boxes " + e2e::TakeBoxNotes();
  ChildReport(out);
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SmoothOutline) {
  e2e::StartDriven(SmoothAndStraighten, e2e::WriteProgramIni(e2e::FolderOfRun(), "[test]\r\nTemporary=on\r\n"));
}

TEST(SmoothOutline, TheMenuSmoothsAConstructorOutlineAndStraightensItAgain) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SmoothOutline");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "menu items: Smoot&h Outline | St&raight Outline\n"
      "constructors shown 1\n"
      "close switch pressed 1, tool ended 1\n"
      "constructor tool clicked 1, constructors 1 polygons 1\n"
      "the square is the first active element: yes\n"
      "the outline shows in a colour of its own: yes\n"
      "drawn: curve no shown no, colour on straight middles 4, on curve middles 0, model check boxes 0\n"
      "smoothed: curve yes shown yes, colour on straight middles 0, on curve middles 4, model check boxes 0\n"
      "straightened: curve no shown no, colour on straight middles 4, on curve middles 0, model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
