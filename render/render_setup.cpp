// The render settings record and its block in model and layout files: the raw form of old
// files and the packed form that writes each text only up to its zero; the settings dialog's
// colour items (the dialog is not built yet: they take no colour).
#include "render/render.h"

#include <string.h>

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

}  // namespace

void InitRenderSetup() {
  memset(&RenderSetup, 0, sizeof RenderSetup);
  const int32_t size[2] = {480, 360};
  memcpy(RenderSetup.main, size, sizeof size);
  strcpy(reinterpret_cast<char*>(RenderSetup.main + 8), "image.bmp");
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

int RenderDlgSetColor(int item, int code) {
  TraceToFile("RenderDlgSetColor %d %d: the render settings dialog is not open\n", item, code);
  return 0;
}
