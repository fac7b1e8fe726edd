// Printing in the running program. On this machine there is no printer: File > Print and File >
// Print Setup chosen with the mouse bring the system's box about the missing printer, which the
// user closes with OK, and then the program's message that nothing was printed. With the option
// PrintToScreen on, Ctrl+P in the view draws the page into the view: white, with the slab's
// outline where the view shows it, first as the wire-frame's lines and then, in the
// hidden-line display, as the lines the ray tracer leaves visible (the "Please Wait" dialog
// runs meanwhile, and the line files are gone afterwards); in the shaded display the view's own
// picture is stretched over the page.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "display/disp_device.h"
#include "display/display.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

namespace {

const int kFileMenu = 0, kCommandPrintSetup = 122, kCommandPrint = 123;
const int kCommandWireFrame = 241, kCommandShaded = 242, kCommandHiddenLines = 243;

std::string RenderFolderOfRun() { return e2e::FolderOfRun() + "render\\"; }

std::string Ini(bool toScreen) {
  const std::string folder = RenderFolderOfRun();
  CreateDirectoryA(folder.c_str(), nullptr);
  CopyFileA((std::string(KX_PROGRAM_DIR) + "\\Render\\raytrace.exe").c_str(),
            (folder + "raytrace.exe").c_str(), FALSE);
  return e2e::WriteProgramIni(e2e::FolderOfRun(), "[Config]\r\nRenderingPath=" + folder +
                                                      "\r\n[options]\r\nPrintToScreen=" +
                                                      (toScreen ? "yes" : "no") + "\r\n");
}

// The system's box "Print" closed with a click on its OK button, by a thread of the test while
// the program's thread runs the box's loop; the box's text is kept.
std::string SystemBoxText;
BOOL CALLBACK FindPrinterBox(HWND window, LPARAM param) {
  char cls[16] = "", caption[16] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, caption, sizeof caption);
  if (strcmp(cls, "#32770") || strcmp(caption, "Print") || !IsWindowVisible(window) ||
      !GetDlgItem(window, 0xFFFF))  // a box's text; the printer dialog behind it has none
    return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}
DWORD WINAPI CloseThePrinterBox(LPVOID) {
  HWND box = nullptr;
  for (int i = 0; i < 600 && !box; ++i) {
    Sleep(20);
    EnumWindows(FindPrinterBox, (LPARAM)&box);
  }
  if (!box) return 0;
  Sleep(300);  // what the box posts itself on opening is carried out first
  char text[512] = "";
  GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
  SystemBoxText = text;
  e2e::ClickControl(box, IDOK);
  return 1;
}

std::string ChooseAndCloseTheBox(int command) {
  SystemBoxText.clear();
  HANDLE hand = CreateThread(nullptr, 0, CloseThePrinterBox, nullptr, 0, nullptr);
  const bool chosen = e2e::ChooseInMenu(kFileMenu, command);
  for (int i = 0; i < 40; ++i) e2e::Pump(), Sleep(25);
  DWORD closed = 0;
  WaitForSingleObject(hand, 20000);
  GetExitCodeThread(hand, &closed);
  CloseHandle(hand);
  const bool aboutPrinters = SystemBoxText.find("printer") != std::string::npos;
  std::string boxes = e2e::TakeBoxNotes();
  if (!boxes.empty()) boxes.pop_back();  // the report's line ends it
  return "chosen " + std::to_string(chosen) + ", system box closed " + std::to_string(closed) +
         " about printers " + std::to_string(aboutPrinters) + ", program's boxes " + boxes;
}

void WithoutAPrinter() {
  ChildReport("print: " + ChooseAndCloseTheBox(kCommandPrint));
  ChildReport("setup: " + ChooseAndCloseTheBox(kCommandPrintSetup));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(PrintWithoutAPrinter) { e2e::StartDriven(WithoutAPrinter, Ini(false), 120); }

TEST(Printing, WithoutAPrinterPrintAndPrintSetupTellTheUserAndPrintNothing) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "PrintWithoutAPrinter");
  EXPECT_EQ(0u, r.exitCode);
  const std::string box =
      "Printing|No printer can be used, so nothing was printed (the printer dialog reports error "
      "4104). Install a printer, or set PrintToScreen in the section [options] to see the page in "
      "the view.\n";
  EXPECT_EQ("print: chosen 1, system box closed 1 about printers 1, program's boxes " + box +
                "setup: chosen 1, system box closed 1 about printers 1, program's boxes " + box +
                "exit 0\n",
            r.report);
}

bool Dark(uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 200; }

// Whether the page shows a line within a pixel of the model point.
bool LineNear(const std::vector<uint32_t>& p, int w, int h, Vec3 model) {
  POINT at = e2e::PixelOf(model);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int x = at.x + dx, y = at.y + dy;
      if (x >= 0 && y >= 0 && x < w && y < h && Dark(p[(size_t)y * w + x])) return true;
    }
  return false;
}

// Ctrl+P in the view and what the view shows then: the page white where the model is not, and
// lines along the slab's four sides.
// The view painted black first, so that what shows afterwards comes from the print.
void PressCtrlPOnABlackView() {
  e2e::BringFrameForward();
  HDC dc = GetDC(ViewWindow);
  RECT client;
  GetClientRect(ViewWindow, &client);
  FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
  ReleaseDC(ViewWindow, dc);
  e2e::RealKey('P', e2e::kCtrl);
}

std::string PrintedPage() {
  PressCtrlPOnABlackView();
  for (int i = 0; i < 200 && FindWindowA("#32770", "Please Wait"); ++i) e2e::Pump(), Sleep(50);
  e2e::Pump();
  int w = 0, h = 0;
  std::vector<uint32_t> p = ClientPixels(ViewWindow, &w, &h);
  int white = 0;
  for (uint32_t c : p) white += c == 0xFFFFFF;
  int sides = 0;
  for (Vec3 m : {Vec3{0, -2, 0}, Vec3{3, 0, 0}, Vec3{0, 2, 0}, Vec3{-3, 0, 0}})
    sides += LineNear(p, w, h, m);
  const bool middleWhite =
      p[(size_t)e2e::PixelOf(Vec3{0, 0, 0}).y * w + e2e::PixelOf(Vec3{0, 0, 0}).x] == 0xFFFFFF;
  return "page white " + std::to_string(white > (int)p.size() * 9 / 10) + ", slab sides drawn " +
         std::to_string(sides) + ", slab's middle white " + std::to_string(middleWhite);
}

bool LineFilesLeft() {
  for (const char* f : {"lineinp.dac", "lineout.dac"})
    if (GetFileAttributesA((RenderFolderOfRun() + f).c_str()) != INVALID_FILE_ATTRIBUTES)
      return true;
  return false;
}

void ToTheScreen() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  e2e::Command(kCommandWireFrame);
  ChildReport("wire-frame: " + PrintedPage());
  e2e::Command(kCommandHiddenLines);
  const bool rayTraced = Disp.hidden && Disp.depthBuffer && !Disp.shaded;
  ChildReport("hidden lines through the ray tracer " + std::to_string(rayTraced) + ": " +
              PrintedPage() + ", line files left " + std::to_string(LineFilesLeft()));
  // shaded: the view's own picture, stretched to its shape over the page
  e2e::Command(kCommandShaded);
  std::vector<uint32_t> before = e2e::ViewPixels();
  PressCtrlPOnABlackView();
  e2e::Pump();
  int w = 0, h = 0;
  std::vector<uint32_t> after = ClientPixels(ViewWindow, &w, &h);
  const POINT middle = e2e::PixelOf(Vec3{0, 0, 0});
  const size_t at = (size_t)middle.y * w + middle.x;
  int alike = 0;
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) alike += after[i] == before[i];
  ChildReport("shaded: the slab's middle as the view showed it " +
              std::to_string(after[at] == before[at]) + ", most of the page as the view " +
              std::to_string(alike > (int)after.size() / 2));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(PrintToTheScreen) { e2e::StartDriven(ToTheScreen, Ini(true), 150); }

TEST(Printing, WithPrintToScreenCtrlPDrawsThePageIntoTheView) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "PrintToTheScreen");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "wire-frame: page white 1, slab sides drawn 4, slab's middle white 1\n"
      "hidden lines through the ray tracer 1: page white 1, slab sides drawn 4, slab's middle "
      "white 1, line files left 0\n"
      "shaded: the slab's middle as the view showed it 1, most of the page as the view 1\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
