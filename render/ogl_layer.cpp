// The thin OpenGL layer beside the software-drawn main view: the options of section Opengl read
// at start-up and the navigator's window options written back at exit, attaching an OpenGL
// context to a window and detaching it (animation frames), and the two hooks of the display
// pipeline, which decline because the main view is always drawn by the software renderer.
#include "render/render.h"

#include <GL/gl.h>
#include <ctype.h>
#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "core/options.h"

OglLayerState OglLayer = {0, nullptr, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, -1, 1, 1};
OglNavigatorOptions OglNavOptions = {{0, 0, 600, 500}, 0, 1, 0, 0, 1, 1, 0, 0};

namespace {

// A colour option as red, green and blue through its Coloroid code; 0 each when the code has
// no colour.
void CodeToFloats(ColorValue* value, float out[3]) {
  double rgb[3];
  if (!ColoroidToRGB((ColorCode)value->GetCode(), rgb)) rgb[0] = rgb[1] = rgb[2] = 0;
  for (int i = 0; i < 3; ++i) out[i] = (float)rgb[i];
}

bool SameColour(const float a[3], const float b[3]) {
  for (int i = 0; i < 3; ++i)
    if (!(fabs(a[i] - b[i]) < 0.004)) return false;
  return true;
}

}  // namespace

int GammaModeOf(const char* text) {
  if (!text) return -1;
  if (strcmp(text, "yes") == 0) return kGammaYes;
  if (_stricmp(text, "slow") == 0) return kGammaSlow;
  if (_stricmp(text, "fast") == 0) return kGammaFast;
  if (_stricmp(text, "no") == 0) return kGammaNo;
  return -1;
}

void oglReadOptions() {
  int gamma = GammaModeOf(glGammaCorrection.Get());
  if (gamma >= 0) OglScene.gammaMode = (uint8_t)gamma;
  OglNavOptions.standardNavigation = glStandardNavigation.Get();
  OglNavOptions.restoreInfoVisibility = glRestoreInfoWndVisibility.Get();
  OglUseDefaultPixelFormat = glUseDefaultPixelFormat.Get();
  OglForceAccum = ForcedAccumUsage(glForceShortAccumBufUsage.Get());
  OglNavOptions.control = glControl.Get();
  OglNavOptions.showTarget = glShowTarget.Get();
  OglNavOptions.returnCamera = glAutoCameraReturn.Get();
  OglNavOptions.infoHidden = !glInfoWndVisible.Get();
  OglScene.keepColorsInStereo = glColorStereo.Get();
  ReadOglPrefs();  // the preference record: steps 11 to 16 and 23 to 25
  const int32_t* r = glWindowSize.Get();
  int32_t* w = OglNavOptions.windowRect;
  for (int i = 0; i < 4; ++i) w[i] = r[i];
  if (w[0] < 0) w[2] -= w[0], w[0] = 0;
  if (w[1] < 0) w[3] -= w[1], w[1] = 0;
  OglNavOptions.maximized = glFullScreen.Get();
  CodeToFloats(&glSkyColor.color, OglColours.sky);
  CodeToFloats(&glGroundColor.color, OglColours.ground);
  OglColours.skyEqualsGround = SameColour(OglColours.sky, OglColours.ground);
  CodeToFloats(&glLineGroundColor.color, OglColours.lineGround);
  if (glLineSkyColor.IsFound())
    CodeToFloats(&glLineSkyColor.color, OglColours.lineSky);
  else
    memcpy(OglColours.lineSky, OglColours.lineGround, sizeof OglColours.lineSky);
  glModifiedLineColorUsage.Get();  // read, and of no effect
}

void oglExit() {
  CloseNavigator();  // destroys the navigator's window and forgets its class
  if (!OglNavOptions.opened) return;
  glWindowSize.Set(OglNavOptions.windowRect);
  glFullScreen.Set(OglNavOptions.maximized != 0);
  glInfoWndVisible.Set(!OglNavOptions.infoHidden);
  for (Option* o : {(Option*)&glWindowSize, (Option*)&glFullScreen, (Option*)&glInfoWndVisible}) {
    o->modified = 1;
    o->Write();
  }
}

int oglAttachWindow(HWND window) {
  OglLayerState& s = OglLayer;
  if (s.mainViewActive) return 1;
  HDC dc = KX_CHECK(GetDC(window));
  if (!dc) return 0;
  if (!oglChoosePixelFormat(dc)) {
    ReleaseDC(window, dc);
    return 0;
  }
  if (!OglPixels.stencilUsage) OglScene.hiddenLine = 0;
  if (!OglPixels.accumUsage) OglScene.bump = 0;
  HGLRC context = KX_CHECK(wglCreateContext(dc));
  if (!context) {
    ReleaseDC(window, dc);
    return 0;
  }
  KX_CHECK(GetClientRect(window, &s.clientRect));
  s.viewportWidth = s.clientRect.right - s.clientRect.left;
  s.viewportHeight = s.clientRect.bottom - s.clientRect.top;
  // the context is not current yet: the viewport is set once it is
  const bool sized = s.viewportWidth && s.viewportHeight;
  if (sized) {
    s.viewportRect = s.clientRect;
    s.hDiv = s.vDiv = 1;
    if (s.viewportWidth < s.viewportHeight)
      s.vDiv = (double)s.viewportWidth / s.viewportHeight;
    else
      s.hDiv = (double)s.viewportHeight / s.viewportWidth;
  }
  s.targetWindow = window;
  if (KX_CHECK(wglMakeCurrent(dc, context))) {
    s.mainViewActive = 1;
    if (sized) glViewport(0, 0, s.viewportWidth, s.viewportHeight);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(OglScene.smoothShading ? GL_SMOOTH : GL_FLAT);
  } else {
    // nothing is left behind of an attachment that failed
    wglDeleteContext(context);
    ReleaseDC(window, dc);
  }
  return s.mainViewActive;
}

int oglDetachWindow() {
  OglLayerState& s = OglLayer;
  if (!s.mainViewActive) return 0;
  HGLRC context = wglGetCurrentContext();
  HDC dc = wglGetCurrentDC();
  KX_CHECK(wglMakeCurrent(nullptr, nullptr));
  if (context) KX_CHECK(wglDeleteContext(context));
  if (dc) ReleaseDC(s.targetWindow, dc);
  s.targetWindow = nullptr;
  s.mainViewActive = 0;
  return 1;
}

// The main view is drawn by the software renderer: while the display pipeline runs no context
// of this layer is in use (the animation frames clear the mark right after attaching), so both
// hooks decline, and the layer has no view transformation or depth list of its own to give.
void oglSetTransf() {}

int oglDrawDepthList() { return 0; }
