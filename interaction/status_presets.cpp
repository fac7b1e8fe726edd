// Status-line presets of the input tools: the status line put into a known state in one step
// (coordinates relative to a point, some coordinates locked, no fixing), worked out on a copy
// of the status-line state and restored from it.
#include "interaction/interaction.h"

#include <initializer_list>

const int kItemFixing = 4002, kItemLocalOrigin = 4004, kItemRelative = 4005;
const int kItem4018 = 4018, kItem4030 = 4030;

void ClearStateLocks(StatusState* state) {
  for (int i = 0; i < kFixItemCount; ++i) SetStateItem(state, kFixItemFirst + i, 0);
  SetStateFixing(state, 0);
}

void ClearStatusConstraints(StatusState* state) {
  for (int id : {kItemLocalOrigin, kItemRelative, kItem4030, kItemFixing, kItem4018})
    SetStateItem(state, id, 0);
  ClearStateLocks(state);
}

void PresetRelativeXY(const Vec3* point) {
  ClearGravity();
  StatusState state;
  SaveStatusState(&state);
  if (point) RefPoint = *point;
  RefPointSet = 1;
  ClearStatusConstraints(&state);
  SetStateItem(&state, kItemLocalOrigin, 1);
  SetStateItem(&state, kItemRelative, 1);
  SetStateItem(&state, kItem4030, 0);
  CalcCursorCoords(&state, 1);
  SetStateItem(&state, kFixItemFirst, 1);
  SetStateItem(&state, kFixItemFirst + 1, 1);
  SetStateItem(&state, kItem4018, 0);
  SetStateItem(&state, kItemFixing, 1);
  RestoreStatusState(&state);
}

void PresetRelativeFree() {
  ClearGravity();
  StatusState state;
  SaveStatusState(&state);
  if (RefPointSet == 0) RefPointSet = 1;
  SetStateItem(&state, kItem4030, 0);
  SetStateItem(&state, kItemFixing, 0);
  SetStateFixing(&state, 0);
  SetStateItem(&state, kItemRelative, 1);
  CalcCursorCoords(&state, 1);
  RestoreStatusState(&state);
}

void PresetRelativeUnlocked() {
  ClearGravity();
  StatusState state;
  SaveStatusState(&state);
  if (RefPointSet == 0) RefPointSet = 1;
  ClearStateLocks(&state);
  SetStateItem(&state, kItemRelative, 1);
  CalcCursorCoords(&state, 1);
  RestoreStatusState(&state);
}
