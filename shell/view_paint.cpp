// The view window's painting: after a change of the view the transformation is made anew and
// the whole model drawn by the redraw cycle; a full redraw draws it again as it stands; any
// other paint copies the update rectangle from the buffers. Owns the start-up of the view's
// drawing (the redraw hooks the shell fills, the display switches from the menu state).
#include "core/core.h"
#include "core/options.h"
#include "colour/colour.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "shell/shell.h"
#include "surfaces/surfaces.h"

// The depth range of the current view made to suit the model box, and the view transformation
// rebuilt for it.
static void UpdateDepthRangeOfView() {
  UpdateViewSteps();
  ApplyViewTransform();
}

void ApplyViewTransform() {
  SetViewTransform(&CurView, Disp.viewLeft, Disp.viewTop, Disp.viewRight, Disp.viewBottom);
  CurView.changed = 0;
  UpdatePlaneView(CurPlane);
  DepthListOrdered = 0;
}

void ApplyDisplaySwitches() {
  int shaded = DisplaySwitches[kDisplayShaded] != 0;
  // the shaded display hides by the depth buffer as the hidden-line display does
  int hidden = shaded || DisplaySwitches[kDisplayHidden] != 0;
  SetDisplayMode(shaded, hidden, UseZbuffer.Get() ? 1 : 0, DisplaySwitches[kDisplayContours]);
}

void InitViewDrawing() {
  Redraw.depthRangeStale = DepthRangeStale;
  Redraw.updateDepthRange = UpdateDepthRangeOfView;
  InitDisplayGamma();
  SetBgDrawMode();
  AccessorySwitches.baseGrid = 1;  // the base plane's net is shown from the start
  // the view starts shaded with contours, as the Display menu's start-up marks say
  DisplaySwitches[kDisplayShaded] = DisplaySwitches[kDisplayHidden] = 1;
  DisplaySwitches[kDisplayContours] = 1;
  DisplaySwitches[kDisplayFourth] = UseZbuffer.Get() ? 1 : 0;
  ApplyDisplaySwitches();
}

// The whole view drawn anew (the paint DC given back first: DrawModel takes its own).
static void DrawWholeView(HWND view, PAINTSTRUCT* paint) {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  EndDispPaint(view, paint);
  GetDispRect16(&Disp.clr);
  DrawModel();
  SetCursor(old);
}

void PaintModelView(HWND view, int* viewChanged) {
  PAINTSTRUCT paint;
  HDC dc = BeginDispPaint(view, &paint);
  if (!dc) return;
  const RECT& r = paint.rcPaint;
  if (r.left >= r.right || r.top >= r.bottom) {
    EndDispPaint(view, &paint);
    return;
  }
  TraceMasked(1, "> WM_PAINT\n");
  ApplyDisplaySwitches();
  ScreenRect update;
  ClipWinRect(&update, &r);
  Disp.clp = Disp.clr = Disp.mod = update;
  int changed = *viewChanged || CurView.changed;
  if (changed) {
    ApplyViewTransform();
    *viewChanged = 0;
    DrawWholeView(view, &paint);
  } else if (FullRedrawPending) {
    DrawWholeView(view, &paint);
  } else {
    EndDispPaint(view, &paint);
    RedrawModel();
  }
  FullRedrawPending = 0;
  KeepMarks = 1;
  if (SurfEditMode == 1) DrawEditSurface();  // not while the Grid tool drags its own wire
  if (SurfEditMode) DrawSurfEditMarks();
  CursorMarksAfterPaint(changed);
  TraceMasked(1, "< WM_PAINT\n");
}
