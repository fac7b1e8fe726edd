// The Surface Texture Selection dialog: the user gives a surface colour a texture of the
// library, browsing its groups in one list with a preview of the selected texture, and may
// combine the texture with the surface's colour, choose that colour and render fresh previews.
// The caller sets the state, runs the dialog and reads the answer. Owns the selection state,
// which outlives the dialog, and the preview hooks.
#include "textures/textures.h"

#include "colour/colour.h"
#include "core/bitmap_buttons.h"
#include "core/core.h"
#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

SurfacePreviewHookTable SurfacePreviewHooks = {};

static int32_t SelColour = 0;
static int UseColour = 0;
static int Colourable = 0;
static int LastRenderedSurface = -1, LastRenderedColour = -1;
static int PreviewFileExists = 0;
static HWND SelectDialog = nullptr;
static HINSTANCE SelectInstance = nullptr;
static HWND SelectParent = nullptr;
static HPALETTE PreviewPalette = nullptr;

static const char kExampleFile[] = "example.bmp";
static const char kZoomFile[] = "zexample.bmp";
static const int kPreviewSize = 128, kZoomSize = 300;

int SetSurfSelState(int colour, int surfaceId, int flags) {
  SelColour = colour;
  Cur.surfaceId = surfaceId;
  Cur.textureIndex = GetTextureIdEntry(surfaceId);
  UseColour = (flags & kSurfUseColour) ? 1 : 0;
  Colourable = (flags & kSurfColourable) ? 1 : 0;
  return flags & kSurfUseColour;
}

void GetSurfSelResult(int* colour, int* surfaceId, int* flags) {
  if (colour) *colour = SelColour;
  if (surfaceId) *surfaceId = Cur.surfaceId;
  if (flags) *flags = (Colourable ? kSurfColourable : 0) + (UseColour ? kSurfUseColour : 0);
}

void ResetSurfSelState() {
  Cur.libIndex = Cur.textureIndex = -1;
  Aux.libIndex = Aux.textureIndex = -1;
  RightPaneActive = 0;
}

int IsSurfaceSelectOpen() { return SelectDialog != nullptr; }

// ---- the state of the buttons --------------------------------------------------------------------

static bool ColourApplies() { return Colourable && UseColour; }
static int AppliedColour() { return ColourApplies() ? SelColour : -1; }

// The full path of a file of the texture folder, copied out (the folder's buffer is shared).
static bool FolderFile(const char* name, char* path, size_t size) {
  const char* full = TextureFilePath(name);
  if (!full || strlen(full) >= size) return false;
  lstrcpynA(path, full, (int)size);
  return true;
}

static bool FolderFileExists(const char* name) {
  char path[MAX_PATH];
  return FolderFile(name, path, sizeof path) && FileExists(path);
}

static bool FreshRendering(int surfaceId, int colour) {
  return ColourApplies() && surfaceId == LastRenderedSurface && colour == LastRenderedColour &&
         FolderFileExists(kExampleFile);
}

// The colour share of the selected texture's material: it takes a colour when not 0.
static int TextureTakesColour(int surfaceId) {
  SurfaceRecord* r = ReadSurfaceRecords(1, &surfaceId);
  int share = r && r->reflectColorShare != 0.0f;
  Free(r);
  return share;
}

void UpdatePreviewButtons(int surfaceId, int colour) {
  char name[kBitmapNameSize];
  if (ColourApplies()) {
    MakeBitmapFileName(surfaceId, colour, name);
    PreviewFileExists = FreshRendering(surfaceId, colour) || FolderFileExists(name);
  } else {
    MakeTextureFileName(surfaceId, surfaceId, name);
    PreviewFileExists = FolderFileExists(name);
  }
  if (!SelectDialog) return;
  KX_CHECK(CheckDlgButton(SelectDialog, kItemSurfUseColour,
                          ColourApplies() ? BST_CHECKED : BST_UNCHECKED));
  EnableWindow(GetDlgItem(SelectDialog, kItemSurfUseColour), Colourable);
  EnableWindow(GetDlgItem(SelectDialog, kItemSurfUpdate), Cur.textureIndex >= 0 && !PreviewFileExists);
  EnableWindow(GetDlgItem(SelectDialog, kItemSurfZoom), Cur.textureIndex >= 0);
}

// A texture was selected: its colour share and the buttons follow it.
static void TextureSelected() {
  if (Cur.textureIndex >= 0) {
    Colourable = TextureTakesColour(Cur.surfaceId);
    UpdatePreviewButtons(Cur.surfaceId, SelColour);
  } else {
    UpdatePreviewButtons(Cur.surfaceId, SelColour);
  }
}

// ---- painting ----------------------------------------------------------------------------------
// The dialog paints its path line, preview and swatch itself (message 1025, posted by
// WM_PAINT); the texture dialogs' message filter keeps the system from painting over them.

static void RepaintPreview(HWND dialog) {
  int colour = AppliedColour();
  const char* fresh = FreshRendering(Cur.surfaceId, colour) ? kExampleFile : nullptr;
  PaintPanePreview(dialog, kItemSurfPreview, colour, PreviewPalette, fresh);
}

// The swatch of the surface colour with its hue number, saturation and lightness as text; an
// empty sunken box while the surface has no colour.
static void RepaintSwatch(HWND dialog) {
  if (SelColour < 0)
    DrawDlgItemText(dialog, kItemSurfSwatch, nullptr, kDlgTextSunken | kDlgTextMenuBack);
  else
    ShowColorSwatch(dialog, kItemSurfSwatch, FlipCodeLightness(SelColour), 1);
}

static void PaintFields(HWND dialog) {
  DrawPathLine(dialog, Cur.entry);
  RepaintPreview(dialog);
  RepaintSwatch(dialog);
}

// ---- commands ----------------------------------------------------------------------------------

// The closing step: a fresh rendering that the user accepted becomes the colour variant of
// its texture and colour; in every other case it is removed.
static void CloseDialog(HWND dialog, int result) {
  char example[MAX_PATH];
  if (FolderFile(kExampleFile, example, sizeof example) && FileExists(example)) {
    char name[kBitmapNameSize], variant[MAX_PATH];
    MakeBitmapFileName(Cur.surfaceId, SelColour, name);
    if (result == 1 && Cur.surfaceId == LastRenderedSurface && SelColour == LastRenderedColour &&
        FolderFile(name, variant, sizeof variant))
      KX_CHECK(MoveFileExA(example, variant, MOVEFILE_REPLACE_EXISTING));
    else
      RemoveFile(example);
  }
  FreePaneOrder(&Cur);
  KX_CHECK(EndDialog(dialog, result));
}

static void RunTextureManager(HWND dialog) {
  OpenTextureManager(SelectInstance, dialog, PreviewPalette);
  // the list goes on where the user left the manager
  if (RightPaneActive) SwapPanes();
  // the texture dialogs' filter kept the system from painting this dialog's own fields while
  // the other dialog was open
  KX_CHECK(RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN));
  if (Cur.entry) {
    RecomputePosition(TextureLibrary.tree);
    FillPaneList(dialog, kItemSurfList, 0);
    if (Cur.textureIndex >= 0) TextureSelected();
  }
  RepaintPreview(dialog);
}

// A double click on a row (also OK or Enter while no texture is selected).
static void OpenRow(HWND dialog) {
  if (Cur.listIndex < 0)
    PaneGoUp(dialog, kItemSurfList);
  else if (Cur.entry && !Cur.entry->surface && Cur.entry->child)
    PaneOpenGroup(dialog, kItemSurfList);
  else if (Cur.entry && !Cur.entry->surface)
    PaneOpenGroup(dialog, kItemSurfList);
  else
    RunTextureManager(dialog);
  TextureSelected();
  RepaintPreview(dialog);
}

static void ListSelectionChanged(HWND dialog) {
  int row = (int)SendDlgItemMessageA(dialog, kItemSurfList, LB_GETCURSEL, 0, 0);
  if (row < 0) return;
  TextureGroupNode* node = TakePaneRow(row);
  if (node) TextureSelected();
  else UpdatePreviewButtons(Cur.surfaceId, SelColour);
  DrawPathLine(dialog, Cur.entry);
  RepaintPreview(dialog);
}

static void Accept(HWND dialog) {
  if (Cur.textureIndex < 0 || !Cur.entry || !Cur.entry->surface) {
    OpenRow(dialog);
    return;
  }
  Cur.surfaceId = Cur.entry->id;
  CloseDialog(dialog, 1);
}

static void ToggleUseColour(HWND dialog) {
  if (Cur.textureIndex >= 0) {
    UseColour = !UseColour;
    UpdatePreviewButtons(Cur.surfaceId, SelColour);
    RepaintPreview(dialog);
  } else {
    KX_CHECK(
        CheckDlgButton(dialog, kItemSurfUseColour, ColourApplies() ? BST_CHECKED : BST_UNCHECKED));
  }
}

// Renders the selected texture through the renderer's hook, the colour -1 while it does not
// apply. 1 when the picture was made.
static int RenderPreview(HWND dialog, const char* name, int size) {
  char path[MAX_PATH];
  if (!FolderFile(name, path, sizeof path)) return 0;
  if (!SurfacePreviewHooks.render) {
    TraceToFile("Surface preview %s: no renderer in this program\n", name);
    return 0;
  }
  int kept = SelColour;
  if (!ColourApplies()) SelColour = -1;
  int made = SurfacePreviewHooks.render(path, size, dialog);
  SelColour = kept;
  return made;
}

static void UpdatePreview(HWND dialog) {
  if (Cur.textureIndex < 0) return;
  char own[kBitmapNameSize];
  MakeTextureFileName(Cur.surfaceId, Cur.surfaceId, own);
  if (!RenderPreview(dialog, ColourApplies() ? kExampleFile : own, kPreviewSize)) return;
  if (ColourApplies()) {
    LastRenderedColour = SelColour;
    LastRenderedSurface = Cur.surfaceId;
  }
  PreviewFileExists = 1;
  EnableWindow(GetDlgItem(dialog, kItemSurfUpdate), FALSE);
  RepaintPreview(dialog);
}

static void ZoomPreview(HWND dialog) {
  if (Cur.textureIndex < 0 || !RenderPreview(dialog, kZoomFile, kZoomSize)) return;
  char path[MAX_PATH];
  if (SurfacePreviewHooks.show && Cur.entry && FolderFile(kZoomFile, path, sizeof path))
    SurfacePreviewHooks.show(path, GetNodeDisplayName(Cur.entry));
}

static void ChooseSwatchColour(HWND dialog) {
  RECT r;
  KX_CHECK(GetWindowRect(GetDlgItem(dialog, kItemSurfColourButton), &r));
  POINT at = {r.right, r.top};
  ChooseCellColor(kItemSurfSwatch, SelColour, dialog, &at);
}

int TexManagerSetColor(int item, int colour) {
  if (item != kItemSurfSwatch) return SetSurfaceColor(item, colour);
  if (!SelectDialog) return 0;
  if (colour != SelColour) {
    SelColour = colour;
    UpdatePreviewButtons(Cur.surfaceId, SelColour);
    RepaintSwatch(SelectDialog);
    RepaintPreview(SelectDialog);
  }
  return 1;
}

static void OnCommand(HWND dialog, int id, int notify) {
  switch (id) {
    case kItemSurfList:
      if (notify == LBN_SELCHANGE) ListSelectionChanged(dialog);
      if (notify == LBN_DBLCLK) OpenRow(dialog);
      return;
    case IDOK: return Accept(dialog);
    case IDCANCEL: return CloseDialog(dialog, 0);
    case kItemSurfUseColour: return ToggleUseColour(dialog);
    case kItemSurfColourButton: return ChooseSwatchColour(dialog);
    case kItemSurfUpdate: return UpdatePreview(dialog);
    case kItemSurfZoom: return ZoomPreview(dialog);
    case kItemSurfTextures: return RunTextureManager(dialog);
    default: return;
  }
}

static void OnInitDialog(HWND dialog) {
  SelectDialog = dialog;
  // the preview becomes 128 pixels wide whatever the dialog font
  RECT preview;
  GetClientRect(GetDlgItem(dialog, kItemSurfPreview), &preview);
  if (preview.right > 0) ScaleDialog(dialog, 128.0 / preview.right, 1.0);
  AcquireTextureDlgFilter();
  CenterDlgItem(dialog, kItemSurfColourButton);
  char example[MAX_PATH];
  if (FolderFile(kExampleFile, example, sizeof example) && FileExists(example)) RemoveFile(example);
  LastRenderedColour = LastRenderedSurface = -1;
  Colourable = 0;
  if (!LocateBySurfaceId(TextureLibrary.tree)) ResetPaneToTop();
  if (Cur.textureIndex >= 0 && Cur.entry && Cur.entry->surface)
    Colourable = TextureTakesColour(Cur.surfaceId);
  UpdatePreviewButtons(Cur.surfaceId, SelColour);
  OpenPreviewDrawDib();
  FillPaneList(dialog, kItemSurfList, 0);
  SetFocus(GetDlgItem(dialog, kItemSurfList));
}

static INT_PTR CALLBACK SurfSelDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kSurfSelHelpBase, dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return FALSE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(dialog, &ps);
      EndPaint(dialog, &ps);
      PostMessageA(dialog, kMsgPaintFields, 0, 0);
      return TRUE;
    }
    case kMsgPaintFields: PaintFields(dialog); return TRUE;
    case WM_DRAWITEM:
      if (wParam != kItemSurfColourButton) return FALSE;
      DrawBitmapButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), "OpenBtnBmp");
      return TRUE;
    case WM_PALETTECHANGED:
      KX_CHECK(InvalidateRect(GetDlgItem(dialog, kItemSurfSwatch), nullptr, FALSE));
      KX_CHECK(InvalidateRect(GetDlgItem(dialog, kItemSurfPreview), nullptr, FALSE));
      PostMessageA(dialog, kMsgPaintFields, 0, 0);  // the filter keeps the system off them
      return FALSE;
    case WM_DESTROY:
      SelectDialog = nullptr;
      ClosePreviewDrawDib();
      ReleaseTextureDlgFilter();
      return FALSE;
    default: return FALSE;
  }
}

int SelectSurfaceTexture(HINSTANCE instance, HWND parent, HPALETTE palette) {
  SelectInstance = instance;
  SelectParent = parent;
  PreviewPalette = palette;
  SetOldTextureNames(-1);
  // the tree is read afresh for the dialog; one that was loaded before stays loaded
  bool hadTree = TextureLibrary.tree != nullptr;
  if (!LoadTextureTree()) return 0;
  BrowserPane kept = Cur;
  INT_PTR result = KX_CHECK_NOT(
      DialogBoxParamA(instance, "RenderSurfSelDlg", parent, SurfSelDialogProc, 0), (INT_PTR)-1);
  SelectDialog = nullptr;
  FreePaneOrder(&Cur);
  if (!hadTree) FreeTextureTree();
  if (result == 1) {
    // the colour bar shows the changed surfaces
    if (ColourItems.refreshShadeCells) ColourItems.refreshShadeCells(0);
    if (ColourItems.redrawItem) ColourItems.redrawItem(kItemCurrentShade);
  } else {
    Cur.libIndex = kept.libIndex;
    Cur.textureIndex = kept.textureIndex;
    Cur.surfaceId = kept.surfaceId;
  }
  Cur.entry = Cur.groupHead = Cur.parent = nullptr;
  SelectParent = nullptr;
  return result == 1 ? 1 : result < 0 ? -1 : 0;
}
