// The Surface Modification dialog and what it is made of: the reflectivity triangle, the
// bitmap choice with its copies into the texture folder, the texture dialogs' shared message
// filter (surface_modify_dialog.cpp, reflectivity_triangle.cpp, bitmap_choice.cpp,
// texture_msg_filter.cpp).
#pragma once

#include <windows.h>
#include <stdint.h>

struct SurfaceRecord;
struct TextureGroupNode;

// ---- items of the dialog (template TEXTUREMODIFY) -------------------------------------------------

const int kModifyHelpBase = 2050;
const int kItemModDraw = 2097, kItemModZoom = 2167, kItemModPreview = 2162, kItemModTitle = 2134;
const int kItemModSpherical = 2064, kItemModFlat = 2065, kItemModMask = 2099, kItemModMetal = 2098;
const int kItemModReflect = 2084, kItemModTransp = 2085, kItemModHighT = 2083,
          kItemModRatio = 2071, kItemModBump = 2082;
const int kItemModSpecular = 2106, kItemModDiffuse = 2107, kItemModPlasticity = 2108;
const int kItemModTriangle = 2105, kItemModTriangleFrame = 2066;
const int kItemModLegendWhite = 2114, kItemModLegendGrey = 2113, kItemModLegendBlack = 2112;
const int kItemModReflectMixed = 2069, kItemModReflectModulated = 2070;
const int kItemModTranspMixed = 2067, kItemModTranspModulated = 2068;
const int kItemModReflColour = 2076, kItemModReflBitmap = 2077;
const int kItemModTranspColour = 2072, kItemModTranspBitmap = 2073;
const int kItemModReflSwatch = 2117, kItemModTranspSwatch = 2126;
const int kItemModReflColourButton = 2095, kItemModTranspColourButton = 2093;
const int kItemModBumpName = 2101, kItemModReflName = 2116, kItemModTranspName = 2124;
const int kItemModBumpButton = 2096, kItemModReflButton = 2094, kItemModTranspButton = 2092;
const int kItemModBumpX = 2081, kItemModBumpY = 2080, kItemModReflX = 2079, kItemModReflY = 2078,
          kItemModTranspX = 2075, kItemModTranspY = 2074;
// The bitmap choice's own controls: "View" and the preview box, beside the file list.
const int kItemChoiceView = 2190, kItemChoicePreview = 2195, kItemChoiceFileList = 1120;
// the common dialog's shell view of the files and the placeholder of its standard controls
const int kItemChoiceShellView = 1121, kItemChoicePlaceholder = 1119;
const UINT kMsgPaintFields = 1025;  // posted by WM_PAINT: the dialog paints its own fields
const double kSizeFieldMax = 99.0;

// The shares of the reflectivity split: below the low mark a part counts as absent, above the
// high mark as whole.
const double kShareLow = 0.005, kShareHigh = 0.995;

// ---- the Surface Modification dialog (surface_modify_dialog.cpp) -------------------------------

// Runs the dialog on the texture's node and record (either may be none). 1 when the user
// accepted: the working record is then the caller's (GetModifiedRecord) to copy and free.
int OpenTextureModify(TextureGroupNode* node, const SurfaceRecord* record);
SurfaceRecord* TakeModifiedRecord();
// The dialog's window while it is open.
extern HWND TextureModifyWindow;
int UpdateModifyButtons();
// The check boxes, radio buttons and field texts set from the working record (repaint 0), or
// every field, swatch, legend and bitmap name painted (1); the share memory starts again.
void ShowSurfaceFields(HWND dialog, int repaint);
// A swatch of a stored colour code (lightness step reversed) with its numbers as text.
void ShowColorSwatch(HWND dialog, int id, int storedCode, int normal);
// A colour chosen in the colour dialog for one of the texture dialogs' swatches (2117, 2126
// here; 2163 of the selection dialog): 1 when one of them took it.
int SetSurfaceColor(int item, int colour);
// Whether the record's bitmap names or values differ from the drawn one's.
int SurfaceDiffersFromDrawn(const SurfaceRecord* work, const SurfaceRecord* drawn);
// OpenTextureModify with the dialog placed on the owner window's client area.
int OpenTextureModifyFor(HWND owner, TextureGroupNode* node, const SurfaceRecord* record);

// ---- the reflectivity triangle (reflectivity_triangle.cpp) ---------------------------------------

struct ReflectivityTriangle {
  int H, cx, by, w;
  int mx, my;
};
extern ReflectivityTriangle Triangle;
extern int LastShare, PreviousShare;
void SetupTriangle(ReflectivityTriangle* t, const RECT* box);
void MarkerFromShares(ReflectivityTriangle* t, double diffuse, double plasticity);
// A point (dialog client pixels) taken as the mix: the shares and the marker.
void ApplyTrianglePoint(ReflectivityTriangle* t, int x, int y, double* diffuse, double* plasticity);
// One share edited (id 2106, 2107 or 2108) to v: the other shares re-balanced by the share
// memory. changed gets up to two ids of fields whose value followed; their count.
int EditShare(int id, double v, float* diffuse, float* plasticity, int changed[2]);
void ResetShareMemory();
void DrawReflectivityTriangle(HWND dialog, const ReflectivityTriangle* t, double diffuse,
                              double plasticity);

// ---- bitmap choice and copying (bitmap_choice.cpp) ----------------------------------------------

// Lets the user pick a bitmap for the name field and brings it into the texture folder: 1 when
// the field names it now, 0 when cancelled, -1 when it could not be had (field unchanged).
int CopyBitmap(HWND owner, char* field);
// Brings the file of the path into the texture folder for the field, as CopyBitmap does after
// the user's choice.
int TakeBitmapFile(const char* path, char* field);
// Ends a run of the dialog: the copies no field names any more, all of them after Cancel, are
// deleted.
void DeleteOrphanBitmaps(int cancelled);
void ForgetBitmapSource();
int CountCopiedBitmaps();
UINT_PTR CALLBACK BmpChoiceHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- the message filter (texture_msg_filter.cpp) -------------------------------------------------

// The use of the shared filter by the texture dialogs: registered with the first user,
// removed with the last.
void AcquireTextureDlgFilter();
void ReleaseTextureDlgFilter();
int TextureDlgFilterUsers();
LRESULT TextureDlgMsgFilter(int code, WPARAM wParam, MSG* msg);
// The Texture Manager's window and status flag word while it is open (for its shortcuts).
extern HWND TextureManagerWindow;
extern int32_t TextureManagerStatus;
void ClearManagerStatus();

