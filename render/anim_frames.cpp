// OpenGL frames for the animation: the navigator's scene lent to the recorder's output window
// (a context attached, the switches set from the animation's view mode, one frame drawn from
// the main view's camera and read back per call, the model's lists made again when the sun
// that lit their colours has moved, everything released at the end), and the
// display-switch word that carries the scene switches between the navigator, the animation
// settings and the work file.
#include "render/anim_service.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/view_record.h"
#include "render/navigator.h"
#include "render/render.h"

#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif

namespace {

struct AnimOglState {
  int32_t active;          // frames begun and not yet ended
  uint32_t savedSwitches;  // the word taken when frames began, given back when they end
  int32_t openedForAnimation;
  Vec3 listSun;  // the sun direction the model's lists were lit by
};
AnimOglState AnimOgl = {};

const uint32_t kSwLine = 0x0001, kSwHidden = 0x0002, kSwTextures = 0x0004, kSwBump = 0x0008,
               kSwNight = 0x0010, kSwEnvironment = 0x0020, kSwSmoothLines = 0x0040,
               kSwColorStereo = 0x0080, kSwPassesMask = 0x0F00,
               kSwNightCopy = 0x1000, kSwEnvironmentCopy = 0x2000, kSwShowTarget = 0x4000;

uint32_t Bit(int on, uint32_t bit) { return on ? bit : 0; }

const int kExtraRenderFlags = 2;
const uint8_t kFlagSunHidden = 0x20;

}  // namespace

uint32_t GetOglSwitches() {
  const OglSceneSwitches& s = OglScene;
  uint32_t passes = (uint32_t)(s.aaPasses / 2) & 0x0F;
  return Bit(s.lineMode, kSwLine) | Bit(s.hiddenLine, kSwHidden) |
         Bit(s.textures, kSwTextures) | Bit(s.bump, kSwBump) | Bit(s.night, kSwNight) |
         Bit(s.environment, kSwEnvironment) | Bit(s.smoothLines, kSwSmoothLines) |
         Bit(s.colorStereo, kSwColorStereo) | (passes << 8) | Bit(s.night, kSwNightCopy) |
         Bit(s.environment, kSwEnvironmentCopy) | Bit(OglNavOptions.showTarget, kSwShowTarget);
}

void SetOglSwitches(uint32_t word) {
  OglSceneSwitches& s = OglScene;
  s.lineMode = (word & kSwLine) != 0;
  s.hiddenLine = (word & kSwHidden) != 0;
  s.textures = (word & kSwTextures) != 0;
  s.bump = (word & kSwBump) != 0;
  s.night = (word & kSwNight) != 0;
  s.environment = (word & kSwEnvironment) != 0;
  s.smoothLines = (word & kSwSmoothLines) != 0;
  s.colorStereo = (word & kSwColorStereo) != 0;
  s.aaPasses = (uint8_t)(((word & kSwPassesMask) >> 8) * 2);
  OglNavOptions.showTarget = (word & kSwShowTarget) != 0;
}

int BeginOglFrames(HWND window, int viewMode) {
  if (AnimOgl.active) return 0;
  AnimOgl.savedSwitches = GetOglSwitches();
  if (!oglAttachWindow(window)) return 0;
  // the display pipeline's OpenGL hooks stay idle while frames are drawn
  OglLayer.mainViewActive = 0;
  AnimOgl.active = 1;
  oglBuildGammaTables();
  OglSceneSwitches& s = OglScene;
  switch (viewMode) {
    case 0: s.lineMode = 1, s.hiddenLine = 0, s.textures = 0, s.bump = 0; break;
    case 1: s.lineMode = 1, s.hiddenLine = 1, s.textures = 0, s.bump = 0; break;
    case 2: s.lineMode = 0, s.hiddenLine = 0, s.textures = 0, s.bump = 0; break;
    case 3:
    case 4: s.lineMode = 0, s.hiddenLine = 0, s.textures = 1, s.bump = 0; break;
    default: break;
  }
  // the navigator's frame pipeline starts afresh, its viewport the frame's
  Nav.FirstFrame = 1;
  Nav.NextReady = Nav.prepare = Nav.Spinning = Nav.Captured = 0;
  Nav.L = Nav.R = 0;
  oglInitialize(OglLayer.targetWindow);
  SetNavigatorViewport(OglLayer.targetWindow);
  SaveNavigatorViewportSize();
  Nav.sunShown = !(RenderSetup.extra[kExtraRenderFlags] & kFlagSunHidden);
  // a camera path's playback in the navigator ends: the scene draws frames for the recorder
  if (NavPath.playing) EndPathPlayback();
  Nav.NavView = CurView;
  Nav.pressEye = Nav.NavView.eye;
  Nav.pressTarget = Nav.NavView.target;
  Nav.pressUp = Nav.NavView.up;
  Nav.pressRight = Vec3{0, 0, 1};
  SetNavigationMode();
  RebuildNavigatorLists();
  TakeSceneSun();
  AnimOgl.listSun = OglSun.direction;
  return 1;
}

namespace {

// Whether the model's lists hold colours lit by the sun: the program's own lighting puts them
// into the vertices, and so does the gamma-corrected scene.
bool ListsHoldSunlight() {
  return !OglScene.lineMode && (OglScene.ownLighting || OglScene.gammaMode == kGammaYes);
}

bool SameDirection(const Vec3& a, const Vec3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

void DrawOglFrame(DrawBitmap* picture) {
  if (!AnimOgl.active) return;
  // a moving sun lights the faces too: lists lit by another sun are made again
  TakeSceneSun();
  if (ListsHoldSunlight() && !SameDirection(OglSun.direction, AnimOgl.listSun)) {
    RebuildNavigatorLists();
    AnimOgl.listSun = OglSun.direction;
  }
  // the navigator's camera is the main view's, drawn by the navigator's scene
  Nav.NavView = CurView;
  UpdateNavigatorClipRange();
  SetNavigatorTransform(&Nav.NavView, 0);
  glDrawBuffer(GL_BACK);
  oglDraw(OglLayer.targetWindow);
  if (picture) {
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, picture->info->bmiHeader.biWidth, picture->info->bmiHeader.biHeight,
                 GL_BGR_EXT, GL_UNSIGNED_BYTE, picture->pixels);
    glFlush();
    glReadBuffer((GLenum)readBuffer);
    glError("DrawOglFrame");
  }
  HDC dc = wglGetCurrentDC();
  if (dc) KX_CHECK(SwapBuffers(dc));
}

int EndOglFrames() {
  if (!AnimOgl.active) return 0;
  FreeDispLists();
  FreeEnvironmentBox();
  FreeOglLights();
  oglFreeGammaTables();
  OglLayer.mainViewActive = 1;
  oglDetachWindow();
  SetOglSwitches(AnimOgl.savedSwitches);
  AnimOgl.active = 0;
  return 1;
}

int OpenNavigatorForAnimation(uint32_t word) {
  SetOglSwitches(word);
  AnimOgl.openedForAnimation = 1;
  OpenViewNavigator(0);
  return GetViewNavigatorWindow() ? 1 : 0;
}

int IsNavigatorForAnimation() { return AnimOgl.openedForAnimation ? 1 : 0; }

void ClearNavigatorForAnimation() { AnimOgl.openedForAnimation = 0; }
