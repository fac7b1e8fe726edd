// The render settings record and its block in model and layout files: the raw form of old
// files and the packed form that writes each text only up to its zero. The settings start from
// their defaults and the options of "Rendering Setup".
#include "render/render.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "modelfile/modelfile.h"

RenderSetupRecord RenderSetup;

namespace {

// The runs of the main block: texts are written up to their zero, plain runs as they are.
struct MainRun {
  int offset;
  int size;
  bool text;
};
const MainRun kMainRuns[] = {{0, 8, false},     {8, 80, true},    {88, 160, true},
                             {248, 80, true},   {328, 96, false}, {424, 80, true},
                             {504, 16, false}};
const int kPackedVersion = 5;

// Offsets of the main block's settings and of the extra block's fields.
const int kAtSceneFlag = 328, kAtCameraWord3 = 392, kAtShadows = 396, kAtAALevel = 400,
          kAtClouds = 416, kAtColorMode = 420, kAtEarth = 504, kAtSky = 508;
const int kUseTextures = 0, kLastAALevel = 1, kRenderFlags = 2, kEnvironment = 3, kSmoothing = 4,
          kSizeMode = 5, kDefinedWidth = 6, kDefinedHeight = 10, kSmoothAngle = 14;

void Put32(uint8_t* at, int32_t v) { memcpy(at, &v, sizeof v); }
void PutFloat(uint8_t* at, float v) { memcpy(at, &v, sizeof v); }

}  // namespace

RenderLooseSettings RenderLoose = {320, 240, false};

void InitRenderSetup() {
  RefreshRenderFolder();  // every renderer file is named inside it
  uint8_t* m = RenderSetup.main;
  uint8_t* x = RenderSetup.extra;
  memset(&RenderSetup, 0, sizeof RenderSetup);
  const int32_t size[2] = {480, 360};
  memcpy(m, size, sizeof size);
  strcpy(reinterpret_cast<char*>(m + 8), "image.bmp");
  Put32(m + kAtSceneFlag, 1);
  Put32(m + kAtCameraWord3, -1);
  Put32(m + kAtShadows, 1);
  Put32(m + kAtClouds, 3);
  int16_t colorMode = 2;
  memcpy(m + kAtColorMode, &colorMode, sizeof colorMode);
  Put32(m + kAtEarth, (int32_t)FlipCodeLightness(0x40A1));
  Put32(m + kAtSky, (int32_t)FlipCodeLightness(0x30F9));
  x[kUseTextures] = 1;
  x[kLastAALevel] = 1;
  x[kRenderFlags] = 0x12;
  x[kEnvironment] = 1;
  x[kSmoothing] = 1;
  Put32(x + kDefinedWidth, 400);
  Put32(x + kDefinedHeight, 300);
  const double pi = acos(-1.0);
  PutFloat(x + kSmoothAngle, (float)(pi * 20 / 180));

  // the options of "Rendering Setup"
  x[kUseTextures] = Texture.Get() ? 1 : 0;
  Put32(m + kAtShadows, Shadow.Get() ? 1 : 0);
  if (BlackBackground.Get())
    x[kRenderFlags] &= (uint8_t)~0x10;
  else
    x[kRenderFlags] |= 0x10;
  x[kSmoothing] = Smoothing.Get() ? 1 : 0;
  double angle = SmoothAngle.Get();
  if (angle > 90) angle = 90;
  if (angle < 0) angle = 0;
  PutFloat(x + kSmoothAngle, (float)(pi * angle / 180));
  Put32(m + kAtSky, (int32_t)RenderingSkyColor.color.GetCode());
  Put32(m + kAtEarth, (int32_t)EarthColor.color.GetCode());
  int32_t clouds = Clouds.Get();
  Put32(m + kAtClouds, clouds < 0 ? 0 : clouds > 5 ? 5 : clouds);
  Put32(m + kAtAALevel, 1);
  const int32_t aa = Antialiasing.Get();
  if (aa <= 0) {
    x[kLastAALevel] = (uint8_t)-aa;
    Put32(m + kAtAALevel, 0);
  }
  if (x[kLastAALevel] > 3) x[kLastAALevel] = 3;
  const char* mode = ColorMode.Get();
  colorMode = 0;
  x[kRenderFlags] &= (uint8_t)~0x03;
  if (mode && !_stricmp(mode, "24bit")) {
    colorMode = 2;
    x[kRenderFlags] |= 2;
  } else if (mode && !_stricmp(mode, "8bit")) {
    colorMode = 1;
    x[kRenderFlags] |= 1;
  } else {
    x[kRenderFlags] |= 2;
  }
  memcpy(m + kAtColorMode, &colorMode, sizeof colorMode);
  x[kRenderFlags] = (uint8_t)((x[kRenderFlags] | 0x20) & ~0x40);
  if (SunVisible.Get()) x[kRenderFlags] &= (uint8_t)~0x20;
  const char* sun = SunType.Get();
  if (sun && !_stricmp(sun, "real")) x[kRenderFlags] |= 0x40;
  const char* sizeText = Size.Get();
  uint8_t sizeMode = 0;
  if (sizeText && !_stricmp(sizeText, "preview")) sizeMode = 3;
  else if (sizeText && !_stricmp(sizeText, "full")) sizeMode = 2;
  else if (sizeText && !_stricmp(sizeText, "current")) sizeMode = 1;
  x[kSizeMode] = sizeMode;
  Put32(x + kDefinedWidth, RenderingWidth.Get());
  Put32(x + kDefinedHeight, RenderingHeight.Get());
  RenderLoose.PreviewWidth = PreviewWidth.Get();
  RenderLoose.PreviewHeight = PreviewHeight.Get();
  RenderLoose.InvRaytracing = InvRaytracing.Get();
  // the switch is taken once more as the ini file writes it
  char text[80] = "no";
  if (const char* ini = GetIniFileName())
    GetPrivateProfileStringA("Rendering Setup", "InvRaytracing", "no", text, sizeof text, ini);
  RenderLoose.InvRaytracing = !_stricmp(text, "yes");
}

void GetRenderSetup(uint8_t* extra, uint8_t* main) {
  if (extra) memcpy(extra, RenderSetup.extra, kRenderExtraSize);
  if (main) memcpy(main, RenderSetup.main, kRenderMainSize);
}

void SetRenderSetup(const uint8_t* extra, const uint8_t* main) {
  if (extra) memcpy(RenderSetup.extra, extra, kRenderExtraSize);
  if (main) memcpy(RenderSetup.main, main, kRenderMainSize);
}

void SaveRenderSetup(int version) {
  if (version < kPackedVersion) {
    ModelWrite(kRenderMainSize, RenderSetup.main);
    ModelWrite(kRenderExtraSize, RenderSetup.extra);
    return;
  }
  uint8_t packed[kRenderMainSize];
  uint16_t length = 0;
  for (const MainRun& run : kMainRuns) {
    const uint8_t* from = RenderSetup.main + run.offset;
    int size = run.size;
    if (run.text) {
      RenderSetup.main[run.offset + run.size - 1] = 0;
      size = (int)strlen(reinterpret_cast<const char*>(from)) + 1;
    }
    memcpy(packed + length, from, (size_t)size);
    length = (uint16_t)(length + size);
  }
  ModelWrite(sizeof length, &length);
  ModelWrite(length, packed);
  ModelWrite(kRenderExtraSize, RenderSetup.extra);
}

// Reads the block into main and extra; 0 when it is short or damaged.
static int ReadRenderBlock(int version, uint8_t* main, uint8_t* extra) {
  if (version < kPackedVersion)
    return ModelRead(kRenderMainSize, main) && ModelRead(kRenderExtraSize, extra);
  uint16_t length = 0;
  if (!ModelRead(sizeof length, &length)) return 0;
  if (length > kRenderMainSize) {
    ReportDamagedData();
    return 0;
  }
  uint8_t packed[kRenderMainSize];
  if (!ModelRead(length, packed) || !ModelRead(kRenderExtraSize, extra)) return 0;
  memset(main, 0, kRenderMainSize);
  int at = 0;
  for (const MainRun& run : kMainRuns) {
    int size = run.size;
    if (run.text) {
      const void* zero = at < length ? memchr(packed + at, 0, (size_t)(length - at)) : nullptr;
      size = zero ? (int)(static_cast<const uint8_t*>(zero) - (packed + at)) + 1 : run.size + 1;
    }
    if (size > run.size || at + size > length) {
      ReportDamagedData();
      return 0;
    }
    memcpy(main + run.offset, packed + at, (size_t)size);
    at += size;
  }
  if (at != length) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

int LoadRenderSetup(int version) {
  uint8_t main[kRenderMainSize], extra[kRenderExtraSize];
  if (!ReadRenderBlock(version, main, extra)) return 0;
  SetRenderSetup(extra, main);
  return 1;
}

int SkipRenderSetup(int version) {
  uint8_t main[kRenderMainSize], extra[kRenderExtraSize];
  return ReadRenderBlock(version, main, extra);
}

// The render settings' section of model and layout files.
static void SaveRenderSection(int) { SaveRenderSetup(kSaveVersion); }
static int LoadRenderSection(int version, int) { return LoadRenderSetup(version); }
static int SkipRenderSection(int version, int) { return SkipRenderSetup(version); }

void RegisterRenderSetupSection() {
  RegisterModelFileSection(kSectionRenderSetup, {"render settings", SaveRenderSection,
                                                 LoadRenderSection, SkipRenderSection, nullptr,
                                                 nullptr, nullptr});
}
static const bool RenderSetupSectionSet = (RegisterRenderSetupSection(), true);
