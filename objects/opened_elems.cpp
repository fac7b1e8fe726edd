// The library elements read into memory: the list of opened elements with the names and key
// of the instance that opened each, finding the element an instance names (reading it through
// the installed library reader when it is not open yet, never twice at once), freeing them,
// and the polygon on which objects are being placed.
#include "objects/objects.h"
#include "objects/objects_model_hooks.h"

#include <string.h>

#include "colour/colour.h"

OpenedLibElemNode* OpenedLibElems = nullptr;
LibElemReaderProc LibElemReader = nullptr;
LibElemLookupState LibElemLookup;
int LibElemLoading = 0;
POLY* PlacementTarget = nullptr;

POLY* PlacementTargetPoly() { return PlacementTarget; }

void MarkLibElemLoading() { LibElemLoading = 1; }

static bool SameName(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return lstrcmpiA(a, b) == 0;
}

int AddOpenedLibElem(OpenedLibElem* element, int32_t key, LINK* libName, LINK* elemName) {
  if (!element) return 0;
  OpenedLibElemNode* node = (OpenedLibElemNode*)Allocate(sizeof(OpenedLibElemNode));
  if (!node) return 0;
  memset(node, 0, sizeof *node);
  node->element = element;
  node->key = key;
  if (libName) RetainText(libName, &node->libName);
  if (elemName) RetainText(elemName, &node->elemName);
  node->next = OpenedLibElems;
  OpenedLibElems = node;
  return 1;
}

OpenedLibElem* FindOpenedLibElem(int32_t key, const char* libName, const char* elemName) {
  for (OpenedLibElemNode* n = OpenedLibElems; n; n = n->next)
    if (n->key == key && SameName(GetTextStr(n->libName), libName) &&
        SameName(GetTextStr(n->elemName), elemName))
      return n->element;
  return nullptr;
}

// Whether the node's element is the element being edited or lies within it.
static bool WithinCurLibElem(const OpenedLibElemNode* n) {
  OpenedLibElem* cur = GetCurLibElem();
  if (!cur || !n->element) return false;
  for (const Node* a = n->element->root; a; a = GetFather(a))
    if (a == cur->root) return true;
  return false;
}

static void FreeNodeOf(OpenedLibElemNode* n) {
  if (n->element == CurLibElem) CurLibElem = nullptr;
  FreeOpenedLibElem(n->element);
  ReleaseText(n->libName);
  ReleaseText(n->elemName);
  FreeBlock(n);
}

int DropOpenedLibElem(int32_t key, const char* libName, const char* elemName) {
  for (OpenedLibElemNode** at = &OpenedLibElems; *at; at = &(*at)->next) {
    OpenedLibElemNode* n = *at;
    if (n->key == key && SameName(GetTextStr(n->libName), libName) &&
        SameName(GetTextStr(n->elemName), elemName)) {
      *at = n->next;
      FreeNodeOf(n);
      return 1;
    }
  }
  return 0;
}

void ReleaseLibElem(OpenedLibElem* element) {
  if (!element) return;
  for (OpenedLibElemNode** at = &OpenedLibElems; *at; at = &(*at)->next)
    if ((*at)->element == element) {
      OpenedLibElemNode* n = *at;
      *at = n->next;
      FreeNodeOf(n);
      return;
    }
}

void ForceFreeOpenedLibElems() {
  TraceToFile("ForceFreeOpenedLibElems\n");
  while (OpenedLibElems) {
    OpenedLibElemNode* n = OpenedLibElems;
    OpenedLibElems = n->next;
    ClearLibColors(n->element, 1);
    FreeNodeOf(n);
  }
  CurLibElem = nullptr;
}

void FreeOpenedLibElems() {
  TraceToFile("FreeOpenedLibElems\n");
  for (OpenedLibElemNode** at = &OpenedLibElems; *at;) {
    OpenedLibElemNode* n = *at;
    if (WithinCurLibElem(n)) {
      at = &n->next;
      continue;
    }
    *at = n->next;
    FreeNodeOf(n);
  }
}

// The (library, element) pairs whose reading is under way: an element that contains an
// instance of itself finds its own pair here and gets no element for the inner reference.
struct LoadingPair {
  const char* library;
  const char* element;
  const LoadingPair* outer;
};
static const LoadingPair* LoadStack = nullptr;

static bool IsLoading(const char* library, const char* element) {
  for (const LoadingPair* p = LoadStack; p; p = p->outer)
    if (SameName(p->library, library) && SameName(p->element, element)) return true;
  return false;
}

// The library path as the instance stores it, with a ".new" ending read as ".lib" (in the
// copy: the instance keeps its text).
static void LookupPath(const char* stored, char* path) {
  lstrcpynA(path, stored, MAX_PATH);
  int n = (int)strlen(path);
  if (n >= 4 && lstrcmpiA(path + n - 4, ".new") == 0) memcpy(path + n - 4, ".lib", 4);
}

OpenedLibElem* OpenLibraryElem(OBJCT* object) {
  int marked = LibElemLoading;
  LibElemLoading = 0;
  if (!object) return nullptr;
  const char* stored = GetTextStr(object->libName);
  const char* elemText = GetTextStr(object->elemName);
  if (!stored || !elemText || !stored[0] || !elemText[0]) return nullptr;
  char library[MAX_PATH], element[MAX_PATH];
  LookupPath(stored, library);
  lstrcpynA(element, elemText, sizeof element);
  int level = TraceIndented(0, 0, "OpenLibraryElem(%s of %s)\n", element, library);
  int32_t key = object->params ? object->params->key : 0;
  OpenedLibElem* found = FindOpenedLibElem(key, library, element);
  // an element recoloured since it was opened is read again for the next instance
  if (found && found->root && found->root->params && found->root->params->changeCount != 0) {
    TraceToFile("OpenLibraryElem(%s of %s) -> found but refused !!!\n", element, library);
    DropOpenedLibElem(key, library, element);
    found = nullptr;
  }
  const char* how = "found";
  if (!found) {
    how = "loaded";
    if (IsLoading(library, element)) {
      int was = SetWindowTrace(1);
      TraceToWindow("Recursive library object has been found: %s of %s", element, library);
      SetWindowTrace(was);
      how = "refused";
    } else if (IsSkipped(library, element)) {
      how = "skipped";
    } else if (LibElemReader) {
      LoadingPair pair = {library, element, LoadStack};
      LoadStack = &pair;
      LibElemLookup.key = key;
      LibElemLookup.copyToPrivate = marked;
      LibElemLookup.renamed = LibElemLookup.cached = 0;
      LibElemLookup.how = nullptr;
      found = LibElemReader(library, element);
      LoadStack = pair.outer;
      // the reader's answer, taken before anything else opens an element
      bool renamed = found && LibElemLookup.renamed;
      bool cached = found && LibElemLookup.cached;
      if (found && LibElemLookup.how) how = LibElemLookup.how;
      if (renamed) {
        // the instance takes the names its element was found under
        if (lstrcmpiA(LibElemLookup.library, GetTextStr(object->libName)) != 0) {
          ReleaseText(object->libName);
          object->libName = nullptr;
          PutText(LibElemLookup.library, &object->libName);
        }
        if (lstrcmpiA(LibElemLookup.element, element) != 0) {
          ReleaseText(object->elemName);
          object->elemName = nullptr;
          PutText(LibElemLookup.element, &object->elemName);
        }
      }
      if (found && !cached) {
        // the element is kept under the path it was looked up by (a ".new" path read as ".lib"
        // gets a text of its own; the instance keeps its own text)
        LINK* looked = nullptr;
        LINK* libName = object->libName;
        if (!renamed && lstrcmpiA(GetTextStr(object->libName), library) != 0) {
          PutText(library, &looked);
          if (looked) libName = looked;
        }
        if (!AddOpenedLibElem(found, key, libName, object->elemName)) {
          FreeOpenedLibElem(found);
          found = nullptr;
        }
        if (looked) ReleaseText(looked);
      }
    }
  }
  if (level >= 0)
    TraceIndented(0, level, "OpenLibraryElem(%s of %s) -> %s as %08x\n", element, library, how,
                  (unsigned)(uintptr_t)found);
  return found;
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetObjectsModelHooks(), true);
