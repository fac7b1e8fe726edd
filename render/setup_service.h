// The render and animation settings records and their blocks in model and layout files.
#pragma once

#include <stdint.h>

// ---- render settings (render_setup.cpp) -------------------------------------------------------

// The colour dialog's answer for an item of the render settings dialog (2231 earth colour,
// 2233 sky colour): 1 when one of them took the colour and was redrawn, else 0.
int SetRenderDlgColor(int item, int code);

// The render settings: a 520-byte main block and an 18-byte extra block, kept as the bytes the
// renderer reads. Text fields of the main block, each ending with a zero byte at its last
// offset: the output name (8 to 87), two texts (88 to 247, 248 to 327) and a fourth (424 to 503).
const int kRenderMainSize = 520, kRenderExtraSize = 18;
struct RenderSetupRecord {
  uint8_t main[kRenderMainSize];
  uint8_t extra[kRenderExtraSize];
};
extern RenderSetupRecord RenderSetup;
// Beside the record: the picture size of the preview size mode and the switch that chooses
// the 628-byte main input.
struct RenderLooseSettings {
  int32_t PreviewWidth;
  int32_t PreviewHeight;
  bool InvRaytracing;
};
extern RenderLooseSettings RenderLoose;
// Takes the renderer's folder again and sets every field from its default and the options.
void InitRenderSetup();
void GetRenderSetup(uint8_t* extra, uint8_t* main);
void SetRenderSetup(const uint8_t* extra, const uint8_t* main);
// The record in the current file in the form of version: below 5 both blocks byte for byte;
// from 5 a u16 length, the packed main block (sizes, the four texts each up to its zero, and
// the two runs of plain bytes) and the extra block. Load and Skip return 0 for a damaged block.
void SaveRenderSetup(int version);
int LoadRenderSetup(int version);
int SkipRenderSetup(int version);

// ---- animation settings (anim_setup.cpp) ------------------------------------------------------

// The animation settings: a 291-byte record (the output name in its first 255 bytes) and the
// 13-byte compressor record.
const int kAnimSetupSize = 291, kAnimNameSize = 255, kAnimCompressorSize = 13;
struct AnimSetupRecord {
  uint8_t record[kAnimSetupSize];
  uint8_t compressor[kAnimCompressorSize];
};
extern AnimSetupRecord AnimSetup;
void InitAnimSetup();
// The animation block in the form of version: a presence byte; below 5 the whole record; from 5
// a u16 name length (with its zero), the name and the record's last 36 bytes; from 8 a presence
// byte and the compressor record. Load and Skip return 0 for a damaged block.
void SaveAnimSetup(int version);
int LoadAnimSetup(int version);
int SkipAnimSetup(int version);
