// Where element registration meets undo recording. The registration code asks here whether
// recording is on and hands each new element and its action over; until the undo records are
// wired in, nothing is recorded and registration behaves as with undo off.
#include "model/model.h"

UndoRecordingHooks UndoHooks = {nullptr, nullptr, nullptr};

int UndoRecordingOn() { return UndoHooks.isOn ? UndoHooks.isOn() : 0; }

void RecordNewElemForUndo(Node* element) {
  if (UndoHooks.pushElem) UndoHooks.pushElem(element);
}

void RecordUndoAction(int action) {
  if (UndoHooks.setAction) UndoHooks.setAction(action);
}
