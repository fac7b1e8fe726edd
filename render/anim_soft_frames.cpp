// Animation frames drawn by the program's own display pipeline: for the run the display buffer
// becomes an 8-bit frame picture of the frame size (with the layers and the depth block the
// display configuration keeps beside it), and each frame is drawn into it in the run's view
// mode - wire-frame, hidden lines or shaded - and copied to the output window, or taken as a
// shadowed picture of that size. Owns the frame buffer and what it set aside of the display.
#include "render/anim_service.h"

#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "shell/busy_service.h"

namespace {

const int kModeWire = 0, kModeHidden = 1, kModeShaded = 2, kModeShadowed = 3;
const int kPolygonsPerPoll = 50;

struct SoftFrameState {
  int32_t begun;
  int32_t viewMode;
  DispState keptDisp;
  uint8_t keptUseDib;
  uint8_t keptDepthStale;
  int32_t keptUseBuffer;
  ScreenRect keptPictureRect;
  int32_t keptPictureSet;
  DrawBitmap* buffer;  // the frame picture the display draws into
  uint8_t* aux;        // the stored image and the special layer of the frame size
  int16_t* depth;      // a depth block of its own
  int32_t polygons;
  int32_t cancelled;
  void (*keptDisplayPolygon)(POLY* polygon);
};
SoftFrameState Soft = {};

uint8_t BackgroundPaletteIndex() {
  return PaletteToSystem ? PaletteToSystem[BgIndex] : (uint8_t)BgIndex;
}

// The colour table of the frame: entry i is the colour that pixel value i shows on the screen.
void TakeScreenColours(DrawBitmap* picture) {
  for (int i = 0; i < 256; ++i) {
    const int logical = SystemToPalette ? SystemToPalette[i] : i;
    const uint32_t rgb = PaletteEntryRGB(logical);
    RGBQUAD& q = picture->info->bmiColors[i];
    q.rgbRed = (BYTE)(rgb & 0xff);
    q.rgbGreen = (BYTE)((rgb >> 8) & 0xff);
    q.rgbBlue = (BYTE)((rgb >> 16) & 0xff);
    q.rgbReserved = 0;
  }
}

// The layers beside the drawing bitmap laid out as the display lays out its own.
bool MakeFrameLayers(size_t size, bool depthWanted) {
  const bool twice = DispCfg.useSpecBuffer || DispCfg.useAuxForZBuffer;
  if (DispCfg.useAuxBuffer) {
    Soft.aux = (uint8_t*)Allocate(twice ? 2 * size : size);
    if (!Soft.aux) return false;
    memset(Soft.aux, 0, twice ? 2 * size : size);
  }
  Disp.auxBuffer = Soft.aux;
  Disp.specialBuffer = Soft.aux && DispCfg.useSpecBuffer ? Soft.aux + size : nullptr;
  Disp.depthValues = nullptr;
  if (DispCfg.useAuxForZBuffer && !DispCfg.useExtraZBuffer && Soft.aux) {
    Disp.depthValues = (int16_t*)Soft.aux;
  } else if (depthWanted || DispCfg.useExtraZBuffer || DispCfg.useAuxForZBuffer) {
    Soft.depth = (int16_t*)Allocate(2 * size);
    if (!Soft.depth) return false;
    Disp.depthValues = Soft.depth;
  }
  return true;
}

void FreeFrameBuffers() {
  if (Soft.buffer) Free(Soft.buffer);
  if (Soft.aux) Free(Soft.aux);
  if (Soft.depth) Free(Soft.depth);
  Soft.buffer = nullptr;
  Soft.aux = nullptr;
  Soft.depth = nullptr;
}

// Every polygon of the walk through the display's own routine; every 50 the user is asked
// whether to stop, and after a stop the rest are passed over.
void DisplayPolygonPolled(POLY* polygon) {
  if (Soft.cancelled) return;
  Soft.keptDisplayPolygon(polygon);
  if (++Soft.polygons % kPolygonsPerPoll == 0 && BusyTick(1)) Soft.cancelled = 1;
}

// The display switches of the view mode; the depth buffer and the contours as the view has them.
void SetFrameSwitches() {
  const DispState& v = Soft.keptDisp;
  switch (Soft.viewMode) {
    case kModeWire: SetDisplayMode(0, 0, v.depthBuffer, 0); break;
    case kModeHidden: SetDisplayMode(0, 1, v.depthBuffer, 0); break;
    default: SetDisplayMode(1, 1, v.depthBuffer, v.contours); break;
  }
}

bool DrawingHiddenLines() { return Disp.depthBuffer && !Disp.shaded && Disp.hidden; }

// The model in the view mode into the frame buffer, then onto the current display context.
bool DrawModelFrame() {
  SetFrameSwitches();
  if (!Disp.depthBuffer) Redraw.reorderDepthList();  // the painter's order of this camera
  Disp.clp = Disp.view;
  const int32_t keptRunning = FlushRunning;
  FlushRunning = 1;
  DispCfg.depthStale = 0;
  if (DrawingHiddenLines())
    BeginHiddenLines();
  else
    BeginShadedLines();
  ClearBuffer(BackgroundPaletteIndex());
  const bool eyeBelow = !Redraw.eyeAtOrAboveGround();
  if (!eyeBelow) Redraw.drawBasePlane();
  Redraw.drawTerrain();
  Soft.polygons = 0;
  Soft.cancelled = 0;
  Soft.keptDisplayPolygon = Redraw.displayPolygon;
  Redraw.displayPolygon = DisplayPolygonPolled;
  DrawDepthList();
  Redraw.displayPolygon = Soft.keptDisplayPolygon;
  if (eyeBelow) Redraw.drawBasePlane();
  if (DrawingHiddenLines())
    EndHiddenLines();
  else
    EndShadedLines();
  if (!DispCfg.useExtraZBuffer) DispCfg.depthStale = 1;
  if (AccessorySwitches.origin > 0) DrawOrigin();
  FlushRunning = keptRunning;
  Disp.clp = Disp.view;
  FlushBuffer();
  return !Soft.cancelled;
}

}  // namespace

DrawBitmap* BeginSoftFrames(int width, int height, int viewMode) {
  if (Soft.begun || width <= 0 || height <= 0 || !DispCfg.initialised) return nullptr;
  Soft = SoftFrameState{};
  Soft.viewMode = viewMode;
  SaveDispState(&Soft.keptDisp);
  Soft.keptUseDib = DispCfg.useDib;
  Soft.keptUseBuffer = DispCfg.useBuffer;
  Soft.keptDepthStale = DispCfg.depthStale;
  Soft.keptPictureSet = GetPictureRect(&Soft.keptPictureRect);
  Soft.buffer = CreateDrawBitmap(width, height, 8, 256, 0);
  const size_t size = Soft.buffer ? (size_t)Soft.buffer->rowBytes * (size_t)height : 0;
  if (!Soft.buffer || !MakeFrameLayers(size, viewMode == kModeShadowed)) {
    FreeFrameBuffers();
    RestoreDispState(&Soft.keptDisp);
    return nullptr;
  }
  TakeScreenColours(Soft.buffer);
  // the frame picture is the display buffer: bottom-up rows of colour-table indexes
  SetPictureRect(nullptr);
  DispCfg.useDib = 1;
  DispCfg.useBuffer = 1;
  Disp.drawBitmap = Soft.buffer;
  Disp.drawPixels = Soft.buffer->pixels;
  Disp.width = width;
  Disp.height = height;
  Disp.rowBytes = Soft.buffer->rowBytes;
  Disp.bufferSize = (int32_t)size;
  Disp.colourUse = 0;
  Disp.viewLeft = Disp.viewTop = 0;
  Disp.viewRight = width;
  Disp.viewBottom = height;
  Disp.view = ScreenRect{0, 0, width, height};
  Disp.clp = Disp.clr = Disp.mod = Disp.view;
  memset(Disp.drawPixels, BackgroundPaletteIndex(), size);
  Soft.begun = 1;
  return Soft.buffer;
}

int DrawSoftFrame(DrawBitmap** shadowed) {
  if (!Soft.begun) return 0;
  SetViewTransform(&CurView, 0, 0, Disp.width, Disp.height);
  if (Soft.viewMode != kModeShadowed) return DrawModelFrame() ? 1 : 0;
  SetFrameSwitches();
  if (*shadowed) Free(*shadowed);
  *shadowed = RenderShadowedPicture();
  return *shadowed ? 1 : 0;
}

void EndSoftFrames() {
  if (!Soft.begun) return;
  FreeFrameBuffers();
  RestoreDispState(&Soft.keptDisp);
  DispCfg.useDib = Soft.keptUseDib;
  DispCfg.useBuffer = Soft.keptUseBuffer;
  DispCfg.depthStale = Soft.keptDepthStale;
  SetPictureRect(Soft.keptPictureSet ? &Soft.keptPictureRect : nullptr);
  DepthListOrdered = 0;  // ordered for the last frame's camera
  Soft.begun = 0;
}
