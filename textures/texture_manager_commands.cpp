// The commands of the Texture Manager on the loaded texture library: new groups and textures,
// renaming, moving and deleting entries, the searches, the exchange of the panes' places, the
// name mode, and the file commands that export, replace, extend, change or import the whole
// library. Every change is written at once through the library's checked writer. Owns the
// search cursors and the list of textures the last model load added.
#include "textures/textures.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "textures/textures_hooks.h"

#include <stdio.h>
#include <string.h>

char ManagerFindText[32] = "";
char NameText[32] = "";
int CaseSensitive = 0;

static TextureGroupNode* FindHit = nullptr;
static TextureGroupNode* DefinedHit = nullptr;
static TextureGroupNode* LoadedHit = nullptr;
static int16_t* LoadedTextures = nullptr;
static int LoadedCount = 0;

static const char kAsciiFilter[] = "Ascii Form Texture Library (*.srf)\0*.srf\0";
static const char kBinaryFilter[] = "Binary Form Texture Library (*.tlb)\0*.tlb\0";
static const char kOldFilter[] =
    "Binary Form Texture Library (*.tlb)\0*.tlb\0Ascii Form Texture Library (*.srf)\0*.srf\0";

static TextureGroupNode* Root() { return TextureLibrary.tree; }

static char* DisplayColumn(TextureGroupNode* n) { return CompatibleMode ? n->name : n->longName; }
static int DisplayWidth() { return CompatibleMode ? kNodeNameSize : kNodeLongNameSize; }

static void ManagerBeep() { ReportBeep((UINT)-1); }

// The library the user switched to is the one the next start opens.
static void WriteTexturePath(const char* path) {
  const char* ini = GetIniFileName();
  if (ini && ini[0]) KX_CHECK(WritePrivateProfileStringA("textures", "TexturePath", path, ini));
}

// ---- the panes ----------------------------------------------------------------------------------

static void RefreshOther(HWND dialog) {
  SwapPanes();
  RefreshPane(dialog, !RightPaneActive);
  SwapPanes();
}

static void RefreshBoth(HWND dialog) {
  RefreshPane(dialog, RightPaneActive);
  RefreshOther(dialog);
  if (dialog) UpdateManagerMenu(dialog, Cur.entry);
}

// The node before a node of its level; none for the level's first node.
static TextureGroupNode* PreviousSibling(TextureGroupNode* node) {
  TextureGroupNode* parent = GetTreeParent(node);
  TextureGroupNode* n = parent ? parent->child : Root();
  if (n == node) return nullptr;
  while (n && !n->isLast && n->next != node) n = n->next;
  return n && !n->isLast ? n : nullptr;
}

// Before node leaves its level: Cur's entry becomes the node after it, or before it, or nothing
// (the emptied group listed).
static void StepAwayFrom(TextureGroupNode* node) {
  TextureGroupNode* father = GetTreeParent(node);
  TextureGroupNode* after = node->isLast ? nullptr : node->next;
  TextureGroupNode* before = PreviousSibling(node);
  Cur.entry = after ? after : before;
  if (!Cur.entry) {
    Cur.parent = father;
    Cur.groupHead = nullptr;
    Cur.textureIndex = -1;
    Cur.listIndex = -1;
  }
}

static bool Inside(const TextureGroupNode* node, TextureGroupNode* part) {
  for (TextureGroupNode* n = const_cast<TextureGroupNode*>(node); n; n = GetTreeParent(n))
    if (n == part) return true;
  return false;
}

static void PanesToTop() {
  ResetPaneToTop();
  SwapPanes();
  ResetPaneToTop();
  SwapPanes();
}

// A move or delete that could not be saved: the tree is read again from the file. When that
// fails too the manager closes and the program goes on without a texture library (the model is
// kept) until the user opens one again.
static void ReloadAfterFailedSave(HWND dialog, const char* trace) {
  TraceToWindow("%s", trace);
  FreeTextureTree();
  if (LoadTextureTree()) {
    BuildTextureIdTable(TextureLibrary.tree, 0);
    PanesToTop();
    return;
  }
  TraceToWindow("Reloading failed");
  memset(&Cur, 0, sizeof Cur);
  memset(&Aux, 0, sizeof Aux);
  Cur.libIndex = Cur.textureIndex = Aux.libIndex = Aux.textureIndex = -1;
  ResetTextureLibrary();
  MessageById(kMsgWarning, kMsgTextureCaption, kMsgLibraryUnreadable);
  if (dialog) EndDialog(dialog, -1);
}

// ---- names ------------------------------------------------------------------------------------

static const char* TestedText = nullptr;
static int TestedKind = 0;
static int TakenBy = 0;

static int CompareName(TextureGroupNode* n) {
  if (n->level <= 0) return 1;  // the root is never shown
  bool texture = n->surface != nullptr;
  if (!CompatibleMode && (TestedKind == kNameForTexture) != texture) return 1;
  char shown[kNodeLongNameSize + 1];
  lstrcpynA(shown, DisplayColumn(n), DisplayWidth());
  if (lstrcmpiA(shown, TestedText) != 0) return 1;
  TakenBy = texture ? kStatusTextureExists : kStatusGroupExists;
  return 0;
}

int NameTaken(const char* text, int kind) {
  TestedText = text;
  TestedKind = kind;
  TakenBy = 0;
  ForEachTreeNode(Root(), CompareName, 1);
  return TakenBy;
}

static const char* ColumnText = nullptr;
static int ColumnLong = 0;
static int ColumnHit(TextureGroupNode* n) {
  const char* column = ColumnLong ? n->longName : n->name;
  char held[kNodeLongNameSize + 1];
  lstrcpynA(held, column, ColumnLong ? kNodeLongNameSize : kNodeNameSize);
  return lstrcmpiA(held, ColumnText) != 0;
}

static bool ColumnFree(const char* text, int longColumn) {
  ColumnText = text;
  ColumnLong = longColumn;
  return ForEachTreeNode(Root(), ColumnHit, 1) != 0;
}

void MakeUniqueName(int width, int longColumn) {
  char base[kNodeLongNameSize + 1];
  lstrcpynA(base, NameText, width);  // cut to width - 1 characters
  int length = (int)strlen(base);
  char candidate[kNodeLongNameSize + 8];
  lstrcpyA(candidate, base);
  for (int i = -1; i < 100; ++i) {
    if (i >= 0) {
      int at = i < 10 ? width - 3 : width - 4;
      if (length < at) at = length;
      memcpy(candidate, base, (size_t)at);
      snprintf(candidate + at, sizeof candidate - (size_t)at, "~%d", i);
    }
    if (ColumnFree(candidate, longColumn)) break;
  }
  lstrcpynA(NameText, candidate, sizeof NameText);
}

// The displayed column gets the typed text, the hidden one the text made unique in it.
static void NameNewNode(TextureGroupNode* n, const char* typed) {
  memset(n->name, 0, sizeof n->name);
  memset(n->longName, 0, sizeof n->longName);
  lstrcpynA(DisplayColumn(n), typed, DisplayWidth());
  lstrcpynA(NameText, typed, sizeof NameText);
  if (CompatibleMode) {
    MakeUniqueName(kNodeLongNameSize, 1);
    lstrcpynA(n->longName, NameText, kNodeLongNameSize);
  } else {
    MakeUniqueName(kNodeNameSize, 0);
    lstrcpynA(n->name, NameText, kNodeNameSize);
  }
}

// Links the node behind the last node of Cur's level, or as the only child of the listed
// group; false when there is neither.
static bool AppendToLevel(TextureGroupNode* n) {
  if (Cur.groupHead) {
    TextureGroupNode* last = Cur.groupHead;
    while (!last->isLast) last = last->next;
    InsertTreeNodeAfter(last, n);
    return true;
  }
  if (!Cur.parent) return false;
  AppendTreeChild(Cur.parent, n);
  return true;
}

static void TakeNewEntry(TextureGroupNode* n) {
  Cur.entry = n;
  RecomputePosition(Root());
}

// The typed name tested for the kind of entry: when it is refused the status line says why.
static bool NameRefused(HWND dialog, int kind) {
  int taken = NameTaken(NameText, kind);
  if (taken) SetManagerStatus(dialog, taken);
  return taken != 0;
}

int CreateGroup(HWND dialog) {
  if (NameRefused(dialog, kNameForGroup)) return 0;
  char typed[32];
  lstrcpynA(typed, NameText, sizeof typed);
  TextureGroupNode* n = NewTreeNode();
  if (!n) return 0;
  NameNewNode(n, typed);
  if (!AppendToLevel(n)) {
    Free(n);
    return 0;
  }
  int saved = SaveTextureLibrary(nullptr);
  if (saved) {
    TakeNewEntry(n);
  } else {
    TraceToWindow("Saving with new lib failed");
    DeleteTreeNode(n, 1, 0);
  }
  RefreshBoth(dialog);
  if (dialog) CloseNameField(dialog);
  return saved;
}

int CreateTexture(HWND dialog) {
  TextureGroupNode* model = Aux.entry;
  if (!model || !model->surface || Aux.textureIndex < 0) {
    SetManagerStatus(dialog, kStatusNoTexture);
    ManagerBeep();
    return 0;
  }
  if (NameRefused(dialog, kNameForTexture)) return 0;
  char typed[32];
  lstrcpynA(typed, NameText, sizeof typed);
  TextureGroupNode* n = NewTreeNode();
  SurfaceRecord* record = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
  if (!n || !record) {
    Free(n);
    Free(record);
    return 0;
  }
  memcpy(record, model->surface, sizeof(SurfaceRecord));
  n->surface = record;
  n->count = -1;
  NameNewNode(n, typed);
  n->id = AllocTextureId();
  if (n->id < 0) {
    FreeTreeList(n);
    return 0;
  }
  MakeTextureFileName(n->id, -1, n->exampleFile);
  char from[MAX_PATH + 64], to[MAX_PATH + 64];
  const char* p = model->exampleFile[0] ? TextureFilePath(model->exampleFile) : nullptr;
  if (p) {
    lstrcpynA(from, p, sizeof from);
    p = TextureFilePath(n->exampleFile);
    if (p && FileExists(from)) {
      lstrcpynA(to, p, sizeof to);
      CopyFileReplace(from, to);
    }
  }
  if (!AppendToLevel(n)) {
    FreeTextureId(n->id);
    FreeTreeList(n);
    return 0;
  }
  int saved = SaveTextureLibrary(nullptr);
  if (saved) {
    TakeNewEntry(n);
    RefillTextureIdTable();
  } else {
    TraceToWindow("Saving with new elem failed");
    FreeTextureId(n->id);
    DeleteTreeNode(n, 1, 0);
  }
  RefreshBoth(dialog);
  if (dialog) CloseNameField(dialog);
  return saved;
}

int RenameEntry(HWND dialog) {
  TextureGroupNode* n = Cur.entry;
  if (!n || Cur.listIndex < 0) return 0;
  if (NameRefused(dialog, n->surface ? kNameForTexture : kNameForGroup)) return 0;
  char old[kNodeLongNameSize];
  memcpy(old, DisplayColumn(n), (size_t)DisplayWidth());
  memset(DisplayColumn(n), 0, (size_t)DisplayWidth());
  lstrcpynA(DisplayColumn(n), NameText, DisplayWidth());
  int saved = SaveTextureLibrary(nullptr);
  if (!saved) {
    TraceToWindow("Saving rename failed");
    memcpy(DisplayColumn(n), old, (size_t)DisplayWidth());
  }
  RefreshBoth(dialog);
  if (dialog) CloseNameField(dialog);
  return saved;
}

// ---- moving and deleting ----------------------------------------------------------------------

int MoveEntry(HWND dialog) {
  TextureGroupNode* entry = Cur.entry;
  if (!entry || Cur.listIndex < 0 || (!Aux.groupHead && !Aux.parent)) {
    ManagerBeep();
    return 0;
  }
  for (TextureGroupNode* n = Aux.groupHead; n; n = n->isLast ? nullptr : n->next) {
    if (n == entry) {
      SetManagerStatus(dialog, kStatusSameLevel);
      ManagerBeep();
      return 0;
    }
  }
  // a group never goes into its own subtree
  TextureGroupNode* target = Aux.groupHead ? GetTreeParent(Aux.groupHead) : Aux.parent;
  if (!target || Inside(target, entry)) {
    if (!target) TraceToWindow(" ??? (Move)");
    SetManagerStatus(dialog, kStatusInsideItself);
    ManagerBeep();
    return 0;
  }
  StepAwayFrom(entry);
  DeleteTreeNode(entry, -1, 0);
  entry->next = nullptr;
  entry->isLast = 1;
  if (Aux.groupHead) {
    TextureGroupNode* last = Aux.groupHead;
    while (!last->isLast) last = last->next;
    InsertTreeNodeAfter(last, entry);
    if (entry->child) SetTreeLevels(entry->child, entry->level + 1);
  } else {
    AppendTreeChild(Aux.parent, entry);
    Aux.entry = entry;
  }
  int saved = SaveTextureLibrary(nullptr);
  if (saved) RefillTextureIdTable();
  else ReloadAfterFailedSave(dialog, "Saving move failed");
  if (!Root()) return 0;
  if (Aux.entry) {
    SwapPanes();
    RecomputePosition(Root());
    SwapPanes();
  }
  RefreshBoth(dialog);
  return saved;
}

static DeleteCounts Counting;
static int CountPartTexture(TextureGroupNode* n) {
  ++Counting.textures;
  if (IsStandardSurface(n->id)) ++Counting.standard;
  if (ShadeUsesTexture(n->id)) ++Counting.used;
  return 1;
}

DeleteCounts CountDeletePart(TextureGroupNode* node) {
  Counting = DeleteCounts{0, 0, 0};
  if (!node) return Counting;
  if (node->surface) CountPartTexture(node);
  else if (node->child) ForEachSurface(node->child, CountPartTexture);
  return Counting;
}

int DeleteRefusal(const DeleteCounts& c, int privileged) {
  if (c.used > 0) {
    if (c.textures == 1) return kMsgDeleteUsedOne;
    return c.used == 1 ? kMsgDeleteUsedOfSeveral : kMsgDeleteUsedSeveral;
  }
  if (c.standard > 0 && !privileged) return kMsgDeleteStandardRefused;
  return 0;
}

static int FreePartId(TextureGroupNode* n) {
  FreeTextureId(n->id);
  return 1;
}

int DeleteEntry(HWND dialog) {
  TextureGroupNode* entry = Cur.entry;
  if (!entry || Cur.listIndex < 0) {
    ManagerBeep();
    return 0;
  }
  DeleteCounts c = CountDeletePart(entry);
  int refusal = DeleteRefusal(c, GetTextureAccessMode());
  if (refusal) {
    MessageById(kMsgWarning, kMsgDeleteCaption, refusal);
    return 0;
  }
  if (c.standard > 0) {
    if (!AskYesNo(kMsgDeleteCaption, kMsgDeleteStandardAsk)) return 0;
  } else if (c.textures > 0) {
    if (!AskYesNo(kMsgDeleteCaption, c.textures == 1 ? kMsgDeleteOneAsk : kMsgDeleteSeveralAsk))
      return 0;
  }
  bool otherInside = Aux.entry ? Inside(Aux.entry, entry) : (Aux.parent && Inside(Aux.parent, entry));
  StepAwayFrom(entry);
  if (otherInside) {
    FreePaneOrder(&Aux);
    int16_t* order = Aux.order;
    Aux = Cur;
    Aux.order = order;
    Aux.orderCount = 0;
  }
  if (entry->surface) FreePartId(entry);
  else if (entry->child) ForEachSurface(entry->child, FreePartId);
  DeleteTreeNode(entry, 1, 0);
  RefillTextureIdTable();
  int saved = SaveTextureLibrary(nullptr);
  if (!saved) ReloadAfterFailedSave(dialog, "Saving delete failed");
  if (!Root()) return 0;
  RefreshBoth(dialog);
  return saved;
}

// ---- searching --------------------------------------------------------------------------------

int FindMatches(const TextureGroupNode* node, const char* text, int caseSensitive) {
  if (!node || !text || !text[0]) return 0;
  char shown[kNodeLongNameSize + 1];
  lstrcpynA(shown, CompatibleMode ? node->name : node->longName,
            CompatibleMode ? kNodeNameSize : kNodeLongNameSize);
  if (node->surface) CharLowerA(shown);
  else CharUpperA(shown);
  if (caseSensitive) return strstr(shown, text) != nullptr;
  char wanted[sizeof ManagerFindText];
  lstrcpynA(wanted, text, sizeof wanted);
  CharLowerA(shown);
  CharLowerA(wanted);
  return strstr(shown, wanted) != nullptr;
}

// One search: the first node after `after` (none: from the start) that the test accepts.
static TextureGroupNode* SearchAfter = nullptr;
static bool SearchPassed = false;
static TextureGroupNode* SearchResult = nullptr;
static int (*SearchTest)(TextureGroupNode*) = nullptr;

static int SearchStep(TextureGroupNode* n) {
  if (!SearchPassed) {
    if (n == SearchAfter) SearchPassed = true;
    return 1;
  }
  if (!SearchTest(n)) return 1;
  SearchResult = n;
  return 0;
}

static TextureGroupNode* Search(TextureGroupNode* after, int (*test)(TextureGroupNode*)) {
  if (!Root()) return nullptr;
  SearchAfter = after;
  SearchPassed = after == nullptr;
  SearchResult = nullptr;
  SearchTest = test;
  SortedLevel(Root()->child, SearchStep, 1);
  return SearchResult;
}

static int MatchesFindText(TextureGroupNode* n) { return FindMatches(n, ManagerFindText, CaseSensitive); }
static int IsUserTexture(TextureGroupNode* n) {
  return n->surface && n->id >= TextureLibrary.firstUserId;
}
static int IsLoadedTexture(TextureGroupNode* n) {
  if (!n->surface) return 0;
  for (int i = 0; i < LoadedCount; ++i)
    if (LoadedTextures[i] == n->id) return 1;
  return 0;
}

static void ShowHit(HWND dialog, TextureGroupNode* hit) {
  Cur.entry = hit;
  RecomputePosition(Root());
  RefreshPane(dialog, RightPaneActive);
  if (dialog) UpdateManagerMenu(dialog, Cur.entry);
}

int FindInTree(HWND dialog, int fromStart) {
  if (fromStart) FindHit = nullptr;
  if (dialog)
    EnableMenuItem(GetMenu(dialog), kMgrFindNext, ManagerFindText[0] ? MF_ENABLED : MF_GRAYED);
  if (!ManagerFindText[0]) return 0;
  bool next = FindHit != nullptr;
  TextureGroupNode* hit = Search(FindHit, MatchesFindText);
  if (!hit) {
    FindHit = nullptr;
    SetManagerStatus(dialog, next ? kStatusNoMore : kStatusNotFound);
    ManagerBeep();
    return 0;
  }
  FindHit = hit;
  ShowHit(dialog, hit);
  return 1;
}

// Shows the next hit of a stepping search, or says there is none left.
static int ShowNextHit(HWND dialog, TextureGroupNode* hit) {
  if (!hit) {
    SetManagerStatus(dialog, kStatusNoMore);
    ManagerBeep();
    return 0;
  }
  ShowHit(dialog, hit);
  return 1;
}

int NextDefined(HWND dialog) {
  DefinedHit = Search(DefinedHit, IsUserTexture);
  return ShowNextHit(dialog, DefinedHit);
}

int NextLoaded(HWND dialog) {
  LoadedHit = LoadedTextures ? Search(LoadedHit, IsLoadedTexture) : nullptr;
  return ShowNextHit(dialog, LoadedHit);
}

void SetLoadedTextures(const int16_t* ids, int count) {
  Free(LoadedTextures);
  LoadedTextures = nullptr;
  LoadedCount = 0;
  LoadedHit = nullptr;
  if (ids && count > 0) {
    LoadedTextures = (int16_t*)Allocate((size_t)count * sizeof(int16_t));
    if (LoadedTextures) {
      memcpy(LoadedTextures, ids, (size_t)count * sizeof(int16_t));
      LoadedCount = count;
    }
  }
  if (TextureManagerWindow)
    EnableMenuItem(GetMenu(TextureManagerWindow), kMgrNextLoaded, LoadedCount > 0 ? MF_ENABLED : MF_GRAYED);
}

int HaveLoadedTextures() { return LoadedTextures != nullptr; }

void ClearFindState() {
  FindHit = nullptr;
  ManagerFindText[0] = 0;
}

void ResetManagerSearch() {
  FindHit = DefinedHit = LoadedHit = nullptr;
  ManagerFindText[0] = 0;
  SetLoadedTextures(nullptr, 0);
}

// ---- the panes' places ------------------------------------------------------------------------

static void TakePlace(BrowserPane* to, const BrowserPane& from) {
  to->entry = from.entry;
  to->groupHead = from.groupHead;
  to->parent = from.parent;
  to->textureCount = from.textureCount;
  to->surfaceId = from.surfaceId;
  to->libIndex = from.libIndex;
  to->textureIndex = from.textureIndex;
  to->listIndex = from.listIndex;
}

int GetSelection(HWND dialog) {
  TakePlace(&Cur, Aux);
  RefreshPane(dialog, RightPaneActive);
  if (dialog) UpdateManagerMenu(dialog, Cur.entry);
  return 1;
}

int SetSelection(HWND dialog) {
  TakePlace(&Aux, Cur);
  RefreshOther(dialog);
  return 1;
}

int ToggleCompatibleMode(HWND dialog) {
  CompatibleMode = !CompatibleMode;
  SetOldTextureNames(CompatibleMode);
  if (dialog) {
    CheckMenuItem(GetMenu(dialog), kMgrCompatible, CompatibleMode ? MF_CHECKED : MF_UNCHECKED);
    RefreshBoth(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
  }
  return 1;
}

// ---- texture codes ------------------------------------------------------------------------------

void MakeTextureCode(char* destination) {
  uint32_t h = 0;
  char user[256];
  DWORD size = sizeof user;
  if (GetUserNameA(user, &size))
    for (const char* p = user; *p; ++p) h = (h + (unsigned char)*p) * 2;
  else
    h = 0;
  SYSTEMTIME start = {1999, 1, 5, 1, 0, 0, 0, 0};
  FILETIME from, now;
  GetSystemTimeAsFileTime(&now);
  uint64_t t = 0;
  if (SystemTimeToFileTime(&start, &from)) {
    uint64_t a = ((uint64_t)now.dwHighDateTime << 32) | now.dwLowDateTime;
    uint64_t b = ((uint64_t)from.dwHighDateTime << 32) | from.dwLowDateTime;
    t = (a - b) / 10000;
  }
  char code[32];
  snprintf(code, sizeof code, "#%03x%03x%08x", (unsigned)(h & 0xFFF),
           (unsigned)((t >> 32) & 0xFFF), (unsigned)(t & 0xFFFFFFFFu));
  memset(destination, 0, kNodeNameSize);
  lstrcpynA(destination, code, kNodeNameSize);
}

// ---- the file commands ----------------------------------------------------------------------------

// The file dialog opened in the texture folder; the chosen name is copied into path (MAX_PATH
// bytes). False when the user cancels.
static bool ChooseFile(HWND dialog, int save, const char* title, const char* filter,
                       const char* ext, char* path, LPOFNHOOKPROC hook = nullptr) {
  char start[MAX_PATH + 64] = "";
  const char* folder = GetTextureFolder(nullptr);
  if (folder) lstrcpynA(start, folder, sizeof start);
  const char* chosen = save ? HookTexSaveFileDlg(dialog, title, filter, ext, start, nullptr, hook)
                            : HookTexOpenFileDlg(dialog, title, filter, ext, start, nullptr, hook);
  if (!chosen) return false;
  lstrcpynA(path, chosen, MAX_PATH);
  return true;
}

// Writes the text form of the library, or of one group when group is given.
static int ExportTo(HWND dialog, const char* title, TextureGroupNode* group) {
  char path[MAX_PATH];
  if (!ChooseFile(dialog, 1, title, kAsciiFilter, "srf", path)) return 0;
  HookTexBeginBusy();
  int ok = ExportTextureText(path, group);
  HookTexEndBusy();
  return ok;
}

int ExportLibrary(HWND dialog) { return ExportTo(dialog, "Export Texture Library As", nullptr); }

int ExportLibraryPart(HWND dialog) {
  TextureGroupNode* group = Cur.entry ? GetTreeParent(Cur.entry) : Cur.parent;
  if (!group || group == Root()) {
    ManagerBeep();
    return 0;
  }
  return ExportTo(dialog, "Export Texture Library Part As", group);
}

static void AfterLibraryChange(HWND dialog) {
  RefreshBoth(dialog);
  if (ColourItems.refreshShadeCells) ColourItems.refreshShadeCells(0);
  if (ColourItems.redrawItem) ColourItems.redrawItem(kItemCurrentShade);
}

int ReplaceUserPartFrom(HWND dialog, const char* path) {
  FreeTextureTree();
  HookTexBeginBusy();
  int ok = ImportTextureText(path, 2, nullptr);
  HookTexEndBusy();
  if (!LoadTextureTree()) {
    ReloadAfterFailedSave(dialog, "Reading the replaced library failed");
    return 0;
  }
  PanesToTop();
  AfterLibraryChange(dialog);
  return ok;
}

// A pane after the tree was read again: on its texture, else at the top.
static void PutBack() {
  if (Cur.textureIndex < 0 || !LocateBySurfaceId(Root())) ResetPaneToTop();
}

int ExtendLibraryFrom(HWND dialog, const char* path) {
  TextureGroupNode* target = Cur.entry ? GetTreeParent(Cur.entry) : Cur.parent;
  HookTexBeginBusy();
  int ok = ImportTextureText(path, 1, target ? target : Root());
  HookTexEndBusy();
  if (!LoadTextureTree()) {
    ReloadAfterFailedSave(dialog, "Reading the extended library failed");
    return 0;
  }
  PutBack();
  SwapPanes();
  PutBack();
  SwapPanes();
  AfterLibraryChange(dialog);
  return ok;
}

// Opens the library at path (built from the text file source when given). When that fails the
// previous library is opened again, its panes where they were when libIndexes is given, else at
// the top; when that fails too the manager closes without a library.
static int SwitchLibrary(HWND dialog, const char* path, const char* source, int caption,
                         int failed, const int* libIndexes) {
  char previous[MAX_PATH + 64];
  const char* own = GetTextureLibraryPath(nullptr);
  lstrcpynA(previous, own ? own : "", sizeof previous);
  HookTexBeginBusy();
  int ok = InitTextureLibrary(nullptr, path, source, -1, -1) > 0 && LoadTextureTree();
  HookTexEndBusy();
  if (ok) {
    WriteTexturePath(path);
    ResetManagerSearch();
    PanesToTop();
    AfterLibraryChange(dialog);
    return 1;
  }
  MessageById(kMsgWarning, caption, failed);
  if (previous[0] && InitTextureLibrary(nullptr, previous, nullptr, -1, -1) > 0 &&
      LoadTextureTree()) {
    if (libIndexes) {
      LocateByLibIndex(Root(), libIndexes[0]);
      SwapPanes();
      LocateByLibIndex(Root(), libIndexes[1]);
      SwapPanes();
    } else {
      PanesToTop();
    }
    AfterLibraryChange(dialog);
    return 0;
  }
  MessageById(kMsgWarning, caption, kMsgPreviousLibraryLost);
  memset(&Cur, 0, sizeof Cur);
  memset(&Aux, 0, sizeof Aux);
  if (dialog) EndDialog(dialog, 0);
  return 0;
}

int ChangeLibraryTo(HWND dialog, const char* path) {
  return SwitchLibrary(dialog, path, nullptr, kMsgChangeLibraryCaption, kMsgChangeLibraryFailed,
                       nullptr);
}

// The open dialog with its OK button named word.
static bool ChooseReplaceExtendFile(HWND dialog, const char* word, const char* title,
                                    char* path) {
  lstrcpynA(ReplaceExtendWord, word, sizeof ReplaceExtendWord);
  return ChooseFile(dialog, 0, title, kAsciiFilter, "srf", path, ReplaceExtendHook);
}

int ReplaceUserPart(HWND dialog) {
  char path[MAX_PATH];
  if (!ChooseReplaceExtendFile(dialog, "Replace", "Replace With", path)) return 0;
  return ReplaceUserPartFrom(dialog, path);
}

int ExtendLibrary(HWND dialog) {
  char path[MAX_PATH];
  if (!ChooseReplaceExtendFile(dialog, "Extend", "Extend With", path)) return 0;
  return ExtendLibraryFrom(dialog, path);
}

int ChangeLibrary(HWND dialog) {
  char path[MAX_PATH];
  if (!ChooseFile(dialog, 0, "Texture Library", kBinaryFilter, "tlb", path)) return 0;
  return ChangeLibraryTo(dialog, path);
}

int ImportLibrary(HWND dialog) {
  if (!GetTextureAccessMode()) {
    ManagerBeep();
    return 0;
  }
  char source[MAX_PATH];
  if (!ChooseFile(dialog, 0, "Texture Library to be Imported", kAsciiFilter, "srf", source))
    return 0;
  char target[MAX_PATH];
  for (;;) {
    if (!ChooseFile(dialog, 1, "Create Texture Library As",
                    "Binary Form Texture Library\0*.tlb\0", "tlb", target))
      return 0;
    if (!FileExists(target)) break;
    if (AskYesNo(kMsgCreateLibraryCaption, kMsgCreateLibraryExists)) {
      RemoveFile(target);
      break;
    }
  }
  int libIndexes[2] = {Cur.libIndex, Aux.libIndex};
  return SwitchLibrary(dialog, target, source, kMsgImportCaption, kMsgImportLibraryFailed,
                       libIndexes);
}

int SetOldLibrary(HWND dialog) {
  char path[MAX_PATH];
  if (!ChooseFile(dialog, 0, "Old Texture Library", kOldFilter, "tlb", path)) return 0;
  int built = SetOldTextureLibrary(path);
  if (dialog) EnableMenuItem(GetMenu(dialog), kMgrDropOldLibrary, built ? MF_ENABLED : MF_GRAYED);
  return built;
}
