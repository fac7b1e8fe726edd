// Choosing a window's pixel format before an OpenGL context is made for it: a filter over every
// format the display offers (hardware, double-buffered RGBA with alpha, stencil and the largest
// accumulation and depth buffers), the logical palette of a palette format, and the display's
// gamma ramp of the "fast" gamma mode. Owns the chosen format's usage and the ramp mark.
#include "render/render.h"

#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"

namespace {

int SystemDescribe(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* pfd) {
  return DescribePixelFormat(dc, format, size, pfd);
}
int SystemBitsPerPixel(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL); }
int SystemChoose(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) {
  return KX_CHECK(ChoosePixelFormat(dc, pfd));
}
BOOL SystemSet(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  return KX_CHECK(SetPixelFormat(dc, format, pfd));
}
BOOL SystemGetRamp(HDC dc, void* ramp) { return KX_CHECK(GetDeviceGammaRamp(dc, ramp)); }
BOOL SystemSetRamp(HDC dc, void* ramp) { return KX_CHECK(SetDeviceGammaRamp(dc, ramp)); }

struct Candidate {
  int number;
  PIXELFORMATDESCRIPTOR pfd;
};

const int kRampEntries = 256;

}  // namespace

PixelFormatSource OglFormats = {SystemDescribe, SystemBitsPerPixel, SystemChoose,
                                SystemSet,      SystemGetRamp,      SystemSetRamp};
void UseSystemPixelFormats() {
  OglFormats = {SystemDescribe, SystemBitsPerPixel, SystemChoose,
                SystemSet,      SystemGetRamp,      SystemSetRamp};
}

OglPixelUsage OglPixels = {-1, 0, 0, 0, nullptr, nullptr, {}};
int32_t OglTrace = 0;
int32_t OglUseDefaultPixelFormat = 0;
int32_t OglForceAccum = -1;
int32_t OglRampChanged = 0;

int ForcedAccumUsage(const char* text) {
  if (!text) return -1;
  while (*text == ' ') ++text;
  if (*text >= '0' && *text <= '9') return *text - '0';
  return strcmp(text, "yes") == 0 ? 1 : -1;
}

static void Trace(const char* format, ...) {
  if (!OglTrace) return;
  char line[256];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  TraceToWindow("%s", line);
}

void DefaultPixelFormat(int screenBits, PIXELFORMATDESCRIPTOR* pfd) {
  memset(pfd, 0, sizeof *pfd);
  pfd->nSize = sizeof *pfd;
  pfd->nVersion = 1;
  pfd->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_GENERIC_FORMAT;
  pfd->iPixelType = PFD_TYPE_RGBA;
  pfd->cColorBits = (BYTE)screenBits;
  pfd->cAlphaBits = screenBits == 32 ? 0 : 8;
  pfd->cAccumBits = (BYTE)(2 * screenBits);
  pfd->cAccumAlphaBits = 0;
  pfd->cDepthBits = 16;
  pfd->cStencilBits = 1;
}

void TracePixelFormat(int format, const PIXELFORMATDESCRIPTOR* p) {
  if (!OglTrace) return;
  const DWORD f = p->dwFlags;
  Trace("%3d: %s %s %s %s %s %s %s c=%3d(%2d) a=%3d(%2d) d=%2d s=%2d", format,
        f & PFD_SUPPORT_OPENGL ? "GL" : "  ", f & PFD_DRAW_TO_WINDOW ? "DW" : "  ",
        f & PFD_DOUBLEBUFFER ? "DB" : "  ", p->iPixelType == PFD_TYPE_RGBA ? "RGBA" : "    ",
        f & PFD_GENERIC_ACCELERATED ? "ACC" : "   ", f & PFD_GENERIC_FORMAT ? "GEN" : "   ",
        f & PFD_STEREO ? "STEREO" : "      ", p->cColorBits, p->cAlphaBits, p->cAccumBits,
        p->cAccumAlphaBits, p->cDepthBits, p->cStencilBits);
}

uint8_t PaletteComponent(int index, int bits, int shift) {
  static const uint8_t one[2] = {0, 255}, two[4] = {0, 85, 170, 255},
                       three[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  int v = (index >> shift) & ((1 << bits) - 1);
  switch (bits) {
    case 1: return one[v];
    case 2: return two[v];
    case 3: return three[v];
    default: return 0;
  }
}

// The first filter: OpenGL, window, double buffer, RGBA, depth and colour bits for the screen.
static bool PassesFirstFilter(const PIXELFORMATDESCRIPTOR& p, int screenBits) {
  const DWORD need = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
  if ((p.dwFlags & need) != need || p.iPixelType != PFD_TYPE_RGBA || p.cDepthBits < 15)
    return false;
  switch (screenBits) {
    case 16: return p.cColorBits >= 15;
    case 24: return p.cColorBits >= 24;
    case 32: return p.cColorBits >= 32;
    default: return false;
  }
}

// Steps 4 to 7 over the candidates: the chosen format number, or -1 when there is none.
static int PickCandidate(Candidate* list, int count, int screenBits, PIXELFORMATDESCRIPTOR* best) {
  if (count == 0) return -1;
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if ((list[i].pfd.dwFlags & (PFD_GENERIC_ACCELERATED | PFD_GENERIC_FORMAT)) !=
        PFD_GENERIC_FORMAT)
      list[kept++] = list[i];
  if (kept) {
    Trace("Remained by acceleration:");
    for (int i = 0; i < kept; ++i) TracePixelFormat(list[i].number, &list[i].pfd);
    count = kept;
  } else {
    Trace("OpenGL won't be accelerated !");
  }
  int limitA = 1000, limitB = 1000, staying = 0;
  bool *stays = static_cast<bool*>(Allocate(count * sizeof(bool)));
  if (!stays) return -1;
  while (count > 0) {
    int alpha = 0, a = 0, b = 0, stencil = 0;
    for (int i = 0; i < count; ++i) {
      const PIXELFORMATDESCRIPTOR& p = list[i].pfd;
      if (p.cAlphaBits > alpha) alpha = p.cAlphaBits;
      if (p.cAccumBits < limitA && p.cAccumBits > a) a = p.cAccumBits;
      if (p.cAccumAlphaBits < limitB && p.cAccumAlphaBits > b) b = p.cAccumAlphaBits;
      if (p.cStencilBits > stencil) stencil = p.cStencilBits;
    }
    staying = 0;
    for (int i = 0; i < count; ++i) {
      const PIXELFORMATDESCRIPTOR& p = list[i].pfd;
      stays[i] = p.cAccumBits == a && p.cAccumAlphaBits == b && alpha && p.cAlphaBits &&
                 stencil && p.cStencilBits;
      staying += stays[i];
    }
    if (staying) break;
    limitA = a;
    limitB = b;
    if (a <= screenBits) {
      for (int i = 0; i < count; ++i) stays[i] = true;
      staying = count;
      break;
    }
  }
  Trace("Remained by accumbits:");
  int chosen = -1;
  for (int i = 0; i < count; ++i) {
    if (!stays[i]) continue;
    TracePixelFormat(list[i].number, &list[i].pfd);
    if (chosen < 0 || list[i].pfd.cDepthBits > best->cDepthBits) {
      chosen = list[i].number;
      *best = list[i].pfd;
    }
  }
  Free(stays);
  if (chosen >= 0) {
    Trace("Best found:");
    TracePixelFormat(chosen, best);
  }
  return chosen;
}

static void MakePalette(HDC dc, const PIXELFORMATDESCRIPTOR& p) {
  struct Fixed {
    int entry;
    uint8_t r, g, b;
  };
  static const Fixed kFixed[] = {{3, 128, 0, 0},      {24, 0, 128, 0},      {27, 128, 128, 0},
                                 {64, 0, 0, 128},     {67, 128, 0, 128},    {164, 160, 160, 164},
                                 {88, 0, 128, 128},   {173, 192, 192, 192}, {181, 192, 220, 192},
                                 {236, 166, 202, 240}, {247, 255, 251, 240}, {91, 128, 128, 128}};
  if (p.cColorBits > 8) return;  // a palette larger than 256 entries is no logical palette
  const int n = 1 << p.cColorBits;
  LOGPALETTE* pal =
      static_cast<LOGPALETTE*>(Allocate(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY)));
  if (!pal) return;
  pal->palVersion = 0x300;
  pal->palNumEntries = (WORD)n;
  for (int i = 0; i < n; ++i) {
    pal->palPalEntry[i].peRed = PaletteComponent(i, p.cRedBits, p.cRedShift);
    pal->palPalEntry[i].peGreen = PaletteComponent(i, p.cGreenBits, p.cGreenShift);
    pal->palPalEntry[i].peBlue = PaletteComponent(i, p.cBlueBits, p.cBlueShift);
    pal->palPalEntry[i].peFlags = 0;
  }
  if (p.cColorBits == 8 && p.cRedBits == 3 && p.cRedShift == 0 && p.cGreenBits == 3 &&
      p.cGreenShift == 3 && p.cBlueBits == 2 && p.cBlueShift == 6)
    for (const Fixed& f : kFixed) pal->palPalEntry[f.entry] = PALETTEENTRY{f.r, f.g, f.b, 0};
  OglPixels.palette = KX_CHECK(CreatePalette(pal));
  Free(pal);
  if (!OglPixels.palette) return;
  OglPixels.oldPalette = SelectPalette(dc, OglPixels.palette, FALSE);
  RealizePalette(dc);
}

int oglChoosePixelFormat(HDC dc) {
  if (OglTrace) SetWindowTrace(1);
  const int screenBits = OglFormats.bitsPerPixel(dc);
  PIXELFORMATDESCRIPTOR work;
  DefaultPixelFormat(screenBits, &work);
  Trace("Needed number of colorbits: %d", screenBits);
  int chosen = -1;
  PIXELFORMATDESCRIPTOR probe;
  const int n = OglFormats.describe(dc, 1, sizeof probe, &probe);
  Candidate* list = n > 0 ? static_cast<Candidate*>(Allocate(n * sizeof(Candidate))) : nullptr;
  if (list) {
    int count = 0;
    for (int i = 1; i <= n; ++i) {
      PIXELFORMATDESCRIPTOR p;
      if (!OglFormats.describe(dc, i, sizeof p, &p)) continue;
      TracePixelFormat(i, &p);
      if (PassesFirstFilter(p, screenBits)) list[count++] = Candidate{i, p};
    }
    PIXELFORMATDESCRIPTOR best;
    chosen = PickCandidate(list, count, screenBits, &best);
    if (chosen >= 0) work = best;
    Free(list);
  }
  if (OglUseDefaultPixelFormat || chosen < 0) {
    DefaultPixelFormat(screenBits, &work);
    chosen = OglFormats.choose(dc, &work);
    if (chosen == 0) {
      OglPixels.chosen = -1;
      MessageBoxByFlags(kMsgOk, "Error", "ChoosePixelFormat failed");
      return 0;
    }
  }
  OglPixels.chosen = chosen;
  Trace("Trying to set:");
  TracePixelFormat(chosen, &work);
  if (!OglFormats.set(dc, chosen, &work)) {
    char* text = FormatByPosition("SetPixelFormat failed (%1)", 'd', chosen);
    MessageBoxByFlags(kMsgOk | kMsgIconInfo, "Error", text ? text : "SetPixelFormat failed");
    Free(text);
    return 0;
  }
  PIXELFORMATDESCRIPTOR final;
  if (!OglFormats.describe(dc, chosen, sizeof final, &final)) final = work;
  OglPixels.set = final;
  Trace("Final:");
  TracePixelFormat(chosen, &final);
  OglPixels.transparencyUsage = final.cAlphaBits != 0;
  OglPixels.stencilUsage = final.cStencilBits != 0;
  OglPixels.accumUsage = screenBits > 0 ? final.cAccumBits / screenBits : 0;
  Trace("Transparency usage: %d", OglPixels.transparencyUsage);
  Trace("Stencil usage: %d", OglPixels.stencilUsage);
  if (OglForceAccum >= 0) {
    Trace("Accumulation usage: %d -> %d", OglPixels.accumUsage, OglForceAccum);
    OglPixels.accumUsage = OglForceAccum;
  } else {
    Trace("Accumulation usage: %d", OglPixels.accumUsage);
  }
  if (final.dwFlags & PFD_NEED_PALETTE) MakePalette(dc, final);
  return 1;
}

// ---- the display's gamma ramp ---------------------------------------------------------------------

void oglSetGammaRamp(HDC dc, int restore) {
  uint16_t* ramp = static_cast<uint16_t*>(Allocate(3 * kRampEntries * sizeof(uint16_t)));
  bool read = ramp && OglFormats.getRamp(dc, ramp);
  if (read) {
    for (int i = 0; i < kRampEntries; ++i) {
      double c[3] = {i / 255.0, i / 255.0, i / 255.0}, out[3];
      if (!restore) {
        ApplyGamma(c, out);
        memcpy(c, out, sizeof c);
      }
      for (int ch = 0; ch < 3; ++ch) ramp[ch * kRampEntries + i] = (uint16_t)(65535 * c[ch]);
    }
    OglFormats.setRamp(dc, ramp);
  }
  // the mark says the display's ramp is ours to give back: only a ramp read and set
  OglRampChanged = read && !restore ? 1 : 0;
  Free(ramp);
}
