// The current library element: the element the library tools show and place, kept on the
// opened list, and the choice of an entry of the current library as the current element.
#include "objects/objects.h"
#include "objects/objects_model_hooks.h"

#include "objects/library_file.h"

OpenedLibElem* CurLibElem = nullptr;

OpenedLibElem* GetCurLibElem() { return CurLibElem; }

static bool OnOpenedList(const OpenedLibElem* element) {
  for (OpenedLibElemNode* n = OpenedLibElems; n; n = n->next)
    if (n->element == element) return true;
  return false;
}

void SetCurLibElem(OpenedLibElem* element) {
  if (element == CurLibElem) return;
  if (CurLibElem) ReleaseLibElem(CurLibElem);
  CurLibElem = element;
  // an element the list holds already keeps its one node: it is freed once
  if (element && !OnOpenedList(element)) AddOpenedLibElem(element, 0, nullptr, nullptr);
}

void ResetCurLibElem() {
  SetCurLibElem(nullptr);
  CurLibEntry = nullptr;
  ForgetLibGroupChoice();
}

int SelectLibEntry(LibEntry* entry) {
  if (!CurLibrary || !entry) return 0;
  if (!IsLibDialogSaving()) ForceFreeOpenedLibElems();
  OpenedLibElem* element = LoadLibraryEntry(entry);
  if (element && element != CurLibElem) {
    if (CurLibElem) ReleaseLibElem(CurLibElem);
    CurLibElem = element;
  }
  ResetOpenDialogColours();
  return element != nullptr;
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetObjectsModelHooks(), true);
