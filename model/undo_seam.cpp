// Where element registration meets undo recording. Registration asks here whether recording
// is on and hands each new element and its action to the undo records; the hooks are a table
// so that a caller (the tests of registration) can watch what would be recorded.
#include "model/model.h"

static int UndoIsOn() { return Undo.levels != 0 && Undo.recording; }

UndoRecordingHooks UndoHooks = {UndoIsOn, PushUndoElem, SetUndoAction};

int UndoRecordingOn() { return UndoHooks.isOn ? UndoHooks.isOn() : 0; }

void RecordNewElemForUndo(Node* element) {
  if (UndoHooks.pushElem) UndoHooks.pushElem(element);
}

void RecordUndoAction(int action) {
  if (UndoHooks.setAction) UndoHooks.setAction(action);
}
