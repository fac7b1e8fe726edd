// The element's library link around the making of its instances.
#include "objects/placement.h"

#include "objects/library_file.h"
#include "objects/objects.h"
#include "objects/place_panel.h"
#include "objects/private_library.h"

TakenElementLink TakeElementLink(OBJCT* root) {
  TakenElementLink taken = {nullptr, nullptr};
  if (!PlacePanel.keepLink) {
    taken.libName = root->libName;
    taken.elemName = root->elemName;
    root->libName = root->elemName = nullptr;
  } else {
    CopyEntryToPrivate(CurLibEntry);
  }
  return taken;
}

int CopyEntryToPrivate(const LibEntry* entry) {
  if (!CurLibrary || !entry) return 0;
  char file[MAX_PATH];
  lstrcpynA(file, SetLibPathExt(entry->inCompanion ? "new" : "lib"), sizeof file);
  SetLibPathExt("lib");
  return AddPrivateEntryFrom(file, entry, CurLibrary->path, 0);
}

void PutElementLinkBack(OBJCT* root, const TakenElementLink& taken) {
  if (taken.libName || taken.elemName) {
    root->libName = taken.libName;
    root->elemName = taken.elemName;
  }
}
