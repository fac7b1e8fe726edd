// The header of a model file read and patched without loading the file: the object-library
// layer finds and records the private library appended behind a saved model through words 31
// and 63 of the header table. Both work on the handle given, keep its position and give no
// boxes: a file that is not a model file is simply not one.
#include "modelfile/load_internal.h"
#include "core/sys_check.h"

#include <string.h>

static const int kLibOffsetAt = kHeaderLibOffsetWord * 4;
static const int kLibLengthAt = kHeaderLibLengthWord * 4;

// Exactly count bytes from the handle. Only a failed read is traced: a short one is a file
// that is not a model file.
static bool ReadExactly(HFILE h, void* buffer, UINT count) {
  return KX_CHECK_NOT(_lread(h, buffer, count), (UINT)HFILE_ERROR) == count;
}

// Reads up to the note's zero byte (at most 256 bytes); false without it.
static bool SkipNote(HFILE h) {
  for (int n = 0; n < kModelNoteSize; ++n) {
    char c = 0;
    if (!ReadExactly(h, &c, 1)) return false;
    if (!c) return true;
  }
  return false;
}

int32_t ReadModelHeader(int32_t file, int32_t offset, int32_t* libOffset, int32_t* libLength) {
  HFILE h = static_cast<HFILE>(file);
  LONG saved = KX_CHECK_NOT(_llseek(h, 0, FILE_CURRENT), HFILE_ERROR);
  if (saved == HFILE_ERROR) return 0;
  int32_t result = 0;
  char line[kHeaderLineSize];
  int32_t version = 0;
  int32_t table[kHeaderWords];
  uint32_t parts = 0;
  if (KX_CHECK_NOT(_llseek(h, offset, FILE_BEGIN), HFILE_ERROR) == offset &&
      ReadExactly(h, line, sizeof line) && CheckHeaderLine(line, &version) == kHeaderAccepted &&
      SkipNote(h) && (version < 5 || ReadExactly(h, &parts, sizeof parts)) &&
      ReadExactly(h, table, sizeof table)) {
    if (libOffset) *libOffset = table[kHeaderLibOffsetWord];
    if (libLength) *libLength = table[kHeaderLibLengthWord];
    result = table[kHeaderLibOffsetWord];
  }
  KX_CHECK_NOT(_llseek(h, saved, FILE_BEGIN), HFILE_ERROR);
  return result;
}

int PatchModelHeader(int32_t file, int32_t start, int32_t libOffset, int32_t libLength) {
  HFILE h = static_cast<HFILE>(file);
  LONG saved = KX_CHECK_NOT(_llseek(h, 0, FILE_CURRENT), HFILE_ERROR);
  if (saved == HFILE_ERROR) return 0;
  int written = 0;
  uint32_t parts = 0;
  if (KX_CHECK_NOT(_llseek(h, start + kHeaderLineSize, FILE_BEGIN), HFILE_ERROR) ==
          start + kHeaderLineSize &&
      SkipNote(h) && ReadExactly(h, &parts, sizeof parts)) {
    LONG table = KX_CHECK_NOT(_llseek(h, 0, FILE_CURRENT), HFILE_ERROR);
    if (table != HFILE_ERROR &&
        KX_CHECK_NOT(_llseek(h, table + kLibOffsetAt, FILE_BEGIN), HFILE_ERROR) != HFILE_ERROR &&
        KX_CHECK_NOT(_lwrite(h, (LPCCH)&libOffset, 4), (UINT)HFILE_ERROR) == 4 &&
        KX_CHECK_NOT(_llseek(h, table + kLibLengthAt, FILE_BEGIN), HFILE_ERROR) != HFILE_ERROR &&
        KX_CHECK_NOT(_lwrite(h, (LPCCH)&libLength, 4), (UINT)HFILE_ERROR) == 4)
      written = 1;
  }
  KX_CHECK_NOT(_llseek(h, saved, FILE_BEGIN), HFILE_ERROR);
  return written;
}
