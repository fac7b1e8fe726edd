// The keyboard commands of the view (view_keys.cpp): ViewKeyCommand takes every key message
// that the view window gets, keeps the program's Shift, Ctrl and Alt states and carries out the
// single-key commands. Included by shell/shell.h.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/vector_math.h"
#include "shell/menu_service.h"

struct POLY;

// 1 when the key was taken, 0 otherwise (a key that nobody takes has beeped).
int ViewKeyCommand(UINT message, WPARAM virtualKey, LPARAM keyData);

extern int32_t ProgramAlt;       // the program's Alt state (Shift and Ctrl are KeyState's)
extern int32_t LastKeyCode;      // the code of the last key that was no modifier
extern int32_t Item4002Owner;    // 1: holding Shift pressed item 4002; -1 it was pressed already
extern int32_t SavedExtras;      // the extras mode saved at Shift-down, -1 none
extern int32_t PlaneKeyPending;  // I or L while the plane-blocking delay runs, else 0
extern int32_t CreditsArmed;
extern int32_t NumLockState, ScrollLockState;
extern int32_t ViewKeyActions;  // keys that reached the commands (not modifiers)

// The panorama command that V repeats (the status line chooses it).
extern int32_t PanoramaCommand;

// Moves the mouse pointer by pixels (the grey arrows).
int HookNudge(int dx, int dy);

// The calls of the keys into parts built elsewhere (the cursor fixing, the tools, the View
// Navigator and rendering, the panels, the library dialog). A null hook leaves a trace line
// that the command is not part of the program; a null question hook answers no.
struct ViewKeyHooks {
  int (*libraryDialogOpen)();
  int (*toolOwnsModifiers)();  // the tool-owned modifier flag of the tools
  int (*lightToolFresh)();     // the general light tool runs right after J (feature 4 off)
  int (*mouseOverPanel)();
  int (*gravityEdgeDirection)(Vec3* direction);  // 1 when the cursor sits on a snap edge
  int (*lastFixedPoint)(Vec3* point);            // 1 when there is one
  void (*fixCursorLine)(int kind, const Vec3* point, const Vec3* direction);
  void (*fixCursorPlane)(int kind, const Vec3* point, const Vec3* normal);
  void (*setReference)(const Vec3* point, const Vec3* direction);  // null parts stay
  void (*moveOrigin)(const Vec3* origin);
  void (*nudgeCursor)(int dx, int dy);
  void (*peelAtCursor)(int showAgain);
  void (*restoreSavedStatus)();
  void (*openViewNavigator)(int mode);
  void (*renderModel)();
  void (*printView)();
  void (*saveShadowedPicture)();
  void (*deleteCurrentLight)();
  void (*deleteMarkedLights)();
  void (*constructorPointKey)();
  void (*smoothSelection)();
  void (*removeSmoothing)();
  void (*panelCopy)();
  void (*panelPaste)();
  int (*panelKeyCommand)(int code);
  void (*selectionDetails)();
  void (*libraryUndo)();
  void (*libraryRedo)();
  void (*diagnosticDump)();
  void (*libraryListing)(int key);  // '?', '!', '|' or Ctrl+'?' in the library tools
  void (*drawCreditsText)(int which);
};
extern ViewKeyHooks KeyHooks;
