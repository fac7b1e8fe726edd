// Exchange data blocks in files: the part of the per-polygon block that keeps what an importer
// took from another format, as a sized run of bytes.
#include "exchange/exchange.h"

#include <string.h>

#include "core/core.h"
#include "modelfile/modelfile.h"
#include "surfaces/surfaces.h"

static const uint32_t kMostExchangeBytes = 1u << 24;  // a larger block means a damaged file

ExchangeBlock* NewExchangeBlock(uint32_t size) {
  ExchangeBlock* block = (ExchangeBlock*)Allocate(sizeof(ExchangeBlock) + size);
  if (!block) return nullptr;
  memset(block, 0, sizeof(ExchangeBlock) + size);
  block->size = size;
  block->next = ExchangeBlocks;
  ExchangeBlocks = block;
  ++ExchangeBlockCount;
  return block;
}

ExchangeBlock* MakeExchangeData(const POLY* polygon) {
  const ExchangeBlock* source = polygon && polygon->surface
                                    ? (const ExchangeBlock*)polygon->surface->exchangeData
                                    : nullptr;
  if (!source) return nullptr;
  ExchangeBlock* block = NewExchangeBlock(source->size);
  if (block && source->size) memcpy(block + 1, source + 1, source->size);
  return block;
}

void SaveExchangeData(const POLY* polygon) {
  const ExchangeBlock* block = polygon && polygon->surface
                                   ? (const ExchangeBlock*)polygon->surface->exchangeData
                                   : nullptr;
  uint32_t size = block ? block->size : 0;
  ModelWrite(sizeof size, &size);
  if (size) ModelWrite(size, block + 1);
}

static int ReadSize(uint32_t* size) {
  if (!ModelRead(sizeof *size, size)) return 0;
  if (*size > kMostExchangeBytes) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

int LoadExchangeData(POLY* polygon) {
  uint32_t size = 0;
  if (!ReadSize(&size)) return 0;
  if (size == 0) return 1;
  SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  ExchangeBlock* block = s ? NewExchangeBlock(size) : nullptr;
  if (!block) {
    ModelSeek((int32_t)size);
    return !ModelReadFailed();
  }
  if (!ModelRead(size, block + 1)) return 0;
  s->exchangeData = block;
  return 1;
}

int SkipExchangeData() {
  uint32_t size = 0;
  if (!ReadSize(&size)) return 0;
  if (size) ModelSeek((int32_t)size);
  return !ModelReadFailed();
}
