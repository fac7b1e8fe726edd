// The item procedure of the move, rotate, mirror and scale panels: their toggles kept in step
// with the transformation state, typed values taken into it (lengths in the length unit, the
// angle in degrees and held in radians), its values shown, and the running tool shown with
// each change at once.
#include "tools/tools.h"

#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/item_state_service.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

static const double kPi = 3.14159265358979323846;

namespace {

// The state byte a toggle item keeps, or null for an item that is no such toggle.
uint8_t* ToggleField(int32_t id) {
  TransformStateRecord& s = TransformState;
  switch (id) {
    case kItemMoveDistribute: return &s.distribute;
    case kItemMoveLockX: return &s.lock[0];
    case kItemMoveLockY: return &s.lock[1];
    case kItemMoveLockZ: return &s.lock[2];
    case kItemRotDistribute: return &s.rotDistribute;
    case kItemAngleTyped: return &s.angleTyped;
    case kItemShiftTyped: return &s.shiftTyped;
    case kItemFullCircle: return &s.fullCircle;
    case kItemRotCentreTyped: return &s.rotCentreTyped;
    case kItemAxisTyped: return &s.axisTyped;
    case kItemFactorTypedX: return &s.factorTyped[0];
    case kItemFactorTypedY: return &s.factorTyped[1];
    case kItemFactorTypedZ: return &s.factorTyped[2];
    case kItemScaleCentreTyped: return &s.scaleCentreTyped;
    default: return nullptr;
  }
}

// The value a field shows and takes, or null for an item that is no value field of these
// panels (the copy count is an integer and handled apart).
double* ValueField(int32_t id) {
  TransformStateRecord& s = TransformState;
  switch (id) {
    case kItemMoveX: return &s.second.x;
    case kItemMoveY: return &s.second.y;
    case kItemMoveZ: return &s.second.z;
    case kItemRotAngle: return &s.angle;
    case kItemShift: return &s.shift;
    case kItemRotCentreX:
    case kItemScaleCentreX: return &s.centre.x;
    case kItemRotCentreY:
    case kItemScaleCentreY: return &s.centre.y;
    case kItemRotCentreZ:
    case kItemScaleCentreZ: return &s.centre.z;
    case kItemAxisX: return &s.typedAxis.x;
    case kItemAxisY: return &s.typedAxis.y;
    case kItemAxisZ: return &s.typedAxis.z;
    case kItemFactorX: return &s.factors.x;
    case kItemFactorY: return &s.factors.y;
    case kItemFactorZ: return &s.factors.z;
    default: return nullptr;
  }
}

// The lock item a value field presses when a value is typed into it (0: none).
int32_t LockOf(int32_t id) {
  switch (id) {
    case kItemMoveX: return kItemMoveLockX;
    case kItemMoveY: return kItemMoveLockY;
    case kItemMoveZ: return kItemMoveLockZ;
    case kItemRotAngle: return kItemAngleTyped;
    case kItemShift: return kItemShiftTyped;
    case kItemRotCentreX:
    case kItemRotCentreY:
    case kItemRotCentreZ: return kItemRotCentreTyped;
    case kItemAxisX:
    case kItemAxisY:
    case kItemAxisZ: return kItemAxisTyped;
    case kItemFactorX: return kItemFactorTypedX;
    case kItemFactorY: return kItemFactorTypedY;
    case kItemFactorZ: return kItemFactorTypedZ;
    case kItemScaleCentreX:
    case kItemScaleCentreY:
    case kItemScaleCentreZ: return kItemScaleCentreTyped;
    default: return 0;
  }
}

bool IsMoveVector(int32_t id) { return id >= kItemMoveX && id <= kItemMoveZ; }

// The running tool drawn again with the changed state (the cursor need not have moved).
void ShowChange() {
  TransformState.applied = 0;
  RubberMove();
  DrawRubber(0);
}

void ToggleChanged(int32_t id) {
  uint8_t* field = ToggleField(id);
  if (field) {
    EraseRubber(0);
    *field = GetPanelItemState(id) ? 1 : 0;
    ShowChange();
  }
  ShowCurrentPrompt();
}

void AxisButton(int32_t id) {
  EraseRubber(0);
  Vec3 axis = {id == kItemAxisButtonX ? 1.0 : 0.0, id == kItemAxisButtonY ? 1.0 : 0.0,
               id == kItemAxisButtonZ ? 1.0 : 0.0};
  TransformState.typedAxis = axis;
  TransformState.axis = axis;
  RedrawItem(kItemAxisX);
  RedrawItem(kItemAxisY);
  RedrawItem(kItemAxisZ);
  TransformState.applied = 0;
  if (GetPanelItemState(kItemAxisTyped))
    ShowChange();
  else
    PressPanelItem(kItemAxisTyped);
  ShowCurrentPrompt();
}

// A number as the item's unit reads it, or as a plain decimal number; false when neither.
bool ReadNumber(int32_t id, const char* text, double* value) {
  if (ParseItemValue(id, text, value)) return true;
  char* end = nullptr;
  double v = strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ') ++end;
  if (*end) return false;
  *value = v;
  return true;
}

const int32_t kFactorItems[3] = {kItemFactorX, kItemFactorY, kItemFactorZ};
const int32_t kFactorToggles[3] = {kItemFactorTypedX, kItemFactorTypedY, kItemFactorTypedZ};

int32_t TakeText(int32_t id, const char* text) {
  if (id == kItemCopyCount) {
    long n = strtol(text, nullptr, 10);
    // the tools take 0 copies (the selection itself) or more
    TransformState.toolCopies = n < 0 ? 0 : (n > 0x7fffffffL ? 0x7fffffff : (int32_t)n);
    RedrawItem(id);
    ShowCurrentPrompt();
    return 1;
  }
  double* field = ValueField(id);
  if (!field) return 0;
  if (!IsMoveVector(id)) EraseRubber(0);
  double v;
  if (!ReadNumber(id, text, &v)) {
    RedrawItem(id);  // the field shows the value it had
    DrawRubber(0);
    return 0;
  }
  if (id == kItemRotAngle) v = fmod(v * kPi / 180.0, 2 * kPi);
  *field = v;
  RedrawItem(id);
  TransformState.applied = 0;
  for (int k = 0; k < 3; ++k) {
    if (kFactorItems[k] != id) continue;
    for (int j = 0; j < 3; ++j) {
      if (j == k || GetPanelItemState(kFactorToggles[j])) continue;
      (&TransformState.factors.x)[j] = v;
      RedrawItem(kFactorItems[j]);
      PressPanelItem(kFactorToggles[j]);
    }
  }
  int32_t lock = LockOf(id);
  if (lock && !GetPanelItemState(lock))
    PressPanelItem(lock);
  else
    ShowChange();
  ShowCurrentPrompt();
  return 1;
}

void ShowValue(int32_t id, char* text) {
  if (id == kItemCopyCount) {
    snprintf(text, kValueTextSize, "%3d", TransformState.toolCopies);
    return;
  }
  double* field = ValueField(id);
  if (!field) {
    text[0] = 0;
    return;
  }
  double v = *field;
  if (id == kItemRotAngle) v = v * 180.0 / kPi;
  if (!FormatItemValue(id, text, v)) snprintf(text, kValueTextSize, "%6.1lf", v);
}

void SampleText(int32_t id, char* text) {
  if (id == kItemCopyCount) {
    snprintf(text, kValueTextSize, "%3d", 123);
    return;
  }
  if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "%6.1lf", -123.1);
}

}  // namespace

int32_t Dyn_Transform(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  switch (notification) {
    case kNotifyPressed:
    case kNotifyKeyPressed:
      if (id >= kItemAxisButtonX && id <= kItemAxisButtonZ) {
        AxisButton(id);
        return 0;
      }
      ToggleChanged(id);
      return 0;
    case kNotifyReleased:
    case kNotifyKeyReleased: ToggleChanged(id); return 0;
    case kNotifySetText: return text ? TakeText(id, text) : 0;
    case kNotifyGetText:
      if (text) ShowValue(id, text);
      return 0;
    case kNotifyWidestText:
      if (text) SampleText(id, text);
      return 0;
    default: return 0;
  }
}
