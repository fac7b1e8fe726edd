// The libraries and elements for which no replacement is sought again while a model loads:
// a library with an empty element list is skipped as a whole, otherwise only the listed
// elements. Names compare without regard to case; the list is emptied when loading ends.
#include "objects/objects.h"

#include <string.h>

namespace {

struct SkippedElement {
  SkippedElement* next;
  char* name;
};

struct SkippedLibrary {
  SkippedLibrary* next;
  char* name;
  SkippedElement* elements;  // null: every element of the library
};

SkippedLibrary* SkippedLibraries = nullptr;

char* CopyName(const char* text) {
  size_t length = strlen(text) + 1;
  char* copy = static_cast<char*>(Allocate(length));
  if (copy) memcpy(copy, text, length);
  return copy;
}

void FreeElements(SkippedElement** list) {
  while (*list) {
    SkippedElement* e = *list;
    *list = e->next;
    Free(e->name);
    Free(e);
  }
}

SkippedLibrary* FindLibrary(const char* library) {
  for (SkippedLibrary* l = SkippedLibraries; l; l = l->next)
    if (lstrcmpiA(l->name, library) == 0) return l;
  return nullptr;
}

}  // namespace

void AddSkipEntry(const char* library, const char* element) {
  if (!library) return;
  SkippedLibrary* l = FindLibrary(library);
  if (!l) {
    l = static_cast<SkippedLibrary*>(Allocate(sizeof(SkippedLibrary)));
    if (!l) return;
    l->name = CopyName(library);
    if (!l->name) {
      Free(l);
      return;
    }
    l->elements = nullptr;
    l->next = SkippedLibraries;
    SkippedLibraries = l;
    if (!element) return;
  } else if (!l->elements) {
    return;  // already skipped as a whole
  }
  if (!element) {
    FreeElements(&l->elements);
    return;
  }
  for (SkippedElement* e = l->elements; e; e = e->next)
    if (lstrcmpiA(e->name, element) == 0) return;
  SkippedElement* e = static_cast<SkippedElement*>(Allocate(sizeof(SkippedElement)));
  if (!e) return;
  e->name = CopyName(element);
  if (!e->name) {
    Free(e);
    return;
  }
  e->next = l->elements;
  l->elements = e;
}

int IsSkipped(const char* library, const char* element) {
  if (!library) return 0;
  const SkippedLibrary* l = FindLibrary(library);
  if (!l) return 0;
  if (!l->elements) return 1;
  for (const SkippedElement* e = l->elements; e; e = e->next)
    if (element && lstrcmpiA(e->name, element) == 0) return 1;
  return 0;
}

void FreeSkipList() {
  while (SkippedLibraries) {
    SkippedLibrary* l = SkippedLibraries;
    SkippedLibraries = l->next;
    FreeElements(&l->elements);
    Free(l->name);
    Free(l);
  }
}
