// The whole program in a child process: an ordinary start opens the frame (kxFrameClass) with
// its ten menus and the view (kxWndClass) over its client area, showing the base plane; the
// picture of the frame is kept as a BMP artefact. A model named on the command line appears in
// the view, in wire frame and shaded. With the allocator's checking mode on a start and an
// exit leave no block. A conversion whose output cannot be created ends with a non-zero code.
// Clicks, moves and keys in the running program's view reach the rubber engine's tool.
// KX_TEST_USES_DISPLAY
#include "core/core.h"
#include "colour/colour.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "modelfile/modelfile.h"
#include "panels/panels.h"
#include "shell/shell.h"
#include "display/disp_device.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string>

namespace {

// An ini file for a start of the program from the test folder: the texture library beside
// the program, no display timing run, everything else at its defaults.
std::string WriteProgramIni(const ScratchFolder& folder, const std::string& more = "") {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);  // the string file lies beside the program
  SetLayoutFolder(folder.path.c_str());  // the layout files of this run
  std::string ini = folder.File("Kormanex.ini");
  std::string textures = std::string(KX_PROGRAM_DIR) + "\\Texture";
  for (char& c : textures)
    if (c == '/') c = '\\';
  WriteWholeFile(ini, "[Window]\r\nDisableCalibration=yes\r\n[textures]\r\nTexturePath=" + textures +
                          "\r\n" + more);
  return ini;
}

std::string Hex(COLORREF c) {
  char t[16];
  snprintf(t, sizeof t, "%06lx", (unsigned long)c);
  return t;
}

// The frame's picture from the screen into a 24-bit BMP file; the view's middle pixel.
COLORREF ShootFrame(HWND frame, HWND view, const char* name = "shell_frame_and_view.bmp") {
  WriteWindowShot(frame, KX_ARTEFACT_DIR, name);
  // read from the view's own surface: another program's window may cover it on the screen
  RECT v;
  GetClientRect(view, &v);
  HDC viewDC = GetDC(view);
  COLORREF c = GetPixel(viewDC, v.right / 2, v.bottom / 2);
  ReleaseDC(view, viewDC);
  return c;
}

std::string ClassOf(HWND w) {
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  return name;
}

void ReportWindows() {
  HWND frame = FindOwnWindow(kFrameClassName);
  ChildReport("frame " + ClassOf(frame) + " visible " + std::to_string(IsWindowVisible(frame)) +
              " zoomed " + std::to_string(IsZoomed(frame)));
  HWND view = FindWindowExA(frame, nullptr, kViewClassName, nullptr);
  ChildReport("view " + ClassOf(view) + " visible " + std::to_string(IsWindowVisible(view)));
  HWND info = FindWindowExA(frame, nullptr, kInfoClassName, nullptr);
  ChildReport("info window " + ClassOf(info) + " visible " + std::to_string(IsWindowVisible(info)));
  RECT fc, vw, iw;
  GetClientRect(frame, &fc);
  GetWindowRect(view, &vw);
  // the panels dock around the view: it fills the free area between them
  POINT at = {vw.left, vw.top};
  ScreenToClient(frame, &at);
  ChildReport("view fills the free area " +
              std::to_string(at.x == FreeArea.left && at.y == FreeArea.top &&
                             vw.right - vw.left == FreeArea.right - FreeArea.left &&
                             vw.bottom - vw.top == FreeArea.bottom - FreeArea.top &&
                             FreeArea.right <= fc.right && FreeArea.bottom <= fc.bottom));
  GetWindowRect(info, &iw);
  POINT infoTop = {iw.left, iw.top};
  ScreenToClient(frame, &infoTop);
  // the info window keeps the strip below the panels' usable area
  ChildReport("info window along the bottom " +
              std::to_string(iw.right - iw.left == fc.right + 1 &&
                             infoTop.y == fc.bottom - GetInfoWindowHeight() &&
                             GetInfoWindowHeight() > 0 && FreeArea.bottom <= infoTop.y));
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT fw;
  GetWindowRect(frame, &fw);
  ChildReport("frame covers the work area " +
              std::to_string(fw.left <= work.left && fw.top <= work.top && fw.right >= work.right &&
                             fw.bottom >= work.bottom));
  HMENU menu = GetMenu(frame);
  std::string names;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[32] = "";
    GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    names += std::string(i ? "," : "") + text + (GetSubMenu(menu, i) ? "" : "!");
  }
  ChildReport("menus " + names);
  char title[64];
  GetWindowTextA(frame, title, sizeof title);
  ChildReport(std::string("title ") + title);
  ChildReport("startup window gone " + std::to_string(GetStartupWindow() == nullptr));
  ChildReport("busy cursors " + std::to_string(BusyCursorsLoaded()));
  COLORREF middle = ShootFrame(frame, view);
  COLORREF ground = ColorsInitialised() ? (COLORREF)PaletteEntryRGB(BgIndex) : RGB(255, 255, 255);
  COLORREF net = ColorsInitialised() ? (COLORREF)PaletteEntryRGB(NetIndex) : RGB(255, 255, 255);
  // the middle of the view looks at the base plane: its net, or the ground between the lines
  ChildReport("view painted with the base plane " +
              std::to_string(middle == ground || middle == net) + " " + Hex(middle) + " " +
              Hex(ground) + " " + Hex(net));
  PostMessageA(frame, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OrdinaryStart) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder);
  StartIniFile = ini.c_str();
  FirstIdleHook = ReportWindows;
  char line[] = "";
  int code = RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW);
  ChildReport("exit " + std::to_string(code) + " frame left " +
              std::to_string(FindOwnWindow(kFrameClassName) != nullptr));
}

TEST(ProgramRun, AnOrdinaryStartOpensTheFrameWithItsMenusAndTheViewWithTheBasePlane) {
  ChildResult r = RunChild("OrdinaryStart");
  EXPECT_EQ(0u, r.exitCode);
  std::string want =
      "frame kxFrameClass visible 1 zoomed 1\n"
      "view kxWndClass visible 1\n"
      "info window kxInfoClass visible 1\n"
      "view fills the free area 1\n"
      "info window along the bottom 1\n"
      "frame covers the work area 1\n"
      "menus &File,&Edit,&Select,St&ructure,&View,&Display,&Options,&Window,&Help\n"
      "title Kormanexus\n"
      "startup window gone 1\n"
      "busy cursors 1\n";
  EXPECT_EQ(want, r.report.substr(0, want.size()));
  EXPECT_NE(std::string::npos, r.report.find("view painted with the base plane 1")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0 frame left 0")) << r.report;
}

int BlocksSince(BlockHeader* before) {
  int n = 0;
  for (BlockHeader* b = AllocChainHead; b && b != before; b = b->link) ++n;
  return n;
}

void CloseAtOnce() { PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0); }

CHILD_SCENARIO(StartAndExitWithChecking) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder, "[test]\r\nMemChecking=on\r\n");
  StartIniFile = ini.c_str();
  FirstIdleHook = CloseAtOnce;
  BlockHeader* before = AllocChainHead;
  char line[] = "";
  int code = RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW);
  ChildReport("exit " + std::to_string(code) + " checking " + std::to_string(AllocChecking));
  ChildReport("blocks left " + std::to_string(BlocksSince(before)));
  for (BlockHeader* b = AllocChainHead; b && b != before; b = b->link) {
    const unsigned char* p = (const unsigned char*)(b + 1);
    std::string s;
    for (int i = 0; i < 24; ++i) { char x[4]; snprintf(x, 4, "%02x ", p[i]); s += x; }
    s += " | ";
    for (int i = 0; i < 24; ++i) s += (p[i] >= 32 && p[i] < 127) ? (char)p[i] : '.';
    ChildReport("left: " + s);
  }
}

TEST(ProgramRun, AStartAndAnExitLeaveNoBlock) {
  ChildResult r = RunChild("StartAndExitWithChecking");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("exit 0 checking 1\nblocks left 0\n", r.report);
}

// An empty model file written by the program itself, in the folder; "" when it could not be.
std::string SaveEmptyModel(const ScratchFolder& folder) {
  std::string model = folder.File("empty.kxm");
  int32_t out = CreateModelFileHandle(model.c_str());
  if (out == HFILE_ERROR) return "";
  bool saved = SaveModel(out, kPartModel);
  CloseModelFileHandle(out);
  return saved ? model : "";
}

CHILD_SCENARIO(ConvertIntoAFolderThatIsNot) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder);
  StartIniFile = ini.c_str();
  std::string model = SaveEmptyModel(folder);
  ASSERT_FALSE(model.empty());
  std::string line = "/c \"" + model + "\" \"" + folder.File("no such folder\\x.kxd") + "\"";
  int code = RunProgram(GetModuleHandleA(nullptr), line.data(), SW_SHOW);
  ChildReport("exit " + std::to_string(code) + " frame left " +
              std::to_string(FindOwnWindow(kFrameClassName) != nullptr));
}

TEST(ProgramRun, AConversionWhoseOutputCannotBeMadeEndsWithAnError) {
  ChildResult r = RunChild("ConvertIntoAFolderThatIsNot");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("exit " + std::to_string(kExitConvertNoOutput) + " frame left 0\n", r.report);
}

CHILD_SCENARIO(ConvertAModel) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder);
  StartIniFile = ini.c_str();
  std::string model = SaveEmptyModel(folder);
  ASSERT_FALSE(model.empty());
  std::string output = folder.File("x.kxd");
  std::string line = "/c \"" + model + "\" \"" + output + "\"";
  int code = RunProgram(GetModuleHandleA(nullptr), line.data(), SW_SHOW);
  std::string bytes = ReadWholeFile(output);
  // an empty model: the header, the output's name and the end mark, and no listing
  std::string expected =
      "Kormanexus v1.5     #01KXD" + std::string(1, '\0') + output + std::string(1, '\0') + "#";
  ChildReport("exit " + std::to_string(code) + " file " + (bytes == expected ? "ok" : "wrong") +
              " listing " +
              std::to_string(GetFileAttributesA(folder.File("x.trc").c_str()) !=
                             INVALID_FILE_ATTRIBUTES));
}

TEST(ProgramRun, AConversionWritesTheExchangeFile) {
  ChildResult r = RunChild("ConvertAModel");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("exit 0 file ok listing 0\n", r.report);
}

// A tool of the test: it notes the messages it gets, follows the pointer and takes every
// click as a point.
std::string ToolMessages;
int32_t NotingTool(int32_t msg, int32_t arg) {
  if (msg == ASK) return arg == MOV ? 1 : 0;  // the only feature asked for: moves
  if (msg == TRC || msg == DRW) return 0;     // no trace, nothing drawn
  // the moves to where the test moved the pointer only: the engine also moves the rubber to
  // the cursor after a point, and the display may report the real pointer
  if (msg == MOV && !(ViewCursor.x == 60 && ViewCursor.y == 50)) return 1;
  ToolMessages += (msg >= 0 && msg < kRubberMessageCount) ? RubberMessageNames[msg]
                                                           : std::to_string(msg);
  if (msg == KEY) ToolMessages += CursorInside ? "(mouse in)" : "(mouse out)";
  ToolMessages += " ";
  return msg == INI || msg == DEF ? 1 : 0;
}
const int kNotingToolCode = 120;

// Input as the user gives it: a left click in the view, a move, a move beyond the view's right
// edge (which the tool does not get), Escape; then the frame closes.
void ClickMoveAndEscape() {
  // bound after start-up, which binds the program's own tools
  SetToolProc(kNotingToolCode, NotingTool);
  NextConstr = kNotingToolCode;  // in place of the start tool that start-up chose
  CurSubTool = 0;  // a selection sub tool would start the lasso on the click first
  // the view follows the mouse only while the program is the active one; on a busy desktop
  // another program's window may have taken the activation since the frame came up
  SetForegroundWindow(MainFrameWindow);
  SetActiveWindow(MainFrameWindow);
  if (!GetActiveWindow()) ToolMessages += "(not active) ";
  HWND view = GetWindow(MainFrameWindow, GW_CHILD);
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(60, 50));
  RECT client;
  GetClientRect(view, &client);
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(client.right, 50));
  PostMessageA(view, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ToolInputInTheView) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder);
  StartIniFile = ini.c_str();
  FirstIdleHook = ClickMoveAndEscape;
  char line[] = "";
  int code = RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW);
  ChildReport("exit " + std::to_string(code));
  ChildReport("tool got " + ToolMessages);
}

TEST(ProgramRun, ClicksMovesAndKeysInTheViewReachTheRunningTool) {
  ChildResult r = RunChild("ToolInputInTheView");
  EXPECT_EQ(0u, r.exitCode);
  // the tool starts at the click (INP, INI, DEF), the move reaches it, the move out of the view
  // does not (the mouse is out), and Escape is offered as a key before it escapes the tool
  EXPECT_EQ("exit 0\ntool got INP INI DEF MOV KEY(mouse out) ESC INP \n", r.report);
}

// The Units menu of the running program: the unit types' popups built into Options > Units;
// a unit command makes that unit current (check mark) and values are written in it.
void ReportUnitsMenu() {
  HMENU bar = GetMenu(MainFrameWindow), options = nullptr, units = nullptr;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    char text[32] = "";
    GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (std::string(text) == "&Options") options = GetSubMenu(bar, i);
  }
  for (int i = 0; options && i < GetMenuItemCount(options); ++i) {
    char text[32] = "";
    GetMenuStringA(options, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (std::string(text) == "&Units") units = GetSubMenu(options, i);
  }
  std::string names;
  for (int i = 0; units && i < GetMenuItemCount(units); ++i) {
    char text[32] = "";
    GetMenuStringA(units, (UINT)i, text, sizeof text, MF_BYPOSITION);
    names += std::string(i ? "," : "") + text;
  }
  ChildReport("unit types " + names);
  auto checked = [&](UINT id) {
    return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_CHECKED) ? 1 : 0;
  };
  char value[96] = "";
  FormatItemValue(kUnitLength, value, 1.5);
  ChildReport("metres " + std::to_string(checked(6012)) + " millimetres " +
              std::to_string(checked(6013)) + " 1.5 m is " + value);
  SendMessageA(MainFrameWindow, WM_COMMAND, 6013, 0);
  FormatItemValue(kUnitLength, value, 1.5);
  ChildReport("metres " + std::to_string(checked(6012)) + " millimetres " +
              std::to_string(checked(6013)) + " 1.5 m is " + value);
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(UnitsMenu) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder);
  StartIniFile = ini.c_str();
  FirstIdleHook = ReportUnitsMenu;
  char line[] = "";
  ChildReport("exit " + std::to_string(RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW)));
}

TEST(ProgramRun, TheUnitsMenuHoldsTheUnitTypesAndSwitchesTheUnit) {
  ChildResult r = RunChild("UnitsMenu");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "unit types Length,Angle,Area,Volume,Number\n"
      "metres 1 millimetres 0 1.5 m is 1.500 m\n"
      "metres 0 millimetres 1 1.5 m is 1500 mm\n"
      "exit 0\n",
      r.report);
}

// A model named on the command line: a box of 4 x 3 x 2.5 with a gable roof, saved with a view
// looking at it. The program draws it at once; a pixel of its front wall shows the wall in the
// shaded display and differs from what the wire frame leaves there.
POLY* HouseFace(std::initializer_list<Vec3> points, int shade) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  p->attr |= kPolyClosed;
  p->shade = (int16_t)shade;
  FitPolyPlane(p, 0);
  return p;
}

void WriteHouseModel(const std::string& path) {
  ResetModelGlobals();
  BUILD* building = NewBuild();
  LinkChild(&ModelHead, building);
  FLOOR* floor = NewFloor();
  LinkChild(building, floor);
  SLAB* slab = NewSlab();
  LinkChild(floor, slab);
  const std::initializer_list<Vec3> faces[] = {
      {{0, 0, 0}, {4, 0, 0}, {4, 0, 2.5}, {0, 0, 2.5}},     {{4, 0, 0}, {4, 3, 0}, {4, 3, 2.5}, {4, 0, 2.5}},
      {{4, 3, 0}, {0, 3, 0}, {0, 3, 2.5}, {4, 3, 2.5}},     {{0, 3, 0}, {0, 0, 0}, {0, 0, 2.5}, {0, 3, 2.5}},
      {{0, 0, 2.5}, {4, 0, 2.5}, {4, 1.5, 4}, {0, 1.5, 4}}, {{4, 3, 2.5}, {0, 3, 2.5}, {0, 1.5, 4}, {4, 1.5, 4}},
      {{0, 0, 2.5}, {0, 1.5, 4}, {0, 3, 2.5}},              {{4, 3, 2.5}, {4, 1.5, 4}, {4, 0, 2.5}},
  };
  POLY* chain = nullptr;
  for (int i = 7; i >= 0; --i) {
    POLY* p = HouseFace(faces[i], i >= 4 && i < 6 ? 3 : 1);
    p->link = chain;
    chain = p;
  }
  WALL* wall = NewWall();
  AdoptPolys(wall, chain);
  LinkChild(slab, wall);
  CurView.perspective = 1;
  CurView.kind = 0;
  CurView.eye = Vec3{14, -16, 8};
  CurView.target = Vec3{2, 1.5, 1.5};
  CurView.up = Vec3{0, 0, 1};
  CurView.zoomOn = 0;
  // the file keeps the colours of the main palette (sky and sun light among them)
  InitMainPalette();
  int32_t out = CreateModelFileHandle(path.c_str());
  ASSERT_NE(HFILE_ERROR, out);
  ASSERT_TRUE(SaveModel(out, kPartModel));
  CloseModelFileHandle(out);
  FreeMainPalette();
}

COLORREF ViewPixel(HWND view, int x, int y) {
  HDC dc = GetDC(view);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(view, dc);
  return c;
}

void ReportHouse() {
  HWND view = GetWindow(MainFrameWindow, GW_CHILD);
  int listed = 0;
  for (LINK* c = DepthListHead; c; c = c->next) ++listed;
  ChildReport("polygons listed " + std::to_string(listed));
  // the middle of the front wall (y = 0) in window pixels
  const Vec3 wall = {2, 0, 1.25};
  Vec3 s;
  ProjectPoint(&s, &wall);
  RECT client;
  GetClientRect(view, &client);
  ChildReport("wall in the view " + std::to_string(s.x > 0 && s.x < client.right && s.y > 0 &&
                                                   s.y < client.bottom));
  SendMessageA(MainFrameWindow, WM_COMMAND, 241, 0);  // wire frame (the view starts shaded)
  DrawFullPicture();
  UpdateWindow(view);
  COLORREF wire = ViewPixel(view, (int)s.x, (int)s.y);
  SendMessageA(MainFrameWindow, WM_COMMAND, 242, 0);  // shaded
  DrawFullPicture();
  UpdateWindow(view);
  ShootFrame(MainFrameWindow, view, "shell_house_shaded.bmp");
  COLORREF shaded = ViewPixel(view, (int)s.x, (int)s.y);
  COLORREF ground = (COLORREF)PaletteEntryRGB(BgIndex), net = (COLORREF)PaletteEntryRGB(NetIndex);
  ChildReport("shaded wall differs from the wire frame " + std::to_string(shaded != wire));
  ChildReport("shaded wall is neither ground nor net " +
              std::to_string(shaded != ground && shaded != net) + " " + Hex(shaded));
  // the wall's colour: its shade lit by the sun as the renderer dithers it
  POLY* front = nullptr;
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    if (p->plane && fabs(fabs(p->plane->eq.b) - 1) < 1e-9 && fabs(p->plane->eq.d) < 1e-9) front = p;
  }
  bool inPattern = false;
  if (front) {
    MakeDitherPattern(GammaRGB(ShadeRGB(front->shade, PolyLightIntensity(front))));
    for (uint8_t index : DitherPattern) inPattern |= PaletteEntryRGB(index) == shaded;
  }
  ChildReport("shaded wall in its lit shade " + std::to_string(inPattern));
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(StartWithAModel) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder);
  StartIniFile = ini.c_str();
  std::string model = folder.File("house.kxm");
  WriteHouseModel(model);
  FirstIdleHook = ReportHouse;
  std::string line = "\"" + model + "\"";
  int code = RunProgram(GetModuleHandleA(nullptr), line.data(), SW_SHOW);
  ChildReport("exit " + std::to_string(code));
}

TEST(ProgramRun, AModelNamedOnTheCommandLineAppearsInTheView) {
  ChildResult r = RunChild("StartWithAModel");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "polygons listed 8\n"
      "wall in the view 1\n"
      "shaded wall differs from the wire frame 1\n",
      r.report.substr(0, r.report.find("shaded wall is")))
      << r.report;
  EXPECT_NE(std::string::npos, r.report.find("shaded wall is neither ground nor net 1")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("shaded wall in its lit shade 1")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0")) << r.report;
}

}  // namespace
