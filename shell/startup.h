// The application shell's start-up, windows and main loop: the command line and its switches,
// the run state, the frame and view windows with their placement, the main message loop with
// its filters and periodic tick, the busy cursor and the start-up and About window.
#pragma once

#include <windows.h>
#include <stdint.h>

// ---- the command line (command_line.cpp) -----------------------------------------------------

const int kMaxStartWords = 4;
const int kStartPathSize = 260;

// What the command line asked for. The words point into the line, which is split in place.
struct StartArgs {
  int count;                      // words left after the switches (0 to 4)
  int words;                      // words found
  char* word[kMaxStartWords];
  int fileWord;                   // index of the file word, -1 when none
  uint8_t batch;                  // /c or /rl
  uint8_t convert;                // /c
  uint8_t openNavigator;          // /o
  uint8_t exchangePair;           // /l
  uint8_t rewriteLibrary;         // /rl
  int optionLists;                // /ir digit, 0 to 7
  char exchangeFile[kStartPathSize];
  char exchangeModel[kStartPathSize];
  int pairModelMissing;           // /l whose model does not exist yet: an ordinary start
};

// Splits the line in place into at most four words (blanks separate; a word starting with a
// double quote runs to the next quote, and the character after that quote is consumed). Five
// words or more, or no line: no words.
int SplitCommandLine(char* line, char* words[kMaxStartWords]);
// The whole command line: words, switches and the file word checks. 1 when start-up goes on;
// 0 when it ends at once (an unknown switch, a bad /ir digit, a missing or wrong file).
int ParseStartArgs(char* line, StartArgs* args);

// The process-wide start facts that other parts ask.
extern StartArgs StartState;
const int kAppStarting = 0, kAppRunning = 1, kAppOpeningFile = 2;
int SetAppState(int state);  // returns the previous state
int GetAppState();
int GetStartArgCount();
int GetBatchMode();
int GetExchangePairMode();
const char* GetExchangePairFile();
const char* GetExchangePairModel();
// Writes the text as key TexturePath of section textures straight into the ini file.
void StoreTexturePath(const char* path);

// Exit codes of a batch conversion (/c) that could not do its work; 0 when it did.
const int kExitConvertNoOutput = 3;   // the exchange file could not be created
const int kExitConvertFailed = 4;     // the model could not be opened or written

// ---- start-up and shutdown (startup.cpp) ------------------------------------------------------

// The whole life of the program: start-up in its fixed order, the main loop, shutdown. Returns
// the program's exit code (0 when start-up ended early).
int RunProgram(HINSTANCE instance, char* commandLine, int showCommand);
extern char AppTitle[64];
// Called once when the main loop is about to wait for its first message (tests and the start
// benchmark set it); null otherwise.
extern void (*FirstIdleHook)();
// When set (tests and the start benchmark), the ini file start-up uses instead of the one it
// finds beside the program.
extern const char* StartIniFile;

// ---- the frame window (frame_window.cpp) ------------------------------------------------------

extern const char kFrameClassName[];  // "kxFrameClass"
int RegisterFrameClass(HINSTANCE instance);
// Creates the frame with the title at the kept placement (WS_MAXIMIZE when maximised).
HWND CreateFrameWindow(HINSTANCE instance, const char* title);
// The placement: the restore rectangle (left, top, right, bottom) and the show state
// (0 normal, 1 minimised, 2 maximised). Taken from Window/Frame and Window/FullScreen unless
// kept already; written back to them by SaveFramePlacement.
const int kShowNormal = 0, kShowMinimised = 1, kShowMaximised = 2;
void SetFrameRect(const RECT* rect);
void GetFrameRect(RECT* rect);
int SetFrameShowState(int state);  // 1 when it took a new state
int GetFrameShowState();
uint32_t GetClientSizeWord();
void SetClientSizeWord(uint32_t word);
int SetHelpCursorMode(int mode);
void InitFramePlacement();   // from the options unless a placement was kept
void SaveFramePlacement();   // into Window/Frame and Window/FullScreen
void ForgetFramePlacement(); // tests: nothing kept
void StartPaletteAnimTimer();
void StopPaletteAnimTimer();
extern int PaletteAnimActive;
extern int FastPaletteUpdate;  // colors/FastUpdate

// ---- the view window (view_window.cpp) --------------------------------------------------------

extern const char kViewClassName[];  // "kxWndClass"
const int kViewWindowExtraBytes = 30;
int RegisterViewClass(HINSTANCE instance);
HWND CreateViewWindow(HINSTANCE instance, HWND frame);
const UINT kTimerPalette = 1, kTimerPlaneBlocking = 3;
const UINT kUserMsgViewReset = 1035, kUserMsgEscRubber = 1036, kUserMsgEndRubber = 1037,
           kUserMsgCursorMoved = 1038, kUserMsgViewResize = 1042, kUserMsgDrawExtras = 1043,
           kUserMsgTraceMark = 1044, kUserMsgEndHelpMode = 1046;
// The view's handlers that the tools' issues fill: each is called with the message's values.
void ViewMouseMove(int x, int y, int keyFlags);
void ViewButtonPress(UINT message, int x, int y, int keyFlags);
// The Units submenu of the Options menu takes the unit types of the panel configuration, and
// the options of section Units are applied (menu_commands.cpp).
void BuildFrameUnitsMenu();
void ViewKey(UINT message, WPARAM key, LPARAM keyData);
void ViewCursorMoved(WPARAM wParam);
extern int ViewCursorX, ViewCursorY;  // the last mouse position, -1 after a reset
// Draws the first picture: the view transformation anew and the whole model.
void DrawFirstPicture();

// ---- the view's painting (view_paint.cpp) -----------------------------------------------------

// The view's WM_PAINT: after a change of the view (the flag given, or the view record's change
// word) the transformation is made anew and the whole model drawn, as after a full-redraw
// request; otherwise the update rectangle is repainted from the buffers.
void PaintModelView(HWND view, int* viewChanged);
// The view transformation of the current view record and the view rectangle; the depth list
// is to be ordered again.
void ApplyViewTransform();
// The display switches of the menu (wire frame, hidden lines, shaded, contours) handed to the
// redraw cycle.
void ApplyDisplaySwitches();
// The view's drawing at start-up: the redraw hooks of the view's depth range, the renderer's
// gamma, the background draw mode, the base plane's net shown.
void InitViewDrawing();

// ---- the main message loop (main_loop.cpp) ----------------------------------------------------

extern HWND WindowUnderMouse;
extern HWND PanelEditField, PanelEditOwner;
extern HACCEL FrameAccelerators;
extern int NumLockOn;
extern uint32_t LastTickTime;
// Fetches through GetMessage, then TakeFetchedMessage: while a demo runs, a key's scan code high
// bit becomes the extended mark; the demo keys (F11, [ and { start a recording, F12, ] and }
// end it) reach the recorder. Whatever fetches in place of the loop calls it too.
BOOL GetMainMessage(MSG* message, HWND window, UINT first, UINT last);
void TakeFetchedMessage(MSG* message);
// The character filter: 1 when a character message is to be dropped.
int DropCharMessage(const MSG* message);
// The palette tick of one message: runs PeriodicTick when more than the period passed since
// the last tick (a wrapped clock counts the message's own time). 1 when it ran.
int StepPaletteTick(DWORD messageTime);
// One pass of the loop for a fetched message (filters, tick, accelerators, dispatch).
void HandleLoopMessage(MSG* message);
// The loop until WM_QUIT; returns the quit message's parameter.
int RunMainLoop();

// ---- the periodic tick (periodic_tick.cpp) ----------------------------------------------------

void PeriodicTick();
extern int32_t PeriodicTickCount;  // ticks run since start-up

// ---- the busy cursor (busy_period.cpp) --------------------------------------------------------

const int kBusyCursorFrames = 10;
void LoadBusyCursors();
void FreeBusyCursors();
int BusyCursorsLoaded();
int BusyCursorFrame();  // the frame shown, -1 when not busy

// ---- the start-up and About window (startup_window.cpp) ---------------------------------------

void ShowStartupWindow();
int CreateStartupWindow(const char* title);
int DestroyStartupWindow();
HWND GetStartupWindow();
void ShowAboutWindow();
int DrawResourceBitmap(const char* name, HDC dc, int x, int y, int width, int height);
const uint8_t* DibBitsPtr(const BITMAPINFOHEADER* header);

// (The program's cursors, InitCursors and FreeCursors among them, are in cursor_service.h.)
