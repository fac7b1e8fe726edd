// Printing the view on one page: the printer set-up, the print job, the print area with its
// one-inch margins, the page drawn as lines (the depth list, or the hidden lines the ray tracer
// computes from lineinp.dac into lineout.dac) or as the view's picture stretched onto it, and
// the page drawn into a window instead of a printer when PrintToScreen is on.
#pragma once

#include <windows.h>
#include <stdint.h>

// Texts: the progress line while a page prints, the document's name in the print queue, and
// the caption and message of a printer dialog that fails (no printer, or none usable).
const int kTextPrinting = 9014, kTextPrintDocument = 9015;
const int kCaptionPrinting = 9022, kMsgPrinterFailed = 9025;

// The print job of the page being printed (valid between StartPage and EndPage).
struct PrintJob {
  HDC dc;
  int32_t pageHeight, pageWidth;      // pixels (VERTRES, HORZRES)
  int32_t pageHeightMm, pageWidthMm;  // millimetres (VERTSIZE, HORZSIZE)
  int32_t orientation;                // 1 portrait, 2 landscape, -1 not known
};
extern PrintJob PrintJobState;
// Set by the printer's abort procedure or a cancel in the progress dialog.
extern bool PrintAbort;

// The print area in device pixels, edges included.
struct PrintArea {
  int32_t left, top, right, bottom;
};
// The paper's print area: margins of one inch (the resolutions are pixels per inch), the left
// margin halved on a portrait page and the top margin halved on a landscape one.
PrintArea PaperPrintArea(int pageWidth, int pageHeight, int dpiX, int dpiY, int orientation);
// Narrows the area to the shape of a width x height picture seen on a screen of resolution
// (screenX, screenY) and printed at (printerX, printerY): centred, the new edges rounded
// down. 0 (and the area unchanged) when height x screenX x printerY is not above 1e-8.
int FitPictureToArea(PrintArea* area, int width, int height, int screenX, int screenY, int printerX,
                     int printerY);

// Prints one page of the view in window (the bitmap way when a picture is given); with
// PrintToScreen the page is drawn into the window. 0 when the print dialog was cancelled or
// failed, else the result of the last printing step.
int PrintView(HWND window, const BITMAPINFO* picture, const void* bits);
// The printer set-up dialog (the print dialog state made first).
void PrintSetupCommand();
// Sets up the print dialog state once and asks for the default printer without a dialog.
int InitPrintDlg();
// Forgets the set-up; the next print sets it up again.
void ResetPrintDlg();
// The PrintToScreen choice (WinMain sets it from the option).
void SetPrintToScreen(int flag);
int GetPrintToScreen();
// Draws the page into the printer of the job, or into the window with PrintToScreen.
int PrintPage(HWND window, const BITMAPINFO* picture, const void* bits);
// lineinp.dac from the depth list and the terrain, projected by the current view; 0 when a
// write failed (the incomplete file stays).
int WriteHiddenLineInput();
// Draws lineout.dac's lines into dc, clipped with depth to clip when one is given; 0 when the
// file cannot be read.
int DrawHiddenLineOutput(HDC dc, const RECT* clip, bool colourPens);
// Deletes lineinp.dac and lineout.dac from the render folder.
void DeleteHiddenLineFiles();

// What the shell fills at start-up: the progress dialog and the view's timers.
struct PrintHookTable {
  int (*openProgress)(int steps, int textId, int delay);
  void (*stepProgress)(int value);
  int (*pollCancel)();
  void (*closeProgress)();
  void (*stopTimers)();
  void (*startTimers)();
};
extern PrintHookTable PrintHooks;
