// The object-library selection that layout files keep: which library and element the library
// panel shows, read into a pending record and applied when the layout has been read. The
// library named here is the one the library element chooser opens.
#include "objects/objects.h"

#include <string.h>

#include "core/core.h"
#include "modelfile/modelfile.h"

LibSelectionRecord LibSelection = {"", "", 0};
static LibSelectionRecord PendingSelection = {"", "", 0};

static void WriteName(const char* name) {
  uint16_t length = (uint16_t)strnlen(name, kLibNameMax);
  ModelWrite(sizeof length, &length);
  if (length) ModelWrite(length, name);
}

void SaveLibSelection() {
  WriteName(LibSelection.library);
  WriteName(LibSelection.element);
  ModelWrite(sizeof LibSelection.word, &LibSelection.word);
}

// Reads a name into buffer (kLibNameMax + 1 bytes), or past it with a null buffer.
static int ReadName(char* buffer) {
  uint16_t length = 0;
  if (!ModelRead(sizeof length, &length)) return 0;
  if (length > kLibNameMax) {
    ReportDamagedData();
    return 0;
  }
  char text[kLibNameMax + 1];
  if (length && !ModelRead(length, text)) return 0;
  text[length] = 0;
  if (buffer) memcpy(buffer, text, (size_t)length + 1);
  return 1;
}

int LoadLibSelection() {
  LibSelectionRecord read;
  memset(&read, 0, sizeof read);
  if (!ReadName(read.library) || !ReadName(read.element)) return 0;
  if (!ModelRead(sizeof read.word, &read.word)) return 0;
  PendingSelection = read;
  return 1;
}

int SkipLibSelection() {
  uint16_t word = 0;
  return ReadName(nullptr) && ReadName(nullptr) && ModelRead(sizeof word, &word);
}

void ApplyLibSelection() { LibSelection = PendingSelection; }
