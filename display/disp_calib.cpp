// The display check at start-up: the facts of the screen device and the machine's memory, the
// buffer configuration decided from them, the capabilities word kept with the layout, and the
// calibration that times DIB against device-bitmap flushes and a rubber-band animation to
// find the display speed. Memory is read as a 64-bit figure (machines with 4 GB or more).
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"

int32_t StoredDispCapabilities = 0;
int32_t CalibrationRan = 0;

static const char* YesNo(int v) { return v ? "yes" : "no"; }

void ReadDeviceFacts() {
  MEMORYSTATUSEX status;
  memset(&status, 0, sizeof status);
  status.dwLength = sizeof status;
  DispCfg.memorySize = KX_CHECK(GlobalMemoryStatusEx(&status)) ? status.ullTotalPhys : 0;
  HDC screen = KX_CHECK(GetDC(nullptr));
  if (!screen) return;
  int raster = GetDeviceCaps(screen, RASTERCAPS);
  DispCfg.rasterCaps = GetDeviceCaps(screen, TECHNOLOGY) == DT_RASDISPLAY;
  DispCfg.paletteCaps = (raster & RC_PALETTE) != 0;
  DispCfg.bitBltCaps = (raster & RC_BITBLT) != 0;
  DispCfg.dibCaps = (raster & RC_DI_BITMAP) != 0;
  DispCfg.largeBitmapCaps = (raster & RC_BITMAP64) != 0;
  if (DispCfg.rasterCaps) {
    DispCfg.horzRes = GetDeviceCaps(screen, HORZRES);
    DispCfg.vertRes = GetDeviceCaps(screen, VERTRES);
  }
  DispCfg.colourPlanes = GetDeviceCaps(screen, PLANES);
  DispCfg.bitsPixel = GetDeviceCaps(screen, BITSPIXEL);
  int size = DispCfg.paletteCaps ? GetDeviceCaps(screen, SIZEPALETTE)
                                 : GetDeviceCaps(screen, NUMCOLORS);
  DispCfg.physPaletteSize = size < 0 ? 2048 : size;
  KX_CHECK(ReleaseDC(nullptr, screen));
}

// Memory as the buffer decisions compare it: 64-bit, and capped so that the multiples of the
// pixel count it is compared with cannot overflow either side.
uint64_t DecisionMemory() {
  const uint64_t kCap = (uint64_t)1 << 48;
  return DispCfg.memorySize > kCap ? kCap : DispCfg.memorySize;
}

static void SetStartDefaults() {
  DispCfg.paletteSize = 256;
  DispCfg.speed = 2;
  DispCfg.useBuffer = 1;
  DispCfg.useAuxBuffer = 1;
  DispCfg.useAuxForZBuffer = 1;
  DispCfg.useDib = 1;
  DispCfg.useXorRubber = 1;
  DispCfg.useMovieHilight = 1;
  DispCfg.usePaletteAnim = 1;
  DispCfg.useSpecBuffer = 0;
  DispCfg.useExtraZBuffer = 0;
  DispCfg.useHandleHilight = 0;
  DispCfg.depthStale = 1;
  DispCfg.specAnim = 0;
}

void DecideBuffers() {
  uint64_t pixels = (uint64_t)(DispCfg.horzRes > 0 ? DispCfg.horzRes : 0) *
                    (uint64_t)(DispCfg.vertRes > 0 ? DispCfg.vertRes : 0);
  uint64_t memory = DecisionMemory();
  DispCfg.useBuffer = 3 * pixels < memory;
  DispCfg.useAuxBuffer = 4 * pixels < memory;
  DispCfg.useExtraZBuffer = 8 * pixels < memory;
  DispCfg.useAuxForZBuffer = 5 * pixels < memory && !DispCfg.useExtraZBuffer;
  DispCfg.useSpecBuffer = DispCfg.speed >= 2 && 5 * pixels < memory;
  DispCfg.useXorRubber = !DispCfg.useSpecBuffer;
  if (DispCfg.useAuxBuffer)
    DispCfg.usePaletteAnim = DispCfg.paletteCaps && !DispCfg.useSpecBuffer;
  else if (DispCfg.useBuffer)
    DispCfg.usePaletteAnim = DispCfg.paletteCaps;
  DispCfg.useMovieHilight = 1;
  DispCfg.useHandleHilight = !DispCfg.useMovieHilight;
  DispCfg.depthStale = !DispCfg.useExtraZBuffer;
  DispCfg.specAnim = DispCfg.useSpecBuffer;
}

int GetDispCapabilities() {
  int word = DispCfg.speed & 7;
  if (DispCfg.useDib) word |= 0x08;
  if (DispCfg.rasterCaps) word |= 0x10;
  if (DispCfg.paletteCaps) word |= 0x20;
  if (DispCfg.bitBltCaps) word |= 0x40;
  if (DispCfg.dibCaps) word |= 0x80;
  if (DispCfg.largeBitmapCaps) word |= 0x100;
  word |= (DispCfg.bitsPixel & 0xff) << 12;
  return word;
}

int DumpDispCapabilities() {
  if (DispCfg.initialised) return 1;
  static const char* kSpeedNames[] = {"very slow", "slow", "fast"};
  double screenPixels = (double)DispCfg.horzRes * DispCfg.vertRes;
  TraceToWindowMasked(4, "Speed=%d (%s)\n", DispCfg.speed,
                      DispCfg.speed <= 2 ? kSpeedNames[DispCfg.speed < 0 ? 0 : DispCfg.speed]
                                         : "very fast");
  TraceToWindowMasked(4, "PhysMemSize=%llu (%5.1lf * maxbufsize)\n",
                      (unsigned long long)DispCfg.memorySize,
                      screenPixels > 0 ? (double)DispCfg.memorySize / screenPixels : 0.0);
  TraceToWindowMasked(4, "PhysPalSize=%d\n", DispCfg.physPaletteSize);
  TraceToWindowMasked(4, "Raster capability=%s\n", YesNo(DispCfg.rasterCaps));
  TraceToWindowMasked(4, "Palette capability=%s\n", YesNo(DispCfg.paletteCaps));
  TraceToWindowMasked(4, "BitBlt capability=%s\n", YesNo(DispCfg.bitBltCaps));
  TraceToWindowMasked(4, "DIB capability=%s\n", YesNo(DispCfg.dibCaps));
  TraceToWindowMasked(4, "Large bitmaps (>64k)=%s\n", YesNo(DispCfg.largeBitmapCaps));
  TraceToWindowMasked(4, "Resolution=%d*%d\n", DispCfg.horzRes, DispCfg.vertRes);
  TraceToWindowMasked(4, "ColorPlanes=%d\n", DispCfg.colourPlanes);
  TraceToWindowMasked(4, "BitsPixel=%d\n", DispCfg.bitsPixel);
  if (DispCfg.physPaletteSize < 256) {
    Error(kPlaceSmallPalette, kMsgDisplayError);
    DispCfg.paletteSize = 16;
  }
  TraceToWindowMasked(4, "PaletteSize=%d\n", DispCfg.paletteSize);
  bool decided = false;
  if (DispCfg.physPaletteSize < 256) {
    Error(kPlaceNoBuffer, kMsgDisplayError);
  } else {
    DecideBuffers();
    decided = true;
    if (!DispCfg.useBuffer && !DispCfg.useAuxBuffer) Error(kPlaceNoBuffer, kMsgDisplayError);
  }
  if (!DispCfg.dibCaps) DispCfg.useDib = 0;
  TraceToWindowMasked(4, "UseDib=%s\n", YesNo(DispCfg.useDib));
  TraceToWindowMasked(4, "UseShading=%s\n", "yes");
  TraceToWindowMasked(4, "UseBuffer=%s\n", YesNo(DispCfg.useBuffer));
  TraceToWindowMasked(4, "UseAuxBuffer=%s\n", YesNo(DispCfg.useAuxBuffer));
  TraceToWindowMasked(4, "UseSpecBuffer=%s\n", YesNo(DispCfg.useSpecBuffer));
  TraceToWindowMasked(4, "UseAuxForZBuffer=%s\n", YesNo(DispCfg.useAuxForZBuffer));
  TraceToWindowMasked(4, "UseExtraZBuffer=%s\n", YesNo(DispCfg.useExtraZBuffer));
  TraceToWindowMasked(4, "UsePaletteAnim=%s\n", YesNo(DispCfg.usePaletteAnim));
  TraceToWindowMasked(4, "UseMovieHilight=%s\n", YesNo(DispCfg.useMovieHilight));
  TraceToWindowMasked(4, "UseHandleHilight=%s\n", YesNo(DispCfg.useHandleHilight));
  TraceToWindowMasked(4, "UseXorHilight=%s\n", decided ? "no" : "yes");
  TraceToWindowMasked(4, "UseXorConstr=%s\n", decided ? "no" : "yes");
  TraceToWindowMasked(4, "UseXorRubber=%s\n", YesNo(DispCfg.useXorRubber));
  ChooseLineRoutines();
  if (!AllocPenCache()) Error(kPlacePenCache, kMsgDisplayError);
  DispDCDepth = 0;
  DispCfg.initialised = 1;
  return 1;
}

int CanSkipCalibration(int* speed, int* useDib) {
  if (DisableCalibration.Get()) return 1;
  int32_t current = GetDispCapabilities();
  int32_t stored = StoredDispCapabilities;
  if ((current & ~0xf & ~stored) != 0 || !stored) return 0;
  *speed = stored & 7;
  *useDib = (stored & 0x08) ? 1 : 0;
  return 1;
}

int SpeedFromStepTime(double t, double minStepTime) {
  if (t < minStepTime * 0.03125) return 7;
  int speed = 1;
  while (t < minStepTime && speed < 7) {
    t *= 2;
    ++speed;
  }
  return speed;
}

void ShutdownDisplay() {
  if (!DispCfg.initialised) return;
  if (DispDCDepth > 0) Warning(kPlaceDispShutdown, kMsgDisplayError);
  FreePenCache();
  FreeDispBuffers();
  FreePolyDrawBuffers();
  Disp.width = Disp.height = 0;
  DispCfg.initialised = 0;
}

void InitDisplay(int speedOption, int dibOption) {
  if (DispCfg.initialised) return;
  ReadDeviceFacts();
  SetStartDefaults();
  memset(&Disp, 0, sizeof Disp);
  Disp.colourUse = 1;
  DispDC = DispDCState{nullptr, nullptr, nullptr, nullptr, R2_COPYPEN, 0, 0, 0, nullptr};
  DispDCDepth = 0;
  ModeColor[kModeHilight] = ModeColor[kModeRubber] = ModeColor[kModeConstr] = 1;
  SetDefaultLineRoutines();
  EmptyRect(&AuxRect);
  CalibrationRan = 0;
  ReadSmoothBufferOption();
  int speed = speedOption, useDib = dibOption;
  if (CanSkipCalibration(&speed, &useDib)) {
    DispCfg.speed = speed < 0 ? 2 : speed > 7 ? 7 : speed;
    DispCfg.useDib = (uint8_t)(useDib < 0 ? 1 : useDib ? 1 : 0);
    DumpDispCapabilities();
  } else {
    CalibrateDisplay(speedOption, dibOption);
  }
}

// ---- calibration ---------------------------------------------------------------------------

static LRESULT CALLBACK CalibWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

static const char kCalibClass[] = "kxCalibClass";

// The windows already on the screen (the start-up picture) are painted while the calibration
// runs: the system asks them to paint as it shows them, and nothing else takes that request
// until the main loop runs.
static void PaintWaitingWindows() {
  MSG m;
  for (int guard = 0; guard < 64 && PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++guard)
    DispatchMessageA(&m);
}

// The rubber pattern of the speed check at offset o.
static void DrawRubberPattern(int o) {
  int b = Disp.width / 11, c = Disp.height / 11, x0 = o + b / 2, y0 = o + c / 2;
  for (int i = 0; i < 10; ++i) {
    DrawLine2D(x0, y0 + i * c, x0 + i * b, y0);
    DrawLine2D(x0 + i * b, y0 + 10 * c, x0 + 10 * b, y0 + i * c);
  }
}

// Times flushes of the whole calibration view on one stopwatch: for each digit from 9 down to
// 0 the digit (bold 200-pixel Arial) and a ring inset 50 pixels are drawn by GDI into a device
// bitmap holding the drawing pixels, read back into them (bottom-up rows with UseDib, else
// top-down), and two flushes of the picture are timed.
void TimeCalibrationFlushes(HWND window, int watch) {
  HDC dc = GetDispDC(window);
  if (!dc) return;
  Disp.clp = Disp.view;
  ClearBuffer(BgIndex);
  int w = Disp.width, h = Disp.height;
  HDC memory = KX_CHECK(CreateCompatibleDC(dc));
  HBITMAP bitmap = memory ? KX_CHECK(CreateCompatibleBitmap(dc, Disp.rowBytes, h)) : nullptr;
  if (!bitmap || !Disp.drawBitmap) {
    if (memory) KX_CHECK(DeleteDC(memory));
    ReleaseDispDC(window, dc);
    return;
  }
  // the rows as the buffer holds them: the drawing bitmap's own header, or top-down rows
  struct {
    BITMAPINFOHEADER header;
    WORD indexes[256];
  } rows;
  memset(&rows, 0, sizeof rows);
  rows.header = Disp.drawBitmap->info->bmiHeader;
  rows.header.biWidth = Disp.rowBytes;
  rows.header.biHeight = DispCfg.useDib ? h : -h;
  rows.header.biClrUsed = 256;
  for (int i = 0; i < 256; ++i) rows.indexes[i] = (WORD)i;
  BITMAPINFO* info = (BITMAPINFO*)&rows;
  HPALETTE oldPalette = DispPalette ? KX_CHECK(SelectPalette(memory, DispPalette, FALSE)) : nullptr;
  if (DispPalette) KX_CHECK_NOT(RealizePalette(memory), GDI_ERROR);
  KX_CHECK(SetDIBits(memory, bitmap, 0, (UINT)h, Disp.drawPixels, info, DIB_PAL_COLORS));
  HGDIOBJ oldBitmap = KX_CHECK(SelectObject(memory, bitmap));
  HPEN pen = KX_CHECK(CreatePen(PS_SOLID, 20, RGB(0, 0, 0)));
  HFONT font = KX_CHECK(CreateFontA(200, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_STROKE_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, FF_MODERN, "Arial"));
  HGDIOBJ oldPen = pen ? KX_CHECK(SelectObject(memory, pen)) : nullptr;
  HGDIOBJ oldBrush = KX_CHECK(SelectObject(memory, GetStockObject(NULL_BRUSH)));
  HGDIOBJ oldFont = font ? KX_CHECK(SelectObject(memory, font)) : nullptr;
  SetBkColor(memory, PALETTEINDEX(BgIndex));
  SetTextColor(memory, RGB(0, 0, 0));
  SetTextAlign(memory, TA_CENTER);
  TEXTMETRICA metrics;
  memset(&metrics, 0, sizeof metrics);
  KX_CHECK(GetTextMetricsA(memory, &metrics));
  for (int digit = 9; digit >= 0; --digit) {
    char text[2] = {(char)('0' + digit), 0};
    KX_CHECK(TextOutA(memory, w / 2, (h - metrics.tmHeight) / 2 + Disp.viewTop, text, 1));
    KX_CHECK(Ellipse(memory, Disp.viewLeft + 50, Disp.viewTop + 50, Disp.viewRight - 50,
                     Disp.viewBottom - 50));
    KX_CHECK(SelectObject(memory, oldBitmap));  // a bitmap is read while no DC holds it
    KX_CHECK(GetDIBits(memory, bitmap, 0, (UINT)h, Disp.drawPixels, info, DIB_PAL_COLORS));
    KX_CHECK(SelectObject(memory, bitmap));
    ResumeStopwatch(watch);
    FlushBuffer();
    FlushBuffer();
    StopStopwatch(watch);
    PaintWaitingWindows();
  }
  if (oldFont) KX_CHECK(SelectObject(memory, oldFont));
  KX_CHECK(SelectObject(memory, oldBrush));
  if (oldPen) KX_CHECK(SelectObject(memory, oldPen));
  KX_CHECK(SelectObject(memory, oldBitmap));
  if (oldPalette) KX_CHECK(SelectPalette(memory, oldPalette, FALSE));
  if (font) KX_CHECK(DeleteObject(font));
  if (pen) KX_CHECK(DeleteObject(pen));
  KX_CHECK(DeleteObject(bitmap));
  KX_CHECK(DeleteDC(memory));
  ReleaseDispDC(window, dc);
}

const int kPaintEveryFrames = 16;

// The speed check: ~`millis` of rubber animation; returns the seconds per frame, or -1.
static double SpeedCheck(HWND window, int watch, uint32_t millis) {
  HDC dc = GetDispDC(window);
  if (!dc) return -1;
  ClearBuffer(BgIndex);
  int g = Disp.width / 11, l = Disp.height / 11;
  ResumeStopwatch(watch);
  SetDrawMode(kModeConstr);
  SetDrawColor(ConstrIndex);
  for (int i = 0; i < 10; ++i) DrawLine2D(g / 2, l / 2 + i * l, g / 2 + 10 * g, l / 2 + i * l);
  StoreBuffer();
  SetDrawMode(kModeHilight);
  SetDrawColor(20);
  for (int i = 0; i < 10; ++i) DrawLine2D(g / 2 + i * g, l / 2, g / 2 + i * g, l / 2 + 10 * l);
  SetDrawColor(12);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 10; ++i) DrawLine2D(g / 2, l / 2 + i * l, g / 2 + i * g, l / 2 + 10 * l);
  SetDrawMode(kModeRubber);
  SetDrawColor(RubberIndex);
  int offset = 0, direction = 1, m = (l / 2 < g / 2 ? l / 2 : g / 2) - 1;
  DrawRubberPattern(offset);
  FlushBuffer();
  int frames = 0;
  uint32_t start = GetTime(), lastAnim = start;
  while (GetTime() - start < millis) {
    SetXorDraw(1);
    DrawRubberPattern(offset);
    SetXorDraw(0);
    if (GetTime() - lastAnim > (uint32_t)AnimTime.Get()) {
      StepMovieHilight();
      lastAnim = GetTime();
    }
    if (m > 0) {
      offset += direction;
      if (offset >= m || offset <= -m) direction = -direction;
    }
    DrawRubberPattern(offset);
    FlushBuffer();
    ++frames;
    if (frames % kPaintEveryFrames == 0) {
      StopStopwatch(watch);
      PaintWaitingWindows();
      ResumeStopwatch(watch);
    }
  }
  StopStopwatch(watch);
  ReleaseDispDC(window, dc);
  return frames > 0 ? StopwatchSeconds(watch) / frames : -1;
}

// How long the speed check runs: a second of frames measures the step time as well as a
// longer run and keeps the first start short (tests shorten it further).
uint32_t CalibrationSpeedMillis = 1000;

void CalibrateDisplay(int speedOption, int dibOption) {
  CalibrationRan = 1;
  DispCfg.useDib = 0;
  DispCfg.speed = 1;
  SetFlushDelay(FlushDelay.Get());
  bool setByCalibration = SetByCalibration.Get();
  double minStep = MinStepTime.Get();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = CalibWndProc;
  wc.hInstance = instance;
  wc.hCursor = KX_CHECK(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
  wc.lpszClassName = kCalibClass;
  ATOM atom = KX_CHECK(RegisterClassA(&wc));
  HWND window = nullptr;
  if (atom)
    window = KX_CHECK(CreateWindowExA(0, kCalibClass, "Kormanexus Display Calibration",
                                      WS_POPUP | WS_BORDER | WS_CAPTION, 0, 0, 320,
                                      320 + GetSystemMetrics(SM_CYCAPTION), nullptr, nullptr,
                                      instance, nullptr));
  double dibTime = 0, ddbTime = 0, stepTime = -1;
  if (window) {
    DispCfg.speed = 2;
    DispCfg.useDib = 1;
    DumpDispCapabilities();
    bool ownColours = !ColorsInitialised();
    if (ownColours) InitColors(1);
    PaintWaitingWindows();
    ShowWindow(window, SW_SHOWNOACTIVATE);
    int watches[4] = {NewStopwatch(), NewStopwatch(), NewStopwatch(), NewStopwatch()};
    StartStopwatch(watches[3]);
    int32_t depthSwitch = Disp.depthBuffer;
    Disp.depthBuffer = 0;
    SetDispRect(0, 0, 320, 320);
    DispCfg.useDib = 0;
    TimeCalibrationFlushes(window, watches[1]);
    DispCfg.useDib = 1;
    TimeCalibrationFlushes(window, watches[0]);
    dibTime = StopwatchSeconds(watches[0]);
    ddbTime = StopwatchSeconds(watches[1]);
    int measuredDib = ddbTime > dibTime ? 1 : 0;
    if (DispCfg.physPaletteSize > 256) measuredDib = 1;
    DispCfg.useDib = (uint8_t)measuredDib;
    stepTime = SpeedCheck(window, watches[2], CalibrationSpeedMillis);
    int measuredSpeed = stepTime >= 0 ? SpeedFromStepTime(stepTime, minStep) : 1;
    ShutdownDisplay();
    Disp.depthBuffer = depthSwitch;
    KX_CHECK(DestroyWindow(window));
    if (ownColours) FreePalette();
    StopStopwatch(watches[3]);
    int trace = SetFileTrace(1);
    TraceToFile("Calibration time: %10.6lf\n", StopwatchSeconds(watches[3]));
    TraceToFile("Dib-flush time:   %7.3lf/%d -> %9.6lf\n", dibTime, 20, dibTime * 0.05);
    TraceToFile("Ddb-flush time:   %7.3lf/%d -> %9.6lf\n", ddbTime, 20, ddbTime * 0.05);
    TraceToFile("Speed-check time: %7.3lf/%3d -> %9.6lf\n", StopwatchSeconds(watches[2]),
                stepTime > 0 ? (int)(StopwatchSeconds(watches[2]) / stepTime + 0.5) : 0,
                stepTime);
    TraceToFile("For optimal performance: Speed=%d, UseDib=%d\n", measuredSpeed, measuredDib);
    if (setByCalibration) TraceToFile("The program is configured for optimal performance\n");
    TraceToFile("\n");
    SetFileTrace(trace);
    for (int w : watches) FreeStopwatch(w);
    DispCfg.speed = measuredSpeed;
    DispCfg.useDib = (uint8_t)measuredDib;
  }
  if (atom) UnregisterClassA(kCalibClass, instance);
  if (!setByCalibration) {
    int wantSpeed = speedOption < 0 ? 2 : speedOption, wantDib = dibOption < 0 ? 1 : dibOption;
    if (wantSpeed > 1 && DispCfg.speed > 1) wantSpeed = DispCfg.speed;
    if (wantSpeed != DispCfg.speed || (wantDib ? 1 : 0) != DispCfg.useDib) {
      int answer = ShowSystemBox(nullptr,
                                 "The program is not configured for optimal performance\n"
                                 "Do you want to correct it ?",
                                 "Calibration Result", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
      if (answer != IDYES) {
        DispCfg.speed = wantSpeed > 7 ? 7 : wantSpeed;
        DispCfg.useDib = (uint8_t)(wantDib ? 1 : 0);
        if (DispCfg.physPaletteSize > 256 && !DispCfg.useDib &&
            ShowSystemBox(nullptr,
                          "In true-color mode the usage if DIBs should be neededDon't you want "
                          "to set it ?",
                          "Calibration Result", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) ==
                IDYES)
          DispCfg.useDib = 1;
      }
    }
  }
  DumpDispCapabilities();
}
