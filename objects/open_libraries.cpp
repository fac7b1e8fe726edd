// The open object libraries: opening a library file (its head, its entries and those waiting
// in X.new), the list whose first library is CurLibrary, closing them all with a rewrite of
// those with pending changes, the current library name, loading the element of an entry and
// the library state dump. Owns CurLibrary, CurLibEntry and the current library name.
#include "objects/library_file.h"

#include "objects/objects.h"

#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"

OpenLib* CurLibrary = nullptr;
LibEntry* CurLibEntry = nullptr;
static char* CurLibraryName = nullptr;

const char* PathTail(const char* path) {
  if (!path) return "";
  const char* slash = strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

static bool FileThere(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

static void FreeLibrary(OpenLib* library) {
  for (LibEntry* e = library->entries; e;) {
    LibEntry* next = e->next;
    if (e == CurLibEntry) CurLibEntry = nullptr;
    Free(e);
    e = next;
  }
  Free(library->path);
  Free(library);
}

void MoveLibraryToFront(OpenLib* library) {
  if (!library || library == CurLibrary) return;
  for (OpenLib** at = &CurLibrary; *at; at = &(*at)->next)
    if (*at == library) {
      *at = library->next;
      library->next = CurLibrary;
      CurLibrary = library;
      return;
    }
}

int CountOpenLibraries() {
  int n = 0;
  for (OpenLib* l = CurLibrary; l; l = l->next) ++n;
  return n;
}

int OpenLibrary(const char* path) {
  if (!path || !path[0] || !FileThere(path)) return 0;
  for (OpenLib* l = CurLibrary; l; l = l->next) {
    OpenLib* keep = CurLibrary;
    CurLibrary = l;
    SetLibPathExt("lib");
    CurLibrary = keep;
    if (lstrcmpiA(l->path, path) == 0) {
      MoveLibraryToFront(l);
      return 1;
    }
  }
  int n = (int)strlen(path);
  if (n < 4 || lstrcmpiA(path + n - 4, ".lib") != 0 || n >= MAX_PATH) return 0;
  OpenLib* library = (OpenLib*)AllocLibMemory(sizeof(OpenLib));
  if (!library) return 0;
  memset(library, 0, sizeof *library);
  library->path = (char*)AllocLibMemory((size_t)n + 1);
  if (!library->path) {
    Free(library);
    return 0;
  }
  memcpy(library->path, path, (size_t)n + 1);
  library->pathLength = n;
  LibErrorCount = 0;
  HFILE h = OpenLibFile(path, OF_READ);
  if (h == HFILE_ERROR) {
    FreeLibrary(library);
    return 0;
  }
  LibFileHeader head;
  char text[sizeof head.text + 1] = {};
  if (ReadLibBytes(h, &head, sizeof head, path)) {
    memcpy(text, head.text, sizeof head.text);
    if (memcmp(head.tag, "HEAD", 4) != 0 || !LibHeaderTextAccepted(text))
      ReportLibError("InvalidLib", path);
  }
  OpenLib* previous = CurLibrary;
  if (!LibErrorCount) {
    library->format = head.format;
    memcpy(library->headerText, head.text, sizeof head.text);
    CurLibrary = library;  // for the reading, without a successor
    ReadLibraryEntries(h, 0);
    if (!LibErrorCount && library->entryCount != head.count)
      ReportLibError("Entry-number Error", path);
  }
  KX_CHECK_NOT(_lclose(h), HFILE_ERROR);
  if (!LibErrorCount) {
    char companion[MAX_PATH];
    lstrcpynA(companion, path, sizeof companion);
    memcpy(companion + n - 3, "new", 3);
    if (FileThere(companion)) {
      HFILE c = OpenLibFile(companion, OF_READ);
      if (c == HFILE_ERROR) {
        ++LibErrorCount;
      } else {
        ReadLibraryEntries(c, 1);
        KX_CHECK_NOT(_lclose(c), HFILE_ERROR);
        library->pending = 1;
      }
    }
  }
  if (LibErrorCount) {
    // nothing of the library's files was changed; the list is as before
    CurLibrary = previous;
    FreeLibrary(library);
    return 0;
  }
  library->next = previous;
  CurLibrary = library;
  if (library->entries) SortLibEntries(library);
  return 1;
}

void CloseLibraries() {
  while (CurLibrary) {
    if (CurLibrary->pending) RewriteLibrary();
    OpenLib* l = CurLibrary;
    CurLibrary = l->next;
    FreeLibrary(l);
  }
  CurLibEntry = nullptr;
}

const char* GetCurLibraryName() { return CurLibraryName; }

int SetCurLibraryName(const char* name) {
  if (!name || !name[0]) {
    bool had = CurLibraryName != nullptr;
    Free(CurLibraryName);
    CurLibraryName = nullptr;
    return had;
  }
  if (CurLibraryName && lstrcmpiA(CurLibraryName, name) == 0) return 0;
  size_t n = strlen(name) + 1;
  char* copy = (char*)AllocLibMemory(n);
  if (!copy) return 0;
  memcpy(copy, name, n);
  CharLowerA(copy);
  Free(CurLibraryName);
  CurLibraryName = copy;
  return 1;
}

OpenedLibElem* LoadLibraryEntry(LibEntry* entry) {
  if (!CurLibrary || !entry) return nullptr;
  const char* path = SetLibPathExt("lib");
  int level = TraceIndented(256, 0, "LoadLibraryEntry(%s of %s)\n", entry->head.name, path);
  for (OpenedLibElemNode* n = OpenedLibElems; n; n = n->next) {
    OBJCT* root = n->element ? n->element->root : nullptr;
    if (root && root->elemName && root->libName &&
        lstrcmpiA(GetTextStr(root->elemName), entry->head.name) == 0 &&
        lstrcmpiA(GetTextStr(root->libName), path) == 0) {
      if (level >= 0)
        TraceIndented(256, level, "LoadLibraryEntry -> %08x already opened\n",
                      (unsigned)(uintptr_t)n->element);
      return n->element;
    }
  }
  const char* file = SetLibPathExt(entry->inCompanion ? "new" : "lib");
  if (!FileThere(file)) {
    SetLibPathExt("lib");
    return nullptr;
  }
  HFILE h = OpenLibFile(file, OF_READ);
  SetLibPathExt("lib");
  if (h == HFILE_ERROR) return nullptr;
  OpenedLibElem* element = nullptr;
  LONG at = entry->head.offset + (LONG)sizeof(LibEntryHead);
  if (KX_CHECK_NOT(_llseek(h, at, FILE_BEGIN), HFILE_ERROR) == at)
    element = ReadLibraryElem(h, CurLibrary->path, entry->head.name, entry);
  KX_CHECK_NOT(_lclose(h), HFILE_ERROR);
  if (element) {
    ORIGO origin;
    memcpy(&origin, entry->head.origin, sizeof origin);
    element->context.origin = origin;
    element->root->flags = entry->head.kind == kLibSymbols ? 0x80000000u : 0;
    if (!AddOpenedLibElem(element, 0, nullptr, nullptr)) {
      FreeOpenedLibElem(element);
      element = nullptr;
    } else {
      ReorderLibelemPolys(element);
    }
  }
  ResetOpenDialogColours();
  if (level >= 0)
    TraceIndented(256, level, "LoadLibraryEntry -> %08x loaded\n", (unsigned)(uintptr_t)element);
  return element;
}

void LibState(const char* text) {
  const uint32_t kWindow = 128;
  TraceToWindowMasked(kWindow, "\n*** LibState - %s\n", text ? text : "");
  TraceToWindowMasked(kWindow, "LibraryMode: %d\n", LibraryMode);
  OpenedLibElem* cur = GetCurLibElem();
  if (cur && cur->root)
    TraceToWindowMasked(kWindow, "CurLibElem: (%s:%s)\n", PathTail(GetTextStr(cur->root->libName)),
                        GetTextStr(cur->root->elemName) ? GetTextStr(cur->root->elemName) : "");
  else
    TraceToWindowMasked(kWindow, "CurLibElem: NULL\n");
  if (cur) TraceLibColorChanges(cur);
  if (CurLibrary) {
    if (CurLibEntry)
      TraceToWindowMasked(kWindow, "CurLibrary: %s(%s)\n", PathTail(CurLibrary->path),
                          CurLibEntry->head.name);
    else
      TraceToWindowMasked(kWindow, "CurLibrary: %s\n", PathTail(CurLibrary->path));
    for (OpenLib* l = CurLibrary->next; l; l = l->next)
      TraceToWindowMasked(kWindow, "            %s\n", l->path);
  } else {
    TraceToWindowMasked(kWindow, "CurLibrary: NULL\n");
  }
  if (!OpenedLibElems) TraceToWindowMasked(kWindow, "OpenedLibElems: NULL\n");
  for (OpenedLibElemNode* n = OpenedLibElems; n; n = n->next) {
    OBJCT* root = n->element ? n->element->root : nullptr;
    const char* lib = GetTextStr(n->libName);
    const char* elem = GetTextStr(n->elemName);
    TraceToWindowMasked(kWindow, "  (%s:%s)_%d as (%s:%s)\n", PathTail(lib), elem ? elem : "",
                        (int)n->key, root ? PathTail(GetTextStr(root->libName)) : "",
                        root && GetTextStr(root->elemName) ? GetTextStr(root->elemName) : "");
  }
}
