// The info window: its class, placement and field layout, painting, the help texts of its
// fields under the mouse, and the prompt and message channel of the whole program
// (ShowPrompt, ShowInfo, WaitInfoMessage). It owns the prompt, the field values last shown
// and the file-name text.
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "demo/demo.h"
#include "interaction/interaction.h"
#include "model/model.h"

namespace {

struct InfoWindowState {
  HWND window;
  int registered;
  int height, topGap, border;
  HFONT font;
  COLORREF background, text, emphasis[2];
  int top, bottom;
  int edges[kInfoFieldCount + 1];
  char prompt[kInfoPromptSize + 2];  // the text, its newline and the terminator
  int selCount, selEmphasis, activeCount, activeEmphasis, polyCount;
  char* fileText;
  int shownMain, shownSub;
  int infoEnabled, fileInWindow, helpMark, waitEnabled;
  int waiting, skipCount, tKey;
  int lastField;
};

InfoWindowState Info = {nullptr, 0, 0, 0, 3, nullptr, RGB(192, 192, 192), RGB(0, 0, 0),
                        {RGB(128, 0, 0), RGB(0, 0, 128)}, 0, 0, {0, 0, 0, 0, 0, 0, 0},
                        "", -1, 0, -1, 0, -1, nullptr, -1, -1, 1, 0, 0, 1, 0, 0, 0, -1};

const COLORREF kDemoColour = RGB(192, 0, 0);
const COLORREF kGrey = RGB(128, 128, 128), kWhite = RGB(255, 255, 255);
const char kTooLong[] = "Too long information";
const char kPressAnything[] = "Press anything\n";
const int kLongestText = kInfoPromptSize - 1;  // characters of a prompt or message

}  // namespace

char PromptFieldText[256] = "";
char InfoText[256] = "";

HWND GetInfoWindow() { return Info.window; }
const char* GetInfoPrompt() { return Info.prompt; }
const char* GetInfoFileText() { return Info.fileText; }

void GetInfoFieldEdges(int edges[kInfoFieldCount + 1]) {
  memcpy(edges, Info.edges, sizeof Info.edges);
}

int GetInfoWindowHeight() { return Info.window ? Info.height : 0; }

// ---- short tool codes ---------------------------------------------------------------------------

// The letter and number come from the tool groups' table of short help codes.
void GetShortHelpCode(int mainTool, int subTool, char* out) {
  char letter = 0;
  int number = ShortHelpNumber(mainTool, subTool, &letter);
  if (!letter)
    lstrcpynA(out, "??\n", 8);
  else if (number)
    snprintf(out, 8, "%c%d\n", letter, number);
  else
    snprintf(out, 8, "%c?\n", letter);
}

// ---- field layout ---------------------------------------------------------------------------------

static int TextWidth(HDC dc, int characters) {
  SIZE size = {0, 0};
  KX_CHECK(GetTextExtentPoint32A(dc, "QQQQQQQQ.QQQ", characters, &size));
  return size.cx;
}

static void LayOutFields() {
  RECT r;
  if (!Info.window || !KX_CHECK(GetClientRect(Info.window, &r))) return;
  if (Info.topGap) r.top += kInfoTopGap;
  Info.top = r.top;
  Info.bottom = r.bottom;
  int b = Info.border;
  int left = r.left + b - (b - 1) / 2;
  int right = r.right + b / 2 - b;
  HDC dc = KX_CHECK(GetDC(Info.window));
  if (!dc) return;
  HGDIOBJ old = Info.font ? KX_CHECK(SelectObject(dc, Info.font)) : nullptr;
  int w4 = TextWidth(dc, 4), w6 = TextWidth(dc, 6), w7 = TextWidth(dc, 7), w12 = TextWidth(dc, 12);
  if (old) KX_CHECK(SelectObject(dc, old));
  KX_CHECK(ReleaseDC(Info.window, dc));

  int* e = Info.edges;
  e[0] = left;
  e[kInfoFieldCount] = right;
  e[5] = right - w4;  // field 5: the tool code
  int w1 = Info.fileInWindow ? w4 : w6, w2 = w1, w3 = Info.fileInWindow ? w7 : w6;
  int field4 = 0;
  bool carved = e[5] - left > 300;
  auto place = [&]() {
    e[4] = e[5] - field4;
    e[3] = carved ? e[4] - w3 : e[4];
    e[2] = carved ? e[3] - w2 : e[3];
    e[1] = carved ? e[2] - w1 : e[2];
  };
  place();
  if (!carved || !Info.fileInWindow || e[1] - left <= 300) return;
  field4 = w12;
  place();
  int remain = e[1] - left;
  if (remain > 300 + 2 * w12) {
    field4 = 2 * w12;
    w1 = w2 = w3 = w7;
  } else if (remain > 300) {
    field4 += (remain - 300) / 2;
  }
  place();
}

// ---- drawing --------------------------------------------------------------------------------------

static RECT FieldRect(int field) {
  RECT r = {Info.edges[field] + 2, Info.top + Info.border, Info.edges[field + 1] - 1,
            Info.bottom - Info.border};
  return r;
}

// The text of a field: lines each ending with a newline; a text without one draws nothing.
static void FieldText(int field, char* out, size_t size) {
  out[0] = 0;
  switch (field) {
    case 0: lstrcpynA(out, Info.prompt, (int)size); break;
    case 1: if (Info.selCount >= 0) snprintf(out, size, "%d\n", Info.selCount); break;
    case 2: if (Info.activeCount >= 0) snprintf(out, size, "%d\n", Info.activeCount); break;
    case 3: if (Info.polyCount >= 0) snprintf(out, size, "%d\n", Info.polyCount); break;
    case 4:
      if (Info.waiting) lstrcpynA(out, kPressAnything, (int)size);
      else if (Info.fileInWindow && Info.fileText) lstrcpynA(out, Info.fileText, (int)size);
      break;
    case 5: GetShortHelpCode(Info.shownMain, Info.shownSub, out); break;
  }
}

static void DrawLines(HDC dc, const RECT& box, const char* text, int align, COLORREF colour,
                      bool emboss) {
  int lines = 0;
  for (const char* p = text; *p; ++p)
    if (*p == '\n') ++lines;
  if (!lines) return;
  TEXTMETRICA tm;
  KX_CHECK(GetTextMetricsA(dc, &tm));
  SIZE q = {0, 0};
  KX_CHECK(GetTextExtentPoint32A(dc, "Q", 1, &q));
  int margin = q.cx;
  int y = (box.top + box.bottom - lines * tm.tmHeight) / 2;
  SetBkMode(dc, TRANSPARENT);
  const char* line = text;
  for (const char* p = text; *p; ++p) {
    if (*p != '\n') continue;
    int n = (int)(p - line);
    SIZE extent = {0, 0};
    KX_CHECK(GetTextExtentPoint32A(dc, line, n, &extent));
    int x = box.left + margin;
    int room = box.right - box.left - 2 * margin;
    if (align == 1) x = box.left + (box.right - box.left - extent.cx) / 2;
    if (align == 2 && extent.cx > room) x = box.right - margin - extent.cx;  // shows the end
    if (emboss) {
      SetTextColor(dc, kWhite);
      ExtTextOutA(dc, x + 1, y + 1, ETO_CLIPPED, &box, line, (UINT)n, nullptr);
    }
    SetTextColor(dc, colour);
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &box, line, (UINT)n, nullptr);
    y += tm.tmHeight;
    line = p + 1;
  }
}

static void FillRectColour(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = KX_CHECK(CreateSolidBrush(colour));
  if (!brush) return;
  KX_CHECK(FillRect(dc, &r, brush));
  KX_CHECK(DeleteObject(brush));
}

static void DrawField(HDC dc, int field, bool clear) {
  RECT box = FieldRect(field);
  if (box.right <= box.left) return;  // no room: never drawn
  // the tool code shows the demo recorder's state: red while it records, white on red while it
  // records with sound
  int demo = field == 5 ? GetDemoInfoState() : kDemoIdle;
  if (clear)
    FillRectColour(dc, box, demo == kDemoRecordingSound ? kDemoColour : Info.background);
  char text[kInfoPromptSize + 2];
  FieldText(field, text, sizeof text);
  HGDIOBJ old = Info.font ? KX_CHECK(SelectObject(dc, Info.font)) : nullptr;
  int align = field == 0 ? 0 : field == 4 ? 2 : 1;
  COLORREF colour = Info.text;
  bool emboss = false;
  if (field == 1 && Info.selEmphasis) colour = Info.emphasis[0], emboss = true;
  if (field == 2 && Info.activeEmphasis) colour = Info.emphasis[1], emboss = true;
  if (demo == kDemoRecording) colour = kDemoColour;
  if (demo == kDemoRecordingSound) colour = kWhite;
  DrawLines(dc, box, text, align, colour, emboss);
  if (old) KX_CHECK(SelectObject(dc, old));
}

static void RedrawField(int field) {
  if (!Info.window) return;
  HDC dc = KX_CHECK(GetDC(Info.window));
  if (!dc) return;
  DrawField(dc, field, true);
  KX_CHECK(ReleaseDC(Info.window, dc));
}

static void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HPEN pen = KX_CHECK(CreatePen(PS_SOLID, 1, colour));
  HGDIOBJ old = KX_CHECK(SelectObject(dc, pen));
  KX_CHECK(MoveToEx(dc, x0, y0, nullptr));
  KX_CHECK(LineTo(dc, x1, y1));
  KX_CHECK(SelectObject(dc, old));
  KX_CHECK(DeleteObject(pen));
}

static void OnPaint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = KX_CHECK(BeginPaint(window, &ps));
  if (!dc) return;
  if (!IsRectEmpty(&ps.rcPaint)) {
    RECT client;
    KX_CHECK(GetClientRect(window, &client));
    FillRectColour(dc, client, Info.background);
    int inset = Info.topGap ? 0 : Info.border - 1;
    int l = client.left + inset, t = Info.top + inset, r = client.right - 1 - inset,
        b = client.bottom - 1 - inset;
    Line(dc, l, b, l, t, kGrey);
    Line(dc, l, t, r, t, kGrey);
    Line(dc, r, t, r, b, kWhite);
    Line(dc, r, b, l - 1, b, kWhite);
    for (int i = 1; i < kInfoFieldCount; ++i) {
      if (Info.edges[i] >= Info.edges[kInfoFieldCount]) continue;
      Line(dc, Info.edges[i], Info.top + Info.border, Info.edges[i], Info.bottom - Info.border,
           kWhite);
      Line(dc, Info.edges[i] + 1, Info.top + Info.border, Info.edges[i] + 1,
           Info.bottom - Info.border, kGrey);
    }
    for (int i = 0; i < kInfoFieldCount; ++i) DrawField(dc, i, false);
  }
  EndPaint(window, &ps);
}

// ---- mouse help -----------------------------------------------------------------------------------

static int FieldAt(int x, int y) {
  if (y < Info.top || y >= Info.bottom) return -1;
  for (int i = 0; i < kInfoFieldCount; ++i)
    if (x >= Info.edges[i] && x < Info.edges[i + 1]) return i;
  return -1;
}

static void OnMouseMove(int x, int y) {
  int field = FieldAt(x, y);
  if (field == Info.lastField && Info.helpMark == 3) return;
  Info.lastField = field;
  Info.helpMark = 3;
  int was = EnableInfoText(1);
  if (field < 0) {
    ShowInfo("");
  } else {
    char* help = GetStringText(kInfoHelpTextBase + field);
    ShowInfo("%s", help ? help : "");
    Free(help);
  }
  EnableInfoText(was);
}

// ---- the window ------------------------------------------------------------------------------------

static void EndWait(int key) {
  if (key >= '0' && key <= '9')
    Info.skipCount = key - '0';
  else if (key == 'T')
    Info.tKey = 1;
  else if (key > 26)
    Info.skipCount = -1;
  Info.waiting = 0;
}

static LRESULT CALLBACK InfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove((short)LOWORD(lParam), (short)HIWORD(lParam));
      return 0;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      if (Info.waiting) {
        EndWait((int)wParam);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      if (Info.waiting) {
        Info.waiting = 0;
        return 0;
      }
      break;
    case WM_DESTROY:
      if (Info.window == window) Info.window = nullptr;
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Half the colour of a palette entry (the first colour of a highlight group).
static COLORREF HalfEntry(int index, COLORREF fallback) {
  if (!MainPalette || !MainPalette->handle) return fallback;
  PALETTEENTRY entry;
  if (!GetPaletteEntries(MainPalette->handle, (UINT)index, 1, &entry)) return fallback;
  return RGB(entry.peRed / 2, entry.peGreen / 2, entry.peBlue / 2);
}

int RegisterInfoClass() {
  if (Info.registered) return 1;
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = InfoWndProc;
  wc.hInstance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
  wc.hCursor = ProgramArrowCursor();
  wc.lpszClassName = kInfoClassName;
  if (!KX_CHECK(RegisterClassA(&wc))) return 0;
  Info.emphasis[0] = HalfEntry(12, Info.emphasis[0]);
  Info.emphasis[1] = HalfEntry(20, Info.emphasis[1]);
  lstrcpynA(Info.prompt, "Info window\n", sizeof Info.prompt);
  Info.registered = 1;
  return 1;
}

static void PlaceWindow() {
  RECT client;
  if (!Info.window || !MainFrameWindow || !KX_CHECK(GetClientRect(MainFrameWindow, &client)))
    return;
  KX_CHECK(MoveWindow(Info.window, 0, client.bottom - Info.height, client.right + 1,
                      Info.height + 1, TRUE));
  LayOutFields();
}

HWND CreateInfoWindow(int height, HFONT font, int border, int topGap, COLORREF background,
                      COLORREF textColour) {
  if (Info.window || height <= 0 || !MainFrameWindow) return Info.window;
  if (!RegisterInfoClass()) return nullptr;
  Info.border = border < 2 ? 2 : border;
  Info.topGap = topGap ? 1 : 0;
  Info.height = height + (topGap ? kInfoTopGap : 0);
  Info.font = font;
  Info.background = background;
  Info.text = textColour;
  Info.fileInWindow = FileInTitle.Get() ? 0 : 1;
  RECT client = {0, 0, 0, 0};
  KX_CHECK(GetClientRect(MainFrameWindow, &client));
  Info.window = KX_CHECK(CreateWindowExA(0, kInfoClassName, "", WS_CHILD | WS_CLIPSIBLINGS, 0,
                                         client.bottom - Info.height, client.right + 1,
                                         Info.height + 1, MainFrameWindow, nullptr,
                                         GetModuleHandleA(nullptr), nullptr));
  if (!Info.window) return nullptr;
  DemoShell.updateInfoDemo = UpdateInfoDemo;
  ShowWindow(Info.window, SW_SHOW);
  LayOutFields();
  return Info.window;
}

void PlaceInfoWindow() { PlaceWindow(); }

void DestroyInfoWindow() {
  if (Info.window) KX_CHECK(DestroyWindow(Info.window));
  Info.window = nullptr;
}

// ---- switches and the file name --------------------------------------------------------------------

void SetFileInTitle(int flag) {
  Info.fileInWindow = flag ? 0 : 1;
  LayOutFields();
}

int EnableInfoText(int on) {
  int old = Info.infoEnabled;
  Info.infoEnabled = on;
  return old;
}

int SetInfoHelpMark(int value) {
  if (Info.helpMark == value) return 0;
  Info.helpMark = value;
  return 1;
}

void SetTitleFileName(const char* name) {
  Free(Info.fileText);
  Info.fileText = nullptr;
  bool titled = AppTitle[0] != '-';
  if (name && name[0]) {
    size_t size = strlen(AppTitle) + strlen(name) + 8;
    Info.fileText = (char*)Allocate(size);
    if (Info.fileText) {
      if (!Info.fileInWindow && titled)
        snprintf(Info.fileText, size, "%s  -  %s", AppTitle, name);
      else
        snprintf(Info.fileText, size, Info.fileInWindow ? "%s\n" : "%s", name);
    }
  }
  if (Info.fileInWindow) {
    RedrawField(4);
    if (MainFrameWindow) KX_CHECK(SetWindowTextA(MainFrameWindow, titled ? AppTitle : ""));
  } else if (MainFrameWindow) {
    KX_CHECK(SetWindowTextA(MainFrameWindow, Info.fileText ? Info.fileText
                                             : titled      ? AppTitle
                                                           : ""));
  }
}

// ---- prompts and messages -------------------------------------------------------------------------

// The text formatted into the prompt with its newline. A format of 256 characters or more is
// refused with the box; a text that comes out longer is cut to 255 characters and traced.
static void FormatPrompt(const char* format, va_list args) {
  Info.prompt[0] = 0;
  if (!format || !format[0]) return;
  if (strlen(format) >= (size_t)kInfoPromptSize) {
    ShowSystemBox(MainFrameWindow, kTooLong, "", MB_OK | MB_ICONINFORMATION);
    return;
  }
  char text[1024];
  int n = vsnprintf(text, sizeof text, format, args);
  if (n > kLongestText) {
    TraceToFile("Info window: a text of %d characters cut to %d: %.60s...\n", n, kLongestText,
                text);
    text[kLongestText] = 0;
  }
  size_t length = strlen(text);
  memcpy(Info.prompt, text, length + 1);
  if (length == 0 || text[length - 1] != '\n') {
    Info.prompt[length] = '\n';
    Info.prompt[length + 1] = 0;
  }
}

// The kept copy of a text without its trailing newline.
static void CopyPlain(char* out, size_t size, const char* text) {
  lstrcpynA(out, text, (int)size);
  size_t n = strlen(out);
  if (n && out[n - 1] == '\n') out[n - 1] = 0;
}

void ShowPrompt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatPrompt(format, args);
  va_end(args);
  CopyPlain(PromptFieldText, sizeof PromptFieldText, Info.prompt);
  if (Info.registered) RedrawField(0);
}

// The message in the prompt, drawn, then the prompt put back without a redraw.
static void ShowMessage(const char* format, va_list args) {
  char kept[sizeof Info.prompt];
  memcpy(kept, Info.prompt, sizeof kept);
  FormatPrompt(format, args);
  CopyPlain(InfoText, sizeof InfoText, Info.prompt);
  TraceToFile("%s\n", InfoText);
  if (Info.infoEnabled && Info.window) RedrawField(0);
  memcpy(Info.prompt, kept, sizeof kept);
}

void ShowInfoArgs(const char* format, va_list args) { ShowMessage(format, args); }

void ShowInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowMessage(format, args);
  va_end(args);
}

int SetInfoWaitSkip(int count) {
  int old = Info.skipCount;
  Info.skipCount = count;
  return old;
}

int EnableInfoWait(int on) {
  int old = Info.waitEnabled;
  Info.waitEnabled = on;
  return old;
}

static void RunWait() {
  if (Info.skipCount > 0) {
    --Info.skipCount;
    return;
  }
  if (Info.skipCount < 0) return;
  Info.tKey = 0;
  HWND focus = GetFocus(), capture = GetCapture();
  SetFocus(Info.window);
  SetCapture(Info.window);
  Info.waiting = 1;
  RedrawField(4);
  MSG m;
  while (Info.waiting && Info.window && GetMessageA(&m, nullptr, 0, 0)) {
    if (m.hwnd != Info.window && (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN ||
                                  m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN)) {
      m.hwnd = Info.window;  // keys and clicks go to the info window while it waits
    }
    if (FrameAccelerators && MainFrameWindow &&
        TranslateAcceleratorA(MainFrameWindow, FrameAccelerators, &m))
      continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
    if (m.message == WM_QUIT) break;
  }
  Info.waiting = 0;
  ReleaseCapture();
  if (capture) SetCapture(capture);
  if (focus) SetFocus(focus);
}

void WaitInfoMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WaitInfoMessageArgs(format, args);
  va_end(args);
}

void WaitInfoMessageArgs(const char* format, va_list args) {
  char kept[sizeof Info.prompt];
  memcpy(kept, Info.prompt, sizeof kept);
  FormatPrompt(format, args);
  CopyPlain(InfoText, sizeof InfoText, Info.prompt);
  TraceToFile("%s\n", InfoText);
  if (Info.waitEnabled && Info.window && GetAppState() != kAppStarting && !Info.waiting) {
    RedrawField(0);
    RunWait();
  }
  memcpy(Info.prompt, kept, sizeof kept);
  RedrawField(0);
  RedrawField(4);
}

// ---- the counts and the tool code ---------------------------------------------------------------

void UpdateInfoWindow() { RedrawField(0); }

void UpdateInfoDemo() { RedrawField(5); }

void UpdateInfoSelCount() {
  int count = GetPanelItemState(kItemShowSelected) ? CountSelAll() : 0;
  int emphasis = (DisplayExtras & kExtrasSelected) || ShowSelection.Get();
  if (count == Info.selCount && emphasis == Info.selEmphasis) return;
  Info.selCount = count;
  Info.selEmphasis = emphasis;
  RedrawField(1);
}

int UpdateInfoActiveCount() {
  int count = 0;
  for (LINK* cell = ActiveHead; cell; cell = cell->next)
    if (cell->item) ++count;
  int emphasis = (DisplayExtras & 0x02) && GetPanelItemState(4022);
  if (count != Info.activeCount || emphasis != Info.activeEmphasis) {
    Info.activeCount = count;
    Info.activeEmphasis = emphasis;
    RedrawField(2);
  }
  return count;
}

void UpdateInfoPolyCount() {
  int count = LiveCounters[kCountPoly];
  if (count == Info.polyCount) return;
  Info.polyCount = count;
  RedrawField(3);
}

// The tool the code field names: the object group's remembered solid (its own row of codes)
// while the object tool's solid sub tool is chosen, else the current main and sub tool.
static void ShownTool(int* mainTool, int* subTool) {
  *mainTool = CurMainTool;
  *subTool = CurSubTool;
  if (CurMainTool == kMainObject && CurSubTool == kSubSolidChoice) {
    *mainTool = kMainSolid;
    *subTool = SolidChoice;
  }
}

void GetInfoToolCode(char* out) { GetShortHelpCode(Info.shownMain, Info.shownSub, out); }

void UpdateInfoToolCode() {
  ShownTool(&Info.shownMain, &Info.shownSub);
  RedrawField(5);
}

void RefreshInfoFields() {
  UpdateInfoSelCount();
  UpdateInfoActiveCount();
  UpdateInfoPolyCount();
  int mainTool, subTool;
  ShownTool(&mainTool, &subTool);
  if (mainTool != Info.shownMain || subTool != Info.shownSub) UpdateInfoToolCode();
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);
