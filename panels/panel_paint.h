// Painting of panels and buttons: the panel background and frame with the caption and close
// box of a floating panel, each button in its state from the resource library's pictures or
// from picture files, value fields with their text, the rings around combo boxes, and the
// background of the border strips that hold docked panels.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "panels/panel_config.h"

// Button states for drawing.
const int kDrawDisabled = -1, kDrawUp = 0, kDrawPressed = 1, kDrawHeld = 2;
// Button flag bits read here: latched (held under the mouse), the sub-panel's pressed button
// is not shown on the opener, hidden.
const uint16_t kButtonLatched = 0x0002;
const uint16_t kButtonOwnPicture = 0x0020;
const uint16_t kButtonHidden = 0x4000;
// How disabled value texts are drawn (option LightGrayText): "no", "shadowed" (the default),
// anything else light grey.
const int kGreyTextSystem = 0, kGreyTextShadowed = -1, kGreyTextLight = 1;
// The stipple over disabled pictures: its rows, and the raster operation that ands the pattern
// into the destination.
const uint8_t kStippleRows[8] = {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77};
const DWORD kStippleRop = 0x00A000C9;

// Passed with notification 36 to an item that draws itself.
struct ItemDrawRecord {
  HDC dc;
  int32_t state;                     // kDrawDisabled .. kDrawHeld
  int32_t left, top, right, bottom;  // right and bottom one past the button
};

// GDI objects of the current panel set, made from its style words when its panel windows are
// defined, and the switches other parts of the panel layer set for the drawing.
struct PanelPaintState {
  HBRUSH background;       // style word 5
  HBRUSH borderStrip;      // style word 4
  HBRUSH caption[2];       // inactive (style word 1), active (style word 0)
  HPEN buttonFrame;        // style word 7
  HPEN darkGrey, lightGrey, white, black;
  HBRUSH field, disabledField;
  HBRUSH stipple;
  HBITMAP stipplePattern;
  HBITMAP closeBox[2];     // CloseBmp95_0 and CloseBmp95_1 of the program's resources
  HFONT defaultFont;       // the default panel font; null: the system font
  int greyText = kGreyTextShadowed;  // or kGreyTextSystem, kGreyTextLight (LightGrayText)
  int panelsActive;        // the main window is active: active caption colours
  int movingOutline;       // draw only the moving outline of a dragged panel
  int anyPanelMoving;      // a panel is being moved: plain outlines for floating frames
  PanelWindow* closeBoxPanel;  // the panel whose close box is held, and whether it shows pressed
  int closeBoxPressed;
  PanelButton* editorButton;   // the value field that the field editor is open on
};
extern PanelPaintState PanelPaint;

// Draws a numbered picture of the resource library (dllResourceStretchDIBits; tests put a
// library with missing pictures in its place).
typedef int32_t (*PictureDrawer)(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t usage, uint32_t rop, int32_t id);
extern PictureDrawer DrawLibraryPicture;

// Loads the close-box pictures from the program's resources (null when missing).
void LoadCloseBoxPictures();
// Makes and frees the GDI objects of a panel set (the colours are its style words); making them
// also takes the disabled text look from the option LightGrayText.
void MakePanelPaintObjects(const PanelSet* set);
void FreePanelPaintObjects();
// The option LightGrayText as the disabled text look: "no", "shadowed", anything else (an
// empty text too) light grey; compared without case.
int GreyTextLookOf(const char* option);

// The state a button is drawn in: disabled, held (latched), pressed or up.
int ButtonDrawState(const PanelButton* button);
// Draws one button; nothing when the panel has no window, is not visible, the button or its
// item is hidden, or the button has no area.
void PaintButton(HDC dc, PanelWindow* panel, PanelButton* button);
// Draws the frame of a panel into the rectangle (and, floating, its caption and close box).
void PaintPanelFrame(HDC dc, const RECT* rect, PanelWindow* panel);
// Redraws the close box of the panel whose close box is held, pressed or normal.
void PaintCloseBox();
// Rings outside a rectangle: n one-pixel frames at distances 1 to n in the pen, the corner
// pixels of each left undrawn.
void DrawRingsOutside(HDC dc, int left, int top, int right, int bottom, int n, HPEN pen);
// The sunken border of a value field over the button rectangle (right and bottom included).
void DrawFieldBorder(HDC dc, int left, int top, int right, int bottom);
// The inner area that a panel's painting is clipped to: a floating panel's client area less
// the border rings and the caption; a docked panel's whole client area.
void PanelInnerRect(PanelWindow* panel, RECT* rect);
// The painting of a panel window (its WM_PAINT): background, frame, the buttons that meet the
// update area. A set paint-skip mark skips one paint.
void PaintPanel(HWND window, PanelWindow* panel);
// Redraws one button through a device context of its panel's window, clipped to the inner area.
void RedrawPanelButton(PanelButton* button);
// The window procedure of the border strips (kxBorderClass): their background only. The strip's
// side (1 left, 2 top, 4 right, 8 bottom) is its window's user data.
LRESULT CALLBACK BorderStripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
