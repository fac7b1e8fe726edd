// The OpenGL layer's preferences: the record the Preferences sheet edits, filled from the
// Opengl options at start-up; the colour correction tables that bring OpenGL's colours into
// line with the colour system's gamma; and the folder of the outside renderer. Owns the
// running preferences, both tables and the renderer's folder.
#include "render/render.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"

namespace {

OglPrefs Prefs = {1, 0, 1, 1, 0, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 10 << 20, 0.063};
// kept in place for the run, so that nothing is left to release at the end
char RenderFolder[MAX_PATH];
int HaveRenderFolder = 0;

const int32_t kCacheLimit = 50 << 20;  // 50 megabytes
const int kNoRoomCaption = 9001, kMsgRenderFolder = 9450;

}  // namespace

void oglGetPref(OglPrefs* record) { *record = Prefs; }

void oglSetPref(const OglPrefs* record) {
  Prefs = *record;
  TraceToWindow("oglSetPref: useorig=%d, oglWnd=%08x", Prefs.useorig ? 1 : 0,
                (unsigned)(uintptr_t)GetViewNavigatorWindow());
}

void RGBToFloats(uint32_t rgb, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = (float)((rgb >> (8 * c)) & 0xFF) * (1.0f / 255);
}

int32_t CacheSizeBytes(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  char* end = nullptr;
  long long n = strtoll(text, &end, 10);
  if (end == text) return 0;
  // unsigned comparisons: a negative count is above every limit
  unsigned long long count = (unsigned long long)n, limit = (unsigned long long)kCacheLimit;
  int shift = 0;
  if (*end == 'M' || *end == 'm') shift = 20;
  if (*end == 'K' || *end == 'k') shift = 10;
  if (count > limit >> shift) return kCacheLimit;
  return (int32_t)(count << shift);
}

void ReadOglPrefs() {
  Prefs.eyeDistance = glIOD.Get();
  Prefs.mipmapping = glMipmapping.Get() ? 1 : 0;
  Prefs.cacheSize = CacheSizeBytes(glCacheSize.Get());
  Prefs.exactCacheCheck = glExactCacheCheck.Get() ? 1 : 0;
  Prefs.linearTexel = glLinearTexel.Get() ? 1 : 0;
  Prefs.linearMipmap = glLinearMipmap.Get() ? 1 : 0;
  // the line colour through its Coloroid code, the target colours as linear RGB
  double c[3];
  if (!ColoroidToRGB((ColorCode)glLineColor.color.GetCode(), c)) c[0] = c[1] = c[2] = 0;
  for (int i = 0; i < 3; ++i) Prefs.lineColor[i] = (float)c[i];
  Prefs.useorig = glOrigLineColor.Get() ? 1 : 0;
  // a zero byte is clamped by the conversion and so reported; its value (near 0) is kept
  PackedRGBToLinear(glTargetColor.first.GetRGB(), c);
  for (int i = 0; i < 3; ++i) Prefs.targetColor1[i] = (float)c[i];
  PackedRGBToLinear(glTargetColor.second.GetRGB(), c);
  for (int i = 0; i < 3; ++i) Prefs.targetColor2[i] = (float)c[i];
}

// ---- the colour correction tables ----------------------------------------------------------------

uint8_t OglGammaBytes[256];
uint16_t* OglGammaWords = nullptr;

void oglBuildGammaTables() {
  for (int i = 0; i < 256; ++i) {
    double grey[3] = {i / 255.0, i / 255.0, i / 255.0};
    int r, g, b;
    LinearToRGB(grey, &r, &g, &b);
    OglGammaBytes[i] = (uint8_t)r;
  }
  if (!OglGammaWords) OglGammaWords = static_cast<uint16_t*>(Allocate(1024 * sizeof(uint16_t)));
  if (!OglGammaWords) return;
  for (int i = 0; i < 1024; ++i) {
    float grey[3] = {i / 1023.0f, i / 1023.0f, i / 1023.0f};
    OglGammaWords[i] = (uint16_t)(65535.0 * ApplyGammaF(grey)[0]);
  }
}

void oglFreeGammaTables() {
  if (OglRampChanged) oglSetGammaRamp(wglGetCurrentDC(), 1);
  Free(OglGammaWords);
  OglGammaWords = nullptr;
  FreeFeedbackBuffer();
}

// ---- the outside renderer's folder ------------------------------------------------------------

void RefreshRenderFolder() {
  const char* path = RenderingPath.GetPath();
  if (!path) path = "";
  if (strlen(path) >= sizeof RenderFolder) {
    RenderFolder[0] = 0;
    HaveRenderFolder = 0;
    MessageById(kMsgOk | kMsgIconStop, kNoRoomCaption, kMsgRenderFolder);
    return;
  }
  strcpy(RenderFolder, path);  // the previous folder replaced
  HaveRenderFolder = 1;
}

const char* GetRenderFolder() { return HaveRenderFolder ? RenderFolder : nullptr; }
