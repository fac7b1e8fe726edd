// The lights as the Edit commands, the lasso and the view fitting see them: selecting,
// switching on and off and deleting lights while the light sub tool is current, the cached
// screen projection, the copies a placed library object brings, and the boxes of the lights.
#include "tools/tools.h"

#include <string.h>

#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "interaction/lasso_service.h"
#include "interaction/tool_state_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "tools/light_internal.h"

int (*LibDialogOpenHook)() = nullptr;

namespace {


void SetSelectedBit(LightRecord* light, bool selected) {
  uint8_t before = (light->flags & kLightSelected) ? kLightSelectedBefore : 0;
  light->flags = (uint8_t)((light->flags & ~(kLightSelected | kLightSelectedBefore)) | before |
                           (selected ? kLightSelected : 0));
}

void SwitchSelected(bool on) {
  for (LightRecord* l = LightList; l; l = l->next) on ? LightOnIfSelected(l) : LightOffIfSelected(l);
}

bool LibDialogOpen() { return LibDialogOpenHook && LibDialogOpenHook(); }

}  // namespace

void SelectLight(LightRecord* light) { SetSelectedBit(light, true); }
void DeselectLight(LightRecord* light) { SetSelectedBit(light, false); }

void SwapLightSelection(LightRecord* light) {
  uint8_t now = light->flags & kLightSelected, before = light->flags & kLightSelectedBefore;
  light->flags = (uint8_t)((light->flags & ~(kLightSelected | kLightSelectedBefore)) |
                           (now ? kLightSelectedBefore : 0) | (before ? kLightSelected : 0));
}

void LightOn(LightRecord* light) { light->flags |= kLightOn; }
void LightOnIfSelected(LightRecord* light) {
  if (light->flags & kLightSelected) light->flags |= kLightOn;
}
void LightOffIfSelected(LightRecord* light) {
  if (light->flags & kLightSelected) light->flags = (uint8_t)(light->flags & ~kLightOn);
}

void FreeLight(LightRecord* light) {
  for (LightRecord** at = &LightList; *at; at = &(*at)->next) {
    if (*at != light) continue;
    *at = light->next;
    ForgetHoveredLight(light);
    Free(light);
    return;
  }
}

int LightMenuCommand(int id) {
  if (CurSubTool != kSubLight) return id;
  switch (id) {
    case kMenuDeleteSelection: DeleteSelectedLights(); return id;
    case kMenuHideSelection: SwitchSelected(false); break;
    case kMenuHideUnselected: SwitchSelected(true); break;
    case kMenuAllOpaque:
      for (LightRecord* l = LightList; l; l = l->next) LightOn(l);
      break;
    case kMenuSelectAll:
      for (LightRecord* l = LightList; l; l = l->next) SelectLight(l);
      break;
    case kMenuDeselectAll:
      for (LightRecord* l = LightList; l; l = l->next) DeselectLight(l);
      break;
    case kMenuLastSelection:
      for (LightRecord* l = LightList; l; l = l->next) SwapLightSelection(l);
      break;
    default: return id;
  }
  RedrawLightLayers();
  return id;
}

void DeleteSelectedLights() {
  LightRecord* l = LightList;
  while (l) {
    LightRecord* next = l->next;
    if (l->flags & kLightSelected) FreeLight(l);
    l = next;
  }
  RedrawLightLayers();
}

void DeleteHoveredLight() {
  LightRecord* light = HoveredLight();
  if (!light) return;
  FreeLight(light);
  RedrawLightLayers();
}

void ProjectLight(LightRecord* light) {
  if (light->viewStamp == ViewGeneration) return;
  ProjectPoint(&light->projected, &light->position);
  light->viewStamp = ViewGeneration;
}

void LassoSelectLights(int lassoed) {
  if (lassoed) {
    bool deselect = GetPanelItemState(kItemPickDeselects) != 0;
    for (LightRecord* l = LightList; l; l = l->next) {
      ProjectLight(l);
      if (!IsInsideLasso(l->projected.x, l->projected.y)) continue;
      deselect ? DeselectLight(l) : SelectLight(l);
    }
  } else if (LightRecord* hovered = HoveredLight()) {
    if (!(hovered->flags & kLightSelected)) SelectLight(hovered);
  } else if (Standard.Get()) {
    for (LightRecord* l = LightList; l; l = l->next) DeselectLight(l);
  }
  RedrawLightLayers();
}

void CopyLightsTransformed(const LightRecord* chain, const Matrix4* matrix) {
  for (const LightRecord* l = chain; l; l = l->next) {
    LightRecord* copy = (LightRecord*)Allocate(sizeof(LightRecord));
    if (!copy) continue;
    *copy = *l;
    MatTransformPoint(&copy->position, matrix, &l->position);
    MatTransformPoint(&copy->foot, matrix, &l->foot);
    MatTransformDir(&copy->direction, matrix, &l->direction);
    copy->viewStamp = 0;
    copy->next = LightList;
    LightList = copy;
  }
}

int LightsBox(Vec3* min, Vec3* max) {
  *min = Vec3{1e10, 1e10, 1e10};
  *max = Vec3{-1e10, -1e10, -1e10};
  bool dialog = LibDialogOpen();
  if (CurSubTool != kSubLight && !dialog) return 0;
  int taken = 0;
  for (LightRecord* l = LightList; l; l = l->next) {
    if (dialog && !(l->flags & kLightSelected)) continue;
    WidenBox(min, max, &l->position);
    taken = 1;
  }
  return taken;
}

int LightsScreenBox(Vec3* min, Vec3* max) {
  bool dialog = LibDialogOpen();
  if (CurSubTool != kSubLight && !dialog) return 0;
  int taken = 0;
  for (LightRecord* l = LightList; l; l = l->next) {
    if (dialog && !(l->flags & kLightSelected)) continue;
    ProjectLight(l);
    ExtendScreenBox(min, max, &l->projected);
    taken = 1;
  }
  return taken;
}
