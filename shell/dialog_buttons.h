// The owner-drawn buttons of the program's dialogs (pictures, colour swatches, chooser buttons
// with the picture "OpenBtnBmp") and the colour chooser, and the dialogs of the Options menu
// that use them: the small modal dialogs, the grid and snap set-up and the Preferences sheet.
#pragma once

#include <windows.h>
#include <stdint.h>

// ---- owner-drawn buttons and the colour chooser (dialog_buttons.cpp) --------------------------

// A bitmap reference: a resource name of the program (a pointer above 0xFFFF) or a number of
// the resource library; a null reference gives null. The caller deletes the bitmap.
HBITMAP LoadButtonBitmap(HINSTANCE instance, const char* reference);
// The size of "OpenBtnBmp", measured once for the run (0 until measured).
extern int32_t OpenButtonWidth, OpenButtonHeight;
void MeasureOpenButton(HINSTANCE instance);
// Controls resized about their centre: to the chooser size, to the resource-library bitmap
// numbered by the control id (unchanged when there is none), to a given size (0 keeps that
// dimension).
void FitOpenButton(HWND dialog, int id);
void FitBitmapButton(HWND dialog, int id);
void FitControl(HWND dialog, int id, int width, int height);
// The frame-control state bits of an owner-draw item.
const UINT kDrawInactive = 0x100, kDrawPushed = 0x200, kDrawChecked = 0x400;
UINT ButtonDrawState(const DRAWITEMSTRUCT* item, int checked);
int ItemHasFocus(const DRAWITEMSTRUCT* item);
// A push-button frame filled, 2 pixels in from each side, with the colour (0x00BBGGRR).
void DrawSwatchButton(HDC dc, const RECT* rect, uint32_t colour, UINT state);
// A picture over a button item, its top-left pixel's colour transparent on the button face.
void DrawPictureItem(const DRAWITEMSTRUCT* item, const char* reference);
// A push button with a picture; flags bit 0: focus rectangle, bit 1: colour mask when inactive.
const int kDrawFocus = 1, kDrawColourMask = 2;
void DrawTransparentButton(HDC dc, const RECT* rect, const char* reference, UINT state,
                           int flags);
// The system colour chooser, fully open with a Help button, starting at colour and using the
// custom table (null: the table shared for the run). The chosen colour, or colour on Cancel.
uint32_t ChooseColour(HWND owner, uint32_t colour, COLORREF* custom);
extern COLORREF CustomColours[16];
// Who answers the chooser without a user (the demo player, tests): called with the chooser's
// window once it is set up; it types the colour and presses a button as a user would.
typedef void (*ColourChooserAnswer)(HWND chooser);
extern ColourChooserAnswer ColourChooserAnswerHook;
// Swatches keep their colour as the control's user data.
uint32_t SwatchColour(HWND dialog, int id);
void SetSwatchColour(HWND dialog, int id, uint32_t colour);
