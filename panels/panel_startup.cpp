// The start-up of the panel system: CreatePanels (reset, configuration, defaults for the loaded
// records, the layout file, the panel table and the panel titles) and PreparePanelItems (the
// panel fonts, every item's size in pixels at the panel scale, and every panel's rows with the
// shapes of its first row). Owns the fonts, the shapes, the panel table and the title block.
#include "panels/panels.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "panels/button_pictures.h"
#include "panels/colour_bar.h"
#include "panels/row_layout.h"
#include "reslib/reslib.h"

#include <string.h>

int LayoutWasRead = 0;
PanelWindow** PanelTable = nullptr;
int PanelTableCount = 0;

static int32_t LayoutDisplayWord = 0;
static int PanelSystemStarted = 0;
static int ItemsPrepared = 0;
static char* TitleBlock = nullptr;
static HFONT DefaultPanelFont = nullptr;

int32_t GetLayoutDisplayWord() { return LayoutDisplayWord; }

// ---- reset -----------------------------------------------------------------------------------

void ReleasePanelStartup() {
  for (PanelFont* f = Config.fonts; f; f = f->next) {
    if (f->font) KX_CHECK(DeleteObject(f->font));
    f->font = nullptr;
  }
  if (DefaultPanelFont) KX_CHECK(DeleteObject(DefaultPanelFont));
  DefaultPanelFont = nullptr;
  for (PanelSet* s = Config.sets; s; s = s->next)
    for (int i = 0; i < s->panelCount; ++i)
      for (PanelRow* r = s->panels[i].rows; r; r = r->next) FreeRowShapes(r);
  Free(PanelTable);
  PanelTable = nullptr;
  PanelTableCount = 0;
  Free(TitleBlock);
  TitleBlock = nullptr;
  LayoutWasRead = 0;
  LayoutDisplayWord = 0;
  PanelSystemStarted = 0;
  ItemsPrepared = 0;
}

int PanelSystemIsStarted() { return PanelSystemStarted; }

// ---- CreatePanels ------------------------------------------------------------------------------

static int Scaled(int v) { return (int)((double)v * PanelState.scale + 0.5); }

static void DefaultColours(PanelSet* set) {
  static const int kSystem[4] = {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_ACTIVEBORDER,
                                 COLOR_INACTIVEBORDER};
  for (int w = 0; w < 4; ++w)
    if (set->styles[w] < 0) set->styles[w] = (int32_t)GetSysColor(kSystem[w]);
  DWORD version = GetVersion();
  int number = (int)(LOBYTE(LOWORD(version))) * 100 + (int)(HIBYTE(LOWORD(version)));
  COLORREF back = RGB(255, 235, 210), text = RGB(0, 0, 0);
  if (number >= 400) {
    COLORREF info = GetSysColor(COLOR_INFOBK);
    back = info ? info : RGB(255, 235, 210);
    text = GetSysColor(COLOR_INFOTEXT);
  }
  for (int w = 8; w <= 10; w += 2) {
    if (set->styles[w] < 0) set->styles[w] = (int32_t)back;
    if (set->styles[w + 1] < 0) set->styles[w + 1] = (int32_t)text;
  }
}

// Look bytes of a frame's panels that are 255 take the frame's.
static void TakeFrameLooks(PanelWindow* frame, PanelWindow* p) {
  for (int k = 1; k <= 15; ++k)
    if ((k <= 11 || k >= 14) && p->look[k] == 255) p->look[k] = frame->look[k];
  if (frame->look[16] == 255) frame->look[16] = 0;
  if (p->look[16] == 255) p->look[16] = frame->look[16];
  if (p->look[17] == 255 && frame->look[17] != 255) p->look[17] = frame->look[17];
  if (frame->look[18] != 255) {
    if (p->look[18] == 255) p->look[18] = frame->look[18];
    else if ((p->look[18] & 31) == 0) p->look[18] = (uint8_t)(p->look[18] + (frame->look[18] & 31));
  }
}

// Look bytes of a panel still 255 take the set's; the rows start docked at the bottom.
static void TakeSetLooks(PanelSet* set, PanelWindow* p) {
  p->startupMark = 0;
  for (int k = 1; k <= 15; ++k)
    if ((k <= 11 || k >= 14) && p->look[k] == 255) p->look[k] = set->look[k + 1];
  p->look[12] = p->look[14];
  p->look[13] = p->look[15];
  if (p->look[17] == 255) p->look[17] = 0;
  if (p->look[18] == 255) p->look[18] = 64;
  if (p->look[16] == 255) p->look[16] = 0;
  for (PanelRow* r = p->rows; r; r = r->next) {
    r->side = 8;
    FreeRowShapes(r);
  }
  p->spare = nullptr;
}

static void CompleteSet(PanelSet* set) {
  for (int w = 12; w <= 15; ++w)
    if (set->styles[w] < 0) set->styles[w] = 0;
  int caption = set->look[0] == 255 ? PanelState.closeHeight : Scaled(set->look[0]);
  set->look[0] = (uint8_t)(caption + 3 > 255 ? 255 : caption + 3);
  int reserve = Scaled(set->look[1]);
  set->look[1] = (uint8_t)(reserve > 255 ? 255 : reserve);
  set->look[3] = set->look[4] = 2;  // look bytes 2 and 3: border rings
  DefaultColours(set);
  set->look[13] = set->look[15];  // look bytes 12 and 13 from 14 and 15
  set->look[14] = set->look[16];
  for (int f = 0; f < set->frameCount; ++f) {
    PanelWindow* frame = &set->frames[f];
    frame->startupMark = 0;
    frame->actualWidth = frame->actualHeight = 0;
    for (PanelRef* r = (PanelRef*)frame->frame; r; r = r->next)
      if (r->panel) TakeFrameLooks(frame, r->panel);
  }
  for (int i = 0; i < set->panelCount; ++i) TakeSetLooks(set, &set->panels[i]);
}

// The titles of the panels and frames numbered 7000-7999: menu text before the string file's
// separator, help text after it.
static bool IsTitled(const PanelWindow* p) { return p->id >= 7000 && p->id <= 7999; }

static void LoadPanelTitles() {
  HFILE file = OpenStringFile();
  if (!file) return;
  size_t total = 0;
  auto each = [](auto fn) {
    for (PanelSet* s = Config.sets; s; s = s->next) {
      for (int i = 0; i < s->frameCount; ++i) fn(&s->frames[i]);
      for (int i = 0; i < s->panelCount; ++i) fn(&s->panels[i]);
    }
  };
  each([&](PanelWindow* p) {
    if (IsTitled(p)) {
      int n = ReadStringRecord(file, p->id, nullptr, 0, nullptr, nullptr);
      if (n > 0) total += (size_t)n;
    }
  });
  if (total > 0) {
    TitleBlock = (char*)Allocate(total);
    if (!TitleBlock) AbortMessagef("Allocation error");
    size_t at = 0;
    each([&](PanelWindow* p) {
      if (!IsTitled(p) || at >= total) return;
      char *label = nullptr, *tail = nullptr;
      int n = ReadStringRecord(file, p->id, TitleBlock + at, (int)(total - at), &label, &tail);
      if (n <= 0) return;
      if (!label && !tail && TitleBlock[at]) label = TitleBlock + at;
      if (label) p->menuText = label;
      if (tail) p->helpText = tail;
      at += (size_t)n;
    });
  }
  CloseStringFile(file);
}

void CreatePanels() {
  InitPanelSystem();
  if (!StartPanelWindows()) AbortMessagef("Class-registration error");
  PanelSystemStarted = 1;
  LoadConfig();
  for (PanelItem* item = Config.items; item; item = item->next)
    if (item->type == kItemToggle) {
      item->configured = (uint16_t)(item->configured | (item->state & 3));
      item->state &= (uint16_t)~3;
    }
  for (PanelSet* s = Config.sets; s; s = s->next)
    for (int i = 0; i < s->panelCount; ++i)
      for (PanelRow* r = s->panels[i].rows; r; r = r->next)
        for (PanelButton* b = r->buttons; b; b = b->next) b->state &= (uint16_t)~3;
  for (PanelSet* s = Config.sets; s; s = s->next) CompleteSet(s);
  int32_t word = 0;
  LayoutWasRead = LoadLayout(-1, &word) ? 1 : 0;
  LayoutDisplayWord = word;
  // the display check compares the stored capabilities with the present ones
  StoredDispCapabilities = word;
  int count = 0;
  for (PanelSet* s = Config.sets; s; s = s->next) count += s->panelCount;
  if (count > 0) {
    PanelTable = (PanelWindow**)Allocate(sizeof(PanelWindow*) * (size_t)count);
    if (!PanelTable) AbortMessagef("Allocation error");
    for (PanelSet* s = Config.sets; s; s = s->next)
      for (int i = 0; i < s->panelCount; ++i) PanelTable[PanelTableCount++] = &s->panels[i];
  }
  TryAssignItemProc("Proc_Daycombo", Proc_Daycombo);
  BindColourBar();
  TryAssignItemProc("Dyn_Help", Dyn_Help);
  LoadPanelTitles();
}

// ---- PreparePanelItems ---------------------------------------------------------------------------

HFONT GetPanelFont(int index) {
  int i = 0;
  for (PanelFont* f = Config.fonts; f; f = f->next, ++i)
    if (i == index && index >= 0) return f->font ? f->font : DefaultPanelFont;
  return DefaultPanelFont ? DefaultPanelFont : (HFONT)GetStockObject(SYSTEM_FONT);
}

static void MakeFonts() {
  for (PanelFont* f = Config.fonts; f; f = f->next) {
    if (f->font) KX_CHECK(DeleteObject(f->font));
    int pitch = (f->pitchFamily1 < 0 ? 48 : f->pitchFamily1) + (f->pitchFamily2 < 0 ? 0 : f->pitchFamily2);
    f->font = KX_CHECK(CreateFontA(Scaled(f->height < 0 ? 0 : f->height),
                                   Scaled(f->width < 0 ? 0 : f->width), 0, 0,
                                   f->weight < 0 ? 400 : f->weight, f->italic, f->underline,
                                   f->strikeOut, 0, f->outPrecision < 0 ? 3 : f->outPrecision, 0,
                                   1, (DWORD)pitch, f->face ? f->face : ""));
  }
  if (!DefaultPanelFont)
    DefaultPanelFont = KX_CHECK(CreateFontA(0, 0, 0, 0, 400, 0, 0, 0, 0, 3, 0, 1, 48, "System"));
}

static bool BitmapObjectSize(HBITMAP bitmap, int* width, int* height);

// The size of a picture of the program's resources; false when there is none.
static bool ResourcePictureSize(const char* name, int* width, int* height) {
  HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), name);
  return bitmap && BitmapObjectSize(bitmap, width, height);
}

static bool BitmapObjectSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP info;
  bool ok = KX_CHECK(GetObjectA(bitmap, sizeof info, &info)) != 0;
  if (ok) {
    *width = info.bmWidth;
    *height = info.bmHeight;
  }
  KX_CHECK(DeleteObject(bitmap));
  return ok;
}

// The size of the resource library's bitmap `id`, read from its header without making the
// bitmap: false where the library would give none (no such bitmap, or a header, colour table
// or pixel rows that do not fit in the resource, as the library checks them).
static bool LibraryPictureSize(int32_t id, int* width, int* height) {
  HMODULE library = nullptr;
  if (!KX_CHECK(GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          (LPCSTR)(void*)&dllLoadBitmap, &library)))
    return false;
  // a picture the library lacks is an answer, not a failure
  HRSRC found = FindResourceA(library, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP);
  if (!found) return false;
  HGLOBAL loaded = KX_CHECK(LoadResource(library, found));
  const uint8_t* bytes = loaded ? (const uint8_t*)KX_CHECK(LockResource(loaded)) : nullptr;
  DWORD size = SizeofResource(library, found);
  if (!bytes || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER header;
  memcpy(&header, bytes, sizeof header);
  if (header.biSize != sizeof header || header.biCompression != BI_RGB || header.biWidth <= 0 ||
      header.biHeight == 0 || header.biBitCount == 0 || header.biPlanes != 1)
    return false;
  long long colours = header.biClrUsed;  // -1: a deep bitmap without a count (no table)
  if (colours == 0)
    colours = header.biBitCount == 1   ? 2
              : header.biBitCount == 4 ? 16
              : header.biBitCount == 8 ? 256
                                       : -1;
  if (colours > 256) return false;
  long long rows = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
  long long rowBytes = ((long long)header.biWidth * header.biBitCount + 31) / 32 * 4;
  long long bitsAt = (long long)sizeof header + 4 * (colours < 0 ? 0 : colours);
  if (bitsAt + rowBytes * rows > (long long)size) return false;
  *width = header.biWidth;
  *height = (int)rows;
  return true;
}

int ButtonPictureSize(PanelItem* item, int32_t libraryId, int* width, int* height) {
  if (libraryId == -1) {
    LoadButtonPictures(item);
    for (int k = 0; k < 4; ++k)
      if (ButtonPicture* picture = FindButtonPicture(item->look, k)) {
        *width = picture->bitmap->width;
        *height = picture->bitmap->height;
        return 1;
      }
    return 0;
  }
  if (libraryId < 0 || libraryId > 0xFFFF) return 0;  // no resource identifier
  return LibraryPictureSize(libraryId, width, height) ? 1 : 0;
}

int (*ButtonPictureSizeHook)(PanelItem* item, int32_t libraryId, int* width,
                             int* height) = ButtonPictureSize;

static void SizeButtonItem(PanelItem* item) {
  if (item->id >= kFirstConfigItem) {
    item->look = item->id;
    if (ButtonPictureSizeHook) {
      int w = 0, h = 0;
      if (ButtonPictureSizeHook(item, -1, &w, &h)) {
        item->state |= kItemOwnPictures;
        if (item->width == 0) item->width = (int16_t)w;
        if (item->height == 0) item->height = (int16_t)h;
      }
    }
  } else if (item->look >= 0 && (item->width == 0 || item->height == 0) && ButtonPictureSizeHook) {
    int w = 0, h = 0;
    if (ButtonPictureSizeHook(item, item->look * 4 - 12000, &w, &h)) {
      if (item->width == 0) item->width = (int16_t)w;
      if (item->height == 0) item->height = (int16_t)h;
    }
  }
  if (item->width == 0 || item->height == 0) {
    int w = 0, h = 0;
    if (ResourcePictureSize("button_bmp_0", &w, &h)) {
      if (item->width == 0) item->width = (int16_t)w;
      if (item->height == 0) item->height = (int16_t)h;
      item->look = kFirstConfigItem;
      item->state |= kItemOwnPictures;
    }
  }
  if (item->width > 0) item->width = (int16_t)Scaled(item->width);
  if (item->height > 0) item->height = (int16_t)Scaled(item->height);
}

static void SizeValueItem(PanelItem* item, HDC dc) {
  char text[kValueTextSize];
  memset(text, 0, sizeof text);
  HGDIOBJ old = KX_CHECK(SelectObject(dc, GetPanelFont(item->look)));
  CallItem(item, kNotifyWidestText, (intptr_t)text);
  text[sizeof text - 1] = 0;
  item->width = item->height = 0;
  SIZE size;
  if (text[0] && KX_CHECK(GetTextExtentPoint32A(dc, text, (int)strlen(text), &size))) {
    int w = size.cx, h = size.cy;
    if ((item->state >> 8) & 3) w += Scaled(2 * (item->state & 15));
    item->width = (int16_t)(w + 2);
    item->height = (int16_t)(h + 2);
  }
  KX_CHECK(SelectObject(dc, old));
}

static void SizeComboItem(PanelItem* item) {
  int w = 0, h = 0;
  item->listLines = (int16_t)MeasureCombo(item, -1, &w, &h);
  item->width = (int16_t)(PanelState.dropWidth + w + 8);
  item->height = (int16_t)(h + 6);
}

// The shapes of a panel's first row: one line, then as many lines as the row layout allows.
static void BuildShapes(PanelWindow* panel, PanelRow* row) {
  int most = LayoutOneLine(panel, row);
  if (most < 1) return;
  if (!AddRowShape(row, 1, row->lineLayout[2])) AbortMessagef("Allocation error");
  int total = row->lineLayout[2];
  for (int lines = 2; lines <= most;) {
    int limit = (total + lines - 1) / lines;
    if (limit < row->lineLayout[0]) limit = row->lineLayout[0];
    int got = LayoutInLines(panel, row, lines, limit, most, nullptr);
    if (got < lines) break;
    if (!AddRowShape(row, got, limit)) AbortMessagef("Allocation error");
    lines = got + 1;
  }
}

// The shape at an index, the last one for an index past the end.
static RowShape* ShapeAt(PanelRow* row, int index) {
  RowShape* shape = RowShapeAt(row, index);
  int count = RowShapeCount(row);
  return shape || count == 0 ? shape : RowShapeAt(row, count - 1);
}

static void StartShape(PanelWindow* panel, PanelRow* row) {
  int c = RowShapeCount(row);
  uint8_t arrangement = panel->look[18];
  int index = (arrangement & 0x40) ? 0 : (c > 0 ? c - 1 : 0);
  int n = arrangement & 31;
  if (n != 0) {
    index = n > c / 2 ? 0 : n - 1;
    if (!(arrangement & 0x40)) index = c - 1 - index;
  }
  if (index < 0) index = 0;
  row->dockedShape = row->floatingShape = (uint8_t)index;
}

static void PrepareRow(PanelWindow* panel, PanelRow* row) {
  int16_t keptRect[4] = {row->left, row->right, row->top, row->bottom};
  int16_t keptSizes[6];
  memcpy(keptSizes, row->sizes, sizeof keptSizes);
  if (!LayoutWasRead) row->side = panel->look[17];
  for (PanelButton* b = row->buttons; b; b = b->next) {
    b->panel = panel;
    if (!b->subPanel) continue;
    if (b->subPanel->isFrame) {
      for (PanelRef* r = (PanelRef*)b->subPanel->frame; r; r = r->next)
        if (r->panel) r->panel->flags |= 2;
    } else {
      b->subPanel->flags |= 2;
    }
  }
  if (row->buttons) PlaceRowButtons(panel);  // the button sizes by their rules
  if (row == panel->rows) BuildShapes(panel, row);
  if (!LayoutWasRead) StartShape(panel, row);
  if (row->buttons) {
    int side = row->side;
    RowShape* shape = ShapeAt(row, side == 0 ? row->floatingShape : row->dockedShape);
    if (shape) LayoutInLines(panel, row, shape->lines, shape->limit, -1, nullptr);
    else LayoutOneLine(panel, row);
    row->left = row->top = 0;
    row->right = row->sizes[0];
    row->bottom = row->sizes[1];
    row->side = 8;  // laid out docked: turned to its own side
    TurnRow(panel, row, side);
  }
  PanelWindow* frame = (PanelWindow*)panel->frame;
  if (!LayoutWasRead && frame && (frame->placement & 1)) {
    if (row->sizes[0] > frame->actualWidth) frame->actualWidth = row->sizes[0];
    if (row->sizes[1] > frame->actualHeight) frame->actualHeight = row->sizes[1];
  }
  if (LayoutWasRead) {
    row->left = keptRect[0];
    row->right = keptRect[1];
    row->top = keptRect[2];
    row->bottom = keptRect[3];
    memcpy(row->sizes, keptSizes, sizeof keptSizes);
  }
}

void PreparePanelItems() {
  MakeFonts();
  HDC dc = KX_CHECK(GetDC(MainFrameWindow));
  for (PanelItem* item = Config.items; item; item = item->next) {
    switch (item->type) {
      case kItemMomentary:
      case kItemToggle:
        SizeButtonItem(item);
        break;
      case kItemValue:
        if (dc) SizeValueItem(item, dc);
        break;
      case kItemCombo:
        SizeComboItem(item);
        break;
    }
    item->controls = nullptr;
  }
  if (dc) KX_CHECK(ReleaseDC(MainFrameWindow, dc));
  for (PanelSet* s = Config.sets; s; s = s->next)
    for (int i = 0; i < s->panelCount; ++i) {
      PanelWindow* panel = &s->panels[i];
      PanelRow* remembered = panel->currentRow;
      for (PanelRow* row = panel->rows; row; row = row->next) {
        panel->currentRow = row;
        PrepareRow(panel, row);
      }
      panel->currentRow = remembered;
    }
  ItemsPrepared = 1;
}

// ---- showing the panels at start-up --------------------------------------------------------------

void ShowPanels() {
  if (!Config.sets) return;
  if (!ItemsPrepared) PreparePanelItems();
  if (!PanelWindowsDefined) DefinePanelWindow(nullptr);
  PanelSet* set = Config.displayedSet;
  for (int i = 0; set && i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    PanelWindow* frame = (PanelWindow*)p->frame;
    bool shown = frame ? frame->shown == p && frame->look[16] != 1 : p->look[16] != 1;
    if (shown) {
      ShowPanel(p);
    } else {
      HidePanel(p);
      p->look[16] = 1;
    }
  }
}
