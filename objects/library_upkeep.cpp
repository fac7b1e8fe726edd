// The commands that keep placed library objects in step with their libraries: replacing the
// model's objects by fresh instances of the current library's elements of the same names, and
// updating every instance of the current element. Each is one undo step; an object for which
// no new instance is made stays as it was. Owns the collection list of the search.
#include "objects/objects.h"

#include "core/core.h"
#include "core/options.h"
#include "model/undo.h"
#include "modelfile/modelfile.h"
#include "objects/library_file.h"

const int kUndoIdReplace = 4564, kUndoIdUpdate = 4565;

static LINK* Collected = nullptr;

void CollectObject(OBJCT* object) {
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = object;
  cell->next = Collected;
  Collected = cell;
}

// The selected objects of the names (null: any), or all of them when none is selected.
static void CollectSelectedOrAll(const char* library, const char* element) {
  FreeLinkList(&Collected);
  FindObjectsByName(library, element, 1, CollectObject);
  if (!Collected) FindObjectsByName(library, element, 0, CollectObject);
}

void CutEnclosingLinks(Node* node) { CutEnclosingNames(node); }

static int InstanceFound = 0;

void NoteInstanceFound(OBJCT*) { InstanceFound = 1; }

int InstanceFoundNoted() {
  int found = InstanceFound;
  InstanceFound = 0;
  return found;
}

void CutInstanceLink(OBJCT* object) {
  if (object) CutLibLinkUndoable(object);
}

// The new instance takes the old one's placement values; its colours are the element's.
static void TakePlacementValues(InstParams* made, const InstParams* old) {
  if (!made || !old) return;
  made->mirror = old->mirror;
  made->origin = old->origin;
  made->rotz = old->rotz;
  made->roty = old->roty;
  made->twistangle = old->twistangle;
  made->twistaxis = old->twistaxis;
  made->scale = old->scale;
}

// A new instance of the element placed as the old object is, under the old object's father and
// recorded for undo; null when none could be made.
static OBJCT* InstanceInPlaceOf(OpenedLibElem* element, OBJCT* old) {
  Node* father = GetFather(old);
  if (!element || !element->root || !father) return nullptr;
  OBJCT* root = element->root;
  Matrix4 kept = root->matrix;
  root->matrix = old->matrix;
  OBJCT* made = CopyInstance(element);
  root->matrix = kept;
  if (!made) return nullptr;
  TakePlacementValues(made->params, old->params);
  LinkChild(father, made);
  PushUndoElem(made);
  return made;
}

// The objects left on the collection list deleted as one undo record; the list freed.
static void DeleteCollected() {
  bool any = false;
  for (LINK* c = Collected; c; c = c->next) any |= c->item != nullptr;
  if (any) PushUndoList(Collected);
  FreeLinkList(&Collected);
}

static OBJCT* ReplaceByName(OBJCT* old, int keepReferences) {
  const char* name = GetTextStr(old->elemName);
  if (!name || !name[0]) return nullptr;
  LibEntry* entry = FindEntryByName(name);
  if (!entry) return nullptr;
  OpenedLibElem* element = LoadLibraryEntry(entry);
  if (!element) return nullptr;
  // the element goes into the private library as the placement tool puts it there
  LibEntry* current = CurLibEntry;
  CurLibEntry = entry;
  CopyEntryToPrivate(entry);
  OBJCT* made = InstanceInPlaceOf(element, old);
  CurLibEntry = current;
  if (made && !keepReferences) CutEnclosingLinks(made);
  return made;
}

int ReplaceHomonymousObjects() {
  if (!CurLibrary) {
    TraceToFile("ReplaceHomonymousObjects: no library is open\n");
    return 0;
  }
  CollectSelectedOrAll(nullptr, nullptr);
  int keepReferences = KeepLibReferences.Get() ? 1 : 0;
  int replaced = 0;
  for (LINK* c = Collected; c; c = c->next) {
    OBJCT* made = ReplaceByName(static_cast<OBJCT*>(c->item), keepReferences);
    if (made)
      ++replaced;
    else
      c->item = nullptr;  // stays
  }
  SetUndoAction(kUndoIdReplace);
  DeleteCollected();
  CloseUndoStep();
  TraceToFile("ReplaceHomonymousObjects: %d replaced\n", replaced);
  return replaced;
}

int UpdateLibraryObjects() {
  OpenedLibElem* element = GetCurLibElem();
  if (!element || !element->root || !element->root->elemName) {
    TraceToFile("UpdateLibraryObjects: no library element is current\n");
    return 0;
  }
  const char* library = GetTextStr(element->root->libName);
  const char* name = GetTextStr(element->root->elemName);
  CollectSelectedOrAll(library ? library : "", name);
  int updated = 0;
  for (LINK* c = Collected; c; c = c->next) {
    if (InstanceInPlaceOf(element, static_cast<OBJCT*>(c->item)))
      ++updated;
    else
      c->item = nullptr;  // stays
  }
  // the step is named by its records: each one made from here on is the update's
  if (updated) SetUndoAction(kUndoIdUpdate);
  DeleteCollected();
  CloseUndoStep();
  TraceToFile("UpdateLibraryObjects: %d updated\n", updated);
  return updated;
}
