// The colour tables in model, layout and library files: written as the running tables' sizes
// and current colours, read back into conversion tables that map the file's colour numbers to
// the running ones; the texture mapping of the per-polygon block; the shades of main tools.
#include "colour/colour.h"

#include <string.h>

#include "core/core.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"

namespace {

#pragma pack(push, 1)
struct ColorTablesFile {
  int32_t shadeCount;
  int32_t wireCount;
  int32_t curShade;
  int32_t curWire;
};
#pragma pack(pop)
static_assert(sizeof(ColorTablesFile) == 16, "colour tables block is 16 bytes");

const int32_t kMostTableEntries = 65536;

int16_t* ShadeConv = nullptr;  // file shade -> running shade
int32_t ShadeConvCount = 0;
uint8_t* WireConv = nullptr;   // file wire -> running wire
int32_t WireConvCount = 0;

}  // namespace

void SaveColors(int version, int paramsForm) {
  (void)version;
  (void)paramsForm;
  ColorTablesFile block = {ShadeCount(), kWireTableSize, CurShadeNumber(), CurWireNumber()};
  ModelWrite(sizeof block, &block);
}

bool HaveColorConv() { return ShadeConv != nullptr || WireConv != nullptr; }

void FreeColorConv() {
  Free(ShadeConv);
  Free(WireConv);
  ShadeConv = nullptr;
  WireConv = nullptr;
  ShadeConvCount = WireConvCount = 0;
}

int LoadColors(int version, int paramsForm) {
  (void)version;
  ColorTablesFile block;
  memset(&block, 0, sizeof block);
  if (!ModelRead(sizeof block, &block)) return 0;
  if (block.shadeCount < 0 || block.shadeCount > kMostTableEntries || block.wireCount < 0 ||
      block.wireCount > kWireTableSize) {
    ReportDamagedData();
    return 0;
  }
  FreeColorConv();
  ShadeConv = (int16_t*)Allocate(sizeof(int16_t) * (size_t)(block.shadeCount + 1));
  WireConv = (uint8_t*)Allocate((size_t)block.wireCount + 1);
  if (!ShadeConv || !WireConv) {
    FreeColorConv();
    return 1;
  }
  // The running tables keep the numbers they share with the file; numbers beyond them are 0.
  for (int32_t i = 0; i < block.shadeCount; ++i) ShadeConv[i] = (int16_t)(i < ShadeCount() ? i : 0);
  for (int32_t i = 0; i < block.wireCount; ++i) WireConv[i] = (uint8_t)(i < kWireTableSize ? i : 0);
  ShadeConvCount = block.shadeCount;
  WireConvCount = block.wireCount;
  if (paramsForm) {
    if (block.curShade >= 0 && block.curShade < ShadeCount()) SetCurShadeNumber(block.curShade);
    if (block.curWire >= 0 && block.curWire < kWireTableSize) SetCurWireNumber(block.curWire);
  }
  return 1;
}

int SkipColors(int version, int paramsForm) {
  (void)version;
  (void)paramsForm;
  ColorTablesFile block;
  return ModelRead(sizeof block, &block);
}

void ConvertPolyColors(POLY* polygon) {
  if (!polygon) return;
  if (WireConv && polygon->wire < WireConvCount) polygon->wire = WireConv[polygon->wire];
  if (ShadeConv && polygon->shade >= 0 && polygon->shade < ShadeConvCount)
    polygon->shade = ShadeConv[polygon->shade];
  if (polygon->shade >= ShadeCount()) polygon->shade = 0;
}

bool ConvertColorNumbers(uint8_t* wire, uint16_t* shade) {
  if (!HaveColorConv()) return false;
  if (WireConv && *wire < WireConvCount) *wire = WireConv[*wire];
  if (ShadeConv && *shade < ShadeConvCount) *shade = (uint16_t)ShadeConv[*shade];
  return true;
}

void ApplyColorConvToTerrain() {
  if (ShadeConv) RemapTerrainAttrs(ShadeConv, ShadeConvCount);
}

// ---- texture mapping of the per-polygon block ------------------------------------------------

void SaveTexMapping(const POLY* polygon) {
  const SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  uint8_t size = s && s->texMapping ? (uint8_t)kTexMappingSize : 0;
  ModelWrite(1, &size);
  if (size) ModelWrite(size, s->texMapping);
}

int LoadTexMapping(POLY* polygon) {
  uint8_t size = 0;
  if (!ModelRead(1, &size)) return 0;
  if (size == 0) return 1;
  if (size != kTexMappingSize) {
    ReportDamagedData();
    return 0;
  }
  void* record = Allocate(kTexMappingSize);
  SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  if (!record || !s) {
    Free(record);
    ModelSeek(size);
    return 1;
  }
  if (!ModelRead(size, record)) {
    Free(record);
    return 0;
  }
  FreeBlock(s->texMapping);
  s->texMapping = record;
  return 1;
}

int SkipTexMapping() {
  uint8_t size = 0;
  if (!ModelRead(1, &size)) return 0;
  if (size && size != kTexMappingSize) {
    ReportDamagedData();
    return 0;
  }
  if (size) ModelSeek(size);
  return !ModelReadFailed();
}

// ---- shades of the main tools ----------------------------------------------------------------

void SelectMainToolShade(int mainTool) {
  int shade;
  switch (mainTool) {
    case 4392: shade = BuildDefaults.wallShade; break;
    case 4393: shade = BuildDefaults.roofShade; break;
    case 4391: shade = BuildDefaults.slabShade; break;
    case 4388: shade = BuildDefaults.parcelShade; break;
    case 4395:
    case 4399:
    case 4400: shade = BuildDefaults.objectShade; break;
    case 4389: shade = BuildDefaults.buildingShade; break;
    default: return;
  }
  SetCurShadeNumber(shade);
}
