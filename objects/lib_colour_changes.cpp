// The colour changes made to a library element in the library dialog: the change list on the
// element root's instance parameters, its undo and redo by user action, and the trace of it.
// A change of every polygon also keeps the positions it really recoloured, so that undoing it
// gives back exactly the colours there were. Owns the repaint hook of the dialog's preview.
#include "objects/objects.h"

#include <string.h>

#include "core/core.h"

void (*RepaintLibPreviewHook)() = nullptr;

const int kChangeGrowth = 16;

// ---- counted polygons ---------------------------------------------------------------------------

struct PositionSearch {
  const POLY* polygon;
  int position;
};

static int FindPosition(POLY* polygon, int number, void* data) {
  PositionSearch* s = static_cast<PositionSearch*>(data);
  if (polygon != s->polygon) return 0;
  s->position = number + 1;
  return 1;
}

int InstPolyPosition(OBJCT* object, const POLY* polygon) {
  PositionSearch s = {polygon, 0};
  if (object && polygon) ForEachInstPoly(object, FindPosition, &s);
  return s.position;
}

int ReplacePolyColor(POLY* polygon, int type, int old, int now) {
  if (!polygon) return 0;
  if (type & kLibColourWire) {
    if (polygon->wire != old) return 0;
    polygon->wire = (uint8_t)now;
  } else {
    if (polygon->shade != old) return 0;
    polygon->shade = (int16_t)now;
  }
  polygon->drawFlags |= kDrawColourChanged;
  polygon->viewStamp = 0;
  return 1;
}

// One record applied forward (old -> new) or backward (new -> old) to its polygon, to the
// polygons it touched, or to every counted polygon.
struct ApplyRecord {
  const LibColorChange* change;
  const LibColorTouched* touched;
  int forward;
  size_t next;  // the next touched position to meet
  int count;
};

static int ApplyToPoly(POLY* polygon, int number, void* data) {
  ApplyRecord* a = static_cast<ApplyRecord*>(data);
  int position = number + 1;
  if (a->change->poly && a->change->poly != position) return 0;
  if (!a->change->poly && a->touched && a->touched->positions) {
    if (a->next >= (size_t)a->touched->count) return 1;
    if (a->touched->positions[a->next] != position) return 0;
    ++a->next;
  }
  int from = a->forward ? a->change->old : a->change->now;
  int to = a->forward ? a->change->now : a->change->old;
  a->count += ReplacePolyColor(polygon, a->change->type, from, to);
  return a->change->poly ? 1 : 0;
}

static int ApplyChange(OBJCT* root, const LibColorChange* change, const LibColorTouched* touched,
                       int forward) {
  ApplyRecord a = {change, touched, forward, 0, 0};
  ForEachInstPoly(root, ApplyToPoly, &a);
  return a.count;
}

static void DropColourRuns(InstParams* params) {
  FreeBlock(params->colours);
  params->colours = nullptr;
  params->colourCount = 0;
}

static void DropTouched(InstParams* params, int32_t at) {
  if (!params->touched || at >= params->changeCapacity) return;
  FreeBlock(params->touched[at].positions);
  params->touched[at].positions = nullptr;
  params->touched[at].count = 0;
}

// ---- recording ----------------------------------------------------------------------------------

static InstParams* RootBlock(OBJCT* root) {
  if (!root->params) {
    root->params = (InstParams*)Allocate(sizeof(InstParams));
    if (root->params) memset(root->params, 0, sizeof *root->params);
  }
  return root->params;
}

// Room for one more record; 0 when there is no memory (the list stays as it was).
static int MakeRoom(InstParams* params) {
  if (params->changeCount < params->changeCapacity) return 1;
  int32_t capacity = params->changeCapacity + kChangeGrowth;
  LibColorChange* changes = (LibColorChange*)Allocate((size_t)capacity * sizeof(LibColorChange));
  LibColorTouched* touched =
      (LibColorTouched*)Allocate((size_t)capacity * sizeof(LibColorTouched));
  if (!changes || !touched) {
    FreeBlock(changes);
    FreeBlock(touched);
    return 0;
  }
  memset(changes, 0, (size_t)capacity * sizeof(LibColorChange));
  memset(touched, 0, (size_t)capacity * sizeof(LibColorTouched));
  if (params->changes)
    memcpy(changes, params->changes, (size_t)params->changeCapacity * sizeof(LibColorChange));
  if (params->touched)
    memcpy(touched, params->touched, (size_t)params->changeCapacity * sizeof(LibColorTouched));
  FreeBlock(params->changes);
  FreeBlock(params->touched);
  params->changes = changes;
  params->touched = touched;
  params->changeCapacity = capacity;
  return 1;
}

int AddLibColorChange(OpenedLibElem* element, POLY* polygon, int type, int old, int now,
                      const uint16_t* touched, int touchedCount) {
  if (!element || !element->root) return 0;
  OBJCT* root = element->root;
  InstParams* params = RootBlock(root);
  if (!params) return 0;
  int position = 0;
  if (polygon) {
    position = InstPolyPosition(root, polygon);
    if (!position) return 0;
  }
  if (!MakeRoom(params)) return 0;
  for (int32_t i = params->changeCount; i < params->changeCapacity; ++i) {
    params->changes[i] = LibColorChange{0, 0, 0, 0};
    DropTouched(params, i);
  }
  int32_t at = params->changeCount;
  params->changes[at] =
      LibColorChange{(uint16_t)type, (uint16_t)position, (uint16_t)old, (uint16_t)now};
  if (!polygon && touched && touchedCount > 0) {
    uint16_t* kept = (uint16_t*)Allocate((size_t)touchedCount * sizeof(uint16_t));
    // without memory for them the undo falls back to every polygon of the new colour
    if (kept) {
      memcpy(kept, touched, (size_t)touchedCount * sizeof(uint16_t));
      params->touched[at] = LibColorTouched{touchedCount, kept};
    }
  }
  ++params->changeCount;
  DropColourRuns(params);
  return 1;
}

// ---- undo and redo -------------------------------------------------------------------------------

static void RepaintPreview() {
  if (RepaintLibPreviewHook) RepaintLibPreviewHook();
}

// The element the keys work on: the current one, unless the dialog saves the selection.
static OBJCT* ChangedRoot() {
  if (IsLibDialogSaving()) return nullptr;
  OpenedLibElem* element = GetCurLibElem();
  return element && element->root && element->root->params ? element->root : nullptr;
}

int UndoLibColorChange() {
  int changed = 0;
  if (OBJCT* root = ChangedRoot()) {
    InstParams* params = root->params;
    while (params->changes && params->changeCount > 0) {
      int32_t at = params->changeCount - 1;
      const LibColorChange& c = params->changes[at];
      ApplyChange(root, &c, params->touched ? &params->touched[at] : nullptr, 0);
      --params->changeCount;
      DropColourRuns(params);
      changed = 1;
      if (c.type & kLibColourGroup) break;
    }
  }
  RepaintPreview();
  return changed;
}

int RedoLibColorChange() {
  int changed = 0;
  if (OBJCT* root = ChangedRoot()) {
    InstParams* params = root->params;
    const int32_t start = params->changeCount;
    for (int32_t at = start; params->changes && at < params->changeCapacity; ++at) {
      const LibColorChange& c = params->changes[at];
      if (!c.type || ((c.type & kLibColourGroup) && at != start)) break;
      ApplyChange(root, &c, params->touched ? &params->touched[at] : nullptr, 1);
      ++params->changeCount;
      DropColourRuns(params);
      changed = 1;
    }
  }
  RepaintPreview();
  return changed;
}

// ---- the trace -----------------------------------------------------------------------------------

void TraceLibColorChanges(OpenedLibElem* element) {
  const InstParams* params = element && element->root ? element->root->params : nullptr;
  TraceToWindowMasked(128, "    LibColorChanges:\n");
  if (!params || !params->changes) return;
  for (int32_t i = 0; i < params->changeCount; ++i) {
    const LibColorChange& c = params->changes[i];
    TraceToWindowMasked(128, "       %3d: type=%02x  poly=%4d old=%4d  new=%4d\n", (int)i, c.type, c.poly,
                c.old, c.now);
  }
}

// ---- the order of sub-objects --------------------------------------------------------------------

void ReverseChildOrder(OBJCT* object) {
  if (!object || !object->child) return;
  Node* first = object->child;
  Node* last = first;
  while (!IsLastSibling(last)) last = last->link;
  Node* father = last->link;
  Node* reversed = nullptr;
  for (Node* n = first; n;) {
    Node* next = NextSibling(n);
    n->kind = (uint16_t)(n->kind & ~kLastSibling);
    n->link = reversed;
    reversed = n;
    n = next;
  }
  // the old first child ends the chain now and holds the father
  first->kind = (uint16_t)(first->kind | kLastSibling);
  first->link = father;
  object->child = reversed;
}
