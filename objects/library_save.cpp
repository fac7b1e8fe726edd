// Saving the selected parts of the model as an element of the current library: the body is
// written to X.tmp (colours, lights, the element record), a group of a new name is appended
// first, the entry of the same name is superseded, and the new entry is appended to X.new.
#include "objects/library_file.h"

#include "objects/objects.h"

#include <string.h>

#include <string>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "model/selection.h"
#include "modelfile/modelfile.h"
#include "tools/model_lists_service.h"

char LibElemNameBuffer[20];
char LibGroupNameBuffer[20];

static bool ExistsAsFile(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int WriteSelectionBody(const char* scratch, const char* library, const char* name) {
  std::vector<POLY*> polygons;
  for (LINK* l = SelPolyHead; l; l = l->next) polygons.push_back(static_cast<POLY*>(l->item));
  int32_t file = CreateModelFileHandle(scratch);
  if (file == -1) {
    MessageById(kMsgWarning, kMsgLibCaption, kMsgLibOpen);
    return 0;
  }
  int savedTextures = LibStoreBitmaps(GetSaveTextures(-1));
  SaveLibColors(file, polygons.data(), (int)polygons.size());
  SaveLights(file, 0);
  for (LINK* l = SelNodeHead; l; l = l->next) {
    Node* n = static_cast<Node*>(l->item);
    if (n && NodeKind(n) == kKindObjct && static_cast<OBJCT*>(n)->params)
      ConvInstColorIndices(static_cast<OBJCT*>(n)->params);
  }
  int ok = SaveLibraryElem(file, SelPolyHead, SelNodeHead, library, name);
  RestoreLibColors(polygons.data(), (int)polygons.size());
  LibStoreBitmaps(savedTextures);
  CloseModelFileHandle(file);
  return ok;
}

int SaveSelectionToLibrary(int keepOpen) {
  const char* libraryPath = GetCurLibraryName();
  if (!libraryPath || !libraryPath[0]) libraryPath = LibSelection.library;
  if (!libraryPath[0] || !LibElemNameBuffer[0]) return 0;
  char name[sizeof LibElemNameBuffer], group[sizeof LibGroupNameBuffer];
  lstrcpynA(name, LibElemNameBuffer, sizeof name);
  lstrcpynA(group, LibGroupNameBuffer, sizeof group);
  CharLowerA(name);
  CharLowerA(group);
  bool existed = ExistsAsFile(libraryPath);
  if (!existed && !CreateLibraryFile(libraryPath)) return 0;
  if (!(keepOpen && existed) && !OpenLibrary(libraryPath)) return 0;
  if (!CurLibrary) return 0;
  OpenLib* library = CurLibrary;
  char scratch[MAX_PATH];
  lstrcpynA(scratch, SetLibPathExt("tmp"), sizeof scratch);
  SetLibPathExt("lib");
  if (ExistsAsFile(scratch)) KX_CHECK(DeleteFileA(scratch));
  if (!WriteSelectionBody(scratch, library->path, name)) {
    if (ExistsAsFile(scratch)) KX_CHECK(DeleteFileA(scratch));
    return 0;
  }
  // the entry this one replaces and the group it goes into
  LibEntry* replaced = nullptr;
  int32_t groupNumber = 0;
  for (LibEntry* e = library->entries; e; e = e->next) {
    if (!e->head.status) continue;
    if (e->head.kind == LibraryMode && lstrcmpiA(e->head.name, name) == 0) replaced = e;
    if (e->head.kind == (uint8_t)(LibraryMode | kLibGroupKind) && group[0] &&
        lstrcmpiA(e->head.name, group) == 0)
      groupNumber = e->head.group;
  }
  if (group[0] && !groupNumber) {
    groupNumber = AppendLibGroup(group);
    if (!groupNumber) {
      KX_CHECK(DeleteFileA(scratch));
      return 0;
    }
  }
  SetLibPathExt("new");
  LibEntry* entry = WriteLibEntry(name, (uint8_t)LibraryMode, groupNumber, 1, 1);
  SetLibPathExt("lib");
  KX_CHECK(DeleteFileA(scratch));
  if (!entry) return 0;
  // the file keeps the replaced entry until the rewrite; the next reading supersedes it by name
  if (replaced && replaced != entry) {
    replaced->head.status = 0;
    replaced->listIndex = -1;
    if (library->kindCount > 0) --library->kindCount;
  }
  SortLibEntries(library);
  if (!keepOpen) {
    CurLibEntry = entry;
    SelectLibEntry(entry);
    InitPlaceLibElem();
  }
  return 1;
}

// ---- saving nodes without the dialog ---------------------------------------------------------------

static void SelectNode(Node* n) {
  if (!n) return;
  if (NodeKind(n) == kKindPoly)
    AddLinkUnique(&SelPolyHead, n);
  else if (NodeKind(n) == kKindObjct)
    AddLinkUnique(&SelNodeHead, n);
}

int StoreNodesAsLibElement(LINK* nodes, Node* chain, const char* library, const char* group,
                           const char* element, uint8_t flags, const ORIGO* origin) {
  if (!nodes && !chain) return -1;
  bool givenLibrary = library && library[0];
  if (!givenLibrary && !CurLibrary) return -2;
  if (!element || !element[0] || strlen(element) >= sizeof LibElemNameBuffer) return -4;
  if (!group || !group[0] || strlen(group) >= sizeof LibGroupNameBuffer) return -3;
  char keptElement[sizeof LibElemNameBuffer], keptGroup[sizeof LibGroupNameBuffer];
  lstrcpynA(keptElement, LibElemNameBuffer, sizeof keptElement);
  lstrcpynA(keptGroup, LibGroupNameBuffer, sizeof keptGroup);
  const char* current = GetCurLibraryName();
  std::string keptLibrary = current ? current : "";
  lstrcpynA(LibElemNameBuffer, element, sizeof LibElemNameBuffer);
  lstrcpynA(LibGroupNameBuffer, group, sizeof LibGroupNameBuffer);
  CharLowerA(LibElemNameBuffer);
  CharLowerA(LibGroupNameBuffer);
  // the library the element goes into: the given one, else the current library's own file
  std::string target = givenLibrary ? library : CurLibrary->path;
  if (!givenLibrary && target.size() > 3) target.replace(target.size() - 3, 3, "lib");
  SetCurLibraryName(target.c_str());
  // the library is made current (a missing one is created by the save)
  auto failed = [&]() {
    lstrcpynA(LibElemNameBuffer, keptElement, sizeof LibElemNameBuffer);
    lstrcpynA(LibGroupNameBuffer, keptGroup, sizeof LibGroupNameBuffer);
    SetCurLibraryName(keptLibrary.empty() ? nullptr : keptLibrary.c_str());
    return 0;
  };
  if (ExistsAsFile(target.c_str()) && !OpenLibrary(target.c_str())) return failed();
  FreeSelLists();
  for (LINK* l = nodes; l; l = l->next) SelectNode(static_cast<Node*>(l->item));
  for (Node* n = chain; n; n = NextSibling(n)) SelectNode(n);
  int keptMode = LibraryMode;
  uint8_t keptFlags = NewEntryFlags;
  const ORIGO* keptOrigin = NewEntryOrigin;
  SetLibraryMode(kLibObjects);
  NewEntryFlags = flags;
  NewEntryOrigin = origin;
  int saved = SaveSelectionToLibrary(1);
  if (keptMode != kLibObjects) SetLibraryMode(keptMode);
  NewEntryFlags = keptFlags;
  NewEntryOrigin = keptOrigin;
  FreeSelLists();
  if (!saved) return failed();
  SetCurLibElem(nullptr);
  return 1;
}

int SaveElementToLibrary(OpenedLibElem* element) {
  if (!element || !element->root) return 0;
  SwapModelContext(&element->context);
  // the root is written as the element itself, not as an instance of it
  LINK* libName = element->root->libName;
  element->root->libName = nullptr;
  CollectSelNodesOf(element->root);
  int saved = SaveSelectionToLibrary(1);
  FreeSelLists();
  element->root->libName = libName;
  SwapModelContext(&element->context);
  return saved;
}
