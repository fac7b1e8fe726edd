// Menu and dialog tracking: the chain of open menus, the stack of open dialogs, the menu item
// under the mouse and the counts of window events, kept by the call-window hook and the demo's
// message-filter callback while a demo records or plays; and the moving of a played mouse event
// onto the live menu item or dialog control.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "demo/demo_file.h"

struct MenuChainNode {
  MenuChainNode* next;  // the deeper menu
  HMENU menu;
  HWND window;          // the window that shows the menu; null until a popup is shown
  RECT rect;            // the menu bar, or the popup window, on the screen
  int currentItem;      // the item last selected in this menu; -1 none
  int level;            // 1 for the first node
  bool systemMenu;
};
struct DialogNode {
  DialogNode* next;  // the dialog below
  HWND dialog;
};

extern MenuChainNode* MenuChain;      // oldest first
extern MenuChainNode* MenuChainLast;
extern DialogNode* DialogStack;       // newest first
extern int CurrentMenuItem;           // (level << 16) + item position; 0 none
extern RECT CurrentMenuItemRect;
extern UINT MsgHistory[3];            // the last messages the hooks saw, newest first
extern uint32_t LiveCounts;           // window events seen and not yet matched
extern uint32_t PendingCounts;        // window events the played event still waits for
extern int IdleWaitCount;             // set to 100 when a dialog opens during playback

// The event being played: its record and the journal form handed to the system.
extern DemoEventRecord PlayRecord;
extern EVENTMSG PlayEvent;

const uint32_t kDemoTrace = 2048;  // trace category of the demo recorder

void PushMenu(HMENU menu, HWND window, const RECT* rect, bool systemMenu);
void PopMenu();
void ClearMenus();
void PushDialog(HWND dialog);
void PopDialog(HWND dialog);
void ClearDialogs(int end);
// Empties the chain, the stack and the counts (a demo file is opened).
void ResetDemoTracking();
int GetMenuRect(HWND window, HMENU menu, int position, RECT* rect);
// The menu bar of the window: its first item's left and top to its last item's right and
// bottom; false when it has none.
bool GetMenuBarRect(HWND window, RECT* rect);

LRESULT CALLBACK DemoCallWndHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DemoMsgFilter(int code, WPARAM wParam, MSG* msg);

void CountWindowEvent(uint32_t amount);
int MatchSyncCounts(uint32_t counts);
void RepositionEvent();

// Scales a point from a stored rectangle into a live one (the same relative place), rounding to
// the nearest pixel; the point is unchanged when either rectangle is empty.
POINT ScalePointInto(POINT p, const RECT& stored, const RECT& live);
// Moves a point that lies outside the rectangle just inside its nearest edge.
POINT ClampPointInto(POINT p, const RECT& r);
