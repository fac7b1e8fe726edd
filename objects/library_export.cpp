// Exporting an element that the model keeps only in its private library into a real library:
// the user is asked, chooses the library, the element (and first every element of its own
// objects that is a private copy too) is written there in the group named after the library it
// was first copied from, and every object of the model that named the private copy names the
// exported element from then on. Owns the rename records of one export.
#include "objects/objects.h"

#include <string.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "core/shared_state.h"
#include "objects/library_file.h"
#include "objects/private_library.h"

namespace {

const int kMsgExportPrivate = 9118;
const uint8_t kEntryParamBlock = 0x04;
const int kMaxExportDepth = 16;  // a damaged model cannot make the export run away

// One exported private element: the names its instances had and the names they take.
struct RenameRecord {
  const LibEntry* entry;
  std::string oldLibrary, oldElement, newLibrary, newElement;
};
std::vector<RenameRecord> Renames;

const RenameRecord* RecordOf(const LibEntry* entry) {
  for (const RenameRecord& r : Renames)
    if (r.entry == entry) return &r;
  return nullptr;
}

// The file name of a path without folder and extension, at most 19 characters.
void BaseNameOf(const char* path, char* out, size_t size) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  size_t n = strlen(name);
  const char* dot = strrchr(name, '.');
  if (dot) n = (size_t)(dot - name);
  if (n >= size) n = size - 1;
  memcpy(out, name, n);
  out[n] = 0;
}

int ExportWithChildren(const LibEntry* entry, OpenedLibElem* element, std::string* library,
                       std::string* name, int depth);

// The objects of the element that are private copies themselves are exported first; each takes
// the names its record gives.
void ExportChildren(OpenedLibElem* element, int depth) {
  for (Node* n = element->root->child; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindObjct) continue;
    OBJCT* child = static_cast<OBJCT*>(n);
    const char* library = GetTextStr(child->libName);
    const char* name = GetTextStr(child->elemName);
    if (!library || !name) continue;
    LibEntry* entry = FindPrivateEntry(library, name, child->params ? child->params->key : 0);
    if (!entry) continue;
    if (!RecordOf(entry)) {
      RenameRecord r = {entry, library, name, library, name};
      OpenedLibElem* inner = ReadEntryElement(PrivateLib.work, library, name, entry);
      if (inner) {
        std::string newLibrary = library, newName = name;
        if (ExportWithChildren(entry, inner, &newLibrary, &newName, depth + 1)) {
          r.newLibrary = newLibrary;
          r.newElement = newName;
        }
        FreeOpenedLibElem(inner);
      }
      Renames.push_back(r);
    }
    const RenameRecord* r = RecordOf(entry);
    if (r->newLibrary != library) PutText(r->newLibrary.c_str(), &child->libName);
    if (r->newElement != name) PutText(r->newElement.c_str(), &child->elemName);
  }
}

int ExportWithChildren(const LibEntry* entry, OpenedLibElem* element, std::string* library,
                       std::string* name, int depth) {
  if (!entry || !element || !element->root || depth > kMaxExportDepth || !CurLibrary) return 0;
  ExportChildren(element, depth);
  if (!CurLibrary) return 0;
  std::string target = CurLibrary->path;
  if (target.size() > 3) target.replace(target.size() - 3, 3, "lib");
  LibElemNameBuffer[0] = LibGroupNameBuffer[0] = 0;
  if (entry->head.flags & kEntryParamBlock) {
    BaseNameOf(entry->sourcePath, LibGroupNameBuffer, sizeof LibGroupNameBuffer);
    lstrcpynA(LibElemNameBuffer, entry->sourceName, sizeof LibElemNameBuffer);
    CharLowerA(LibGroupNameBuffer);
    CharLowerA(LibElemNameBuffer);
    *name = LibElemNameBuffer;
    *library = target;
  }
  SetCurLibraryName(target.c_str());
  int saved = SaveElementToLibrary(element);
  TraceToFile("ExportPrivateElement(%s) -> %s of %s: %d\n", entry->head.name, name->c_str(),
              library->c_str(), saved);
  return saved;
}

// Every object of the model that names a record's old names takes its new ones.
const RenameRecord* Renaming = nullptr;
void RenameOne(OBJCT* object) {
  if (Renaming->newLibrary != Renaming->oldLibrary)
    PutText(Renaming->newLibrary.c_str(), &object->libName);
  if (Renaming->newElement != Renaming->oldElement)
    PutText(Renaming->newElement.c_str(), &object->elemName);
}

// The element of the library named made the current one and shown in the selection dialog.
int OpenInTheDialog(const char* library, const char* name) {
  SetCurLibraryName(library);
  if (!OpenLibrary(library)) return 0;
  LibEntry* entry = FindEntryByName(name);
  if (!entry) return 0;
  CurLibEntry = entry;
  SelectLibEntry(entry);
  lstrcpynA(LibSelection.library, library, sizeof LibSelection.library);
  lstrcpynA(LibSelection.element, name, sizeof LibSelection.element);
  ChooseLibElem();
  return 1;
}

}  // namespace

void (*LibModelChanged)() = nullptr;

int ExportPrivateElement(const LibEntry* entry, OpenedLibElem* element, std::string* library,
                         std::string* name) {
  return ExportWithChildren(entry, element, library, name, 0);
}

void RenameInstanceLinks() {
  for (const RenameRecord& r : Renames) {
    Renaming = &r;
    FindObjectsByName(r.oldLibrary.c_str(), r.oldElement.c_str(), 0, RenameOne);
  }
  Renaming = nullptr;
}

int ExportPrivateElementOfObject(OBJCT* object) {
  if (!object || !object->libName || !object->elemName) return 0;
  std::string library = GetTextStr(object->libName), name = GetTextStr(object->elemName);
  OpenLib* keptFirst = CurLibrary;
  LibEntry* keptEntry = CurLibEntry;
  CurLibEntry = nullptr;
  int opened = 0;
  if (!object->params || !(object->params->entryflags & kEntryParamBlock)) {
    // the element is in a library of its own: shown there
    opened = OpenInTheDialog(library.c_str(), name.c_str());
  } else if (MessageById(kMsgYesNo | kMsgIconQuestion, kMsgLibCaption, kMsgExportPrivate) ==
             IDYES) {
    LibEntry* entry = FindPrivateEntry(library.c_str(), name.c_str(), object->params->key);
    std::string before = LibSelection.library;
    // a library was chosen when the chooser's library changed (a new file lists nothing yet)
    if (entry) ChooseLibraryFile(MainFrameWindow, 1);
    int chosen = entry && lstrcmpiA(before.c_str(), LibSelection.library) != 0;
    std::string target = chosen ? LibSelection.library : "";
    if (chosen && GetFileAttributesA(target.c_str()) == INVALID_FILE_ATTRIBUTES)
      chosen = CreateLibraryFile(target.c_str());
    if (chosen && OpenLibrary(target.c_str())) {
      OpenedLibElem* element = ReadEntryElement(PrivateLib.work, library.c_str(), name.c_str(),
                                                entry);
      std::string newLibrary = library, newName = name;
      Renames.clear();
      if (element && ExportPrivateElement(entry, element, &newLibrary, &newName)) {
        Renames.push_back(RenameRecord{entry, library, name, newLibrary, newName});
        RenameInstanceLinks();
        if (LibModelChanged) LibModelChanged();
        opened = OpenInTheDialog(newLibrary.c_str(), newName.c_str());
      }
      Renames.clear();
      if (element) FreeOpenedLibElem(element);
    }
  }
  if (!opened) {
    if (keptFirst) MoveLibraryToFront(keptFirst);
    CurLibEntry = keptEntry;
  }
  return opened;
}
