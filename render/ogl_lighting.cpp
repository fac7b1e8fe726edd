// The OpenGL scene's lighting: the sun of the render settings with its tint and brightness, the
// sky and ground colours, the model's lamps as OpenGL lights, and the environment box - six
// pictures around the eye chosen by the sun's elevation and the cloud amount - compiled into
// display lists.
#include "render/render.h"

#include <GL/gl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "interaction/tool_settings_service.h"
#include "textures/textures.h"
#include "tools/model_lists_service.h"

OglSceneSun OglSun = {{0, 0, 1}, {1, 1, 1}, 0.6, 0.6, 1, 0};
OglEnvironmentBox OglEnvBox = {0, 0, 1.0};
const char* const kEnvironmentFaceNames[6] = {"front.jpg", "left.jpg",   "back.jpg",
                                              "right.jpg", "bottom.jpg", "top.jpg"};

namespace {

const double kPi = 3.14159265358979323846;
const int kAtClouds = 416, kAtEarth = 504, kAtSky = 508;  // of the settings' main block
const int kExtraRenderFlags = 2;
const uint8_t kFlagSunHidden = 0x20, kFlagRealSun = 0x40;
const float kNightTint[3] = {0.33f, 0.66f, 1.0f};
const double kLampIntensityFloor = 10;

int32_t MainInt(int at) {
  int32_t v;
  memcpy(&v, RenderSetup.main + at, sizeof v);
  return v;
}
uint8_t RenderFlags() { return RenderSetup.extra[kExtraRenderFlags]; }
int CloudAmount() { return MainInt(kAtClouds); }

// The sun direction the settings choose: the real sun's or the manual one.
Vec3 ChosenSunDirection() {
  return (RenderFlags() & kFlagRealSun) ? SunVector.direction : SunDirection;
}

void Colour4(float out[4], const float rgb[3], double k, float alpha) {
  for (int i = 0; i < 3; ++i) out[i] = (float)(rgb[i] * k);
  out[3] = alpha;
}

double Distance(const Vec3& a, const Vec3& b) {
  const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return sqrt(x * x + y * y + z * z);
}

// The lamps' common scale: with the sun from its brightness, else the brightest lamp together
// with what the others add to it.
double LampScale() {
  if (OglSun.shown) return (OglSun.night ? 500 : OglSun.brightness * 25000) * 0.5;
  double best = 1;
  for (const LightRecord* l = LightList; l; l = l->next) {
    if (!(l->flags & 1)) continue;
    double sum = l->intensity;
    for (const LightRecord* o = LightList; o; o = o->next) {
      if (o == l || !(o->flags & 1)) continue;
      sum += o->kind == 0 ? o->intensity : o->intensity / (Distance(l->position, o->position) + 1);
    }
    if (sum > best) best = sum;
  }
  return best * 0.5;
}

void SetLamp(unsigned light, const LightRecord* l, double scale) {
  double rgb[3] = {0, 0, 0};
  ColoroidToRGB((ColorCode)l->colour, rgb);
  const double k = (l->intensity > kLampIntensityFloor ? l->intensity : kLampIntensityFloor) /
                   scale;
  float colour[4] = {(float)(rgb[0] * k), (float)(rgb[1] * k), (float)(rgb[2] * k), 1};
  const float black[4] = {0, 0, 0, 1}, none[4] = {0, 0, 0, 0}, one = 1, zero = 0,
              linear = 0.3f;
  if (l->kind == 0) {
    oglLightfv(light, GL_AMBIENT, colour);
    oglLightfv(light, GL_DIFFUSE, black);
    oglLightfv(light, GL_SPECULAR, black);
    oglLightfv(light, GL_POSITION, none);
    oglLightfv(light, GL_LINEAR_ATTENUATION, &zero);
  } else if (l->kind == 1 || l->kind == 2) {
    const float position[4] = {(float)l->position.x, (float)l->position.y, (float)l->position.z,
                               1};
    oglLightfv(light, GL_AMBIENT, black);
    oglLightfv(light, GL_DIFFUSE, colour);
    oglLightfv(light, GL_SPECULAR, colour);
    oglLightfv(light, GL_POSITION, position);
    oglLightfv(light, GL_LINEAR_ATTENUATION, &linear);
    float cutoff = 180, exponent = 0;
    if (l->kind == 2) {
      const float direction[4] = {(float)l->direction.x, (float)l->direction.y,
                                  (float)l->direction.z, 0};
      oglLightfv(light, GL_SPOT_DIRECTION, direction);
      cutoff = (float)(l->angle2 * 0.5);
      exponent = (float)((l->angle2 - l->angle1) * 128 / 180);
      if (exponent < 0) exponent = 0;
      if (exponent > 128) exponent = 128;
      if (cutoff > 90) cutoff = 90;
    }
    oglLightfv(light, GL_SPOT_CUTOFF, &cutoff);
    oglLightfv(light, GL_SPOT_EXPONENT, &exponent);
  } else {
    return;  // a lamp of another kind keeps the light's earlier parameters
  }
  oglLightfv(light, GL_CONSTANT_ATTENUATION, &one);
  oglLightfv(light, GL_QUADRATIC_ATTENUATION, &zero);
}

}  // namespace

void TakeRenderSkyColors() {
  double rgb[3];
  if (ColoroidToRGB((ColorCode)MainInt(kAtEarth), rgb))
    for (int i = 0; i < 3; ++i) OglColours.ground[i] = OglColours.lineGround[i] = (float)rgb[i];
  if (ColoroidToRGB((ColorCode)MainInt(kAtSky), rgb))
    for (int i = 0; i < 3; ++i) OglColours.sky[i] = OglColours.lineSky[i] = (float)rgb[i];
}

void TakeSceneSun() {
  OglSceneSun& sun = OglSun;
  Vec3 d = ChosenSunDirection();
  const double s = fabs(d.z);
  sun.shown = !(RenderFlags() & kFlagSunHidden);
  if (!sun.shown) {
    d.z = 0;
    const double n = sqrt(d.x * d.x + d.y * d.y);
    d = n > 0 ? Vec3{d.x / n, d.y / n, 0} : Vec3{1, 0, 0};
  }
  sun.direction = d;
  sun.night = OglScene.night && d.z <= 0;
  const double cos80 = cos(80 * kPi / 180), cos70 = cos(70 * kPi / 180);
  if (sun.night) {
    memcpy(sun.tint, kNightTint, sizeof sun.tint);
  } else {
    sun.tint[0] = sun.tint[1] = sun.tint[2] = 1;
    if (s < cos80) sun.tint[1] = (float)sqrt(s * 0.33 / cos80 + 0.67);
    if (s < cos70) sun.tint[2] = (float)sqrt(0.5 + 0.5 * s / cos70);
  }
  sun.brightness = sun.night ? 0
                   : OglScene.gammaMode == kGammaNo ? sqrt(s) * 0.6 + 0.3
                                                    : sqrt(s) * 0.4 + 0.2;
  sun.diffuse = 0.6 - 0.2 * 0.3 * CloudAmount();
  OglSceneColours& c = OglColours;
  c.uniformBackground = 1;
  for (int i = 0; i < 3; ++i) {
    c.scaledSky[i] = (float)(sun.brightness * c.sky[i]);
    c.scaledGround[i] = (float)(sun.brightness * c.ground[i]);
    if (!(fabs(c.scaledSky[i] - c.scaledGround[i]) < 0.004)) c.uniformBackground = 0;
  }
  if (OglScene.gammaMode == kGammaYes) {
    ApplyGammaF(c.scaledSky);
    ApplyGammaF(c.scaledGround);
  }
}

void SetSceneLights() {
  const OglSceneSun& sun = OglSun;
  if (OglScene.ownLighting) ResetOglLights();
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glEnable(GL_LIGHTING);
  const float one = 1, zero = 0, black[4] = {0, 0, 0, 1};
  oglLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &one);
  oglLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &zero);
  oglLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, &zero);
  if (sun.shown) {
    float ambient[4], direct[4];
    Colour4(ambient, sun.tint, sun.brightness * 0.5, 1);
    Colour4(direct, sun.tint, sun.diffuse, 1);
    const float position[4] = {(float)sun.direction.x, (float)sun.direction.y,
                               (float)sun.direction.z, 0};
    oglLightModelAmbient(ambient);
    CopyColor4(OglMaterial.modelAmbient, ambient);
    oglLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    oglLightfv(GL_LIGHT0, GL_DIFFUSE, direct);
    oglLightfv(GL_LIGHT0, GL_SPECULAR, direct);
    oglLightfv(GL_LIGHT0, GL_POSITION, position);
    oglEnableLight(GL_LIGHT0, 1);
  } else {
    oglLightModelAmbient(black);
    CopyColor4(OglMaterial.modelAmbient, black);
    oglLightfv(GL_LIGHT0, GL_AMBIENT, black);
    oglLightfv(GL_LIGHT0, GL_DIFFUSE, black);
    oglLightfv(GL_LIGHT0, GL_SPECULAR, black);
    oglEnableLight(GL_LIGHT0, 0);
  }
  GLint count = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &count);
  const double scale = LampScale();
  int next = 1;
  for (const LightRecord* l = LightList; l && next < count; l = l->next) {
    if (!(l->flags & 1)) continue;
    oglEnableLight(GL_LIGHT0 + next, 1);
    SetLamp(GL_LIGHT0 + next, l, scale);
    ++next;
  }
  for (; next < count; ++next) oglEnableLight(GL_LIGHT0 + next, 0);
}

int EnvironmentElevationStep(double z, int real) {
  if (z > 1) z = 1;
  if (z < -1) z = -1;
  const double elevation = 90 - acos(z) * 180 / kPi;
  const int h = (int)(real && z < 0 ? elevation - 7.5 : elevation + 7.5);
  return h / 15 * 15;
}

int EnvironmentFacePath(int step, int clouds, const char* face, char* out, int size) {
  const char* folder = GetTextureFolder(nullptr);
  if (!folder) folder = "";
  const int n = snprintf(out, (size_t)size, "%sEnv%s%02d\\%d\\%s", folder, step < 0 ? "m" : "",
                         step < 0 ? -step : step, clouds, face);
  return n > 0 && n < size;
}

void SetupSceneLighting() {
  TakeSceneSun();
  SetSceneLights();
  OglEnvironment& env = OglEnv;
  env.sunShown = !(RenderFlags() & kFlagSunHidden);
  Vec3 d = ChosenSunDirection();
  if (d.z > 1) d.z = 1;
  if (d.z < -1) d.z = -1;
  env.elevationStep = EnvironmentElevationStep(d.z, (RenderFlags() & kFlagRealSun) != 0);
  Vec3 h = d.z < 0 ? Vec3{-d.x, -d.y, 0} : Vec3{d.x, d.y, 0};
  const double n = sqrt(h.x * h.x + h.y * h.y);
  double x = n > 0 ? h.x / n : 1;
  if (x > 1) x = 1;
  if (x < -1) x = -1;
  env.angle = acos(x);
  env.cloudIndex = CloudAmount();
}

// ---- the environment box ----------------------------------------------------------------------

namespace {

struct EnvironmentFace {
  double normal[3];
  double corners[4][3];
  int colourCode;
};
const EnvironmentFace kFaces[6] = {
    {{0, 1, 0}, {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}, kGradientSkyGround},
    {{-1, 0, 0}, {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}}, kGradientSkyGround},
    {{0, -1, 0}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, kGradientSkyGround},
    {{1, 0, 0}, {{1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}}, kGradientSkyGround},
    {{0, 0, -1}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, kGradientGround},
    {{0, 0, 1}, {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, kGradientSky},
};
const double kFaceTexCoords[4][2] = {{0.99, 0.99}, {0.01, 0.99}, {0.01, 0.01}, {0.99, 0.01}};

void UploadFacePicture(const char* path, int colourCode) {
  if (!FileExists(path)) return;
  RgbImage* picture = ReadPicture(path);
  if (!picture) return;
  TexelRequest request = {};
  request.transparency = 1;
  request.gradient = colourCode;
  if (BuildTexels(picture, nullptr, nullptr, 0, &request)) {
    glTexImage2D(GL_TEXTURE_2D, 0, request.components, request.width, request.height, 0,
                 request.format, GL_UNSIGNED_BYTE, request.texels);
    Free(request.texels);
  }
  FreeImage(picture);
}

}  // namespace

void BuildEnvironmentFace(int slot, const char* face, int colourCode, const double normal[3],
                          const double corners[4][3]) {
  glNewList(OglEnvBox.firstList + (unsigned)slot, GL_COMPILE);
  if (OglEnv.sunShown) {
    if (OglEnv.elevationStep == 0) colourCode = kGradientNone;  // the picture as it stands
    char path[MAX_PATH];
    if (EnvironmentFacePath(OglEnv.elevationStep, OglEnv.cloudIndex, face, path, sizeof path))
      UploadFacePicture(path, colourCode);
    const double w = 1 / (OglEnvBox.distance > 0 ? OglEnvBox.distance : 1);
    glBegin(GL_QUADS);
    glNormal3dv(normal);
    for (int i = 0; i < 4; ++i) {
      const double* c = corners[i];
      const double n = sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      const double v[4] = {c[0] / n, c[1] / n, c[2] / n, w};
      glTexCoord2dv(kFaceTexCoords[i]);
      glVertex4dv(v);
    }
    glEnd();
  }
  glEndList();
}

void FreeEnvironmentBox() {
  if (OglEnvBox.loaded) glDeleteLists(OglEnvBox.firstList, 6);
  OglEnvBox.loaded = 0;
  OglEnvBox.firstList = 0;
}

void BuildEnvironmentBox() {
  OglEnvironmentBox& box = OglEnvBox;
  if (box.loaded) {
    glDeleteLists(box.firstList, 6);  // the first id is kept for the new lists
    box.loaded = 0;
  }
  SetupSceneLighting();
  if (OglScene.environment) {  // with the sun hidden, six empty lists
    if (!box.firstList) box.firstList = glGenLists(6);
    if (box.firstList) {
      for (int i = 0; i < 6; ++i)
        BuildEnvironmentFace(i, kEnvironmentFaceNames[i], kFaces[i].colourCode, kFaces[i].normal,
                             kFaces[i].corners);
      box.loaded = 1;
    }
  }
  HWND navigator = GetViewNavigatorWindow();
  if (navigator) InvalidateRect(navigator, nullptr, FALSE);
}
