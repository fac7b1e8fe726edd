// Library access without the dialog, for the model importers: whether a library holds an
// object element of a name, with its group, flags and origin frame.
#include "objects/library_file.h"

#include <string.h>

#include "objects/objects.h"

namespace {

static_assert(sizeof(ORIGO) == sizeof(((LibEntryHead*)nullptr)->origin),
              "an entry's origin frame is an ORIGO");
const size_t kLibNameSize = sizeof(((LibEntryHead*)nullptr)->name);

// The name of the live group numbered group of the element's kind, or "".
const char* GroupNameOf(const LibEntry* element) {
  for (const LibEntry* e = CurLibrary->entries; e; e = e->next)
    if (e->head.status && e->head.kind == (uint8_t)(element->head.kind | kLibGroupKind) &&
        e->head.group == element->head.group)
      return e->head.name;
  return "";
}

}  // namespace

int LookupLibElement(const char* library, const char* element, char* group, uint8_t* flags,
                     ORIGO* origin) {
  OpenLib* before = CurLibrary;
  if (library && library[0] && !OpenLibrary(library)) return -1;
  int result = 0;
  if (!CurLibrary) {
    result = -1;
  } else {
    const char* name = element ? element : CurLibEntry ? CurLibEntry->head.name : nullptr;
    if (!name || strlen(name) >= kLibNameSize) {
      result = -3;
    } else {
      for (const LibEntry* e = CurLibrary->entries; e && result == 0; e = e->next) {
        if (!e->head.status || lstrcmpiA(e->head.name, name) != 0) continue;
        if (e->head.kind & kLibGroupKind) {
          result = -3;
        } else if (e->head.kind == kLibObjects) {
          if (group) lstrcpynA(group, GroupNameOf(e), (int)kLibNameSize);
          if (flags) *flags = e->head.flags;
          if (origin) memcpy(origin, e->head.origin, sizeof e->head.origin);
          result = 1;
        }
      }
    }
  }
  // the library that was current stays in front
  if (before && before != CurLibrary) MoveLibraryToFront(before);
  return result;
}
