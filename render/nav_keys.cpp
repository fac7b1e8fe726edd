// The View Navigator's keys: the modifier keys the mouse navigation reads, the keypad zoom, and
// the tuning keys - a letter held while hexadecimal digits are typed sets a display setting
// when the letter is let go - with the characters that trace the lighting and move the sun.
#include "render/navigator.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "colour/colour.h"
#include "interaction/tool_settings_service.h"
#include "render/render.h"

namespace {

const double kPi = 3.14159265358979323846;
const int kExtraRenderFlags = 2;
const int kAtClouds = 416;
const uint32_t kNoTuningValue = 0xFFFFFFFFu;

bool IsTuningKey(int key) { return strchr("GHMSWXY", key) != nullptr && key != 0; }

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void SetMinFilter(uint32_t filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)filter);
}

void ToggleMipmapping() {
  OglPrefs prefs;
  oglGetPref(&prefs);
  prefs.mipmapping = !prefs.mipmapping;
  TraceToWindow("Mipmapping=%d", prefs.mipmapping);
  oglSetPref(&prefs);
  SetMinFilter(OglMinFilter(prefs.mipmapping, prefs.linearMipmap, prefs.linearTexel));
  RebuildNavigatorLists();
  SetMinFilter(GL_NEAREST);
}

void ApplyTuningKey(int key) {
  const uint32_t value = Nav.tuningValue;
  if (value & 0x80000000u) return;
  const int digits = Nav.digitTyped;
  switch (key) {
    case 'G': {
      const uint32_t mode = digits ? value : 3;
      OglScene.gammaMode = mode <= 2 ? (uint8_t)mode : kGammaNo;
      OglScene.ownLighting = mode == 0;
      TraceToWindow("GammaCorrection= %d", OglScene.gammaMode);
      RebuildNavigatorLists();
      break;
    }
    case 'H': {
      const int32_t clouds = value < 5 ? (int32_t)value : 5;
      memcpy(RenderSetup.main + kAtClouds, &clouds, sizeof clouds);
      TraceToWindow("enviro=%d", clouds);
      BuildEnvironmentBox();
      break;
    }
    case 'M': Nav.bumpScale = (value & 15) * 0.25; break;
    case 'S': Nav.bumpShift = (value & 15) * 0.25; break;
    case 'W': OglNavOptions.control = value; break;
    case 'X':
    case 'Y':
      if (!digits) {
        ToggleMipmapping();
      } else if (key == 'X') {
        static const uint32_t filters[6] = {GL_NEAREST,
                                            GL_LINEAR,
                                            GL_NEAREST_MIPMAP_NEAREST,
                                            GL_LINEAR_MIPMAP_NEAREST,
                                            GL_NEAREST_MIPMAP_LINEAR,
                                            GL_LINEAR_MIPMAP_LINEAR};
        if (value < 6) SetMinFilter(filters[value]);
      } else if (value < 4) {
        OglPrefs prefs;
        oglGetPref(&prefs);
        prefs.linearTexel = value & 1;
        prefs.linearMipmap = (value >> 1) & 1;
        oglSetPref(&prefs);
        TraceToWindow("useLinearMipmap=%d", prefs.linearMipmap);
        TraceToWindow("useLinearTexel= %d", prefs.linearTexel);
        SetMinFilter(OglMinFilter(prefs.mipmapping, prefs.linearMipmap, prefs.linearTexel));
      }
      break;
  }
  Nav.Force = 1;
}

// The sun turned up (+1) or down (-1) by 15 degrees about the horizontal axis across it, or
// (0) put on the horizon.
void MoveSun(int step) {
  Vec3 d = SunDirection;
  const double distance = sqrt(SunPosition.x * SunPosition.x + SunPosition.y * SunPosition.y +
                               SunPosition.z * SunPosition.z);
  if (step == 0) {
    d.z = 0;
  } else {
    Vec3 axis = {d.y, -d.x, 0};  // direction x (0, 0, 1)
    const double n = sqrt(axis.x * axis.x + axis.y * axis.y);
    if (n > 0) {
      axis = {axis.x / n, axis.y / n, 0};
      const double a = step * 15 * kPi / 180, c = cos(a), s = sin(a);
      const double dot = axis.x * d.x + axis.y * d.y;
      const Vec3 cross = {axis.y * d.z, -axis.x * d.z, axis.x * d.y - axis.y * d.x};
      d = {d.x * c + cross.x * s + axis.x * dot * (1 - c),
           d.y * c + cross.y * s + axis.y * dot * (1 - c), d.z * c + cross.z * s};
    }
  }
  const double n = sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (n > 0) d = {d.x / n, d.y / n, d.z / n};
  SunDirection = d;
  SunPosition = {d.x * distance, d.y * distance, d.z * distance};
  if (OglScene.gammaMode == kGammaYes) RebuildNavigatorLists();
  BuildEnvironmentBox();
  Nav.Force = 1;
}

void TraceColour(const char* label, const float c[4]) {
  TraceToWindow("  %s(%5.3f,%5.3f,%5.3f,%5.3f)", label, c[0], c[1], c[2], c[3]);
}

// The lighting OpenGL holds, to the trace window.
void TraceLighting() {
  TraceToWindow("ownLighting=%d", OglScene.ownLighting);
  if (!glIsEnabled(GL_LIGHTING)) {
    TraceToWindow("No lighting enabled");
    glError("TraceLight");
    return;
  }
  const uint8_t flags = RenderSetup.extra[kExtraRenderFlags];
  const Vec3 sun = (flags & 0x40) ? SunVector.direction : SunDirection;
  TraceToWindow("Lighting Parameters when Sun=(%5.3lf,%5.3lf,%5.3lf) and it is %s", sun.x, sun.y,
                sun.z, (flags & 0x20) ? "off" : "on");
  GLint twoSided = 0, local = 0, count = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &local);
  TraceToWindow(" Two-sided=   %d", twoSided);
  TraceToWindow(" Local-viewer=%d", local);
  glError("TraceLight");
  float v[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
  TraceToWindow(" ModelAmbient=(%5.3lf,%5.3lf,%5.3lf,%5.3lf)", v[0], v[1], v[2], v[3]);
  glGetIntegerv(GL_MAX_LIGHTS, &count);
  for (int i = 0; i < count; ++i) {
    const GLenum light = GL_LIGHT0 + (GLenum)i;
    if (!glIsEnabled(light)) continue;
    TraceToWindow(" Light%d:", i);
    glGetLightfv(light, GL_AMBIENT, v);
    TraceColour("ambient=    ", v);
    glGetLightfv(light, GL_DIFFUSE, v);
    TraceColour("diffuse=    ", v);
    glGetLightfv(light, GL_SPECULAR, v);
    TraceColour("specular=   ", v);
    glGetLightfv(light, GL_POSITION, v);
    TraceColour("position=   ", v);
    glGetLightfv(light, GL_SPOT_CUTOFF, v);
    TraceToWindow("  spotcutoff=  %5.1f", v[0]);
    glGetLightfv(light, GL_SPOT_EXPONENT, v);
    TraceToWindow("  spotexp=     %5.1f", v[0]);
    glGetLightfv(light, GL_SPOT_DIRECTION, v);
    v[3] = 0;
    TraceColour("direction=  ", v);
    float a[3];
    glGetLightfv(light, GL_CONSTANT_ATTENUATION, &a[0]);
    glGetLightfv(light, GL_LINEAR_ATTENUATION, &a[1]);
    glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &a[2]);
    TraceToWindow("  attenuation=(%5.3f,%5.3f,%5.3f)", a[0], a[1], a[2]);
  }
  glError("TraceLight");
}

// One line of the lighting: clouds, sun elevation and the light colours in hundredths.
void TraceLightingLine() {
  int32_t clouds = 0;
  memcpy(&clouds, RenderSetup.main + kAtClouds, sizeof clouds);
  double z = SunDirection.z;
  if (z > 1) z = 1;
  if (z < -1) z = -1;
  const int elevation = (int)(asin(fabs(z)) * 180 / kPi) * (z < 0 ? -1 : 1);
  float m[4], a[4], d[4], s[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, m);
  glGetLightfv(GL_LIGHT0, GL_AMBIENT, a);
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, d);
  glGetLightfv(GL_LIGHT0, GL_SPECULAR, s);
  char line[160];
  snprintf(line, sizeof line,
           "Env=%1d Sun=%3d (%2d,%2d,%2d) (%2d,%2d,%2d) (%2d,%2d,%2d) (%2d,%2d,%2d)", clouds,
           elevation, (int)(m[0] * 100), (int)(m[1] * 100), (int)(m[2] * 100), (int)(a[0] * 100),
           (int)(a[1] * 100), (int)(a[2] * 100), (int)(d[0] * 100), (int)(d[1] * 100),
           (int)(d[2] * 100), (int)(s[0] * 100), (int)(s[1] * 100), (int)(s[2] * 100));
  TraceToWindow("%s", line);
  TraceToFile("%s\n", line);
}

// The sun swept round its axis across the sky for every cloud amount, a frame each five
// degrees; a click skips to the next amount. The settings and the sun come back after.
void SweepSunAndClouds() {
  const RenderSetupRecord keptSetup = RenderSetup;
  const Vec3 keptPosition = SunPosition, keptDirection = SunDirection;
  const double distance = sqrt(SunPosition.x * SunPosition.x + SunPosition.y * SunPosition.y +
                               SunPosition.z * SunPosition.z);
  if (!(distance > 0)) return;
  const Vec3 d = {SunPosition.x / distance, SunPosition.y / distance, SunPosition.z / distance};
  RenderSetup.extra[kExtraRenderFlags] &= (uint8_t)~0x60;
  Vec3 axis = {d.y, -d.x, 0};
  const double n = sqrt(axis.x * axis.x + axis.y * axis.y);
  if (!(n > 1e-12)) {
    RenderSetup = keptSetup;
    return;
  }
  axis = {axis.x / n, axis.y / n, 0};
  for (int32_t clouds = 0; clouds <= 5; ++clouds) {
    memcpy(RenderSetup.main + kAtClouds, &clouds, sizeof clouds);
    for (int step = 0; step < 36; ++step) {
      const double degrees = -180 + 5 * step, a = degrees * kPi / 180;
      // the point straight up at the sun's distance, turned by a about the axis
      const double c = cos(a), s = sin(a);
      const Vec3 up = {0, 0, distance};
      const Vec3 cross = {axis.y * up.z, -axis.x * up.z, 0};
      const Vec3 p = {up.x * c + cross.x * s, up.y * c + cross.y * s, up.z * c};
      SunPosition = p;
      SunDirection = {p.x / distance, p.y / distance, p.z / distance};
      TraceToWindow("Clouds=%d  Sun height=%6.3lf", clouds, degrees);
      BuildEnvironmentBox();
      if (!oglDraw(Nav.window)) break;
      if (Nav.dc) SwapBuffers(Nav.dc);
    }
  }
  RenderSetup = keptSetup;
  SunPosition = keptPosition;
  SunDirection = keptDirection;
  BuildEnvironmentBox();
  oglDraw(Nav.window);
  if (Nav.dc) SwapBuffers(Nav.dc);
}

}  // namespace

void NavigatorKeyDown(int key) {
  switch (key) {
    case VK_SHIFT:
      Nav.shiftDown = 1;
      Nav.tuningValue = 0;
      return;
    case VK_CONTROL: Nav.ctrlDown = 1; return;
    case VK_MENU: Nav.altDown = 1; return;
    case VK_ADD: NavigatorKeyZoom(1); return;
    case VK_SUBTRACT: NavigatorKeyZoom(0); return;
    case VK_F5: ZoomNavigatorToExtents(); return;
    case VK_F2: NavigatorPathCommand(5238); return;
    default: break;
  }
  if (IsTuningKey(key) && Nav.pendingKey == 0) {
    Nav.tuningValue = 0;
    Nav.pendingKey = key;
    Nav.digitTyped = 0;
  }
}

void NavigatorKeyUp(int key) {
  switch (key) {
    case VK_SHIFT: Nav.shiftDown = 0; return;
    case VK_CONTROL: Nav.ctrlDown = 0; return;
    case VK_MENU: Nav.altDown = 0; return;
    case VK_ADD:
    case VK_SUBTRACT: EndNavigatorKeyZoom(); return;
    default: break;
  }
  if (IsTuningKey(key) && key == Nav.pendingKey) {
    ApplyTuningKey(key);
    Nav.pendingKey = 0;
  }
}

void NavigatorChar(int c) {
  if (Nav.pendingKey && Nav.tuningValue != kNoTuningValue) {
    const int digit = HexDigit(c);
    if (digit >= 0) {
      Nav.tuningValue = (Nav.tuningValue << 4) + (uint32_t)digit;
      Nav.digitTyped = 1;
    }
    return;
  }
  switch (c) {
    case 'q':
    case 'Q':
      TraceToWindow("Control Word: (w) %08x", OglNavOptions.control);
      TraceToWindow("Bump Scale:   (m) %5.2lf", Nav.bumpScale);
      TraceToWindow("Bump Shift:   (s) %5.2lf", Nav.bumpShift);
      break;
    case 'l': TraceLighting(); break;
    case 'L': TraceLightingLine(); break;
    case '?': SweepSunAndClouds(); break;
    case 'u': MoveSun(1); break;
    case 'd': MoveSun(-1); break;
    case 'D': MoveSun(0); break;
    default: break;
  }
}
