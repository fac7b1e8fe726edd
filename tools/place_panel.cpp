// The placement panel's items: the angles, scales (or sizes) and counts typed and shown, the
// locks that make a step take its value from the panel, the mirror and keep-link switches, and
// the reset for a newly chosen element. A typed value reaches the running placement tool as SET.
#include "tools/place_tool.h"

#include <stdio.h>

#include "interaction/interaction.h"
#include "objects/objects.h"
#include "panels/item_init_service.h"
#include "panels/panels.h"
#include "shell/item_state_service.h"
#include "tools/tools.h"

namespace {

// The step whose value an item holds.
int StepOfItem(int id) {
  if (id == kItemRotz) return 1;
  if (id == kItemRoty) return 2;
  if (id >= kItemScaleX && id <= kItemScaleZ) return 3 + id - kItemScaleX;
  if (id == kItemCount1 || id == kItemPathCount) return 6;
  if (id == kItemCount2) return 7;
  return 0;
}

double Extent(int axis) {
  const double lo[3] = {Placement.boxMin.x, Placement.boxMin.y, Placement.boxMin.z};
  const double hi[3] = {Placement.boxMax.x, Placement.boxMax.y, Placement.boxMax.z};
  return hi[axis] - lo[axis];
}

double* ScaleSlot(int axis) {
  return axis == 0 ? &PlacePanel.scale.x : axis == 1 ? &PlacePanel.scale.y : &PlacePanel.scale.z;
}

bool PlacementRunning() {
  return (CurConstr == kToolPlaceLibElem && ConstrActive) ||
         (CurConstr == kToolPlaceLibPath && ConstrActive);
}

// The element names of the object under the cursor and of the outermost object above it, as
// the two name fields show them.
char ShownUnder[kValueTextSize], ShownTop[kValueTextSize];

void ElementNameOf(const Node* node, char* out) {
  out[0] = 0;
  if (!node || NodeKind(node) != kKindObjct) return;
  const char* name = GetTextStr(static_cast<const OBJCT*>(node)->elemName);
  if (name) lstrcpynA(out, name, kValueTextSize);
}

// The view found another object under the cursor: the fields follow unless a placement runs.
void ShowNamesUnderCursor() {
  if (PlacementRunning()) return;
  char under[kValueTextSize], top[kValueTextSize];
  ElementNameOf(GetObjectUnderCursor(), under);
  ElementNameOf(GetTopObjectUnderCursor(), top);
  if (lstrcmpA(under, ShownUnder) != 0) {
    lstrcpynA(ShownUnder, under, kValueTextSize);
    RedrawItem(kItemNameUnder);
  }
  if (lstrcmpA(top, ShownTop) != 0) {
    lstrcpynA(ShownTop, top, kValueTextSize);
    RedrawItem(kItemNameTop);
  }
}

void TakeText(int id, const char* text) {
  if (id == kItemRotz || id == kItemRoty) {
    double v;
    if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) return;
    (id == kItemRotz ? PlacePanel.rotz : PlacePanel.roty) = v;
  } else if (id >= kItemScaleX && id <= kItemScaleZ) {
    double v;
    if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) return;
    if (v < 0) return;
    int axis = id - kItemScaleX;
    if (PlacePanel.sizeDisplay && Extent(axis) > 1e-8) v /= Extent(axis);
    *ScaleSlot(axis) = v;
    if (PlacementRunning()) {
      if (axis == 0) Placement.scale.x = v;
      if (axis == 1) Placement.scale.y = v;
      if (axis == 2) Placement.scale.z = v;
    }
  } else {
    int n;
    if (sscanf(text, "%d", &n) != 1) return;
    if (n < 1) n = 1;
    if (id == kItemCount1) PlacePanel.count1 = n;
    if (id == kItemCount2) PlacePanel.count2 = n;
    if (id == kItemPathCount) PlacePanel.pathCount = n;
  }
}

void GiveText(int id, char* text) {
  if (id == kItemRotz || id == kItemRoty) {
    double v = id == kItemRotz ? PlacePanel.rotz : PlacePanel.roty;
    if (!FormatItemValue(id, text, v)) snprintf(text, kValueTextSize, "%7.2lf", v);
  } else if (id >= kItemScaleX && id <= kItemScaleZ) {
    int axis = id - kItemScaleX;
    double v = *ScaleSlot(axis);
    if (PlacePanel.sizeDisplay) v *= Extent(axis);
    if (!FormatItemValue(id, text, v)) snprintf(text, kValueTextSize, "%5.2lf", v);
  } else if (id == kItemCount1 || id == kItemCount2 || id == kItemPathCount) {
    int n = id == kItemCount1 ? PlacePanel.count1
            : id == kItemCount2 ? PlacePanel.count2
                                : PlacePanel.pathCount;
    snprintf(text, kValueTextSize, "%3d", n);
  } else if (id == kItemNameUnder || id == kItemNameTop) {
    lstrcpynA(text, id == kItemNameUnder ? ShownUnder : ShownTop, kValueTextSize);
  }
}

void GiveWidest(int id, char* text) {
  if (GetWidestValueText(id, text)) return;
  if (id == kItemRotz || id == kItemRoty)
    snprintf(text, kValueTextSize, "-999.99");
  else if (id >= kItemScaleX && id <= kItemScaleZ)
    snprintf(text, kValueTextSize, "99.99");
  else if (id == kItemNameUnder || id == kItemNameTop)
    snprintf(text, kValueTextSize, "%s", "wwwwwwwwwwwwwwwwwww");  // the longest element name
  else
    snprintf(text, kValueTextSize, "999");
}

}  // namespace

void ToggleMirror(int bit, int on) {
  if (on)
    PlacePanel.mirror |= bit;
  else
    PlacePanel.mirror &= ~bit;
  Placement.mirror = PlacePanel.mirror;
  if (!PlacementRunning() || !Placement.ghost) return;
  EraseRubber(0);
  BuildElementMatrices();
  RefreshPlacementMatrix();
  TransformRubber();
  DrawRubber(0);
}

int32_t Dyn_PutLibObj(int32_t id, int32_t notification, intptr_t data) {
  char* text = reinterpret_cast<char*>(data);
  bool pressed = notification == kNotifyPressed || notification == kNotifyKeyPressed;
  bool released = notification == kNotifyReleased || notification == kNotifyKeyReleased;
  if (id == kItemEndMarksLast) {
    if (PlacementRunning() && PlaceToolStep() > 5) PlaceLibElem(SET, PlaceToolStep());
    return notification;
  }
  if (pressed || released) {
    if (id == kItemTurnWithPath) Placement.turnWithPath = pressed ? 1 : 0;
    if (id >= kItemMirrorX && id <= kItemMirrorZ) {
      ToggleMirror(1 << (id - kItemMirrorX), pressed);
      if (PlacePanel.modifyMode && ModifyInstanceRunning()) ModifyInstane(SET, 0);
    }
    if (id == kItemKeepLink) PlacePanel.keepLink = pressed ? 1 : 0;
    return notification;
  }
  if (!text) return notification;
  if (notification == kNotifySetText) {
    int step = StepOfItem(id);
    if (!step) return notification;
    TakeText(id, text);
    RedrawItem(id);
    if (PlacePanel.modifyMode) {
      // the modification tool follows every value at once; the locks stay as they are
      if (ModifyInstanceRunning()) ModifyInstane(SET, step);
      return notification;
    }
    if (PlacementRunning()) PlaceLibElem(SET, step);
    if (id == kItemCount1 || id == kItemCount2) {
      int n = id == kItemCount1 ? PlacePanel.count1 : PlacePanel.count2;
      int lock = id == kItemCount1 ? kItemLockCount1 : kItemLockCount2;
      if (CurSubTool == kSubPlaceSingle) {
        if (n >= 2)
          PressPanelItem(lock);
        else
          ReleasePanelItem(lock);
      }
    } else if (step <= 5) {
      PressPanelItem(kItemLockRotation + step - 1);
    }
  } else if (notification == kNotifyGetText) {
    GiveText(id, text);
  } else if (notification == kNotifyWidestText) {
    GiveWidest(id, text);
  }
  return notification;
}

// The items for a newly chosen element: only the base point and the rotation are clicked.
void InitPlacePanelItems() {
  PlacePanel.sizeDisplay = GetItemFormatKind(kItemScaleX) != 0 ? 1 : 0;
  ReleasePanelItem(kItemLockRotation);
  for (int id = kItemLockTilt; id <= kItemLockCount2; ++id) PressPanelItem(id);
  for (int id = kItemRotz; id <= kItemCount2; ++id) RedrawItem(id);
  RedrawItem(kItemPathCount);
  // the tracked objects are forgotten
  ShownUnder[0] = ShownTop[0] = 0;
  for (int id = kItemMirrorX; id <= kItemMirrorZ; ++id) ReleasePanelItem(id);
  PressPanelItem(kItemKeepLink);
  if (GetItemInitState(kItemEndMarksLast) > 0)
    PressPanelItem(kItemEndMarksLast);
  else
    ReleasePanelItem(kItemEndMarksLast);
  RedrawItem(kItemNameUnder);
  RedrawItem(kItemNameTop);
  DisableItem(kItemNameUnder);
  DisableItem(kItemNameTop);
}

void HookNamesUnderCursor() { PlaceToolHooks.objectShown = ShowNamesUnderCursor; }
