// The element preview of the Select Library Element dialog in the running program. The sample
// table chosen, Load Library Object shows it drawn in the preview (shaded, and with fewer
// pixels in wire-frame); in the colour mode a shade cell is chosen and a left click on the table
// in the preview paints the face there in that shade (one change recorded, the pixel changes),
// a right click on empty space clears the chosen shade and one on the painted face takes its
// shade again, and U takes the painting back. Afterwards the main view's record and transform,
// the display state, the live model and the mouse capture are the ones from before.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_typing.h"
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "objects/objects.h"

namespace {

std::vector<std::string> Lines;

std::vector<int> ElementShades() {
  std::vector<int> v;
  OpenedLibElem* e = GetCurLibElem();
  if (e && e->root)
    ForEachInstPoly(e->root, [](POLY* p, int, void* data) {
      static_cast<std::vector<int>*>(data)->push_back(p->shade);
      return 0;
    }, &v);
  return v;
}

int Count(const std::vector<int>& v, int shade) {
  int n = 0;
  for (int s : v) n += s == shade;
  return n;
}

int ChangeCount() {
  OpenedLibElem* e = GetCurLibElem();
  return e && e->root && e->root->params ? e->root->params->changeCount : -1;
}

int ChosenShade() {
  int shade = -1, wire = -1;
  if (LibDialogCells.chosen) LibDialogCells.chosen(&shade, &wire);
  return shade;
}

// The preview's picture: its pixels and the colour of its corner (the background).
struct PreviewPicture {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  uint32_t At(int x, int y) const { return pixels[(size_t)y * (size_t)w + (size_t)x]; }
  int Drawn() const {
    int n = 0;
    for (uint32_t p : pixels) n += p != pixels[0];
    return n;
  }
};

PreviewPicture Picture(HWND preview) {
  PreviewPicture p;
  p.pixels = e2e::WindowPixels(preview, &p.w, &p.h);
  if (p.pixels.empty()) p.w = p.h = 0;
  return p;
}

// A pixel of the element near the middle, with the element all around it (the shading is
// dithered: the pixels of one face differ).
POINT ElementPixel(const PreviewPicture& p) {
  for (int r = 0; r < p.w / 2; ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        int x = p.w / 2 + dx, y = p.h / 2 + dy;
        if (x < 5 || y < 5 || x >= p.w - 5 || y >= p.h - 5) continue;
        bool inside = true;
        for (int ky = -4; ky <= 4 && inside; ++ky)
          for (int kx = -4; kx <= 4 && inside; ++kx) inside = p.At(x + kx, y + ky) != p.pixels[0];
        if (inside) return POINT{x, y};
      }
  return POINT{-1, -1};
}

// The pixels around a point.
std::vector<uint32_t> Around(const PreviewPicture& p, POINT at) {
  std::vector<uint32_t> v;
  for (int y = at.y - 2; y <= at.y + 2; ++y)
    for (int x = at.x - 2; x <= at.x + 2; ++x)
      if (x >= 0 && y >= 0 && x < p.w && y < p.h) v.push_back(p.At(x, y));
  return v;
}

void ClickControl(HWND dialog, int id) {
  RECT r;
  if (!GetWindowRect(GetDlgItem(dialog, id), &r)) return;
  e2e::RealClickOnScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Sleep(300);
}

void ClickPreview(HWND preview, POINT at, bool right) {
  POINT screen = at;
  ClientToScreen(preview, &screen);
  e2e::RealClickOnScreen(screen, right);
  Sleep(400);
}

void PressKey(WORD vk, bool ctrl) {
  if (ctrl) e2e::SendKeyEvent(VK_CONTROL, false);
  e2e::SendKeyEvent(vk, false);
  e2e::SendKeyEvent(vk, true);
  if (ctrl) e2e::SendKeyEvent(VK_CONTROL, true);
  Sleep(400);
}

int ShadeOnFirstPageNotIn(const std::vector<int>& shades) {
  for (int s = 0; s < 12; ++s)
    if (Count(shades, s) == 0 && ShadeTable && s < ShadeEntries && (ShadeTable[s].flags & kColorUsed))
      return s;
  return -1;
}

DWORD WINAPI WorkInThePreview(LPVOID) {
  HWND dialog = e2e::WaitForTheDialog();
  if (!dialog) return 0;
  Sleep(400);
  HWND preview = GetLibPreviewWindow();
  Lines.push_back("preview window " + std::to_string(preview && IsWindowVisible(preview)));
  if (!preview) {
    PressKey(VK_ESCAPE, false);
    return 0;
  }
  PreviewPicture shaded = Picture(preview);
  const int kWireFrame = 21, kShaded = 23, kSetColours = 19, kEndColours = 20;
  ClickControl(dialog, kWireFrame);
  PreviewPicture wire = Picture(preview);
  Lines.push_back("drawn " + std::to_string(shaded.Drawn() > 200) + " wire-frame fewer " +
                  std::to_string(wire.Drawn() > 20 && wire.Drawn() < shaded.Drawn()));
  ClickControl(dialog, kShaded);
  ClickControl(dialog, kSetColours);
  std::vector<int> before = ElementShades();
  int to = ShadeOnFirstPageNotIn(before);
  Lines.push_back("shade mode " + std::to_string(IsWindowVisible(GetDlgItem(dialog, 4698)) != 0) +
                  " new shade " + std::to_string(to >= 0));
  if (to >= 0) ClickControl(dialog, 4698 + to);
  PreviewPicture p = Picture(preview);
  POINT face = ElementPixel(p);
  int changes = ChangeCount();
  ClickPreview(preview, face, false);
  PreviewPicture painted = Picture(preview);
  std::vector<int> after = ElementShades();
  Lines.push_back("painted " + std::to_string(Count(after, to) - Count(before, to)) +
                  " changes " + std::to_string(ChangeCount() - changes) + " pixel changed " +
                  std::to_string(face.x >= 0 && painted.w == p.w &&
                                 Around(painted, face) != Around(p, face)));
  ClickPreview(preview, POINT{3, 3}, true);
  Lines.push_back("taken from empty space " + std::to_string(ChosenShade()));
  ClickPreview(preview, face, true);
  Lines.push_back("taken from the face " + std::to_string(ChosenShade() == to));
  PressKey('U', false);
  Lines.push_back("undone " + std::to_string(ElementShades() == before));
  ClickControl(dialog, kEndColours);
  PressKey(VK_ESCAPE, false);
  return 0;
}

// The globals the preview borrows, as bytes.
std::string Globals() {
  std::string s;
  auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), n); };
  add(&CurView, sizeof CurView);
  add(&ViewTransform, sizeof ViewTransform);
  add(&ViewGeneration, sizeof ViewGeneration);
  add(&Disp, sizeof Disp);
  HWND capture = GetCapture();
  add(&capture, sizeof capture);
  add(&ViewWindow, sizeof ViewWindow);
  add(&PlaneHead, sizeof PlaneHead);
  add(&VrtxHead, sizeof VrtxHead);
  add(&DepthListHead, sizeof DepthListHead);
  add(&ModelBoxValid, sizeof ModelBoxValid);
  add(&ViewWidth, sizeof ViewWidth);
  add(&ViewHeight, sizeof ViewHeight);
  return s;
}

void DrivePreview() {
  e2e::ChooseSampleTable();
  ChildReport("element " + std::to_string(GetCurLibElem() != nullptr));
  std::string before = Globals();
  HANDLE working = CreateThread(nullptr, 0, WorkInThePreview, nullptr, 0, nullptr);
  const int kMenuLoadLibraryObject = 103;
  e2e::Command(kMenuLoadLibraryObject);
  if (working) {
    WaitForSingleObject(working, 30000);
    CloseHandle(working);
  }
  e2e::SettleInput();
  for (const std::string& l : Lines) ChildReport(l);
  ChildReport("globals kept " + std::to_string(Globals() == before) + " preview gone " +
              std::to_string(GetLibPreviewWindow() == nullptr));
  e2e::ReportChecksAndClose();
}

CHILD_SCENARIO(WorkInTheElementPreview) {
  e2e::StartDriven(DrivePreview, e2e::WriteProgramIni(e2e::FolderOfRun()));
}

TEST(ElementPreview, TheTableIsDrawnAndPaintedAndPickedInThePreview) {
  ScratchFolder folder;
  ChildResult run = e2e::RunChildIn(folder, "WorkInTheElementPreview");
  EXPECT_EQ(0u, run.exitCode) << run.report;
  EXPECT_EQ("element 1", e2e::ReportLine(run.report, "element ")) << run.report;
  EXPECT_EQ("preview window 1", e2e::ReportLine(run.report, "preview window")) << run.report;
  EXPECT_EQ("drawn 1 wire-frame fewer 1", e2e::ReportLine(run.report, "drawn ")) << run.report;
  EXPECT_EQ("shade mode 1 new shade 1", e2e::ReportLine(run.report, "shade mode"));
  EXPECT_EQ("painted 1 changes 1 pixel changed 1", e2e::ReportLine(run.report, "painted "))
      << run.report;
  EXPECT_EQ("taken from empty space -1", e2e::ReportLine(run.report, "taken from empty"));
  EXPECT_EQ("taken from the face 1", e2e::ReportLine(run.report, "taken from the face"));
  EXPECT_EQ("undone 1", e2e::ReportLine(run.report, "undone "));
  EXPECT_EQ("globals kept 1 preview gone 1", e2e::ReportLine(run.report, "globals kept"))
      << run.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(run.report, "model check boxes"));
  EXPECT_NE(std::string::npos, run.report.find("\nboxes \n")) << "no box at all: " << run.report;
}

}  // namespace
