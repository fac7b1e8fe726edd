// The state the OpenGL scene builders and the navigator share: the scene switches, the shadow
// copies of material and light parameters through which every material and light call passes,
// the program's own vertex lighting that those copies make possible (for gamma correction), the
// report of pending OpenGL errors and the set-up of a fresh rendering context.
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"

OglSceneSwitches OglScene = {0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, kGammaYes, 0, 1};
OglSceneColours OglColours = {{0.5f, 0.65f, 0.925f},
                              {0.5f, 0.65f, 0.925f},
                              {0.5f, 0.65f, 0.925f},
                              {0.5f, 0.65f, 0.925f},
                              0,
                              {0.5f, 0.65f, 0.925f},
                              {0.5f, 0.65f, 0.925f},
                              1};
OglEnvironment OglEnv = {0, 0, 0, 1};
OglLightState* OglLights = nullptr;
int32_t OglLightCount = 0;
int32_t OglDepthBits = 0;
OglMaterialShadow OglMaterial = {};
int32_t OglFrameInterval = 26;
int32_t OglFrameTimeCount = 0;

const OglLightState kOglLightTemplate = {
    {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 0}, {0, 0, -1, 1}, 0, -1, 1, 0, 0, 0, 0, 0};

void ResetOglLights() {
  for (int i = 0; i < OglLightCount; ++i) OglLights[i] = kOglLightTemplate;
}

void FreeOglLights() {
  Free(OglLights);
  OglLights = nullptr;
  OglLightCount = 0;
}

void CopyColor4(float* destination, const float* source) {
  memcpy(destination, source, 4 * sizeof(float));
}

uint32_t OglMinFilter(int mipmapping, int linearMipmap, int linearTexel) {
  if (!mipmapping) return linearTexel ? GL_LINEAR : GL_NEAREST;
  if (linearMipmap) return linearTexel ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  return linearTexel ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

unsigned glError(const char* place) {
  GLenum code = glGetError();
  if (code != GL_NO_ERROR) {
    const char* text = (const char*)gluErrorString(code);
    if (!text) text = "";
    if (!place) place = "???";
    TraceToWindow("glError(%08x): %s at %s", (unsigned)code, text, place);
    TraceToFile("glError(%08x): %s at %s\n", (unsigned)code, text, place);
  }
  return code;
}

// The first viewport of a window: its whole client area.
static void InitialViewport(HWND window) {
  RECT r = {0, 0, 0, 0};
  if (window) KX_CHECK(GetClientRect(window, &r));
  if (r.right > r.left && r.bottom > r.top) glViewport(0, 0, r.right - r.left, r.bottom - r.top);
}

void oglSetLineSmoothing(int on) {
  if (on) {
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  } else {
    glDisable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
  }
}

void oglInitialize(HWND window) {
  GLint lights = 0, depth = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  FreeOglLights();
  if (lights > 0) OglLights = static_cast<OglLightState*>(Allocate(lights * sizeof(OglLightState)));
  // without records own lighting has nothing to record into: it counts no lights
  OglLightCount = OglLights ? lights : 0;
  ResetOglLights();
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  OglDepthBits = depth;
  InitialViewport(window);
  OglEnv.elevationStep = 0;
  OglEnv.cloudIndex = 0;
  OglEnv.angle = 0;
  OglEnv.sunShown = 1;
  glClearDepth(1);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glShadeModel(OglScene.smoothShading ? GL_SMOOTH : GL_FLAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  OglPrefs prefs;
  oglGetPref(&prefs);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  OglMinFilter(prefs.mipmapping, prefs.linearMipmap, prefs.linearTexel));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  const float envColour[4] = {0, 0, 0, 1};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColour);
  glError("oglInitialize");
  oglSetLineSmoothing(OglScene.smoothLines);
  OglFrameInterval = 26;
  OglFrameTimeCount = 0;
}

// ---- materials and lights ------------------------------------------------------------------------

void oglMaterialfv(unsigned face, unsigned pname, const float* v) {
  if (!OglScene.ownLighting) {
    glMaterialfv(face, pname, v);
    return;
  }
  OglMaterialShadow& m = OglMaterial;
  const float black[4] = {0, 0, 0, v[3]}, blackOpaque[4] = {0, 0, 0, 1};
  switch (pname) {
    case GL_AMBIENT: CopyColor4(m.ambient, v); break;
    case GL_DIFFUSE:
      CopyColor4(m.diffuse, v);
      glMaterialfv(face, GL_DIFFUSE, black);
      break;
    case GL_SPECULAR:
      CopyColor4(m.specular, v);
      glMaterialfv(face, pname, v);
      break;
    case GL_EMISSION:
      CopyColor4(m.emission, v);
      glMaterialfv(face, GL_EMISSION, blackOpaque);
      break;
    case GL_SHININESS:
      m.shininess = v[0];
      glMaterialfv(face, pname, v);
      break;
    case GL_AMBIENT_AND_DIFFUSE:
      CopyColor4(m.ambient, v);
      CopyColor4(m.diffuse, v);
      glMaterialfv(face, GL_DIFFUSE, black);
      break;
    default: break;
  }
}

void oglLightfv(unsigned light, unsigned pname, const float* v) {
  if (!OglScene.ownLighting) {
    glLightfv(light, pname, v);
    return;
  }
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + (unsigned)OglLightCount) return;
  OglLightState& l = OglLights[light - GL_LIGHT0];
  const float blackOpaque[4] = {0, 0, 0, 1};
  switch (pname) {
    case GL_AMBIENT:
      CopyColor4(l.ambient, v);
      glLightfv(light, pname, blackOpaque);
      return;
    case GL_DIFFUSE:
      CopyColor4(l.diffuse, v);
      glLightfv(light, pname, blackOpaque);
      return;
    case GL_SPECULAR: break;
    case GL_POSITION:
      for (int i = 0; i < 4; ++i) l.position[i] = v[i];
      break;
    case GL_SPOT_DIRECTION:
      for (int i = 0; i < 3; ++i) l.spotDirection[i] = v[i];
      l.spotDirection[3] = 1;
      break;
    case GL_SPOT_EXPONENT: l.spotExponent = v[0]; break;
    case GL_SPOT_CUTOFF:
      if (v[0] == 180) {
        l.spotCosCutoff = -1;
        l.isSpot = 0;
      } else {
        l.spotCosCutoff = (float)cos(v[0] * acos(-1.0) / 180);
        l.isSpot = 1;
      }
      break;
    case GL_CONSTANT_ATTENUATION: l.constantAttenuation = v[0]; break;
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
      (pname == GL_LINEAR_ATTENUATION ? l.linearAttenuation : l.quadraticAttenuation) = v[0];
      l.attenuated = l.linearAttenuation > 0 || l.quadraticAttenuation > 0;
      break;
    default: return;
  }
  glLightfv(light, pname, v);
}

void oglEnableLight(unsigned light, int on) {
  if (on)
    glEnable(light);
  else
    glDisable(light);
  if (light >= GL_LIGHT0 && light < GL_LIGHT0 + (unsigned)OglLightCount)
    OglLights[light - GL_LIGHT0].enabled = on ? 1 : 0;
}

void oglLightModelAmbient(const float v[4]) {
  if (!OglScene.ownLighting) {
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
    return;
  }
  CopyColor4(OglMaterial.modelAmbient, v);
  const float white[4] = {1, 1, 1, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
}

// ---- own lighting --------------------------------------------------------------------------------

void ColorToWords(const float color[4], LitColor* out) {
  float c[4];
  for (int i = 0; i < 4; ++i) c[i] = color[i] > 1 ? 1 : color[i];
  uint16_t words[3];
  for (int i = 0; i < 3; ++i) {
    float v = c[i] < 0 ? 0 : c[i];  // own lighting sums no negative terms; guard the index
    words[i] = OglGammaWords ? OglGammaWords[(int)(v * 1023)]
                             : (uint16_t)(OglGammaBytes[(int)(v * 255)] << 8);
  }
  out->r = words[0];
  out->g = words[1];
  out->b = words[2];
  out->a = (uint16_t)(int)(c[3] * 65535);
}

static void WordsToFloats(const LitColor* c, float out[4]) {
  const float k = 1.0f / 65535;
  out[0] = c->r * k;
  out[1] = c->g * k;
  out[2] = c->b * k;
  out[3] = c->a * k;
}

void SetVertexAmbient(const LitColor* front, const LitColor* back) {
  OglMaterialShadow& m = OglMaterial;
  if (memcmp(front, &m.lastFront, sizeof *front) != 0) {
    m.lastFront = *front;
    WordsToFloats(front, m.lastFrontF);
    glMaterialfv(GL_FRONT, GL_AMBIENT, m.lastFrontF);
  }
  if (memcmp(back, &m.lastBack, sizeof *back) != 0) {
    m.lastBack = *back;
    WordsToFloats(back, m.lastBackF);
    glMaterialfv(GL_BACK, GL_AMBIENT, m.lastBackF);
  }
}

void ResetVertexAmbient() {
  OglMaterialShadow& m = OglMaterial;
  m.lastFront = m.lastBack = LitColor{0, 0, 0, 65535};
  WordsToFloats(&m.lastFront, m.lastFrontF);
  WordsToFloats(&m.lastBack, m.lastBackF);
  glMaterialfv(GL_FRONT, GL_AMBIENT, m.lastFrontF);
  glMaterialfv(GL_BACK, GL_AMBIENT, m.lastBackF);
}

void LightVertexColours(const Vec3* p, const Vec3* normal, float front[4], float back[4]) {
  const OglMaterialShadow& m = OglMaterial;
  for (int i = 0; i < 3; ++i)
    front[i] = back[i] = m.modelAmbient[i] * m.ambient[i] + m.emission[i];
  front[3] = back[3] = m.diffuse[3];
  for (int li = 0; li < OglLightCount; ++li) {
    const OglLightState& l = OglLights[li];
    if (!l.enabled) continue;
    // a directional light (w = 0) shines from its direction, never weakened by distance
    const bool directional = l.position[3] == 0;
    double L[3] = {l.position[0], l.position[1], l.position[2]};
    if (!directional) {
      L[0] -= p->x;
      L[1] -= p->y;
      L[2] -= p->z;
    }
    double d = sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
    if (d > 0)
      for (double& x : L) x /= d;
    if (directional) d = 0;
    double s = 1;
    if (l.isSpot && !directional) {
      // the cone is measured from the light toward the vertex, against l
      double c = -(L[0] * l.spotDirection[0] + L[1] * l.spotDirection[1] +
                   L[2] * l.spotDirection[2]);
      s = l.spotCosCutoff > c ? 0 : pow(c, l.spotExponent);
    }
    double a = l.constantAttenuation;
    if (l.attenuated) a += d * (l.quadraticAttenuation * d + l.linearAttenuation);
    double k = a <= 1 ? s : s / a;
    double n = L[0] * normal->x + L[1] * normal->y + L[2] * normal->z;
    double f = n >= 0 ? n : 0, b = n >= 0 ? 0 : -n;
    for (int i = 0; i < 3; ++i) {
      double u = m.ambient[i] * l.ambient[i] * k, v = m.diffuse[i] * l.diffuse[i];
      front[i] += (float)(u + f * v);
      back[i] += (float)(u + b * v);
    }
  }
}

void LightVertex(const Vec3* point, const Vec3* normal) {
  float front[4], back[4];
  LightVertexColours(point, normal, front, back);
  LitColor f, b;
  ColorToWords(front, &f);
  ColorToWords(back, &b);
  SetVertexAmbient(&f, &b);
}
