// The View Navigator's picture: one call draws the model's display lists for the navigator's
// camera into the back buffer, as one or two colour-stereo eyes and as jittered passes summed
// in the accumulation buffer, over the sky and the ground split at the horizon, with lines
// drawn instead of surfaces (hidden lines removed through the stencil buffer) when asked, and
// the target marker while the camera moves. A click (Stopped) cuts the picture short.
#include "render/navigator.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "render/render.h"

namespace {

const float kJitter2[2][2] = {{0.25f, 0.75f}, {0.75f, 0.25f}};
const float kJitter4[4][2] = {{0.375f, 0.25f}, {0.125f, 0.75f}, {0.875f, 0.25f}, {0.625f, 0.75f}};
const float kJitter8[8][2] = {{0.5625f, 0.4375f}, {0.0625f, 0.9375f}, {0.3125f, 0.6875f},
                              {0.6875f, 0.8125f}, {0.8125f, 0.1875f}, {0.9375f, 0.5625f},
                              {0.4375f, 0.0625f}, {0.1875f, 0.3125f}};
const float kJitter16[16][2] = {
    {0.375f, 0.4375f}, {0.625f, 0.0625f}, {0.875f, 0.1875f}, {0.125f, 0.0625f},
    {0.375f, 0.6875f}, {0.875f, 0.4375f}, {0.625f, 0.5625f}, {0.375f, 0.9375f},
    {0.625f, 0.3125f}, {0.125f, 0.5625f}, {0.125f, 0.8125f}, {0.375f, 0.1875f},
    {0.875f, 0.9375f}, {0.875f, 0.6875f}, {0.125f, 0.3125f}, {0.625f, 0.8125f}};
const float kOrigin[1][2] = {{0, 0}};

uint16_t Stipple = 0x1F1F;
// The picture read back for the slow gamma correction, kept between frames.
uint8_t* ReadBack = nullptr;
size_t ReadBackSize = 0;

// Polls the click flag the timer sets.
bool Cut() {
  if (NavInput.poll) NavInput.poll();
  return Nav.Stopped != 0;
}

bool Moving() { return Nav.Captured || Nav.Spinning || Nav.anim; }

struct DrawPlan {
  int jitterPasses;
  int bumpPass;
  double w;
  int showTargetNow;
  int eyes;
};

DrawPlan MakePlan() {
  DrawPlan p = {};
  const int accum = OglPixels.accumUsage;
  p.jitterPasses = OglScene.aaPasses;
  if (!accum || OglScene.lineMode || Moving() || !NavJitterTable(p.jitterPasses))
    p.jitterPasses = 0;
  p.bumpPass = accum && OglScene.bump && OglRun.bumpListsExist && !Moving();
  p.w = 1;
  if (accum) {
    if (p.jitterPasses > 0) {
      p.w = (double)accum / (p.jitterPasses + p.bumpPass);
      if (p.w > 1) p.w = 1;
    } else if (p.bumpPass) {
      p.w = accum * 0.5 > 1 ? 1 : accum * 0.5;
    }
    // OpenGL's accumulation buffer holds values from -1 to 1 whatever its depth: the
    // contributions of one picture must not sum above 1, or the channels wrap round
    const int contributions = p.jitterPasses + p.bumpPass;
    if (contributions > 0 && p.w > 1.0 / contributions) p.w = 1.0 / contributions;
  }
  p.showTargetNow = Nav.showTarget && Moving();
  p.eyes = OglScene.colorStereo ? 2 : 1;
  return p;
}

void LoadRowMatrix(const double m[4][4]) { glLoadMatrixd(&m[0][0]); }

// The clear of one pass: black, one colour, or ground below and sky above the horizon.
void ClearBackground(const float selection[3], bool jittering) {
  const float* ground = OglColours.scaledGround;
  const float* sky = OglColours.scaledSky;
  const float one[3] = {1, 1, 1};
  const float* sel = jittering ? selection : one;
  auto clearTo = [&](const float* c) {
    glClearColor(c[0] * sel[0], c[1] * sel[1], c[2] * sel[2], 1);
  };
  const bool black = !Nav.sunShown || (OglScene.colorStereo && !OglScene.keepColorsInStereo);
  if (black) {
    glClearColor(0, 0, 0, 1);
  } else if (OglColours.uniformBackground || Nav.drawHorizonState == 1) {
    clearTo(ground);
  } else if (Nav.drawHorizonState == -1) {
    clearTo(sky);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
    glError("Before Scissor");
    const int* v = Nav.viewport;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v[0], v[1], v[2], Nav.drawHorizonRow - v[1]);
    clearTo(ground);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(v[0], Nav.drawHorizonRow, v[2], v[1] + v[3] - Nav.drawHorizonRow);
    clearTo(sky);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glError("After Scissor");
    return;
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawEnvironment(const double aspect[4][4], const Vec3& eye) {
  const double a = OglEnv.angle;
  double b[4][4] = {
      {2 * cos(a), -2 * sin(a), 0, 0}, {2 * sin(a), 2 * cos(a), 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
  double t[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {eye.x, eye.y, eye.z, 1}};
  double m[4][4];
  NavMultiply(b, t, m);
  NavMultiply(m, Nav.matrices.environment, m);
  NavMultiply(m, aspect, m);
  glMatrixMode(GL_PROJECTION);
  LoadRowMatrix(m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  for (int i = 0; i < 6; ++i) glCallList(OglEnvBox.firstList + (unsigned)i);
  glEnable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void DrawLines(const GLboolean mask[4]) {
  glDisable(GL_LIGHTING);
  OglPrefs prefs;
  oglGetPref(&prefs);
  if (!prefs.useorig) glColor3fv(prefs.lineColor);
  const OglListTable& t = OglLists;
  if (OglScene.hiddenLine && OglPixels.stencilUsage) {
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    for (int i = 0; i < t.slots && !Cut(); ++i) {
      if (!t.used[i]) continue;
      const unsigned list = t.first + (unsigned)i;
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glStencilFunc(GL_ALWAYS, 1, 1);
      glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      glCallList(list);
      glDepthMask(GL_TRUE);
      glEnable(GL_DEPTH_TEST);
      glStencilFunc(GL_EQUAL, 0, 1);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glCallList(list);
      glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
      glStencilFunc(GL_ALWAYS, 1, 1);
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      glCallList(list);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_STENCIL_TEST);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    CallSceneLists();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthFunc(GL_LESS);
  } else {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_DEPTH_TEST);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    CallSceneLists();
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }
  glEnable(GL_LIGHTING);
}

void BumpPass(const DrawPlan& plan) {
  const OglListTable& t = OglLists;
  glDepthFunc(GL_EQUAL);
  if (!plan.jitterPasses) glAccum(GL_LOAD, (float)plan.w);
  for (int pass = 0; pass < 2; ++pass) {
    for (int g = 0; g < t.groups; ++g) {
      const int s = g * kListSlotsPerSurface;
      if (!t.used[s + kSlotBumpTexture] || !t.used[s + kSlotBumpGeometry]) continue;
      glCallList(t.first + (unsigned)(s + kSlotMaterial));
      glCallList(t.first + (unsigned)(s + kSlotBumpTexture));
      if (pass == 0) {
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glScaled(t.bumpU ? t.bumpU[g] : 1, t.bumpV ? t.bumpV[g] : 1, 1);
        glCallList(t.first + (unsigned)(s + kSlotGeometry));
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
      } else {
        glCallList(t.first + (unsigned)(s + kSlotBumpGeometry));
      }
    }
    glAccum(GL_ACCUM, (float)((pass == 0 ? 1 : -1) * Nav.bumpScale * plan.w));
  }
  if (!plan.jitterPasses) glAccum(GL_RETURN, (float)(1 / plan.w));
  glDepthFunc(GL_LESS);
}

void ProjectRow(const Vec3& p, const double m[4][4], double out[3]) {
  double v[4];
  for (int j = 0; j < 4; ++j) v[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j] + m[3][j];
  const double w = fabs(v[3]) > 1e-8 ? v[3] : 1;
  out[0] = v[0] / w, out[1] = v[1] / w, out[2] = v[2] / w;
}

// The marker of the target: a square at the screen centre and the lines to the target's place.
void DrawTargetMarker(const Vec3& target, const double combined[4][4]) {
  glFlush();
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  const double s = 16.0 / (Nav.viewWidth > 0 ? Nav.viewWidth * Nav.hDiv : 1);
  double p[3], px[3], py[3];
  ProjectRow(target, combined, p);
  ProjectRow({target.x + 1, target.y, target.z}, combined, px);
  ProjectRow({target.x, target.y + 1, target.z}, combined, py);
  double dx[2] = {(px[0] - p[0]) / Nav.hDiv, (px[1] - p[1]) / Nav.vDiv},
         dy[2] = {(py[0] - p[0]) / Nav.hDiv, (py[1] - p[1]) / Nav.vDiv};
  for (double* d : {dx, dy}) {
    const double n = sqrt(d[0] * d[0] + d[1] * d[1]);
    if (n > 0) d[0] *= s / n, d[1] *= s / n;
  }
  // drawn through the aspect scale: the square is 16 pixels across either way; the projected
  // points are taken back out of it
  p[0] /= Nav.hDiv, p[1] /= Nav.vDiv;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glScaled(Nav.hDiv, Nav.vDiv, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  Stipple = (uint16_t)((Stipple << 1) | (Stipple >> 15));
  glEnable(GL_LINE_STIPPLE);
  OglPrefs prefs;
  oglGetPref(&prefs);
  for (int round = 0; round < 2; ++round) {
    glColor3fv(round == 0 ? prefs.targetColor1 : prefs.targetColor2);
    glLineStipple(1, round == 0 ? (uint16_t)~Stipple : Stipple);
    glBegin(GL_LINE_LOOP);
    glVertex2d(-s, -s), glVertex2d(s, -s), glVertex2d(s, s), glVertex2d(-s, s);
    glEnd();
    glBegin(GL_LINES);
    glVertex2d(-s, 0), glVertex2d(s, 0), glVertex2d(0, -s), glVertex2d(0, s);
    glVertex2d(0, 0), glVertex2d(p[0], p[1]);
    glVertex2d(p[0] - dx[0], p[1] - dx[1]), glVertex2d(p[0] + dx[0], p[1] + dx[1]);
    glVertex2d(p[0] - dy[0], p[1] - dy[1]), glVertex2d(p[0] + dy[0], p[1] + dy[1]);
    glEnd();
  }
  glDisable(GL_LINE_STIPPLE);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

// Slow gamma correction: the picture read back, every byte mapped through the correction
// table, and drawn back over itself.
void CorrectGammaByReadBack() {
  const int w = Nav.viewport[2], h = Nav.viewport[3];
  if (w <= 0 || h <= 0) return;
  const size_t size = (size_t)w * h * 3;
  if (size > ReadBackSize) {
    Free(ReadBack);
    ReadBack = static_cast<uint8_t*>(Allocate(size));
    ReadBackSize = ReadBack ? size : 0;
  }
  if (!ReadBack) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, ReadBack);
  for (size_t i = 0; i < size; ++i) ReadBack[i] = OglGammaBytes[ReadBack[i]];
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, 0, 5);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRasterPos2i(0, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDrawPixels(w, h, GL_RGB, GL_UNSIGNED_BYTE, ReadBack);
  glPopAttrib();
}

}  // namespace

void FreeNavigatorReadBack() {
  Free(ReadBack);
  ReadBack = nullptr;
  ReadBackSize = 0;
}

const float (*NavJitterTable(int passes))[2] {
  switch (passes) {
    case 0: return kOrigin;
    case 2: return kJitter2;
    case 4: return kJitter4;
    case 8: return kJitter8;
    case 16: return kJitter16;
    default: return nullptr;
  }
}

void SetNavigatorLighting() {
  if (!Nav.window) return;
  TakeRenderSkyColors();
  TakeSceneSun();
  SetSceneLights();
  BuildEnvironmentBox();
}

int oglDraw(HWND window) {
  ++Nav.framesDrawn;
  Nav.drawing = 1;
  Nav.Stopped = 0;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const DrawPlan plan = MakePlan();
  glError("Starting to draw");
  double aspect[4][4] = {{Nav.hDiv, 0, 0, 0}, {0, Nav.vDiv, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const float(*jitter)[2] = NavJitterTable(plan.jitterPasses);
  int first = 1;
  ViewRecord eyeView = Nav.NavView;
  NavTransform eyeMatrices = Nav.matrices;
  double combinedAspect[4][4];
  for (int e = 0; e < plan.eyes && !Cut(); ++e) {
    float selection[3] = {1, 1, 1};
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    if (plan.eyes == 2) {
      Vec3 b = {eyeView.eye.x - eyeView.target.x, eyeView.eye.y - eyeView.target.y,
                eyeView.eye.z - eyeView.target.z};
      const Vec3 up = Nav.NavView.up;
      Vec3 side = {b.y * up.z - b.z * up.y, b.z * up.x - b.x * up.z, b.x * up.y - b.y * up.x};
      const double n = sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
      OglPrefs prefs;
      oglGetPref(&prefs);
      const double k = n > 0 ? prefs.eyeDistance / 2 / n : 0;
      const double sign = e == 0 ? 1 : -1;
      eyeView = Nav.NavView;
      eyeView.eye = {Nav.NavView.eye.x + sign * k * side.x, Nav.NavView.eye.y + sign * k * side.y,
                     Nav.NavView.eye.z + sign * k * side.z};
      SetNavigatorTransform(&eyeView, 1, &eyeMatrices);
      if (e == 0)
        selection[1] = selection[2] = 0, mask[1] = mask[2] = GL_FALSE;
      else
        selection[0] = 0, mask[0] = GL_FALSE;
      if (!plan.jitterPasses) glColorMask(mask[0], mask[1], mask[2], GL_TRUE);
    }
    NavMultiply(eyeMatrices.combined, aspect, combinedAspect);
    TakeSceneSun();
    SetSceneLights();
    const int passes = plan.jitterPasses ? plan.jitterPasses : 1;
    for (int pass = 0; pass < passes && !Cut(); ++pass) {
      if (plan.jitterPasses) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      const bool environment =
          !OglScene.lineMode && OglEnvBox.loaded && OglScene.night && Nav.sunShown;
      ClearBackground(selection, plan.jitterPasses > 0);
      if (environment) {
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawEnvironment(aspect, eyeView.eye);
      }
      double projection[4][4];
      memcpy(projection, eyeMatrices.projection, sizeof projection);
      if (plan.jitterPasses) {
        const double W = Nav.viewWidth > 0 ? Nav.viewWidth : 1,
                     H = Nav.viewHeight > 0 ? Nav.viewHeight : 1;
        double shift[4][4] = {{1, 0, 0, 0},
                              {0, 1, 0, 0},
                              {0, 0, 1, 0},
                              {2 * jitter[pass][0] / W, 2 * jitter[pass][1] / H, 0, 1}};
        // a shift in device coordinates: scaled by w, so it goes after the projection
        NavMultiply(projection, shift, projection);
      }
      NavMultiply(projection, aspect, projection);
      glMatrixMode(GL_PROJECTION);
      LoadRowMatrix(projection);
      glMatrixMode(GL_MODELVIEW);
      LoadRowMatrix(eyeMatrices.viewing);
      if (plan.jitterPasses && plan.eyes == 2) glColorMask(mask[0], mask[1], mask[2], GL_TRUE);
      if (OglScene.lineMode) DrawLines(mask);
      if (!OglScene.lineMode && OglLists.first) {
        SetSceneLights();
        CallSurfaceLists(Cut);  // the click is polled between surfaces
        if (plan.jitterPasses && !Nav.Stopped) {
          glAccum(first ? GL_LOAD : GL_ACCUM, (float)plan.w);
          first = 0;
        }
        if (plan.bumpPass && !Nav.Stopped) BumpPass(plan);
      } else if (plan.jitterPasses && !Nav.Stopped) {
        glAccum(first ? GL_LOAD : GL_ACCUM, (float)plan.w);
        first = 0;
      }
      glError("oglDraw");
    }
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  if (!Nav.Stopped) {
    if (plan.jitterPasses) glAccum(GL_RETURN, (float)(1 / (plan.jitterPasses * plan.w)));
    if (plan.showTargetNow) DrawTargetMarker(eyeView.target, combinedAspect);
    if (OglScene.gammaMode == kGammaSlow && !OglScene.lineMode) CorrectGammaByReadBack();
  }
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  const int ready = !Nav.Stopped;
  Nav.NextReady = (uint8_t)ready;
  Nav.Stopped = 0;
  Nav.drawing = 0;
  return ready;
}
