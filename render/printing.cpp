// Printing the view on one page. Owns the print dialog state, the print job of the page, the
// abort flag and the PrintToScreen choice; draws the page as the depth list's lines, as the
// hidden lines the ray tracer computes (lineinp.dac out, lineout.dac back), or as the view's
// picture stretched onto the print area.
#include "render/printing.h"

#include <commdlg.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "core/shared_state.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "render/render_input.h"
#include "render/render_runs.h"
#include "terrain/terrain.h"
#include "textures/textures.h"

// The print dialog and document records are filled with their own sizes: 66 and 20 bytes on
// 32-bit Windows, larger on 64-bit, where handles and pointers are wider.
static_assert(sizeof(void*) != 4 || (sizeof(PRINTDLGA) == 66 && sizeof(DOCINFOA) == 20),
              "the 32-bit print records have their documented sizes");
static_assert(sizeof(void*) != 8 || (sizeof(PRINTDLGA) == 120 && sizeof(DOCINFOA) == 40),
              "the 64-bit print records have their documented sizes");

PrintJob PrintJobState = {nullptr, 0, 0, 0, 0, -1};
bool PrintAbort = false;
PrintHookTable PrintHooks = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

PRINTDLGA PrintDlgState;
bool PrintDlgSetUp = false;
bool ColourPens = false;  // the default printer has more than two colours
bool PrintToScreenFlag = false;

const int kWirePenBase = 56;       // the palette's eight wire colours
const double kCutLimit = 30000.0;  // a cut edge's projected end must lie within this
const int kProgressEvery = 10;     // polygons between two progress steps

int RoundHalfAway(double v) { return (int)(v < 0 ? ceil(v - 0.5) : floor(v + 0.5)); }

// A failing printer dialog (no printer, or none that can be used) is told by message; a
// cancel (no error) prints nothing silently.
void ReportDialogFailure(const char* where) {
  DWORD error = CommDlgExtendedError();
  if (!error) return;
  TraceToFile("%s: the printer dialog failed with error 0x%lx\n", where, (unsigned long)error);
  MessageByIdf(kMsgOk | kMsgIconWarning, kCaptionPrinting, kMsgPrinterFailed, 'd', (int)error);
}

BOOL CALLBACK AbortProcedure(HDC, int code) {
  if (code == 0 && !PrintAbort) return TRUE;
  PrintAbort = true;
  return FALSE;
}

// The pen of a colour: black without colour pens, else the wire colour (index & 7) + 56.
struct PenChoice {
  HDC dc;
  bool colour;
  int current;  // the colour of the pen made last (-1: the stock black pen)
  HPEN pen;
};
void ChoosePen(PenChoice* choice, int colourIndex) {
  int wanted = choice->colour ? kWirePenBase + (colourIndex & 7) : -1;
  if (wanted == choice->current) return;
  HPEN pen = wanted < 0 ? (HPEN)GetStockObject(BLACK_PEN)
                        : KX_CHECK(CreatePen(PS_SOLID, 1, PaletteEntryRGB(wanted)));
  if (!pen) return;
  SelectObject(choice->dc, pen);
  if (choice->pen) DeleteObject(choice->pen);
  choice->pen = wanted < 0 ? nullptr : pen;
  choice->current = wanted;
}
void DropPen(PenChoice* choice) {
  SelectObject(choice->dc, GetStockObject(BLACK_PEN));
  if (choice->pen) DeleteObject(choice->pen);
  choice->pen = nullptr;
}

// The line clip of the display (ClipLineZ) set to a rectangle, edges included, and put back.
struct LineClip {
  ScreenRect view, clp;
};
void SetLineClip(LineClip* saved, const RECT& r) {
  saved->view = Disp.view;
  saved->clp = Disp.clp;
  ScreenRect clip = {(int32_t)r.left, (int32_t)r.top, (int32_t)r.right + 1, (int32_t)r.bottom + 1};
  Disp.view = Disp.clp = clip;
}
void PutLineClipBack(const LineClip& saved) {
  Disp.view = saved.view;
  Disp.clp = saved.clp;
}

// Draws p-q clipped with depth to the line clip in force; the ends rounded half away from 0.
void DrawClippedLine(HDC dc, const Vec3* p, const Vec3* q) {
  if (!ClipLineZ(p, q)) return;
  double a[3], b[3];
  GetClippedLineZ(a, b);
  KX_CHECK(MoveToEx(dc, RoundHalfAway(a[0]), RoundHalfAway(a[1]), nullptr));
  KX_CHECK(LineTo(dc, RoundHalfAway(b[0]), RoundHalfAway(b[1])));
}

int MaterialIndex(const POLY* polygon) { return polygon->shade < 0 ? 0 : polygon->shade; }

// ---- lineinp.dac ------------------------------------------------------------------------------

// The file being written: a failed record counts an error and the position goes back, so that
// the next record takes its place.
struct LineWriter {
  HANDLE file;
  int errors;
  DWORD at;  // the position after the last whole record
  int32_t count;
};
LineWriter Writer;

void PutRecord(const void* record, DWORD size) {
  if (WriteBytes(Writer.file, record, size)) {
    Writer.at += size;
    ++Writer.count;
    return;
  }
  ++Writer.errors;
  SetFilePointer(Writer.file, (LONG)Writer.at, nullptr, FILE_BEGIN);
}

// Reserves the count's 4 bytes; returns where they lie.
DWORD BeginCounted() {
  DWORD where = Writer.at;
  const int32_t zero = 0;
  if (WriteBytes(Writer.file, &zero, sizeof zero))
    Writer.at += sizeof zero;
  else
    ++Writer.errors;
  Writer.count = 0;
  return where;
}
void EndCounted(DWORD where) {
  SetFilePointer(Writer.file, (LONG)where, nullptr, FILE_BEGIN);
  if (!WriteBytes(Writer.file, &Writer.count, sizeof Writer.count)) ++Writer.errors;
  SetFilePointer(Writer.file, (LONG)Writer.at, nullptr, FILE_BEGIN);
}

void PutFloats(float out[3], const Vec3& v) {
  out[0] = (float)v.x;
  out[1] = (float)v.y;
  out[2] = (float)v.z;
}

void PutTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  RayLineTriangle t;
  PutFloats(t.corner[0], a);
  PutFloats(t.corner[1], b);
  PutFloats(t.corner[2], c);
  PutRecord(&t, sizeof t);
}

void PutLine(const Vec3& a, const Vec3& b, uint32_t colour) {
  RayLineInput line;
  PutFloats(line.end[0], a);
  PutFloats(line.end[1], b);
  line.colour = colour;
  PutRecord(&line, sizeof line);
}

// The projected point where a-b (model points) crosses the eye plane.
Vec3 CutAtEye(const Vec3& a, const Vec3& b) {
  VRTX va = {}, vb = {};
  va.pos = a;
  vb.pos = b;
  Vec3 out;
  ClipEdgeAtEye(&va, &vb, &out);
  return out;
}

// A triangle of the triangulation pass, cut at the eye plane.
void TriangleToFile(const Vec3* a, const Vec3* b, const Vec3* c) {
  const Vec3* m[3] = {a, b, c};
  Vec3 s[3];
  int behind = 0;
  bool back[3];
  for (int i = 0; i < 3; ++i) {
    ProjectPoint(&s[i], m[i]);
    back[i] = IsNearPoint(&s[i]) != 0;
    behind += back[i];
  }
  if (behind == 0) {
    PutTriangle(s[0], s[1], s[2]);
  } else if (behind == 1) {
    int k = back[0] ? 0 : back[1] ? 1 : 2;
    int n1 = (k + 1) % 3, n2 = (k + 2) % 3;
    Vec3 p1 = CutAtEye(*m[k], *m[n1]), p2 = CutAtEye(*m[k], *m[n2]);
    PutTriangle(p1, s[n1], s[n2]);
    PutTriangle(p1, s[n2], p2);
  } else if (behind == 2) {
    int k = !back[0] ? 0 : !back[1] ? 1 : 2;
    int n1 = (k + 1) % 3, n2 = (k + 2) % 3;
    PutTriangle(s[k], CutAtEye(*m[k], *m[n1]), CutAtEye(*m[k], *m[n2]));
  }
}

void TerrainTriangleToFile(const Vec3* a, const Vec3* b, const Vec3* c, int, void*) {
  PutTriangle(*a, *b, *c);
}

void TerrainLineToFile(const Vec3* p, const Vec3* q, int colour, void*) {
  PutLine(*p, *q, (uint32_t)colour);
}

bool InsideCutLimit(const Vec3& p) {
  return p.x > -kCutLimit && p.x < kCutLimit && p.y > -kCutLimit && p.y < kCutLimit;
}

// Every edge of a ring (the last vertex joined to the first), cut at the eye plane.
void RingLinesToFile(POLY* ring, uint32_t colour) {
  for (EDGE* e = ring->edges; e; e = e->next) {
    EDGE* f = e->next ? e->next : ring->edges;
    if (!e->point || !f->point || e == f) continue;
    ProjectVertex(e->point);
    ProjectVertex(f->point);
    const Vec3 &a = e->point->proj, &b = f->point->proj;
    const bool backA = IsNearPoint(&a) != 0, backB = IsNearPoint(&b) != 0;
    if (!backA && !backB) {
      PutLine(a, b, colour);
    } else if (backA != backB) {
      Vec3 cut;
      ClipEdgeAtEye(e->point, f->point, &cut);
      if (InsideCutLimit(cut)) backA ? PutLine(cut, b, colour) : PutLine(a, cut, colour);
    }
  }
}

POLY* DepthPolygon(const LINK* cell) { return static_cast<POLY*>(cell->item); }

// ---- the ways of drawing the page ---------------------------------------------------------------

// The depth list's polygons edge by edge, each in front of the eye and meeting the area.
int DrawDepthListLines(HDC dc, const RECT& area, bool colourPens, bool paper) {
  int total = 0;
  for (LINK* l = DepthListHead; l; l = l->next) ++total;
  PenChoice pens = {dc, colourPens, -1, nullptr};
  LineClip saved;
  SetLineClip(&saved, area);
  int done = 0, result = 1;
  for (LINK* l = DepthListHead; l; l = l->next, ++done) {
    if (paper && done % kProgressEvery == 0 && total) {
      if (PrintHooks.stepProgress) PrintHooks.stepProgress(100 * done / total);
      if (PrintHooks.pollCancel && PrintHooks.pollCancel()) {
        PrintAbort = true;
        result = 0;
        break;
      }
    }
    POLY* polygon = DepthPolygon(l);
    if (!polygon || NodeKind(polygon) != kKindPoly) continue;
    UpdatePolyView(polygon);
    if (IsNearPoint(&polygon->screenMax)) continue;  // wholly behind the eye
    if (polygon->screenMin.x > area.right || polygon->screenMax.x < area.left ||
        polygon->screenMin.y > area.bottom || polygon->screenMax.y < area.top)
      continue;
    ChoosePen(&pens, MaterialIndex(polygon));
    for (Node* ring = polygon; ring; ring = ring == polygon ? polygon->chain : NextSibling(ring)) {
      POLY* r = static_cast<POLY*>(ring);
      for (EDGE* e = r->edges; e; e = e->next) {
        EDGE* f = e->next ? e->next : r->edges;
        if (e != f && e->point && f->point) DrawClippedLine(dc, &e->point->proj, &f->point->proj);
      }
    }
  }
  PutLineClipBack(saved);
  DropPen(&pens);
  return result;
}

// The picture stretched onto the area narrowed to its shape; 0 aborts the page.
int DrawPicture(HDC dc, PrintArea area, const BITMAPINFO* picture, const void* bits, UINT usage,
                bool paper) {
  const int width = picture->bmiHeader.biWidth, height = abs(picture->bmiHeader.biHeight);
  HDC screen = GetDC(nullptr);
  int sx = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  int sy = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  int px = paper ? GetDeviceCaps(dc, LOGPIXELSX) : sx,
      py = paper ? GetDeviceCaps(dc, LOGPIXELSY) : sy;
  if (!FitPictureToArea(&area, width, height, sx, sy, px, py)) {
    PrintAbort = true;
    return 0;
  }
  if (paper && !(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB)) {
    TraceToFile("PrintPage: the printer cannot stretch pictures\n");
    PrintAbort = true;
    return 0;
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  int lines = StretchDIBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
                            0, 0, width, height, bits, picture, usage, SRCCOPY);
  if (lines == 0 || lines == (int)GDI_ERROR) {
    TraceToFile("PrintPage: the picture could not be stretched onto the page\n");
    PrintAbort = true;
    return 0;
  }
  return 1;
}

bool RaytracerPresent() {
  char path[MAX_PATH];
  return RenderFilePath("raytrace.exe", path, sizeof path) && FileExists(path);
}

}  // namespace

PrintArea PaperPrintArea(int pageWidth, int pageHeight, int dpiX, int dpiY, int orientation) {
  int marginX = dpiX, marginY = dpiY;
  if (orientation == DMORIENT_PORTRAIT) marginX /= 2;
  if (orientation == DMORIENT_LANDSCAPE) marginY /= 2;
  return {marginX, marginY, pageWidth - 1 - marginX, pageHeight - 1 - marginY};
}

int FitPictureToArea(PrintArea* area, int width, int height, int screenX, int screenY, int printerX,
                     int printerY) {
  const double below = (double)height * screenX * printerY;
  if (!(below > 1e-8)) return 0;
  const double k = (double)width * screenY * printerX / below;
  const double w = area->right - area->left, h = area->bottom - area->top;
  if (h * k > w) {
    const double top = area->top + (h - w / k) / 2;
    area->top = (int32_t)floor(top);
    area->bottom = (int32_t)floor(top + w / k);
  } else {
    const double left = area->left + (w - h * k) / 2;
    area->left = (int32_t)floor(left);
    area->right = (int32_t)floor(left + h * k);
  }
  return 1;
}

void SetPrintToScreen(int flag) { PrintToScreenFlag = flag != 0; }
int GetPrintToScreen() { return PrintToScreenFlag ? 1 : 0; }

int InitPrintDlg() {
  if (PrintDlgSetUp) return 1;
  memset(&PrintDlgState, 0, sizeof PrintDlgState);
  PrintDlgState.lStructSize = sizeof PrintDlgState;  // the record's own size on this platform
  PrintDlgState.hwndOwner = MainFrameWindow;
  PrintDlgState.nFromPage = PrintDlgState.nToPage = 1;
  PrintDlgState.nMinPage = PrintDlgState.nMaxPage = 1;
  PrintDlgState.nCopies = 1;
  PrintDlgSetUp = true;
  PrintDlgState.Flags = PD_RETURNDEFAULT | PD_PRINTSETUP | PD_NOPAGENUMS;
  if (PrintDlgA(&PrintDlgState)) {
    if (PrintDlgState.hDC) {  // these flags bring none back; a printer that does tells its colours
      ColourPens = GetDeviceCaps(PrintDlgState.hDC, NUMCOLORS) > 2;
      DeleteDC(PrintDlgState.hDC);
      PrintDlgState.hDC = nullptr;
    }
  } else {
    TraceToFile("InitPrintDlg: no default printer (error 0x%lx)\n",
                (unsigned long)CommDlgExtendedError());
  }
  return 1;
}

void ResetPrintDlg() {
  if (PrintDlgState.hDevMode) GlobalFree(PrintDlgState.hDevMode);
  if (PrintDlgState.hDevNames) GlobalFree(PrintDlgState.hDevNames);
  memset(&PrintDlgState, 0, sizeof PrintDlgState);
  PrintDlgSetUp = false;
  ColourPens = false;
}

void PrintSetupCommand() {
  InitPrintDlg();
  PrintDlgState.hwndOwner = MainFrameWindow;
  PrintDlgState.Flags = PD_PRINTSETUP | PD_NOPAGENUMS;
  if (!PrintDlgA(&PrintDlgState)) ReportDialogFailure("PrintSetupCommand");
}

// The job's sizes and the orientation of the chosen device mode.
static void FillPrintJob(HDC dc) {
  PrintJobState.dc = dc;
  PrintJobState.pageHeight = GetDeviceCaps(dc, VERTRES);
  PrintJobState.pageWidth = GetDeviceCaps(dc, HORZRES);
  PrintJobState.pageHeightMm = GetDeviceCaps(dc, VERTSIZE);
  PrintJobState.pageWidthMm = GetDeviceCaps(dc, HORZSIZE);
  PrintJobState.orientation = -1;
  if (PrintDlgState.hDevMode) {
    const DEVMODEA* mode = static_cast<const DEVMODEA*>(GlobalLock(PrintDlgState.hDevMode));
    if (mode) {
      PrintJobState.orientation = mode->dmOrientation;
      GlobalUnlock(PrintDlgState.hDevMode);
    }
  }
}

int PrintView(HWND window, const BITMAPINFO* picture, const void* bits) {
  if (PrintToScreenFlag) return PrintPage(window, picture, bits);
  InitPrintDlg();
  PrintDlgState.hwndOwner = MainFrameWindow;
  PrintDlgState.Flags = PD_RETURNDC | PD_NOPAGENUMS;
  PrintDlgState.hDC = nullptr;
  if (!PrintDlgA(&PrintDlgState) || !PrintDlgState.hDC) {
    ReportDialogFailure("PrintView");
    return 0;
  }
  HDC dc = PrintDlgState.hDC;
  PrintAbort = false;
  SetAbortProc(dc, AbortProcedure);
  if (PrintHooks.openProgress) PrintHooks.openProgress(1, kTextPrinting, 0);
  char* name = GetMessageText(kTextPrintDocument);
  DOCINFOA doc;
  memset(&doc, 0, sizeof doc);
  doc.cbSize = sizeof doc;  // the record's own size on this platform
  doc.lpszDocName = name ? name : "";
  int result = 0;
  if (KX_CHECK_NOT(StartDocA(dc, &doc), SP_ERROR) > 0) {
    if (KX_CHECK_NOT(StartPage(dc), SP_ERROR) > 0) {
      FillPrintJob(dc);
      result = PrintPage(window, picture, bits);
      if (PrintAbort)
        AbortDoc(dc);
      else
        EndPage(dc);
    }
    if (!PrintAbort) EndDoc(dc);
  }
  Free(name);
  DeleteDC(dc);
  PrintDlgState.hDC = nullptr;
  PrintJobState.dc = nullptr;
  if (PrintHooks.closeProgress) PrintHooks.closeProgress();
  return result;
}

int PrintPage(HWND window, const BITMAPINFO* picture, const void* bits) {
  const bool paper = !PrintToScreenFlag;
  HDC dc = paper ? PrintJobState.dc : KX_CHECK(GetDC(window));
  if (!dc) return 0;
  const bool colourPens = !paper || ColourPens;
  HPALETTE oldPalette = DispPalette ? SelectPalette(dc, DispPalette, FALSE) : nullptr;
  if (DispPalette) RealizePalette(dc);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));

  const bool rayLines = Disp.hidden && Disp.depthBuffer && !Disp.shaded && RaytracerPresent();
  UINT usage = DIB_RGB_COLORS;
  if (!picture && Disp.shaded && Disp.hidden && Disp.drawBitmap) {
    picture = Disp.drawBitmap->info;  // the view's own picture stands in, in its own colours
    bits = Disp.drawBitmap->pixels;
    usage = Disp.colourUse ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  }
  PrintArea area;
  if (paper) {
    if (PrintHooks.stopTimers) PrintHooks.stopTimers();
    area = PaperPrintArea(PrintJobState.pageWidth, PrintJobState.pageHeight,
                          GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY),
                          PrintJobState.orientation);
  } else {
    RECT client = {0, 0, 0, 0};
    KX_CHECK(GetClientRect(window, &client));
    area = {0, 0, client.right - 1, client.bottom - 1};
    KX_CHECK(FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH)));
  }
  SavedViewTransform savedView;
  DispState savedDisp;
  SaveViewTransform(&savedView);
  SaveDispState(&savedDisp);
  bool restored = false;
  const RECT clip = {area.left, area.top, area.right, area.bottom};
  int result = 1;
  if (picture && bits) {
    result = DrawPicture(dc, area, picture, bits, usage, paper);
  } else {
    ViewRecord view = CurView;
    SetViewTransform(&view, area.left, area.top, area.right + 1, area.bottom + 1);
    if (!rayLines) {
      result = DrawDepthListLines(dc, clip, colourPens, paper);
    } else {
      result = 0;
      if (WriteHiddenLineInput()) {
        char args[64];
        snprintf(args, sizeof args, "/%d,%d,%d,%d", (int)area.left, (int)area.top, (int)area.right,
                 (int)area.bottom);
        const bool traced = RunRaytracerWithWait(args, MainFrameWindow ? MainFrameWindow : window);
        RestoreViewTransform(&savedView);
        RestoreDispState(&savedDisp);
        if (paper && PrintHooks.startTimers) PrintHooks.startTimers();
        restored = true;
        if (paper) dc = PrintJobState.dc;
        if (traced) result = DrawHiddenLineOutput(dc, &clip, colourPens);
      }
      DeleteHiddenLineFiles();
    }
  }
  if (!restored) {
    RestoreViewTransform(&savedView);
    RestoreDispState(&savedDisp);
    if (paper && PrintHooks.startTimers) PrintHooks.startTimers();
  }
  SelectObject(dc, oldPen);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  if (!paper) ReleaseDC(window, dc);
  if (paper && !(picture && bits)) DrawFullPicture();
  return result;
}

int WriteHiddenLineInput() {
  Writer = {CreateRenderFile("lineinp.dac"), 0, 0, 0};
  if (Writer.file == INVALID_HANDLE_VALUE) return 0;
  DWORD countAt = BeginCounted();
  TriangulateBegin(TriangleToFile);
  for (LINK* l = DepthListHead; l; l = l->next) {
    POLY* polygon = DepthPolygon(l);
    if (!polygon || NodeKind(polygon) != kKindPoly) continue;
    UpdatePolyView(polygon);
    TriangulatePoly(polygon);
  }
  TriangulateEnd();
  if (!Writer.errors) ForEachTerrainScreenTriangle(TerrainTriangleToFile, nullptr);
  EndCounted(countAt);
  countAt = BeginCounted();
  for (LINK* l = DepthListHead; l; l = l->next) {
    POLY* polygon = DepthPolygon(l);
    if (!polygon || NodeKind(polygon) != kKindPoly) continue;
    const uint32_t colour = (uint32_t)MaterialIndex(polygon);
    RingLinesToFile(polygon, colour);
    for (Node* h = polygon->chain; h; h = NextSibling(h))
      RingLinesToFile(static_cast<POLY*>(h), colour);
  }
  ForEachTerrainScreenLine(TerrainLineToFile, nullptr);
  EndCounted(countAt);
  KX_CHECK(CloseHandle(Writer.file));
  if (Writer.errors) TraceToFile("WriteHiddenLineInput: %d writes failed\n", Writer.errors);
  return Writer.errors ? 0 : 1;
}

int DrawHiddenLineOutput(HDC dc, const RECT* clip, bool colourPens) {
  char path[MAX_PATH];
  std::vector<RayLineOutput> lines;
  if (!RenderFilePath("lineout.dac", path, sizeof path) || !ReadRayLineOutput(path, &lines))
    return 0;
  PenChoice pens = {dc, colourPens, -1, nullptr};
  LineClip saved;
  if (clip) SetLineClip(&saved, *clip);
  for (const RayLineOutput& line : lines) {
    ChoosePen(&pens, line.colour);
    const Vec3 p = {line.end[0][0], line.end[0][1], line.end[0][2]};
    const Vec3 q = {line.end[1][0], line.end[1][1], line.end[1][2]};
    if (clip) {
      DrawClippedLine(dc, &p, &q);
    } else {
      KX_CHECK(MoveToEx(dc, RoundHalfAway(p.x), RoundHalfAway(p.y), nullptr));
      KX_CHECK(LineTo(dc, RoundHalfAway(q.x), RoundHalfAway(q.y)));
    }
  }
  if (clip) PutLineClipBack(saved);
  DropPen(&pens);
  return 1;
}

void DeleteHiddenLineFiles() {
  DeleteRenderFile("lineinp.dac");
  DeleteRenderFile("lineout.dac");
}
