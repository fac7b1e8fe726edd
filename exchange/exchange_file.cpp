// Exchange data blocks in files: the part of the per-polygon block that keeps what an importer
// took from another format: the edge profile table of a face built from a Plotrik shape, or in
// files before version 15 a sized run of bytes.
#include "exchange/exchange.h"

#include <string.h>

#include "core/core.h"
#include "exchange/plotrik/plotrik.h"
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

// Files from version 15 on keep the polygon's edge profile table itself (12 + L bytes); older
// ones a sized run of bytes (u32 size, then the data), kept as it was read.
static bool TableForm(int version) { return version >= kEdgeProfileTableVersion; }

int ExchangeDataToWrite(const POLY* polygon, int version) {
  const ExchangeBlock* block = polygon && polygon->surface
                                   ? (const ExchangeBlock*)polygon->surface->exchangeData
                                   : nullptr;
  if (!block) return 0;
  return TableForm(version) ? EdgeProfileTableOf(polygon) != nullptr : 1;
}

void SaveExchangeData(const POLY* polygon, int version) {
  const ExchangeBlock* block = polygon && polygon->surface
                                   ? (const ExchangeBlock*)polygon->surface->exchangeData
                                   : nullptr;
  if (TableForm(version)) {
    const EdgeProfileHead* head = EdgeProfileTableOf(polygon);
    if (head) ModelWrite((uint32_t)(sizeof *head + (size_t)head->length), head);
    return;
  }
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

// The head of a table: every count within the bytes the file has left, else damaged.
static int ReadTableHead(EdgeProfileHead* head) {
  if (!ModelRead(sizeof *head, head)) return 0;
  int64_t left = ModelFileSize() - ModelFilePosition();
  if (head->length < 0 || head->edges < 0 || head->profiles < 0 ||
      (uint32_t)head->length > kMostExchangeBytes || (int64_t)head->edges * 4 > head->length ||
      (int64_t)head->profiles * 12 > head->length - (int64_t)head->edges * 4 ||
      head->length > left) {
    ReportDamagedData();
    return 0;
  }
  return 1;
}

static int LoadEdgeProfileTable(POLY* polygon) {
  EdgeProfileHead head;
  if (!ReadTableHead(&head)) return 0;
  SurfaceAttachment* s = polygon ? polygon->surface : nullptr;
  // a table that no longer matches its polygon is dropped
  ExchangeBlock* block = s && head.edges == polygon->count
                             ? NewExchangeBlock((uint32_t)(sizeof head + (size_t)head.length))
                             : nullptr;
  if (!block) {
    if (head.length) ModelSeek(head.length);
    return !ModelReadFailed();
  }
  memcpy(block + 1, &head, sizeof head);
  if (head.length && !ModelRead((uint32_t)head.length, (uint8_t*)(block + 1) + sizeof head))
    return 0;
  if (s->exchangeData) FreeEdgeProfileTable(polygon);
  s->exchangeData = block;
  // a table whose entries or profiles do not fit its bytes is skipped
  if (!EdgeProfileTableOf(polygon)) FreeEdgeProfileTable(polygon);
  return 1;
}

int LoadExchangeData(POLY* polygon, int version) {
  if (TableForm(version)) return LoadEdgeProfileTable(polygon);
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

int SkipExchangeData(int version) {
  if (TableForm(version)) {
    EdgeProfileHead head;
    if (!ReadTableHead(&head)) return 0;
    if (head.length) ModelSeek(head.length);
    return !ModelReadFailed();
  }
  uint32_t size = 0;
  if (!ReadSize(&size)) return 0;
  if (size) ModelSeek((int32_t)size);
  return !ModelReadFailed();
}

void RegisterExchangePolyData() {
  RegisterModelFilePolyData(
      {ExchangeDataToWrite, SaveExchangeData, LoadExchangeData, SkipExchangeData});
}
static const bool ExchangePolyDataSet = (RegisterExchangePolyData(), true);
