// The started program with its panels: the panels of the program's own configuration are on
// screen where the attachment rules put them, no two of them overlap and none covers the view,
// the "&Window" menu lists them, Default.cfg is written at the start and Current.cfg at the
// exit. The buttons show the resource library's pictures: each picture button's pixels read
// back from its panel equal the picture the library draws for its look and state. The picture
// of the frame is kept as a BMP artefact (panels_started_program.bmp).
// KX_TEST_USES_DISPLAY
#include "core/core.h"
#include "display/redraw_service.h"
#include "panels/panel_paint.h"
#include "panels/panels.h"
#include "reslib/reslib.h"
#include "shell/shell.h"
#include "tests/panels/panel_screen_test.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <set>
#include <string>
#include <vector>

using namespace panel_test;

namespace {

std::string LayoutFolderName;

void ShootFrame(HWND frame) {
  // everything painted first
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  WriteWindowShot(frame, KX_ARTEFACT_DIR, "panels_started_program.bmp");
}

// A panel's rectangle in the frame's client area as its window shows it (a docked window is
// one pixel wider and higher than its row).
RECT WindowPlace(PanelWindow* p) {
  RECT r;
  GetWindowRect(p->window, &r);
  MapWindowPoints(nullptr, MainFrameWindow, (POINT*)&r, 2);
  if (p->currentRow->side != 0) {
    if (p->currentRow->side == 4) ++r.left;
    else --r.right;
    if (p->currentRow->side == 8) ++r.top;
    else --r.bottom;
  }
  return r;
}

// The six words (left, centre, right, top, middle, bottom) of an attachment code's record.
bool Words(PanelSet* set, int32_t code, bool docked, int words[6]) {
  int index = AttachIndex(code);
  switch (AttachKind(code)) {
    case kAttachPanel: {
      PanelWindow* p = &set->panels[index];
      if (!p->window || !IsWindowVisible(p->window)) return false;
      RECT r = WindowPlace(p);
      int v[6] = {(int)r.left, (int)(r.left + r.right) / 2, (int)r.right,
                  (int)r.top,  (int)(r.top + r.bottom) / 2, (int)r.bottom};
      memcpy(words, v, sizeof v);
      return true;
    }
    case kAttachFrame: {
      PanelWindow* f = &set->frames[index];
      for (int k = 0; k < 6; ++k) words[k] = f->position[k];
      return true;
    }
    case kAttachClient: {
      RECT c;
      GetUsableClientRect(&c);
      if (!docked) SetRect(&c, FreeArea.left + 1, FreeArea.top + 1, FreeArea.right - 1, FreeArea.bottom - 1);
      int v[6] = {(int)c.left, (int)(c.left + c.right) / 2, (int)c.right,
                  (int)c.top,  (int)(c.top + c.bottom) / 2, (int)c.bottom};
      memcpy(words, v, sizeof v);
      return true;
    }
  }
  return false;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The 24-bit rows of a device-dependent bitmap.
std::vector<uint8_t> BitmapRows(HDC dc, HBITMAP bitmap, int w, int h) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> rows((size_t)((w * 3 + 3) & ~3) * (size_t)h);
  GetDIBits(dc, bitmap, 0, (UINT)h, rows.data(), &bi, DIB_RGB_COLORS);
  return rows;
}

// The pixels of a button as its panel window shows it, and as the resource library draws the
// picture of its look and state into a bitmap of the same screen format.
void ButtonPixels(PanelWindow* p, PanelButton* b, int32_t id, std::vector<uint8_t>* shown,
                  std::vector<uint8_t>* picture) {
  int w = b->right - b->left + 1, h = b->bottom - b->top + 1;
  HDC window = GetDC(p->window);
  HDC mem = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(mem, 0, 0, w, h, window, b->left, b->top, SRCCOPY);
  SelectObject(mem, old);
  *shown = BitmapRows(mem, bitmap, w, h);
  old = SelectObject(mem, bitmap);
  PatBlt(mem, 0, 0, w, h, WHITENESS);
  dllResourceStretchDIBits(mem, 0, 0, w, h, DIB_RGB_COLORS, SRCCOPY, id);
  SelectObject(mem, old);
  *picture = BitmapRows(mem, bitmap, w, h);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(p->window, window);
}

int ColourCount(const std::vector<uint8_t>& rows, int w, int h) {
  std::set<uint32_t> colours;
  int stride = (w * 3 + 3) & ~3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* px = &rows[(size_t)(y * stride + x * 3)];
      colours.insert((uint32_t)px[0] | (uint32_t)px[1] << 8 | (uint32_t)px[2] << 16);
    }
  return (int)colours.size();
}

// Every picture button of the shown panels (a button of a library look that shows its own item)
// is compared with the library's picture of its state; a plain fill has one colour.
void CheckButtonPictures(PanelSet* set) {
  int compared = 0, equal = 0, plain = 0, sized = 0;
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    if (!p->window || !IsWindowVisible(p->window) || !p->currentRow) continue;
    for (PanelButton* b = p->currentRow->buttons; b; b = b->next) {
      PanelItem* item = b->item;
      if (!item || item->type > kItemToggle || item->id >= kFirstConfigItem || item->look < 0 ||
          (item->state & (kItemOwnPictures | kItemDrawsItself | kItemHidden)) ||
          (b->state & kButtonHidden) || (b->subPanel && !(b->state & kButtonOwnPicture)))
        continue;
      int state = ButtonDrawState(b);
      int32_t id = PictureGroupOfLook(item->look) +
                   (state == kDrawDisabled ? kPictureDisabled : state);
      std::vector<uint8_t> shown, picture;
      ButtonPixels(p, b, id, &shown, &picture);
      ++compared;
      if (shown == picture) ++equal;
      else ChildReport(std::string("button unlike its picture ") + p->name + " " +
                       std::to_string(item->id));
      if (ColourCount(shown, b->right - b->left + 1, b->bottom - b->top + 1) < 2) ++plain;
      // the item is as large as the picture of its look (the scale is 1 here)
      BITMAP size = {};
      if (HBITMAP bitmap = dllLoadBitmap(nullptr, MAKEINTRESOURCEA(PictureGroupOfLook(item->look)))) {
        GetObjectA(bitmap, sizeof size, &size);
        DeleteObject(bitmap);
      }
      if (size.bmWidth == item->width && size.bmHeight == item->height) ++sized;
    }
  }
  ChildReport("picture buttons " + std::string(compared >= 10 ? "many" : std::to_string(compared)) +
              " unlike " + std::to_string(compared - equal) + " plain " + std::to_string(plain) +
              " not sized by their picture " + std::to_string(compared - sized));
}

void InspectPanels() {
  HWND frame = MainFrameWindow;
  PanelSet* set = Config.displayedSet;
  ShootFrame(frame);
  CheckButtonPictures(set);
  std::string visible;
  int count = 0, misplaced = 0, overlaps = 0, broken = 0, checked = 0;
  RECT view;
  GetWindowRect(ViewWindow, &view);
  MapWindowPoints(nullptr, frame, (POINT*)&view, 2);
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    if (!p->window || !IsWindowVisible(p->window)) continue;
    ++count;
    visible += std::string(visible.empty() ? "" : ",") + p->name;
    RECT w = WindowPlace(p);
    PanelRow* row = p->currentRow;
    if (w.left != row->left || w.top != row->top || w.right - w.left != row->sizes[0] ||
        w.bottom - w.top != row->sizes[1]) {
      ++misplaced;
      ChildReport(std::string("misplaced ") + p->name);
    }
    if (Overlap(w, view)) {
      ++overlaps;
      ChildReport(std::string("over the view ") + p->name);
    }
    for (int k = i + 1; k < set->panelCount; ++k) {
      PanelWindow* q = &set->panels[k];
      if (!q->window || !IsWindowVisible(q->window)) continue;
      if (Overlap(w, WindowPlace(q))) {
        ++overlaps;
        ChildReport(std::string("overlap ") + p->name + " " + q->name);
      }
    }
  }
  // each rule between records on screen holds for the words it names
  for (PanelAttachment* a = set->attachments; a; a = a->next) {
    bool docked = AttachKind(a->side) == kAttachFrame ||
                  set->panels[AttachIndex(a->side)].currentRow->side != 0;
    int own[6], ref[6];
    if (!Words(set, a->side, docked, own) || !Words(set, a->target, docked, ref)) continue;
    int fo[2], fr[2];
    DecodeAnchor(AttachAnchor(a->side), &fo[0], &fo[1]);
    DecodeAnchor(AttachAnchor(a->target), &fr[0], &fr[1]);
    ++checked;
    for (int axis = 0; axis < 2; ++axis) {
      int o = own[axis * 3 + fo[axis] + 1], r = ref[axis * 3 + fr[axis] + 1];
      int slack = fo[axis] == 0 || fr[axis] == 0 ? 1 : 0;  // centres are halved
      if (o < r - slack || o > r + slack) {
        ++broken;
        ChildReport("rule broken " + std::to_string(a->side) + " axis " + std::to_string(axis));
      }
    }
  }
  ChildReport("visible " + visible);
  ChildReport("panels " + std::to_string(count) + " misplaced " + std::to_string(misplaced) +
              " overlaps " + std::to_string(overlaps) + " broken rules " + std::to_string(broken) +
              " rules checked " + std::to_string(checked));
  HMENU menu = FindWindowMenu();
  std::string entries;
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    char text[64] = "";
    GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
    if (text[0]) entries += std::string(entries.empty() ? "" : ",") + text + (state & MF_CHECKED ? "+" : "");
  }
  ChildReport("window menu " + entries);
  ChildReport("Default.cfg written " +
              std::to_string(GetFileAttributesA((LayoutFolderName + "Default.cfg").c_str()) !=
                             INVALID_FILE_ATTRIBUTES));
  // the Window menu hides and shows a panel
  SendMessageA(frame, WM_COMMAND, 7000, 0);
  PanelWindow* status = FindPanel("statusline");
  ChildReport("status line after one command " + std::to_string(IsPanelVisible(status)) +
              std::to_string(IsWindowVisible(status->window) ? 1 : 0));
  SendMessageA(frame, WM_COMMAND, 7000, 0);
  ChildReport("status line after two commands " + std::to_string(IsPanelVisible(status)) +
              std::to_string(IsWindowVisible(status->window) ? 1 : 0));
  PostMessageA(frame, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(StartWithPanels) {
  ScratchFolder folder;
  SetCurrentDirectoryA(KX_PROGRAM_DIR);  // the string file and the configuration lie there
  std::string textures = std::string(KX_PROGRAM_DIR) + "\\Texture";
  for (char& c : textures)
    if (c == '/') c = '\\';
  WriteWholeFile(folder.File("Kormanex.ini"),
                 "[Window]\r\nDisableCalibration=yes\r\n[textures]\r\nTexturePath=" + textures + "\r\n");
  std::string ini = folder.File("Kormanex.ini");
  LayoutFolderName = folder.path;
  SetLayoutFolder(folder.path.c_str());
  StartIniFile = ini.c_str();
  FirstIdleHook = InspectPanels;
  char line[] = "";
  int code = RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW);
  ChildReport("exit " + std::to_string(code) + " Current.cfg written " +
              std::to_string(GetFileAttributesA(folder.File("Current.cfg").c_str()) !=
                             INVALID_FILE_ATTRIBUTES));
}

TEST(StartedProgram, ThePanelsAreWhereTheRulesPutThemAndNoneOverlaps) {
  ChildResult r = RunChild("StartWithPanels");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_NE(std::string::npos,
            r.report.find("visible statusline,viewsetting,viewpos,defineview,drawingmethod,"
                          "colorbar,maintools,select_tools,selectmethod\n"))
      << r.report;
  EXPECT_NE(std::string::npos,
            r.report.find("panels 9 misplaced 0 overlaps 0 broken rules 0 rules checked 9\n"))
      << r.report;
  EXPECT_NE(std::string::npos,
            r.report.find("picture buttons many unlike 0 plain 0 not sized by their picture 0\n"))
      << r.report;
  EXPECT_NE(std::string::npos, r.report.find("Default.cfg written 1\n")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("status line after one command 00\n")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("status line after two commands 11\n")) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0 Current.cfg written 1\n")) << r.report;
  // one entry per panel outside frames and per frame, checked while shown; the menu texts
  // come from the string file (the part before the separator, with its accelerator)
  EXPECT_NE(std::string::npos,
            r.report.find("&Status Line+,&View Setting+,View &Position+,&Define View+,Drawing "
                          "&Method+,S&un,Divide,&Colour Bar+,"))
      << r.report;
  // the group panels of the main tools take turns in one frame, shown with the selection group
  EXPECT_NE(std::string::npos,
            r.report.find(",Plane Method,&Tools+,Tool &Groups+,&Parameters+\n"))
      << r.report;
}

}  // namespace
