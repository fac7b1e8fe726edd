// The modification of a placed library object (tool code 60): a view key loads the placement
// panel with the values the instance was placed with and shows the instance's preview in its
// place; the user changes angles, scales or mirror switches, and one click replaces the instance
// by a new one of the same element under the same father, in one undo step. Escape shows the
// instance again. Owns the modification state and the panel values saved around the run.
#include "tools/place_tool.h"

#include <string.h>

#include "tools/tools.h"

#include "core/options.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "modelfile/modelfile.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "objects/private_library.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "shell/model_file_service.h"

namespace {

// The lock and toggle items kept as bits while the panel shows the instance.
const int kKeptItems[] = {kItemMirrorX, kItemMirrorX + 1, kItemMirrorZ, kItemLockRotation,
                          kItemLockTilt, kItemLockScaleX, kItemLockScaleX + 1,
                          kItemLockScaleX + 2, kItemLockCount1, kItemLockCount2, kItemKeepLink};
const int kKeptItemCount = (int)(sizeof kKeptItems / sizeof kKeptItems[0]);

struct ModifyRecord {
  OBJCT* object;         // the instance being modified
  OpenLib* library;      // current before the command
  LibEntry* entry;
  PLANE plane;           // stands for the working plane: the instance's origin frame
  // the panel as it was
  double rotz, roty;
  Vec3 scale, boxMin, boxMax;
  int count1, count2, pathCount;
  int mirror;
  int bits;
  int active;
  HCURSOR cursorBefore;
};
ModifyRecord Modify = {};

bool AllPlacementZero(const InstParams* p) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&p->origin);
  const unsigned char* end = reinterpret_cast<const unsigned char*>(&p->scale + 1);
  for (; b < end; ++b)
    if (*b) return false;
  return true;
}

int ErasePoly(Node* node) {
  EraseDisplayedPoly(static_cast<POLY*>(node));
  return 0;
}

int ShowPoly(Node* node) {
  RedisplayPoly(static_cast<POLY*>(node), 0);
  return 0;
}

void ShowInstanceAgain(OBJCT* object) {
  if (object) RecurPolyAll(object, ShowPoly, kWalkThisOnly);
}

// ---- the preview ---------------------------------------------------------------------------------

void ProjectPreview() {
  PlacementGhost* g = Placement.ghost;
  if (!g) return;
  for (GhostVertex* v = g->vertices; v; v = v->next) {
    Vec3 world, screen;
    MatTransformPoint(&world, &Placement.matrix, &v->point);
    ProjectPoint(&screen, &world);
    v->projected[0] = (float)screen.x;
    v->projected[1] = (float)screen.y;
    v->projected[2] = (float)screen.z;
  }
}

void DrawPreview() {
  PlacementGhost* g = Placement.ghost;
  if (!g) return;
  for (GhostEdge* e = g->edges; e; e = e->next)
    DrawLine2D((int)e->first->projected[0], (int)e->first->projected[1],
               (int)e->second->projected[0], (int)e->second->projected[1]);
}

// The placement from the panel's values on the instance's own frame, so that unchanged values
// give the instance back exactly.
void PlaceFromPanel() {
  Placement.mirror = PlacePanel.mirror;
  Placement.scale = PlacePanel.scale;
  BuildElementMatrices();
  PlacementFrameFromAngles(&Modify.plane, 0, PlacePanel.rotz, PlacePanel.roty);
  ProjectPreview();
}

// ---- the panel around the run ---------------------------------------------------------------------

void SavePanel() {
  Modify.rotz = PlacePanel.rotz;
  Modify.roty = PlacePanel.roty;
  Modify.scale = PlacePanel.scale;
  Modify.boxMin = Placement.boxMin;
  Modify.boxMax = Placement.boxMax;
  Modify.count1 = PlacePanel.count1;
  Modify.count2 = PlacePanel.count2;
  Modify.pathCount = PlacePanel.pathCount;
  Modify.mirror = PlacePanel.mirror;
  Modify.bits = 0;
  for (int i = 0; i < kKeptItemCount; ++i)
    if (GetPanelItemState(kKeptItems[i])) Modify.bits |= 1 << i;
}

void SetItem(int id, bool on) {
  if (on)
    PressPanelItem(id);
  else
    ReleasePanelItem(id);
}

void LoadPanel(const Vec3* scale, const Vec3* min, const Vec3* max, int mirror, double rotz,
               double roty) {
  PlacePanel.sizeDisplay = GetItemFormatKind(kItemScaleX) != 0 ? 1 : 0;
  PlacePanel.rotz = rotz;
  PlacePanel.roty = roty;
  PlacePanel.scale = *scale;
  Placement.boxMin = *min;
  Placement.boxMax = *max;
  PlacePanel.count1 = PlacePanel.count2 = PlacePanel.pathCount = 1;
  for (int id = kItemLockRotation; id <= kItemLockCount1; ++id) PressPanelItem(id);
  for (int id = kItemRotz; id <= kItemCount1; ++id) RedrawItem(id);
  DisableItem(kItemCount1);
  PressPanelItem(kItemLockCount2);
  RedrawItem(kItemCount2);
  DisableItem(kItemCount2);
  for (int axis = 0; axis < 3; ++axis) SetItem(kItemMirrorX + axis, (mirror >> axis) & 1);
  PlacePanel.mirror = mirror & 7;
}

void RestorePanel() {
  PlacePanel.rotz = Modify.rotz;
  PlacePanel.roty = Modify.roty;
  PlacePanel.scale = Modify.scale;
  Placement.boxMin = Modify.boxMin;
  Placement.boxMax = Modify.boxMax;
  PlacePanel.count1 = Modify.count1;
  PlacePanel.count2 = Modify.count2;
  PlacePanel.pathCount = Modify.pathCount;
  for (int i = 0; i < kKeptItemCount; ++i) SetItem(kKeptItems[i], (Modify.bits >> i) & 1);
  PlacePanel.mirror = Modify.mirror;
  EnableItem(kItemCount1);
  EnableItem(kItemCount2);
  for (int id = kItemRotz; id <= kItemCount2; ++id) RedrawItem(id);
}

// ---- the library around the run -------------------------------------------------------------------

// The instance's element made the current one; 0 when its library or element cannot be had.
int TakeInstanceElement(OBJCT* object) {
  const char* library = GetTextStr(object->libName);
  const char* element = GetTextStr(object->elemName);
  if (!library || !element || !library[0] || !element[0]) return 0;
  if (!OpenLibrary(library)) return 0;
  SetCurLibraryName(library);
  LibEntry* entry = FindEntryByName(element);
  if (!entry || !SelectLibEntry(entry)) return 0;
  CurLibEntry = entry;
  return 1;
}

// The library and entry current before the command made current again.
void GiveBackLibrary(OpenLib* library, LibEntry* entry) {
  if (!library) {
    CurLibEntry = nullptr;
    return;
  }
  MoveLibraryToFront(library);
  SetCurLibraryName(library->path);
  if (CurLibrary == library && entry && SelectLibEntry(entry))
    CurLibEntry = entry;
  else
    CurLibEntry = nullptr;
}

// ---- ending ---------------------------------------------------------------------------------------

void FinishModifyInstance(OBJCT* made) {
  OBJCT* old = Modify.object;
  Node* father = old ? GetFather(old) : nullptr;
  if (made && father) {
    LinkChild(father, made);
    LINK* one = NewLink();
    if (one) {
      one->item = old;
      PushUndoList(one);
      FreeLink(one);
    }
    PushUndoElem(made);
    CloseUndoStep();
    SetModelModified();
  } else {
    if (made) FreeObject(made);
    ShowInstanceAgain(old);
  }
  DrawModel();
  GiveBackLibrary(Modify.library, Modify.entry);
  Modify.object = nullptr;
  Modify.library = nullptr;
  Modify.entry = nullptr;
}

void EndModifyInstance(OBJCT* made) {
  PlacePanel.modifyMode = 0;
  FinishModifyInstance(made);
  RestorePanel();
}

// The new instance of the element with the panel's values; null when none could be made (no
// preview, or a symbol without a host polygon).
OBJCT* BuildNewInstance() {
  OpenedLibElem* element = GetCurLibElem();
  if (!element || !element->root || !Placement.ghost) return nullptr;
  OBJCT* root = element->root;
  TakenElementLink link = TakeElementLink(root);
  Matrix4 kept = root->matrix;
  root->matrix = Placement.matrix;
  OBJCT* made = nullptr;
  POLY* host = nullptr;
  if (FindHostPolygon(&Modify.plane, 0, Placement.ghost, &host)) {
    if (host) LastSelPoly = host;
    ORIGO origin = {Placement.basePoint, Modify.plane.uAxis, Modify.plane.normal};
    const PlacementGhost* g = Placement.ghost;
    SetInstParams(&origin, &Placement.elemFrame, (uint8_t)(PlacePanel.mirror & 7),
                  &Placement.boxMin, &Placement.boxMax, &Placement.scale, &g->twistAxis,
                  g->twistAngle, PlacePanel.rotz, PlacePanel.roty);
    made = CopyInstance(element);
  }
  root->matrix = kept;
  PutElementLinkBack(root, link);
  return made;
}

int EndRun(OBJCT* made) {
  SetCursorOverride(Modify.cursorBefore);
  Modify.cursorBefore = nullptr;
  Modify.active = 0;
  FreeGhost();
  EndModifyInstance(made);
  DrawModel();
  return 0;
}

int OnIni() {
  if (!PlacePanel.modifyMode || !Modify.object) {
    // the tool runs on the instance the view key hands it, never from a click
    TraceToFile("ModifyInstane: no instance is being modified\n");
    return 0;
  }
  OpenedLibElem* element = GetCurLibElem();
  FreeGhost();
  Placement.pathMode = 0;
  Placement.ghost = BuildGhost(element, ObjectRubberTolerance.Get());
  if (!Placement.ghost) return 0;
  PlaceFromPanel();
  Modify.active = 1;
  Modify.cursorBefore = SetCursorOverride(GetNamedCursor("OkCursor"));
  return 1;
}

}  // namespace

int32_t ModifyInstane(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return OnIni();
    case ASK:
      if (arg == TRC) TraceName = "ModifyInstane";
      return 0;
    case DRW:
      if (!Placement.ghost) return 0;
      if (Modify.active) DrawPreview();
      return 1;
    case DEF: return 0;  // one click accepts the values
    case TRF:
      if (!Placement.ghost) return 0;
      ProjectPreview();
      return 1;
    case SET:
      if (!Placement.ghost || !Modify.active) return 1;
      EraseRubber(0);
      PlaceFromPanel();
      DrawRubber(0);
      return 1;
    case INP:
      for (int id = kItemRotz; id <= kItemScaleZ; ++id) SetFocusItem(id);
      SetFocusItem(kItemRotz);
      return 1;
    case END: return EndRun(Modify.active ? BuildNewInstance() : nullptr);
    case ESC: return EndRun(nullptr);
    default: return 1;
  }
}

int ModifyInstanceRunning() { return PlacePanel.modifyMode && Modify.active; }

int StartModifyInstance(const ORIGO* origin, const ORIGO* liborigin, const Vec3* scale,
                        const Vec3* min, const Vec3* max, int mirror, double rotz, double roty) {
  OpenedLibElem* element = GetCurLibElem();
  if (!element || !element->root) return 0;
  SavePanel();
  LoadPanel(scale, min, max, mirror, rotz, roty);
  PlacePanel.modifyMode = 1;
  Placement.basePoint = origin->origin;
  memset(&Modify.plane, 0, sizeof Modify.plane);
  Modify.plane.origin = origin->origin;
  Modify.plane.uAxis = origin->xAxis;
  Modify.plane.normal = origin->zAxis;
  Modify.plane.eq = PlaneEq{origin->zAxis.x, origin->zAxis.y, origin->zAxis.z,
                            -VecDot(&origin->zAxis, &origin->origin)};
  Placement.frame = *origin;
  // the tool's preview takes the element frame the instance was placed with
  ORIGO own = element->context.origin;
  element->context.origin = *liborigin;
  LastSelPoly = nullptr;
  int started = CallRubber(kToolModifyInstance, 0, -1);
  element->context.origin = own;
  if (started) {
    DrawRubber(0);
  } else {
    // without a preview nothing was changed: the instance and the panel come back as by Escape
    TraceToFile("StartModifyInstance: the tool did not start; the instance is shown again\n");
    FreeGhost();
    EndModifyInstance(nullptr);
  }
  return started;
}

int BeginModifyInstance(OBJCT* object, OpenLib* library, LibEntry* entry) {
  Modify.object = object;
  Modify.library = library;
  Modify.entry = entry;
  RecurPolyAll(object, ErasePoly, kWalkThisOnly);
  DrawModel();
  const InstParams* p = object->params;
  StartModifyInstance(&p->origin, &p->liborigin, &p->scale, &p->min, &p->max, p->mirror, p->rotz,
                      p->roty);
  return 1;
}

int ModifyInstanceCommand(OBJCT* object) {
  if (!object || !object->params || Modify.object) return 0;
  const InstParams* p = object->params;
  if (p->version == 0 ||
      ((p->version < 2 || !(p->flags & kInstFilledByTool)) && AllPlacementZero(p))) {
    Beep();
    return 0;
  }
  if (!object->libName || !object->elemName) return 0;
  OpenLib* library = CurLibrary;
  LibEntry* entry = CurLibEntry;
  if (!TakeInstanceElement(object)) {
    TraceToFile("ModifyInstanceCommand: the element %s of %s cannot be had\n",
                GetTextStr(object->elemName), GetTextStr(object->libName));
    GiveBackLibrary(library, entry);
    return 0;
  }
  return BeginModifyInstance(object, library, entry);
}

OBJCT* GetTopObjectUnderCursor() {
  Node* node = const_cast<Node*>(GetObjectUnderCursor());
  if (!node || NodeKind(node) != kKindObjct) return nullptr;
  const int kMaxSteps = 64;  // a damaged tree cannot make this run away
  for (int step = 0; step < kMaxSteps; ++step) {
    Node* father = GetFather(node);
    if (!father || NodeKind(father) != kKindObjct) break;
    node = father;
  }
  return static_cast<OBJCT*>(node);
}
