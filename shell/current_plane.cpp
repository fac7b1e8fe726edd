// The working plane: making a plane current sets the frame the grids, snapping and drawing
// tools use, and the status line's positive-normal item follows the plane.
#include "shell/shell.h"

#include "display/display.h"
#include "model/model.h"
#include "surfaces/surfaces.h"

int SetCurPlane(PLANE* plane) {
  if (!plane || plane == HyperPlane) return 0;
  if (IsSurfaceTempPlane(plane)) return 1;
  CurPlane = plane;
  SetWorkingFrame(&plane->origin, &plane->uAxis, &plane->normal);
  if (plane->flags & kPlanePositiveNormal)
    PressPanelItem(kItemPositiveNormal);
  else
    ReleasePanelItem(kItemPositiveNormal);
  return 1;
}
