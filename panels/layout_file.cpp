// The layout files beside the program: Default.cfg (the first arrangement of this configuration
// on this screen), Current.cfg (the arrangement at the last exit) and Previous.cfg (the
// Current.cfg before it). Each holds a header, the environment blocks of the model files, an
// extra block and the records of every set, panel, row and frame. A file is written under a
// work name and renamed once every write went through; a file read is checked whole before
// anything of it is applied, and one that does not fit is deleted.
#include "panels/panels.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "modelfile/modelfile.h"
#include "panels/row_layout.h"
#include "shell/panel_host_service.h"

#include <stddef.h>
#include <string.h>

const char kDefaultLayoutName[] = "Default.cfg";
const char kCurrentLayoutName[] = "Current.cfg";
const char kPreviousLayoutName[] = "Previous.cfg";
static const char kWorkLayoutName[] = "Layout.tmp";
static const char kEndMark[3] = {'E', 'n', 'd'};

static char LayoutFolder[MAX_PATH + 1];
static uint8_t* ExtraBlock = nullptr;  // the extra block of the layout read last
static int32_t ExtraSize = 0;

static_assert(offsetof(LayoutHeaderRecord, capabilities) == 68, "capabilities at offset 68");
static_assert(offsetof(LayoutHeaderRecord, version) == offsetof(LayoutFileHeader, version),
              "both header forms keep the version word at one offset");

void SetLayoutFolder(const char* folder) {
  LayoutFolder[0] = 0;
  if (!folder || !folder[0]) return;
  lstrcpynA(LayoutFolder, folder, MAX_PATH - 1);
  size_t n = strlen(LayoutFolder);
  if (LayoutFolder[n - 1] != '\\' && LayoutFolder[n - 1] != '/') lstrcatA(LayoutFolder, "\\");
}

const char* GetLayoutFolder() { return LayoutFolder[0] ? LayoutFolder : GetProgramFolder(); }

void SetLayoutFolderHook() { ModelFileHooks.layoutFolder = GetLayoutFolder; }
static const bool LayoutFolderHookSet = (SetLayoutFolderHook(), true);

static void LayoutPath(char* path, size_t size, const char* name) {
  lstrcpynA(path, GetLayoutFolder(), (int)size);
  size_t n = strlen(path);
  lstrcpynA(path + n, name, (int)(size - n));
}

static bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

static int SetIndexOf(PanelSet* set) {
  int i = 0;
  for (PanelSet* s = Config.sets; s; s = s->next, ++i)
    if (s == set) return i;
  return 0;
}

static int RowIndexOf(PanelWindow* panel) {
  int i = 0;
  for (PanelRow* r = panel->rows; r; r = r->next, ++i)
    if (r == panel->currentRow) return i;
  return 0;
}

static int PanelIndexOf(PanelSet* set, PanelWindow* panel) {
  for (int i = 0; i < set->panelCount; ++i)
    if (&set->panels[i] == panel) return i;
  return -1;
}

static int RowCount(PanelWindow* panel) {
  int n = 0;
  for (PanelRow* r = panel->rows; r; r = r->next) ++n;
  return n;
}

// ---- writing ---------------------------------------------------------------------------------

static void FillHeader(LayoutHeaderRecord* h) {
  memset(h, 0, sizeof *h);
  h->configId = Config.configId;
  h->screenWidth = (uint16_t)GetSystemMetrics(SM_CXSCREEN);
  h->screenHeight = (uint16_t)GetSystemMetrics(SM_CYSCREEN);
  h->showState = (uint16_t)GetFrameShowState();
  RECT frame;
  GetFrameRect(&frame);
  h->frameRect[0] = frame.left;
  h->frameRect[1] = frame.top;
  h->frameRect[2] = frame.right;
  h->frameRect[3] = frame.bottom;
  RECT client = {0, 0, 0, 0};
  if (MainFrameWindow) KX_CHECK(GetClientRect(MainFrameWindow, &client));
  h->clientRect[0] = client.left;
  h->clientRect[1] = client.top;
  h->clientRect[2] = client.right;
  h->clientRect[3] = client.bottom;
  h->freeArea[0] = FreeArea.left;
  h->freeArea[1] = FreeArea.top;
  h->freeArea[2] = FreeArea.right;
  h->freeArea[3] = FreeArea.bottom;
  h->extraSize = 0;
  h->one = 1;
  h->setIndex = (uint16_t)SetIndexOf(Config.displayedSet ? Config.displayedSet : Config.currentSet);
  h->capabilities = GetDispCapabilities();
  h->scale = PanelState.scale;
  h->version = kLayoutVersionWord;
}

static void WriteSetRecords(PanelSet* set) {
  LayoutSetRecord sr;
  memset(&sr, 0, sizeof sr);
  for (int i = 0; i < set->panelCount; ++i) sr.markedPanels += set->panels[i].startupMark ? 1 : 0;
  for (int i = 0; i < set->frameCount; ++i) sr.markedFrames += set->frames[i].startupMark ? 1 : 0;
  sr.panelCount = set->panelCount;
  sr.frameCount = set->frameCount;
  memcpy(sr.styles, set->styles, sizeof sr.styles);
  sr.look[0] = set->look[0];
  memcpy(sr.look + 1, set->look + 2, 15);
  ModelWrite(sizeof sr, &sr);
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    LayoutPanelRecord pr;
    pr.shownRow = (int16_t)RowIndexOf(p);
    pr.width = p->widthWord;
    pr.height = p->heightWord;
    bool hidden = PanelWindowsDefined && set == Config.displayedSet ? !IsPanelVisible(p)
                                                                    : p->look[16] != 0;
    pr.hidden = hidden ? 1 : 0;
    pr.side = p->currentRow ? p->currentRow->side : p->look[17];
    pr.placement = p->placement;
    ModelWrite(sizeof pr, &pr);
    for (PanelRow* r = p->rows; r; r = r->next) {
      LayoutRowRecord rr;
      rr.left = r->left;
      rr.top = r->top;
      rr.right = r->right;
      rr.bottom = r->bottom;
      memcpy(rr.lineLayout, r->lineLayout, sizeof rr.lineLayout);
      memcpy(rr.sizes, r->sizes, sizeof rr.sizes);
      rr.dockedShape = r->dockedShape;
      rr.floatingShape = r->floatingShape;
      rr.side = r->side;
      rr.docks = r->docks;
      ModelWrite(sizeof rr, &rr);
    }
  }
  for (int i = 0; i < set->frameCount; ++i) {
    PanelWindow* f = &set->frames[i];
    PanelWindow* shown = (PanelWindow*)f->shown;
    LayoutFrameRecord fr;
    fr.shownRow = 0;
    fr.width = f->widthWord;
    fr.height = f->heightWord;
    fr.hidden = shown && PanelWindowsDefined ? (IsPanelVisible(shown) ? 0 : 1) : f->look[16];
    fr.side = f->look[17];
    fr.shownPanel = (int16_t)(shown ? PanelIndexOf(set, shown) : -1);
    ModelWrite(sizeof fr, &fr);
  }
}

int WriteLayout(int32_t file) {
  const int32_t previous = GetModelFile();
  SetModelFile(file);
  ClearModelFileErrors();
  SetAbandonWritesAfterFailure(true);
  LayoutHeaderRecord header;
  FillHeader(&header);
  ModelWrite(sizeof header, &header);
  SaveLayoutState(file);  // the environment blocks
  SetModelFile(file);
  for (PanelSet* s = Config.sets; s; s = s->next) WriteSetRecords(s);
  ModelWrite(sizeof kEndMark, kEndMark);
  SetAbandonWritesAfterFailure(false);
  int ok = ModelWriteFailed() ? 0 : 1;
  ClearModelFileErrors();
  SetModelFile(previous);
  return ok;
}

int SaveLayout() {
  if (!Config.sets) return 0;
  bool running = GetAppState() != 0;
  char target[MAX_PATH + 32], work[MAX_PATH + 32];
  LayoutPath(target, sizeof target, running ? kCurrentLayoutName : kDefaultLayoutName);
  LayoutPath(work, sizeof work, kWorkLayoutName);
  if (!running && Exists(target)) {
    int speed = 0, useDib = 0;
    if (CanSkipCalibration(&speed, &useDib)) return 0;  // the stored calibration still holds
  }
  int32_t file = CreateModelFileHandle(work);
  if (file == -1) {
    TraceToFile("SaveLayout: %s cannot be created\n", work);
    return 0;
  }
  int ok = WriteLayout(file);
  CloseModelFileHandle(file);
  if (!ok) {
    TraceToFile("SaveLayout: %s not written whole; %s kept\n", work, target);
    KX_CHECK(DeleteFileA(work));
    return 0;
  }
  if (running) {
    char previous[MAX_PATH + 32];
    LayoutPath(previous, sizeof previous, kPreviousLayoutName);
    DeleteFileA(previous);
    if (Exists(target) && !KX_CHECK(MoveFileA(target, previous))) {
      KX_CHECK(DeleteFileA(work));
      return 0;
    }
  } else {
    DeleteFileA(target);
  }
  if (!KX_CHECK(MoveFileA(work, target))) {
    KX_CHECK(DeleteFileA(work));
    return 0;
  }
  return 1;
}

// ---- reading -----------------------------------------------------------------------------------

// A layout read whole before it is applied.
struct LayoutImage {
  LayoutHeaderRecord header;
  uint8_t* records;  // set, panel, row and frame records of all sets, then "End"
  size_t size;
  uint8_t* extra;
  int32_t extraSize;
};

static void FreeImage(LayoutImage* image) {
  Free(image->records);
  Free(image->extra);
  image->records = image->extra = nullptr;
}

// The bytes the records of the loaded configuration take in a layout file.
static size_t RecordBytes() {
  size_t n = sizeof kEndMark;
  for (PanelSet* s = Config.sets; s; s = s->next) {
    n += sizeof(LayoutSetRecord) + (size_t)s->frameCount * sizeof(LayoutFrameRecord);
    for (int i = 0; i < s->panelCount; ++i)
      n += sizeof(LayoutPanelRecord) + (size_t)RowCount(&s->panels[i]) * sizeof(LayoutRowRecord);
  }
  return n;
}

static bool ValidSide(int side) { return side == 0 || side == 1 || side == 2 || side == 4 || side == 8; }

// Checks the records against the configuration; false for a damaged layout.
static bool CheckRecords(const uint8_t* at, size_t size) {
  const uint8_t* end = at + size;
  for (PanelSet* s = Config.sets; s; s = s->next) {
    LayoutSetRecord sr;
    memcpy(&sr, at, sizeof sr);
    at += sizeof sr;
    if (sr.panelCount != s->panelCount || sr.frameCount != s->frameCount) return false;
    for (int i = 0; i < s->panelCount; ++i) {
      LayoutPanelRecord pr;
      memcpy(&pr, at, sizeof pr);
      at += sizeof pr;
      if (pr.hidden > 1 || !ValidSide(pr.side)) return false;
      for (int k = RowCount(&s->panels[i]); k > 0; --k) {
        LayoutRowRecord rr;
        memcpy(&rr, at, sizeof rr);
        at += sizeof rr;
        if (!ValidSide(rr.side) || rr.dockedShape < 0 || rr.dockedShape > 255 ||
            rr.floatingShape < 0 || rr.floatingShape > 255)
          return false;
      }
    }
    for (int i = 0; i < s->frameCount; ++i) {
      LayoutFrameRecord fr;
      memcpy(&fr, at, sizeof fr);
      at += sizeof fr;
      if (fr.hidden > 1 || !ValidSide(fr.side)) return false;
    }
  }
  return at + sizeof kEndMark == end && memcmp(at, kEndMark, sizeof kEndMark) == 0;
}

// Reads the layout of the current model file at its position; the reason when refused.
// A layout inside another file (embedded) is taken whatever screen and scale it was made for,
// and more of that file may follow it.
static const char* ReadLayoutImage(LayoutImage* image, int32_t* capability, bool embedded = false) {
  memset(image, 0, sizeof *image);
  int64_t size = ModelFileSize();
  if (size - ModelFilePosition() < (int64_t)sizeof image->header) return "short header";
  if (!ModelRead(sizeof image->header, &image->header)) return "short header";
  const LayoutHeaderRecord& h = image->header;
  *capability = h.capabilities;
  if (h.configId != Config.configId) return "another configuration";
  if (!embedded && (h.screenWidth != (uint16_t)GetSystemMetrics(SM_CXSCREEN) ||
                    h.screenHeight != (uint16_t)GetSystemMetrics(SM_CYSCREEN)))
    return "another screen";
  if (!embedded && memcmp(&h.scale, &PanelState.scale, sizeof h.scale) != 0) return "another scale";
  if ((h.version & kLayoutVersionMask) < kOldestLayoutStateVersion ||
      (h.version & kLayoutVersionMask) > kSaveVersion)
    return "another version";
  if (!LoadLayoutState(GetModelFile(), h.version) || ModelReadFailed())
    return "damaged environment blocks";
  int64_t remaining = size - ModelFilePosition();
  size_t needed = RecordBytes();
  // the extra block is bounded by what the file holds besides the records
  if (h.extraSize < 0 || (int64_t)h.extraSize + (int64_t)needed > remaining) return "short";
  if (!embedded && (int64_t)h.extraSize + (int64_t)needed < remaining)
    return "damaged (bytes after the end)";
  if (h.extraSize > 0) {
    image->extra = (uint8_t*)Allocate((size_t)h.extraSize);
    if (!image->extra) AbortMessagef("Allocation error");
    if (!ModelRead((uint32_t)h.extraSize, image->extra)) return "short extra block";
    image->extraSize = h.extraSize;
  }
  image->records = (uint8_t*)Allocate(needed);
  if (!image->records) AbortMessagef("Allocation error");
  image->size = needed;
  if (!ModelRead((uint32_t)needed, image->records)) return "short records";
  if (!CheckRecords(image->records, needed)) return "damaged records";
  if (h.setIndex >= Config.setCount) return "damaged set index";
  return nullptr;
}

static PanelRow* RowAt(PanelWindow* panel, int index) {
  int i = 0;
  for (PanelRow* r = panel->rows; r; r = r->next, ++i)
    if (i == index) return r;
  return nullptr;
}

// On a reload, a frame whose stored panel is not the one it shows keeps showing its own (whose
// window and tool binding are in force); every other panel of the frame is marked hidden.
static void KeepFramePanel(PanelWindow* frame, PanelWindow* former) {
  for (PanelRef* r = (PanelRef*)frame->frame; r; r = r->next)
    if (r->panel && r->panel != former) r->panel->look[16] = 1;
  former->look[16] = frame->look[16];
  frame->shown = former;
}

static void ApplyImage(LayoutImage* image) {
  const bool reload = PanelWindowsDefined != 0;
  const LayoutHeaderRecord& h = image->header;
  RECT frame = {h.frameRect[0], h.frameRect[1], h.frameRect[2], h.frameRect[3]};
  SetFrameRect(&frame);
  SetFrameShowState(h.showState);
  FreeArea = {h.freeArea[0], h.freeArea[1], h.freeArea[2], h.freeArea[3]};
  Config.currentSet = &Config.sets[h.setIndex];
  Free(ExtraBlock);
  ExtraBlock = image->extra;
  ExtraSize = image->extraSize;
  image->extra = nullptr;
  const uint8_t* at = image->records;
  for (PanelSet* s = Config.sets; s; s = s->next) {
    at += sizeof(LayoutSetRecord);
    for (int i = 0; i < s->panelCount; ++i) {
      PanelWindow* p = &s->panels[i];
      LayoutPanelRecord pr;
      memcpy(&pr, at, sizeof pr);
      at += sizeof pr;
      PanelRow* shown = RowAt(p, pr.shownRow);
      bool changed = shown && shown != p->currentRow;
      if (changed && p->window) {
        DestroyItemControls(p);
        UnlinkShownRow(p);
      }
      if (shown) p->currentRow = shown;
      p->widthWord = pr.width;
      p->heightWord = pr.height;
      p->look[16] = pr.hidden;
      p->look[17] = pr.side;
      p->placement = pr.placement;
      for (PanelRow* r = p->rows; r; r = r->next) {
        LayoutRowRecord rr;
        memcpy(&rr, at, sizeof rr);
        at += sizeof rr;
        r->left = rr.left;
        r->top = rr.top;
        r->right = rr.right;
        r->bottom = rr.bottom;
        memcpy(r->lineLayout, rr.lineLayout, sizeof rr.lineLayout);
        memcpy(r->sizes, rr.sizes, sizeof rr.sizes);
        r->dockedShape = (uint8_t)rr.dockedShape;
        r->floatingShape = (uint8_t)rr.floatingShape;
        r->side = (uint8_t)rr.side;
        r->docks = (uint8_t)rr.docks;
      }
      if (changed && p->window) {
        LinkShownRow(p);
        MakeItemControls(p);
      }
    }
    for (int i = 0; i < s->frameCount; ++i) {
      PanelWindow* f = &s->frames[i];
      LayoutFrameRecord fr;
      memcpy(&fr, at, sizeof fr);
      at += sizeof fr;
      f->widthWord = fr.width;
      f->heightWord = fr.height;
      f->look[16] = fr.hidden;
      f->look[17] = fr.side;
      f->placement = (uint8_t)(fr.shownPanel & 0xFF);
      PanelWindow* stored = fr.shownPanel >= 0 && fr.shownPanel < s->panelCount
                                ? &s->panels[fr.shownPanel]
                                : nullptr;
      PanelWindow* former = (PanelWindow*)f->shown;
      if (reload && stored && former && stored != former)
        KeepFramePanel(f, former);  // the frame goes on showing the panel that has its window
      else
        f->shown = stored;
    }
  }
  LayoutApplied = 1;
}

int LoadLayout(int which, int32_t* capability) {
  int32_t word = 0;
  const char* names[2] = {nullptr, nullptr};
  if (which < 0) {
    names[0] = kCurrentLayoutName;
    names[1] = kDefaultLayoutName;
  } else {
    names[0] = which == 0 ? kCurrentLayoutName : kDefaultLayoutName;
  }
  int applied = 0;
  for (int k = 0; k < 2 && names[k] && !applied && Config.sets; ++k) {
    char path[MAX_PATH + 32];
    LayoutPath(path, sizeof path, names[k]);
    if (!Exists(path)) continue;
    int32_t file = OpenModelFileHandle(path);
    if (file == -1) continue;
    const int32_t previous = GetModelFile();
    SetModelFile(file);
    ClearModelFileErrors();
    LayoutImage image;
    const char* refused = ReadLayoutImage(&image, &word);
    if (!refused) {
      ApplyImage(&image);
      applied = 1;
    }
    FreeImage(&image);
    ClearModelFileErrors();
    CloseModelFileHandle(file);
    SetModelFile(previous);
    if (refused) {
      TraceToFile("Layout file %s refused: %s\n", path, refused);
      KX_CHECK(DeleteFileA(path));
    }
  }
  if (capability) *capability = word;
  return applied;
}

void ReleaseLayoutBlocks() {
  Free(ExtraBlock);
  ExtraBlock = nullptr;
  ExtraSize = 0;
}

// A reload hides every panel (remembering which were visible) and the border strips first.
static void HideForReload(PanelSet* set) {
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    p->look[16] = IsPanelVisible(p) ? 0 : 1;
    if (p->window) ShowWindow(p->window, SW_HIDE);
    p->flags &= ~kPanelVisible;
  }
  for (int side = 1; side <= 8; side <<= 1)
    if (HWND strip = GetBorderStrip(side)) ShowWindow(strip, SW_HIDE);
}

// The frame window takes the placement the layout stored.
static void RestoreFrameWindow() {
  if (!MainFrameWindow) return;
  RECT r;
  GetFrameRect(&r);
  if (GetFrameShowState() != 2) {
    WINDOWPLACEMENT wp;
    wp.length = sizeof wp;
    if (GetWindowPlacement(MainFrameWindow, &wp)) {
      wp.rcNormalPosition = r;
      wp.showCmd = SW_SHOWNORMAL;
      SetWindowPlacement(MainFrameWindow, &wp);
    }
  } else if (!IsZoomed(MainFrameWindow)) {
    ShowWindow(MainFrameWindow, SW_MAXIMIZE);
  }
}

// A floating panel on its first row takes the shape the layout stored for it: its buttons are
// laid out again for that shape at the stored place (the layout keeps no button places).
static void ReshapeFloating(PanelWindow* p) {
  PanelRow* row = p->currentRow;
  if (!row || row != p->rows || row->side != kSideFloating || RowShapeCount(row) == 0) return;
  int left = row->left, top = row->top;
  ApplyRowShape(p, row);
  row->left = (int16_t)left;
  row->top = (int16_t)top;
  row->right = (int16_t)(left + row->sizes[0]);
  row->bottom = (int16_t)(top + row->sizes[1]);
}

// The strips and the view in place again, and the panels shown as the marks say.
static void ShowAfterReload(PanelSet* set) {
  PlaceBorderStrips();
  for (int side = 1; side <= 8; side <<= 1)
    if (HWND strip = GetBorderStrip(side)) ShowWindow(strip, SW_SHOWNA);
  MoveViewToFreeArea();
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* p = &set->panels[i];
    PanelWindow* frame = (PanelWindow*)p->frame;
    bool shown = frame ? frame->shown == p && frame->look[16] != 1 : p->look[16] != 1;
    if (shown) {
      ReshapeFloating(p);
      ShowPanel(p);
    } else {
      p->look[16] = 1;
    }
  }
}

void ReloadLayout(int which) {
  PanelSet* set = Config.displayedSet;
  if (!set) return;
  HideForReload(set);
  int state = SetAppState(0);
  int32_t word = 0;
  if (LoadLayout(which, &word)) RestoreFrameWindow();
  // shown while still starting: the docked lines stay as the layout stored them
  ShowAfterReload(set);
  SetAppState(state);
}

int ReloadLayoutFromFile(int32_t file) {
  PanelSet* set = Config.displayedSet;
  if (!set || file == -1) return 0;
  HideForReload(set);
  int state = SetAppState(0);
  const int32_t previous = GetModelFile();
  SetModelFile(file);
  ClearModelFileErrors();
  LayoutImage image;
  int32_t word = 0;
  const char* refused = ReadLayoutImage(&image, &word, true);
  if (!refused) {
    const LayoutHeaderRecord& h = image.header;
    PanelState.scale = h.scale;
    ApplyImage(&image);
    // the frame keeps its borders and takes the client size the layout was made with
    RECT frame, window, client;
    GetFrameRect(&frame);
    if (MainFrameWindow && KX_CHECK(GetWindowRect(MainFrameWindow, &window)) &&
        KX_CHECK(GetClientRect(MainFrameWindow, &client))) {
      frame.right = frame.left + (h.clientRect[2] - h.clientRect[0]) +
                    (window.right - window.left) - (client.right - client.left);
      frame.bottom = frame.top + (h.clientRect[3] - h.clientRect[1]) +
                     (window.bottom - window.top) - (client.bottom - client.top);
      SetFrameRect(&frame);
    }
  }
  FreeImage(&image);
  ClearModelFileErrors();
  SetModelFile(previous);
  if (refused) TraceToFile("Layout in the open file refused: %s\n", refused);
  else RestoreFrameWindow();
  ShowAfterReload(set);
  SetAppState(state);
  return refused ? 0 : 1;
}
