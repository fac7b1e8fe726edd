// The View Navigator's keys: the modifier keys the mouse navigation reads, the keypad zoom, and
// the tuning keys - a letter held while hexadecimal digits are typed sets a display setting
// when the letter is let go - with the characters that trace the lighting and move the sun.
#include "render/navigator.h"

#include <GL/gl.h>
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "colour/colour.h"
#include "render/render.h"

namespace {

const double kPi = 3.14159265358979323846;
const int kExtraRenderFlags = 2;
const int kAtClouds = 416;
const uint32_t kNoValue = 0xFFFFFFFFu;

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
        static const uint32_t filters[6] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST,
                                            GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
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
  if (Nav.pendingKey && Nav.tuningValue != kNoValue) {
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
    case 'u': MoveSun(1); break;
    case 'd': MoveSun(-1); break;
    case 'D': MoveSun(0); break;
    default: break;
  }
}
