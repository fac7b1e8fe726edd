// The selection of lights: the Select-menu items that act on the light list while the light
// sub tool is active.
#include "tools/tools.h"

void LightMenuCommand(int id) {
  for (LightRecord* l = LightList; l; l = l->next) {
    bool was = (l->flags & kLightSelected) != 0;
    bool now = was;
    if (id == kMenuSelectAll)
      now = true;
    else if (id == kMenuDeselectAll)
      now = false;
    else if (id == kMenuLastSelection)
      now = (l->flags & kLightSelectedBefore) != 0;
    else
      return;
    l->flags = (uint8_t)((l->flags & ~(kLightSelected | kLightSelectedBefore)) |
                         (now ? kLightSelected : 0) | (was ? kLightSelectedBefore : 0));
  }
}
