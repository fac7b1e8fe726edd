// The floors of a building: renumbering in the two numbering modes, the floor tool (tool code
// 91) that copies a floor above or below the current one, deletes the selected floors and
// picks the current building, floor or slab in the view, and the Structure-menu commands of
// the floor numbering.
#include "tools/tools.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "shell/info_service.h"
#include "shell/item_state_service.h"
#include "shell/menu_service.h"

#include <windows.h>

#include <algorithm>
#include <vector>

static const int kMsgFloorCaption = 9252, kMsgNoCurFloor = 9253, kMsgNotOneFloor = 9254,
                 kMsgDeleteCaption = 9255, kMsgFloorElsewhere = 9256;
static const int kMsgWrongSubCaption = 9290, kMsgWrongSub = 9329;
static const int kMsgPickElemCaption = 9200, kMsgNoBuilding = 9204, kMsgNoFloor = 9218,
                 kMsgNoSlab = 9206;
static const int kMsgNoCopy = 9274, kMsgNoSlabCopy = 9343, kMsgRenumber = 9344;
static const int kMsgFloorLevel = 8328;

static std::vector<FLOOR*> FloorsOf(BUILD* building) {
  std::vector<FLOOR*> out;
  for (Node* n = building ? building->child : nullptr; n; n = NextSibling(n))
    if (NodeKind(n) == kKindFloor) out.push_back(static_cast<FLOOR*>(n));
  return out;
}

// ---- renumbering --------------------------------------------------------------------------------

int RenumberFloors(BUILD* building) {
  std::vector<FLOOR*> floors = FloorsOf(building);
  if (floors.empty()) return 1;
  int mode = FloorNumbering ? 1 : 0;
  if (floors.size() == 1) {
    floors[0]->number = (int16_t)mode;
    return 1;
  }
  int highest = floors[0]->number, lowest = floors[0]->number;
  for (FLOOR* f : floors) {
    highest = std::max(highest, (int)f->number);
    lowest = std::min(lowest, (int)f->number);
  }
  // Ordering, highest level first. Every level is visited (level 0 too: a building may hold
  // one in either mode), and floors sharing a level keep their chain order.
  std::vector<FLOOR*> placed;
  Node* previous = nullptr;
  int expected = highest;
  while (placed.size() < floors.size()) {
    FLOOR* found = nullptr;
    for (Node* n = building->child; n && !found; n = NextSibling(n))
      if (NodeKind(n) == kKindFloor && static_cast<FLOOR*>(n)->number == expected &&
          std::find(placed.begin(), placed.end(), n) == placed.end())
        found = static_cast<FLOOR*>(n);
    if (!found) {
      if (--expected < lowest) {
        Unexpected(kMsgRenumber);
        return 0;
      }
      continue;
    }
    UnlinkChild(building, found);
    if (previous)
      InsertSiblingAfter(previous, found);
    else
      LinkChild(building, found);
    previous = found;
    placed.push_back(found);
  }
  int n = 0;
  for (FLOOR* f : placed) n += f->number >= 0;
  if (mode == 0) --n;
  for (FLOOR* f : placed) {
    if (mode == 1 && n == 0) n = -1;
    f->number = (int16_t)n--;
  }
  return 1;
}

static void ShiftRecorded(FLOOR* floor, double height, int levels) {
  if (ShiftFloor(floor, height, levels)) PushUndoShift(floor, height, (int16_t)levels);
}

// Whether every floor of the building can be shifted; the first that cannot is reported
// (internal error 9320). Checked before a copy or deletion changes anything, so that a
// refused one leaves the building as it was.
static int FloorsShiftable(BUILD* building) {
  for (FLOOR* f : FloorsOf(building))
    if (!CheckFloorShift(f)) return 0;
  return 1;
}

// ---- copying and deleting floors ----------------------------------------------------------------

static int SlabIndex(FLOOR* floor, SLAB* slab) {
  int i = 0;
  for (Node* n = floor->child; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindSlab) continue;
    if (n == slab) return i;
    ++i;
  }
  return -1;
}

static SLAB* SlabAt(FLOOR* floor, int index) {
  int i = 0;
  for (Node* n = floor->child; n; n = NextSibling(n)) {
    if (NodeKind(n) != kKindSlab) continue;
    if (i++ == index) return static_cast<SLAB*>(n);
  }
  return nullptr;
}

int CopyCurrentFloor() {
  if (!CurFloor) {
    Warning(kMsgFloorCaption, kMsgNoCurFloor);
    return 0;
  }
  Node* selected = GetSelElemOfKind(kKindFloor);
  FreeSelStructList();
  if (!selected) {
    Warning(kMsgFloorCaption, kMsgNotOneFloor);
    return 0;
  }
  FLOOR* source = static_cast<FLOOR*>(selected);
  if (GetFather(source) != GetFather(CurFloor)) {
    Warning(kMsgFloorCaption, kMsgFloorElsewhere);
    return 0;
  }
  CloseUndoStep();
  Node* father = GetFather(CurFloor);
  if (!father || NodeKind(father) != kKindBuild) return 0;
  BUILD* building = static_cast<BUILD*>(father);
  if (!FloorsShiftable(building)) return 0;
  FLOOR* copy = static_cast<FLOOR*>(CopyElemNode(source));
  if (!copy) {
    Unexpected(kMsgNoCopy);
    return 0;
  }
  SeparateElemPoints(building);
  SeparateElemPoints(CurFloor);
  CopyElemSubtree(source, copy, GetPanelItemState(kItemFloorWithObjects) != 0);
  copy->state &= (uint8_t)~kStateSelected;
  copy->baseLevel = source->baseLevel;
  copy->height = source->height;
  copy->curSlab = nullptr;
  if (source->curSlab) {
    copy->curSlab = SlabAt(copy, SlabIndex(source, source->curSlab));
    if (!copy->curSlab) Unexpected(kMsgNoSlabCopy);
  }
  double h = source->height;
  FLOOR* current = CurFloor;
  double targetElevation;
  int targetLevel;
  if (GetPanelItemState(kItemFloorBelow)) {
    for (FLOOR* f : FloorsOf(building))
      if (f->number < current->number) ShiftRecorded(f, -h, -1);
    targetElevation = current->baseLevel - h;
    targetLevel = current->number - 1;
  } else {
    for (FLOOR* f : FloorsOf(building))
      if (f->number > current->number) ShiftRecorded(f, h, 1);
    targetElevation = current->baseLevel + current->height;
    targetLevel = current->number + 1;
  }
  ShiftFloor(copy, targetElevation - copy->baseLevel, targetLevel - copy->number);
  WeldModelPoints(copy);
  LinkChild(building, copy);
  SetUndoAction(kUndoIdCopyFloor);
  PushUndoElem(copy);
  RenumberFloors(building);
  return 1;
}

int DeleteSelectedFloors() {
  CloseUndoStep();
  LINK* list = CopyLinkList(GetSelListOfKind(kKindFloor));
  if (!list) {
    Warning(kMsgDeleteCaption, kMsgNotOneFloor);
    return 0;
  }
  for (LINK* l = list; l; l = l->next) {
    Node* father = GetFather(static_cast<Node*>(l->item));
    if (!father || NodeKind(father) != kKindBuild) continue;
    if (!FloorsShiftable(static_cast<BUILD*>(father))) {
      FreeLinkList(&list);
      FreeSelStructList();
      return 0;
    }
  }
  std::vector<BUILD*> separated;
  for (LINK* l = list; l; l = l->next) {
    FLOOR* floor = static_cast<FLOOR*>(l->item);
    Node* father = GetFather(floor);
    if (!father || NodeKind(father) != kKindBuild) continue;
    BUILD* building = static_cast<BUILD*>(father);
    if (std::find(separated.begin(), separated.end(), building) == separated.end()) {
      SeparateElemPoints(building);
      separated.push_back(building);
    }
    if (floor == CurFloor) CurFloor = nullptr;
    if (building->current == floor) building->current = nullptr;
    int level = floor->number;
    double h = floor->height;
    PushDeleteElem(floor, kUndoIdShiftFloor);
    for (FLOOR* f : FloorsOf(building)) {
      if (level >= 0 && f->number > level) ShiftRecorded(f, -h, -1);
      if (level < 0 && f->number < level) ShiftRecorded(f, h, 1);
    }
    SetUndoAction(kUndoIdShiftFloor);
  }
  FreeLinkList(&list);
  FreeSelStructList();
  return 1;
}

// ---- picking the current element ----------------------------------------------------------------

static int PickCurrentElement() {
  POLY* polygon = PolyUnderCursor();
  if (!polygon) return 1;
  Node* element = GetFather(polygon);
  int wanted = CurMainTool == kMainBuilding ? kKindBuild : CurMainTool == kMainFloor ? kKindFloor
                                                                                    : kKindSlab;
  if (wanted == kKindSlab) {
    // a picked hole hangs from its outline, which hangs from the element
    if (element && NodeKind(element) == kKindPoly && (polygon->attr & kPolyHole))
      element = GetFather(element);
    if (!element || NodeKind(element) != kKindSlab) {
      Warning(kMsgPickElemCaption, kMsgNoSlab);
      return 0;
    }
  } else {
    while (element && !IsHead(element) && NodeKind(element) != wanted) element = GetFather(element);
    if (!element || IsHead(element)) {
      Warning(kMsgPickElemCaption, wanted == kKindBuild ? kMsgNoBuilding : kMsgNoFloor);
      return 0;
    }
  }
  Node* current = wanted == kKindBuild   ? static_cast<Node*>(CurBuild)
                  : wanted == kKindFloor ? static_cast<Node*>(CurFloor)
                                         : static_cast<Node*>(CurSlab);
  if (element != current) {
    EndCurrentHighlight();
    if (wanted == kKindBuild) SetCurBuild(static_cast<BUILD*>(element));
    if (wanted == kKindFloor) SetCurFloor(static_cast<FLOOR*>(element));
    if (wanted == kKindSlab) SetCurSlab(static_cast<SLAB*>(element));
    SaveCurContext();
    DrawCurrentHighlight(CurMainTool);
  }
  return 1;
}

// ---- the floor tool -------------------------------------------------------------------------------

static bool FloorSubTool(int sub) {
  return sub == kSubCopyFloor || sub == kSubDeleteFloors || sub == kSubPickBuilding ||
         sub == kSubPickFloor || sub == kSubPickSlab;
}

int32_t FloorTool(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (FloorSubTool(CurSubTool)) return 1;
      Warning(kMsgWrongSubCaption, kMsgWrongSub);
      return 0;
    case ASK:
      if (arg == HLP) {
        switch (CurSubTool) {
          case kSubCopyFloor: return 8340;
          case kSubDeleteFloors: return 8342;
          case kSubPickBuilding: return 8343;
          case kSubPickFloor: return 8344;
          case kSubPickSlab: return 8345;
          default: return 0;
        }
      }
      if (arg == TRC) TraceName = "FloorTool";
      return 0;
    case DEF: return 0;
    case END: {
      if (CurSubTool == kSubCopyFloor)
        CopyCurrentFloor();
      else if (CurSubTool == kSubDeleteFloors)
        DeleteSelectedFloors();
      else if (!PickCurrentElement())
        return 0;
      DrawFullPicture();
      return 1;
    }
    default: return 1;
  }
}

// ---- the Structure menu's floor numbering ---------------------------------------------------------

// The command's text, or the menu ini file's replacement of it.
static void SetMenuText(int id, const char* text) {
  HMENU menu = MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr;
  if (!menu) return;
  ModifyMenuText(menu, (UINT)id, MF_BYCOMMAND | MF_STRING, (UINT_PTR)id, text);
}

static void ShowFloorLevel() {
  if (!CurFloor) return;
  PromptPrintf(kMsgFloorLevel, (int)CurFloor->number);
  PromptHold = -20;
}

void ShowGroundFloorMenu(int showLevel) {
  UpdateGroundFloorMenu(FloorNumbering);
  SetMenuText(kMenuSetBaseFloor, FloorNumbering ? "&Set First Floor" : "&Set Ground Floor");
  if (showLevel) ShowFloorLevel();
}

static void RenumberAll() {
  for (Node* n = ModelHead.child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindBuild) RenumberFloors(static_cast<BUILD*>(n));
}

void SwitchFloorNumbering(int mode) {
  mode = mode ? 1 : 0;
  if (mode == FloorNumbering) return;
  FloorNumbering = mode;
  RenumberAll();
  ShowGroundFloorMenu(1);
}

void ArrangeFloors() { RenumberAll(); }

void SetCurrentFloorBase() {
  if (!CurFloor || CurFloor->number == FloorNumbering) return;
  Node* father = GetFather(CurFloor);
  if (!father || NodeKind(father) != kKindBuild) return;
  BUILD* building = static_cast<BUILD*>(father);
  RenumberFloors(building);
  std::vector<FLOOR*> floors = FloorsOf(building);
  if (FloorNumbering)
    for (FLOOR* f : floors)
      if (f->number >= 0) --f->number;
  int base = CurFloor->number;
  for (FLOOR* f : floors) f->number = (int16_t)(f->number - base);
  if (FloorNumbering)
    for (FLOOR* f : floors)
      if (f->number >= 0) ++f->number;
  ShowFloorLevel();
}

int FloorMenuCommand(int command) {
  switch (command) {
    case kMenuGroundFloor: SwitchFloorNumbering(0); return 1;
    case kMenuFirstFloor: SwitchFloorNumbering(1); return 1;
    case kMenuSetBaseFloor: SetCurrentFloorBase(); return 1;
    case kMenuArrangeFloors: ArrangeFloors(); return 1;
    default: return 0;
  }
}
