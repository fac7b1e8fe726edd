// The object library's commands that the menu and the view call: saving the selection as a
// library object, the element kind of the library lists, and the library object under the
// cursor (kept and traced; the object panel items that will show it are not built).
#include "objects/objects.h"

#include "core/core.h"
#include "display/redraw_service.h"
#include "model/selection.h"
#include "objects/library_file.h"

static const Node* ObjectUnderCursor = nullptr;

const int kMsgSaveElemCaption = 9106, kMsgNothingToSave = 9107;

int SaveLibraryObject() {
  CollectSelNodes(nullptr, 1);
  if (!SelPolyHead && !SelNodeHead) {
    MessageById(kMsgWarning, kMsgSaveElemCaption, kMsgNothingToSave);
    return 0;
  }
  // the dialog shows the library, not the element being placed
  OpenedLibElem* placed = CurLibElem;
  CurLibElem = nullptr;
  OpenLib* remembered = CurLibrary;
  int answer = 2;
  if (LibSelection.library[0] || ChooseLibraryFile(ViewWindow, 1))
    answer = SelectLibElemDlg(kLibDlgSave);
  CurLibElem = placed;
  int saved = 0;
  if (answer == 1) {
    GetLibDialogNames(LibElemNameBuffer, LibGroupNameBuffer);
    SetCurLibraryName(LibSelection.library);
    saved = SaveSelectionToLibrary(0);
    if (saved) lstrcpynA(LibSelection.element, LibElemNameBuffer, sizeof LibSelection.element);
    TraceToFile("SaveLibraryObject: %s of %s %s\n", LibElemNameBuffer, LibSelection.library,
                saved ? "saved" : "not saved");
  } else if (remembered) {
    MoveLibraryToFront(remembered);
  }
  FreeSelLists();
  return saved;
}

// The element kind the library lists show is the kind the library code works on; a change
// recounts and sorts every open library for it.
int SetLibraryFilter(int kind) {
  int old = LibraryMode;
  if (kind >= 0) SetLibraryMode(kind);
  return old;
}

void ShowObjectUnderCursor(Node* element) {
  if (element == ObjectUnderCursor) return;
  ObjectUnderCursor = element;
  if (PlaceToolHooks.objectShown) PlaceToolHooks.objectShown();
}

const Node* GetObjectUnderCursor() { return ObjectUnderCursor; }
