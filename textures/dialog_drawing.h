// The dialog routines of the texture dialogs that other dialogs share: the text painter that
// draws static and edit controls in a look of its own, the frame painter, the dialog pens and
// brushes, the dialog scaler, and the edit-field protocol that checks and commits numeric and
// text fields when the user leaves them (dialog_drawing.cpp, numeric_edits.cpp).
#pragma once

#include <windows.h>
#include <stdint.h>

// ---- the pens, brushes and the chooser button's size ------------------------------------------

extern HPEN DarkGreyPen, LightGreyPen;
extern HBRUSH WindowBrush, MenuBrush;
// The size of the picture "OpenBtnBmp_0"; 0 when it cannot be loaded.
extern int32_t ButtonBitmapWidth, ButtonBitmapHeight;
void InitDialogGdi(HINSTANCE instance);
void FreeDialogGdi();
void ReadButtonBitmapSize(HINSTANCE instance);

// ---- the text painter ---------------------------------------------------------------------------

// The flag word of DrawDlgItemText.
const int kDlgTextRight = 0x0002, kDlgTextCentre = 0x0004, kDlgTextCutFront = 0x0008,
          kDlgTextDisabled = 0x0010, kDlgTextWhite = 0x0020, kDlgTextWindowBack = 0x0040,
          kDlgTextMenuBack = 0x0080, kDlgTextLower = 0x0100, kDlgTextUpper = 0x0200,
          kDlgTextTransparent = 0x0400, kDlgTextSunken = 0x1000, kDlgTextRaised = 0x2000;
const int kDlgTextBuffer = 260;
const unsigned char kCutFrontMark = 0xAB, kCutEndMark = 0xBB;

// The text shortened until measure(text) + 4 fits the width (a text of fewer than 2
// characters always fits): at the front with "«" for flags 0x02 or 0x08, else at the end with
// "»". The text is changed in place.
typedef int (*TextMeasure)(const char* text, void* context);
void FitDlgText(char* text, int width, int flags, TextMeasure measure, void* context);
// The text as the painter takes it: at most 259 characters, lower or upper case by the flags.
void PrepareDlgText(const char* text, int flags, char* buffer);
// Paints the text (none: only the background) into the control's client area by the flags,
// then the frame of the flags' second byte.
void DrawDlgItemText(HWND dialog, int id, const char* text, int flags);
// The sunken (0x1000) or raised (0x2000) frame on the outermost two pixels of the window.
void Draw3DFrame(HWND window, int flags);
// Scales every child window's place and size, then the dialog's size; 0 when the children
// cannot be enumerated (the dialog then keeps its size).
int ScaleDialog(HWND dialog, double xFactor, double yFactor);
// Moves and sizes the control to the chooser button's picture, centred on its old place
// (nothing while that size is unknown).
void CenterDlgItem(HWND dialog, int id);

// ---- numeric and text fields ----------------------------------------------------------------------

const int kEditInteger = 1, kEditPercent = 2, kEditReal = 3, kEditText = 4;
// The one field being edited in any dialog (id 0: none).
struct ActiveEditState {
  int32_t id;
  int32_t kind;
  int32_t valid;
  int32_t intMin, intMax;
  int32_t maxLength;
  double realMin, realMax;
};
extern ActiveEditState ActiveEdit;

// "%d%%" of the value's whole percent (rounded, held to 0..100).
void FormatPercentText(double value, char* buffer);
// The value's length text (FormatLength, else "%5.3lf").
void FormatLengthText(double value, char* buffer);
// Reads an integer as ReadDlgItemInt does: leading and following blanks, the terminator (0:
// none) allowed after it. ok 1 when read.
int ReadIntText(const char* text, int* ok, char terminator);
// Reads a real number: at least one converted character and only blanks after it.
int ReadRealText(const char* text, double* value);
// The field's check of ValidateActiveEdit on a text, for the state's kind and range.
int CheckEditText(const ActiveEditState* edit, const char* text);
// A percent text committed: 1 with the value (0..1), -1 when refused.
int CommitPercentText(const char* text, double* value);
// A length text committed: 1 with the value, 0 for an empty text or a length with a unit
// outside the range, -1 for a text that is no number or a plain number outside the range.
int CommitLengthText(const char* text, double* value, double min, double max);

void SetPercentText(HWND dialog, int id, double value, int mode);
void SetLengthText(HWND dialog, int id, double value, int mode);
void SetEditText(HWND dialog, int id, const char* text, int mode);
int ReadDlgItemInt(HWND dialog, int id, int* ok, char terminator);
void SelectEditText(HWND dialog, int id);
void ValidateActiveEdit(HWND dialog, int check);
int PercentEditNotify(HWND dialog, WPARAM notification, double* value);
int LengthEditNotify(HWND dialog, WPARAM notification, double* value, double min, double max);
