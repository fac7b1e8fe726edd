// Name strings: the library and element names of objects are interned as reference-counted
// STRNG cells in TextHead, one cell for each name whatever its case. Cells count under STRNG.
// Also the trace listing of TextHead.
#include "model/model.h"

#include <stdio.h>
#include <string.h>

LINK* TextHead = nullptr;
uint32_t ModelTraceMask = 0;

const char* GetTextStr(const LINK* strng) { return strng ? (const char*)strng->item : nullptr; }

void PutText(const char* text, LINK** field) {
  if (!text || !*text) return;
  if (*field) {
    const char* old = GetTextStr(*field);
    if (old && lstrcmpiA(old, text) == 0) return;
    char problem[264];
    snprintf(problem, sizeof problem, "Rename problem: from %s to %s", text, old ? old : "");
    WarningText(problem, "Internal error at PutText");
    ReleaseText(*field);
    *field = nullptr;
  }
  for (LINK* c = TextHead; c; c = c->next) {
    if (c->item && lstrcmpiA((const char*)c->item, text) == 0) {
      ++c->value;
      *field = c;
      return;
    }
  }
  LINK* cell = (LINK*)AllocRecord(kCountStrng);
  if (!cell) return;
  size_t size = strlen(text) + 1;
  char* copy = (char*)AllocText(size);
  if (!copy) {
    FreeCounted(kCountStrng, cell);
    return;
  }
  memcpy(copy, text, size);
  cell->item = copy;
  cell->value = 1;
  cell->next = TextHead;
  TextHead = cell;
  *field = cell;
}

// The cell leaves TextHead and is counted down under STRNG, where it was counted up.
void ReleaseText(LINK* strng) {
  if (!strng) return;
  if (strng->value-- != 1) return;
  FreeBlock(strng->item);
  strng->item = nullptr;
  for (LINK** at = &TextHead; *at; at = &(*at)->next) {
    if (*at == strng) {
      *at = strng->next;
      break;
    }
  }
  FreeCounted(kCountStrng, strng);
}

void RetainText(LINK* strng, LINK** field) {
  if (strng) ++strng->value;
  *field = strng;
}

void TraceTextHead(const char* message) {
  if (!(ModelTraceMask & kTraceTextHeadMask)) return;
  const char* at = message ? message : "NULL";
  TraceMasked(kTraceTextHeadMask, "*** TraceTextHead at %s ***\n", at);
  for (LINK* c = TextHead; c; c = c->next) {
    const char* text = GetTextStr(c);
    TraceAtIndent(kTraceTextHeadMask, 2, "%s [%d]\n", text ? text : "NULL", (int)c->value);
  }
  TraceMasked(kTraceTextHeadMask, "End TraceTextHead at %s ***\n", at);
}
