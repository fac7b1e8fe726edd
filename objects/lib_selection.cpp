// The library state that layout and model files keep: the current library and element names
// and the kind with the "Save Textures" choice, read into a pending record and applied when
// the layout has been read, when the library is opened and its entry made the current element.
// The library named here is the one the library element chooser opens.
#include "objects/objects.h"

#include <string.h>

#include "objects/library_file.h"

#include "core/core.h"
#include "modelfile/modelfile.h"

LibSelectionRecord LibSelection = {"", "", 0};
static LibSelectionRecord PendingSelection = {"", "", 0};

// A name with its terminating zero after its length (which counts the zero); 0 for none.
static void WriteName(const char* name) {
  uint16_t n = (uint16_t)strnlen(name, kLibNameMax);
  uint16_t length = n ? (uint16_t)(n + 1) : 0;
  ModelWrite(sizeof length, &length);
  if (n) ModelWrite(n, name);
  if (n) ModelWrite(1, "");
}

void SaveLibraryState() {
  WriteName(LibSelection.library);
  WriteName(LibSelection.element);
  uint16_t word = (uint16_t)(LibraryMode | (GetSaveTextures(-1) ? 0 : kLibStateNoTextures));
  ModelWrite(sizeof word, &word);
}

// Reads a name into buffer (kLibNameMax + 1 bytes), or past it with a null buffer; the name
// ends at its first zero or after its length.
static int ReadName(char* buffer) {
  uint16_t length = 0;
  if (!ModelRead(sizeof length, &length)) return 0;
  if (length > kLibNameMax + 1) {
    ReportDamagedData();
    return 0;
  }
  char text[kLibNameMax + 2];
  if (length && !ModelRead(length, text)) return 0;
  text[length] = 0;
  text[kLibNameMax] = 0;  // a name without its zero is cut at the buffer's end
  if (buffer) lstrcpynA(buffer, text, kLibNameMax + 1);
  return 1;
}

int LoadLibraryState() {
  LibSelectionRecord read;
  memset(&read, 0, sizeof read);
  if (!ReadName(read.library) || !ReadName(read.element)) return 0;
  if (!ModelRead(sizeof read.word, &read.word)) return 0;
  PendingSelection = read;
  return 1;
}

int SkipLibraryState() {
  uint16_t word = 0;
  return ReadName(nullptr) && ReadName(nullptr) && ModelRead(sizeof word, &word);
}

void LoadCurrentEntry() {
  // while a demo environment is put in place the library name the layout brings is not
  // applied: the demo's own library stays, and the rest of the block goes to it
  if (LibDemoPrepared && LibDemoPrepared()) {
    lstrcpynA(PendingSelection.library, LibSelection.library, sizeof PendingSelection.library);
  } else {
    SetCurLibraryName(PendingSelection.library);
  }
  LibSelection = PendingSelection;
  uint16_t word = LibSelection.word;
  GetSaveTextures((word & kLibStateNoTextures) ? 0 : 1);
  CurLibEntry = nullptr;
  const char* library = GetCurLibraryName();
  if (!library || !library[0] || !OpenLibrary(library)) return;
  if (!(word & kLibStateNoTextures)) SetLibraryMode(word & 0xff);
  CurLibEntry = FindEntryByName(LibSelection.element);
  if (!CurLibEntry) return;
  SelectLibEntry(CurLibEntry);
  InitPlaceLibElem();
}
