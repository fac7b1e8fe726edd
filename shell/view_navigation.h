// View navigation (view_navigation.cpp): the commands that move the observer and the target of
// the main view, the axis views and perspective, the home, opposite, bird's-eye, face and edge
// views, panning and re-targeting, the general light steps, the camera tool entries, and the
// key codes and keys of the view mode. Included by shell/shell.h.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/vector_math.h"

struct POLY;

// Key codes (MakeKeyCode): a character, or kCodeVirtual with the virtual key in the low byte;
// the modifier bits on top.
const int kCodeShift = 0x100, kCodeCtrl = 0x200, kCodeAlt = 0x400, kCodeExtended = 0x800,
          kCodeRepeat = 0x1000, kCodeVirtual = 0x2000;
int MakeKeyCode(int virtualKey, LPARAM flags);

// The character of the view-key mode ('V' after the V key started the camera tool), and the
// keys of that mode (a key code without kCodeVirtual): 1 handled, 0 not.
extern int32_t ViewKeyMode;
int ViewModeKey(int code);

// The polygon under the mouse pointer while it is over the drawing area of the view (not over a
// panel), picked; null when there is none.
POLY* PolygonUnderMouse();

// The calls the navigation makes into the camera tool (built elsewhere): its keep-target and
// keep-observer entries and its check of a changed view. A null hook does nothing.
struct ViewNavigationHooks {
  void (*cameraKeepTarget)();
  void (*cameraKeepObserver)();
  void (*checkViewChanged)();
};
extern ViewNavigationHooks NavigationHooks;

// Redraws: the whole view window invalidated and updated at once (counted in ViewRedraws);
// Redraw (peeled polygons back, full redraw); the status line's refresh.
extern int32_t ViewRedraws;
void RedrawView();
void RedrawAll();
void RefreshView();

// The observer moves about the target, the target about the eye; Ctrl gives the small steps.
void MoveObserverRight();
void MoveObserverLeft();
void MoveObserverUp();
void MoveObserverDown();
void MoveObserverUpLeft();
void MoveObserverUpRight();
void MoveObserverDownRight();
void MoveObserverDownLeft();
void MoveTargetRight();
void MoveTargetLeft();
void MoveTargetUp();
void MoveTargetDown();
void MoveTargetUpLeft();
void MoveTargetUpRight();
void MoveTargetDownRight();
void MoveTargetDownLeft();
void MoveNearer();
void MoveFarther();

// Axis views: kind 1..3 from the x, y, z side, -1..-3 from the other side, 0 free. A kind
// outside -3..3 is returned and nothing happens; else 0.
int SetStandardView(int kind, int perspective);
int SetAxisView(int kind);
void SetXView();
void SetYView();
void SetZView();
// (SetPerspective and TogglePerspective are declared in view_service.h.)

void HomeView();
void LastView();
void OppositeView();
void BirdsEyeView();
void FaceView();
void EdgeView();
// The status line's drawing buttons.
void SetAxisViewFitted(int kind, int perspective);
void SetViewAzimuth(double angle, int perspective);
// Mode 1 keeps the viewing direction and moves the view onto the point; mode 0 turns the line
// of sight toward it (an axis view moves instead). No redraw.
void RetargetView(const Vec3* point, int mode);
// (PanView, the Pan tool's step, is in view_service.h.)

// The camera tool entries of the View menu.
void SetPanorama();
void SetObserver();
void SetTarget();

// The general light's direction in the observer's steps.
void TurnLightLeft();
void TurnLightRight();
void RaiseLight();
void LowerLight();
void RefreshAfterLightStep();

// Counts polygons for the diagnostic key ("DoAllPoly %d times").
extern int32_t CountedPolygons;
void CountPolyCallback();
