// A length typed as the user types it: the wall tool's first corner clicked, then the status
// line's distance field clicked with the mouse and the length typed on the keyboard, both
// through the system's input, and Enter (the main key or the number pad's) pressed: the field
// then shows the typed length with its lock pressed, the status line on the screen is the one a
// fresh paint gives, and the next corner lies at that distance from the first. In metres and in
// feet and inches.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

const int kCommandFeetInches = 6019, kButtonWall = 4392,
          kFieldDistance = 4014, kLockDistance = 4009;

// The length of the wall's edge that starts or ends at the origin and runs along the x axis.
double FirstEdge() {
  e2e::WalkedElements walls = e2e::ElementsOfKind(kKindWall);
  if (walls.polys.size() != 1) return -1;
  POLY* p = walls.polys[0];
  double best = -1;
  for (EDGE* e = p->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
    bool aAtOrigin = fabs(a.x) < 1e-9 && fabs(a.y) < 1e-9;
    bool bAtOrigin = fabs(b.x) < 1e-9 && fabs(b.y) < 1e-9;
    const Vec3& other = aAtOrigin ? b : a;
    if ((aAtOrigin || bAtOrigin) && fabs(other.y) < 0.5) best = hypot(b.x - a.x, b.y - a.y);
  }
  return best;
}

std::string FieldText() {
  char text[kValueTextSize + 1] = "";
  if (PanelItem* item = FindItem(kFieldDistance)) CallItem(item, kNotifyGetText, (intptr_t)text);
  return text;
}

// The panel of the distance field as the screen shows it is the panel painted anew.
bool DrawnAsAfresh() {
  HWND panel = nullptr;
  POINT at;
  if (!e2e::FindButton(kFieldDistance, &panel, &at)) return false;
  int w = 0, h = 0;
  std::vector<uint32_t> shown = e2e::WindowPixels(panel, &w, &h);
  InvalidateRect(panel, nullptr, TRUE);
  UpdateWindow(panel);
  e2e::Pump();
  std::vector<uint32_t> afresh = e2e::WindowPixels(panel, &w, &h);
  return !shown.empty() && shown == afresh;
}

void TypeTheLength() {
  std::string text = e2e::Env("KX_E2E_TEXT");
  bool padEnter = e2e::Env("KX_E2E_ENTER") == "pad";
  if (e2e::Env("KX_E2E_UNIT") == "feet") e2e::Command(kCommandFeetInches);  // metres are the start's
  e2e::BringFrameForward();
  e2e::RealClickItem(kButtonWall);
  e2e::RealClickModelPoint(Vec3{0, 0, 0});
  bool clicked = e2e::RealClickItem(kFieldDistance);
  ChildReport("field clicked " + std::to_string(clicked));
  e2e::Dwell(2000);  // the user finds the keys; the field's tool tip shows
  e2e::RealType(text);
  char typed[128] = "";
  if (HWND editor = FieldEditorWindow()) GetWindowTextA(editor, typed, sizeof typed);
  ChildReport(std::string("editor shows ") + typed);
  e2e::RealKey(VK_RETURN, 0, padEnter);
  ChildReport("editor open after Enter " + std::to_string(FieldEditorWindow() != nullptr));
  e2e::RealMove(ViewWindow, e2e::PixelOf(Vec3{5, 1, 0}));
  e2e::Dwell(300);
  ChildReport("field holds " + FieldText() + " lock " + std::to_string(GetPanelItemState(kLockDistance)));
  ChildReport("status line as drawn afresh " + std::to_string(DrawnAsAfresh()));
  // the next corner near the x axis: the typed distance holds it on its circle
  e2e::RealClickModelPoint(Vec3{4.5, 0, 0});
  for (Vec3 c : {Vec3{4, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}}) e2e::RealClickModelPoint(c);
  char edge[64];
  snprintf(edge, sizeof edge, "%.4f", FirstEdge());  // within the geometry's tolerance
  ChildReport(std::string("first edge ") + edge + " m");
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(TypeTheLength) {
  e2e::StartDriven(TypeTheLength);
}

struct TypedCase {
  const char* unit;
  const char* text;
  const char* enter;
  const char* edge;
  const char* shown;  // the distance field's text
};

TEST(TypedLengths, ALengthTypedIntoTheDistanceFieldIsTheNextEdgesLength) {
  const TypedCase cases[] = {
      {"metres", "3.5", "main", "3.5000", "3.500 m"},
      {"metres", "2.25", "pad", "2.2500", "2.250 m"},
      {"feet", "12'6\"", "main", "3.8100", "12'-6\""},
      {"feet", "10'", "pad", "3.0480", "10'"},
  };
  for (const TypedCase& c : cases) {
    ScratchFolder folder;
    SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
    SetEnvironmentVariableA("KX_E2E_UNIT", c.unit);
    SetEnvironmentVariableA("KX_E2E_TEXT", c.text);
    SetEnvironmentVariableA("KX_E2E_ENTER", c.enter);
    ChildResult r = RunChild("TypeTheLength");
    EXPECT_EQ(0u, r.exitCode) << c.text;
    EXPECT_EQ(std::string("field clicked 1\n"
                          "editor shows ") +
                  c.text +
                  "\n"
                  "editor open after Enter 0\n"
                  "field holds " +
                  c.shown +
                  " lock 1\n"
                  "status line as drawn afresh 1\n"
                  "first edge " +
                  c.edge +
                  " m\n"
                  "model check boxes 0\n"
                  "boxes \n"
                  "exit 0\n",
              r.report)
        << c.unit << " " << c.text << " " << c.enter;
  }
  for (const char* name : {"KX_E2E_FOLDER", "KX_E2E_UNIT", "KX_E2E_TEXT", "KX_E2E_ENTER"})
    SetEnvironmentVariableA(name, nullptr);
}

}  // namespace
