// The View Navigator: its one state record (window, context, cameras, the frame pipeline's
// flags and timing), the camera and its mouse navigation (nav_camera.cpp), the scene drawing
// (nav_draw.cpp), the keys (nav_keys.cpp) and the toolbar with the info window
// (nav_toolbar.cpp). The frame pipeline's flags are shared with the multimedia timer's thread,
// so they are atomics.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <atomic>

#include "display/view_record.h"

// The frame request the timer posts: wParam the time in milliseconds, lParam 1 when a forced
// redraw caused it.
const UINT kNavFrameRequest = WM_USER;  // 1024
const int kNavInitialFrameInterval = 26;

// Where the navigator takes the time, the mouse buttons pressed since the last query and the
// cursor position: the system's calls, replaced by tests with controllable ones.
struct NavigatorInput {
  uint32_t (*now)();
  int (*buttonsPressed)();  // a left or right press since the last query
  void (*cursor)(HWND window, POINT* client);
  // Called wherever drawing polls Stopped (the tests let a timer tick fall there).
  void (*poll)();
};
extern NavigatorInput NavInput;
void UseSystemNavigatorInput();

// The navigation mode flags.
enum NavModeFlag : uint16_t {
  kOrbitYaw = 1 << 0,
  kOrbitPitch = 1 << 1,
  kTurnYaw = 1 << 2,
  kTurnPitch = 1 << 3,
  kEyeLateral = 1 << 4,
  kEyeUpward = 1 << 5,
  kEyeForward = 1 << 6,
  kTargetLateral = 1 << 7,
  kTargetUpward = 1 << 8,
  kTargetForward = 1 << 9,
  kKeepHeight = 1 << 10,
  kFlatUpward = 1 << 11,
};

// A camera's matrices (row-vector convention, m[row][column]) and horizon.
struct NavTransform {
  double viewing[4][4], projection[4][4], combined[4][4], environment[4][4];
};

struct NavigatorState {
  HWND window, toolbar, palette, infoWindow;
  ATOM classRegistered;
  HDC dc;
  HGLRC context;
  ViewRecord NavView;
  ViewRecord ShownView;
  double shownMatrix[4][4];  // the combined matrix with the aspect scale of the frame shown

  // the frame pipeline, shared with the timer's thread
  std::atomic<uint8_t> prepare, NextReady, Force, Stopped, Rebuilding, FirstFrame, Captured,
      Spinning, anim;
  int32_t LastFrameTime;
  int32_t FrameInterval;
  uint8_t L, R, DC;
  uint8_t shiftDown, ctrlDown, altDown;
  uint8_t helpPickMode, paletteVisible, returnCamera, openedForAnimation;
  uint8_t drawing;
  uint8_t sunShown;
  uint8_t showTarget;
  char* tooltipText;
  uint32_t timerId;
  HCURSOR currentCursor;
  int32_t framesSwapped, framesDrawn;  // counted for the tests and the benchmark

  // the camera and its navigation
  Vec3 pressEye, pressTarget, pressUp, pressRight, moveEye, moveTarget;
  POINT pressPoint, lastPoint;
  double yaw, pitch, prevYaw, prevPitch;
  Vec3 lateral, upward, forward;
  double hDiv, vDiv;
  int32_t viewWidth, viewHeight;
  int32_t viewport[4];
  double nearDistance, farDistance;
  int32_t horizonRow, horizonState, drawHorizonRow, drawHorizonState;
  Vec3 lastDirection, lastRight;
  NavTransform matrices;
  uint16_t mode;

  // the tuning keys
  int32_t pendingKey;
  uint32_t tuningValue;
  uint8_t digitTyped;
  double bumpScale, bumpShift;
};
extern NavigatorState Nav;

// ---- the window and the frame pipeline (navigator.cpp) ------------------------------------------

// Whether opening starts the multimedia timer (the tests drive the ticks themselves).
extern int32_t NavUseTimer;
void CloseViewNavigator();
HWND GetNavigatorWindow();
void RebuildNavigatorLists();
void SetNavigatorViewport(HWND window);
LRESULT CALLBACK NavigatorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One tick of the timer (what the multimedia timer's callback runs).
void NavigatorTick();
// The frame request's handler.
void NavigatorFrameRequest();

// ---- the camera and mouse navigation (nav_camera.cpp) -----------------------------------------

void UpdateNavigatorClipRange();
void SetNavigatorTransform(ViewRecord* view, int stereoCall, NavTransform* out = nullptr);
int UnprojectNavigatorPoint(double x, double y, double z, Vec3* out);
void SetNavigationMode();
void SaveNavigatorViewportSize();
// The camera's step after a swap: drag, spin or glide.
void AdvanceNavigatorCamera();
void NavigatorMousePress(int right, int doubleClick, int x, int y);
void NavigatorMouseRelease(int right, int x, int y);
void PickNavigatorTarget(int x, int y);
// Keypad plus (in) and minus (out).
void NavigatorKeyZoom(int in);
void EndNavigatorKeyZoom();
// The camera moved so that the whole model is seen (toolbar button and F5).
void ZoomNavigatorToExtents();
// The matrix product a x b.
void NavMultiply(const double a[4][4], const double b[4][4], double out[4][4]);

// ---- the scene drawing (nav_draw.cpp) ----------------------------------------------------------

// One picture for NavView into the back buffer; 1 when complete, 0 when a click cut it short.
int oglDraw(HWND window);
void SetNavigatorLighting();
// Frees the picture kept for the slow gamma correction (the navigator's closing).
void FreeNavigatorReadBack();
// The jitter offsets of a pass count (null for counts without a table).
const float (*NavJitterTable(int passes))[2];

// ---- the keys (nav_keys.cpp) -------------------------------------------------------------------

void NavigatorKeyDown(int key);
void NavigatorKeyUp(int key);
void NavigatorChar(int c);

// ---- the toolbar and the info window (nav_toolbar.cpp) ----------------------------------------

// Toolbar command ids.
const int kNavHelpPick = 5244, kNavSavePicture = 5250, kNavPrint = 5254, kNavTextured = 5219,
          kNavSurfaces = 5220, kNavHiddenLines = 5221, kNavLines = 5222, kNavAa0 = 5223,
          kNavAa16 = 5227, kNavStereo = 5228, kNavEnvironment = 5229, kNavShowTarget = 5230,
          kNavAntialias = 5239, kNavZoomExtents = 5241, kNavInfo = 5247, kNavCloseKeep = 5248,
          kNavCloseReturn = 5249, kNavSun = 5253;
const int kNavToolbarId = 5217, kNavPaletteId = 5245;
int CreateNavigatorToolbar(HWND window);
// The toolbar's tooltip texts (WM_NOTIFY).
LRESULT NavigatorNotify(LPARAM lParam);
// The press that ends the help pick: the help of the button or of the picture.
void EndNavigatorHelpPick(int x, int y);
// The navigator's next picture as a 24-bit bitmap (the caller frees it with Free); null when it
// could not be drawn or read. The picture provider of the save command.
struct DrawBitmap;
DrawBitmap* GrabNavigatorPicture(int32_t file);
// Asks for a file and saves the provider's picture (set by the shell; null: traced only).
extern int (*NavigatorSavePicture)(HWND owner, DrawBitmap* (*provider)(int32_t file));
// Shows the help of a number at a screen point (set by the shell; null: traced only).
extern int (*NavigatorPopupHelp)(HWND owner, int help, POINT at);
void NavigatorCommand(int command);
int NavigatorToolbarHeight();
void OpenNavInfoWindow();
void PlaceNavInfoWindow();
void CloseNavInfoWindow();

// ---- the camera path (nav_campath.cpp) ---------------------------------------------------------

// The path being recorded: the eye polygon with the target polygon on its link (null: none),
// the current key (-1 before the first), the playback and the closed-path button's state.
struct POLY;
struct NavCameraPath {
  POLY* path;
  int32_t keyIndex;
  uint8_t playing;
  uint32_t playStart;  // ms of NavInput.now()
  uint8_t closedPath;
};
extern NavCameraPath NavPath;
// A new vertex at the point after vertex index (at the head for a negative index or an empty
// polygon, at the end for an index past it); the polygon's curve goes. 0 when no cell could be
// had (the polygon unchanged).
int InsertCameraPathPoint(POLY* polygon, int index, const Vec3* point);
// -2 first, -1 previous, 1 next, 2 last: 1 when the camera moved to another key; nothing while
// playing or gliding.
int StepCameraPathKey(int step);
void UpdatePathButtons();
void EndPathPlayback();
// The camera of the playback's time; at the end of an open path the playback ends.
void NavigatorPathPlayStep();
// The toolbar's path commands (5231 to 5238 and 5243): 1 when the command was one of them.
int NavigatorPathCommand(int command);
// Opening: a copy of the model's camera path (both polygons made equally long), the current
// key its last; closing: a path of two or more keys becomes the model's camera path.
void TakeModelCameraPath();
void SetPathButtonStates();
void HandOverCameraPath();
