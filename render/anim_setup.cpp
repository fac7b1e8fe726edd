// The animation settings record, built at start-up from the options of "Animation Setup", and
// its block in model and layout files: the whole record in old files, the output name and the
// record's tail from version 5, the compressor from 8.
#include "render/render.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/options.h"
#include "render/render_hooks.h"
#include "modelfile/modelfile.h"

AnimSetupRecord AnimSetup;

namespace {

const int kNamedVersion = 5, kCompressorVersion = 8;
const int kTailOffset = kAnimNameSize, kTailSize = kAnimSetupSize - kAnimNameSize;  // 36 bytes
const int kNameMax = 254;

const int kLevelAt = 272;

int32_t QualityOfLevel(int level) { return (5 - level) * 10000 / 5; }

void SetCompressor(const char* handler, int32_t quality) {
  memcpy(AnimSetup.compressor, "VIDC", 4);
  memcpy(AnimSetup.compressor + 4, handler, 4);
  memcpy(AnimSetup.compressor + 8, &quality, sizeof quality);
  AnimSetup.compressor[12] = 0;
}

// A file without a compressor record: the standard compressor at the loaded level's quality.
void ResetCompressor() { SetCompressor("MSVC", QualityOfLevel(AnimSetup.record[kLevelAt])); }

// A rate written as n/d (d above 0) or as a decimal number; outside low..high, or missing or
// unreadable, the fallback.
float RateOf(const char* text, double low, double high, float fallback) {
  if (!text || !*text) return fallback;
  double value;
  long n, d;
  char rest;
  if (sscanf(text, " %ld / %ld %c", &n, &d, &rest) == 2) {
    if (d <= 0) return fallback;
    value = (double)n / (double)d;
  } else if (sscanf(text, " %lf %c", &value, &rest) != 1) {
    return fallback;
  }
  return value >= low && value <= high ? (float)value : fallback;
}

template <class T>
void PutField(int offset, T value) {
  memcpy(AnimSetup.record + offset, &value, sizeof value);
}

int ViewModeOf(const char* text) {
  static const struct {
    const char* word;
    int mode;
  } kModes[] = {{"shade", 2}, {"wire", 0}, {"hidden", 1}, {"render", 4}, {"shadow", 3}};
  for (const auto& m : kModes)
    if (text && _stricmp(text, m.word) == 0) return m.mode;
  return 2;
}

}  // namespace

void InitAnimSetup() {
  memset(&AnimSetup, 0, sizeof AnimSetup);
  uint8_t* r = AnimSetup.record;
  snprintf(reinterpret_cast<char*>(r), kNameMax + 1, "%s",
           AnimFile.GetPath() ? AnimFile.GetPath() : "");
  PutField<int32_t>(255, AnimationTime.Get());
  PutField<float>(259, RateOf(Rate.Get(), 0.0001, 50, 15));
  PutField<float>(263, RateOf(TimeScale.Get(), 0.0001, 86400, 1));
  r[267] = 1;
  const char* result = Result.Get();
  r[268] = result && _stricmp(result, "bmp") == 0 ? 1 : (result && _stricmp(result, "avi") == 0 ? 2 : 0);
  r[269] = ConstantSpeed.Get() ? 0 : 1;
  r[270] = MovingSun.Get() ? 1 : 0;
  const char* blend = AutoBlend.Get();
  r[271] = (uint8_t)((blend && _stricmp(blend, "all") == 0 ? 0x01 : 0) | (UseOpengl.Get() ? 0x80 : 0));
  int32_t level = Compression.Get();
  r[kLevelAt] = (uint8_t)(level > 5 ? 5 : (level < 0 ? 0 : level));
  r[273] = (uint8_t)ViewModeOf(ViewMode.Get());
  r[274] = 0;
  PutField<int32_t>(275, AnimationWidth.Get());
  PutField<int32_t>(279, AnimationHeight.Get());
  PutField<int32_t>(283, AnimationWidth.Get());
  PutField<int32_t>(287, AnimationHeight.Get());
  SetCompressor(r[kLevelAt] ? "MSVC" : "DIB ", QualityOfLevel(r[kLevelAt]));
}

void SaveAnimSetup(int version) {
  uint8_t present = 1;
  ModelWrite(1, &present);
  if (version < kNamedVersion) {
    ModelWrite(kAnimSetupSize, AnimSetup.record);
    return;
  }
  const char* name = reinterpret_cast<const char*>(AnimSetup.record);
  uint16_t length = (uint16_t)(strnlen(name, kNameMax) + 1);
  char text[kNameMax + 1];
  memcpy(text, name, (size_t)length - 1);
  text[length - 1] = 0;
  ModelWrite(sizeof length, &length);
  ModelWrite(length, text);
  ModelWrite(kTailSize, AnimSetup.record + kTailOffset);
  if (version >= kCompressorVersion) {
    ModelWrite(1, &present);
    ModelWrite(kAnimCompressorSize, AnimSetup.compressor);
  }
}

// Reads the block; apply 0 only reads past it. 0 when it is short or damaged.
static int ReadAnimBlock(int version, int apply) {
  uint8_t present = 0;
  if (!ModelRead(1, &present)) return 0;
  if (!present) return 1;
  AnimSetupRecord read = AnimSetup;
  if (version < kNamedVersion) {
    if (!ModelRead(kAnimSetupSize, read.record)) return 0;
  } else {
    uint16_t length = 0;
    if (!ModelRead(sizeof length, &length)) return 0;
    if (length == 0 || length > kAnimNameSize) {
      ReportDamagedData();
      return 0;
    }
    memset(read.record, 0, sizeof read.record);
    if (!ModelRead(length, read.record)) return 0;
    read.record[length - 1] = 0;
    if (!ModelRead(kTailSize, read.record + kTailOffset)) return 0;
  }
  uint8_t hasCompressor = 0;
  if (version >= kCompressorVersion) {
    if (!ModelRead(1, &hasCompressor)) return 0;
    if (hasCompressor && !ModelRead(kAnimCompressorSize, read.compressor)) return 0;
  }
  if (!apply) return 1;
  // a demo's model does not name the running program's settings: the name is cleared
  if (HookRenderDemoPrepared()) memset(read.record, 0, strnlen((const char*)read.record, kNameMax));
  AnimSetup = read;
  if (!hasCompressor) ResetCompressor();
  return 1;
}

int LoadAnimSetup(int version) { return ReadAnimBlock(version, 1); }
int SkipAnimSetup(int version) { return ReadAnimBlock(version, 0); }

// ---- the recorder's state ----------------------------------------------------------------------

int32_t AnimRecordState = 0;
Vec3 AnimSunPosition = {0, 0, 0};

int GetAnimRecordState() { return AnimRecordState; }

// The animation settings' section of model and layout files.
static void SaveAnimSection(int) { SaveAnimSetup(kSaveVersion); }
static int LoadAnimSection(int version, int) { return LoadAnimSetup(version); }
static int SkipAnimSection(int version, int) { return SkipAnimSetup(version); }

void RegisterAnimSetupSection() {
  RegisterModelFileSection(kSectionAnimSetup, {"animation settings", SaveAnimSection,
                                               LoadAnimSection, SkipAnimSection, nullptr, nullptr,
                                               nullptr});
}
static const bool AnimSetupSectionSet = (RegisterAnimSetupSection(), true);
