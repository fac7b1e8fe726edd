// The animation settings record and its block in model and layout files: the whole record in
// old files, the output name and the record's tail from version 5, the compressor from 8.
#include "render/render.h"

#include <string.h>

#include "demo/demo_prepared_service.h"
#include "modelfile/modelfile.h"

AnimSetupRecord AnimSetup;

namespace {

const int kNamedVersion = 5, kCompressorVersion = 8;
const int kTailOffset = kAnimNameSize, kTailSize = kAnimSetupSize - kAnimNameSize;  // 36 bytes
const int kNameMax = 254;

void ResetCompressor() {
  memcpy(AnimSetup.compressor, "VIDCMSVC", 8);
  const int32_t quality = 5000;
  memcpy(AnimSetup.compressor + 8, &quality, sizeof quality);
  AnimSetup.compressor[12] = 0;
}

}  // namespace

void InitAnimSetup() {
  memset(&AnimSetup, 0, sizeof AnimSetup);
  ResetCompressor();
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
  if (IsDemoPrepared()) memset(read.record, 0, strnlen((const char*)read.record, kNameMax));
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
