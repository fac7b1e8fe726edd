// Browsing the texture library's group tree one level at a time in a list box: the browsing
// state of a pane (Cur, and Aux for a second list), finding a pane's place in the tree again,
// the listing of a level (groups, then textures, each sorted by name), going up and opening
// groups, the path line, and the preview picture of the selected texture. Owns both panes.
#include "textures/textures.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "textures/textures_hooks.h"

#include <stdio.h>
#include <string.h>

BrowserPane Cur = {nullptr, nullptr, nullptr, -1, -1, -1, 0, 0, nullptr, 0};
BrowserPane Aux = {nullptr, nullptr, nullptr, -1, -1, -1, 0, 0, nullptr, 0};

const char kUpRowText[] = "[..]";
const int kPathLineMax = 256;
// The path line: sunken, on the menu colour, cut at the front when it does not fit.
const int kPathLineFlags = 0x0001 | kDlgTextCutFront | kDlgTextMenuBack | kDlgTextSunken;

static char PathLineShown[kPathLineMax + 1] = "";

void SwapPanes() {
  BrowserPane kept = Cur;
  Cur = Aux;
  Aux = kept;
}

static TextureGroupNode* Root() { return TextureLibrary.tree; }

// The first node of the sibling list that holds node.
static TextureGroupNode* LevelHead(TextureGroupNode* node) {
  TextureGroupNode* parent = GetTreeParent(node);
  return parent ? parent->child : Root();
}

void ResetPaneToTop() {
  TextureGroupNode* root = Root();
  Cur.entry = Cur.groupHead = root;
  Cur.parent = nullptr;
  Cur.libIndex = 0;
  Cur.listIndex = 0;
  if (root && root->child) {
    Cur.entry = Cur.groupHead = root->child;
    Cur.parent = root;
    Cur.libIndex = 1;
  }
  Cur.textureIndex = Cur.entry && Cur.entry->surface ? 0 : -1;
  if (Cur.entry && Cur.entry->surface) Cur.surfaceId = Cur.entry->id;
}

// ---- the depth-first walk: a node, its children, then its next sibling ----------------------

struct WalkState {
  int nodes;     // nodes passed, the root being 0
  int textures;  // textures passed
};

// Calls found for each node with its number and the textures before it; stops when it says 1.
template <typename Found>
static TextureGroupNode* WalkTree(TextureGroupNode* list, WalkState* s, Found found) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    if (found(n, s)) return n;
    ++s->nodes;
    if (n->surface) ++s->textures;
    if (n->child) {
      TextureGroupNode* hit = WalkTree(n->child, s, found);
      if (hit) return hit;
    }
    if (n->isLast) break;
  }
  return nullptr;
}

// The pane takes node as its entry, numbered by the walk.
static void TakeEntry(TextureGroupNode* node, const WalkState& s) {
  Cur.entry = node;
  Cur.groupHead = LevelHead(node);
  Cur.parent = GetTreeParent(node);
  Cur.libIndex = s.nodes;
  Cur.textureCount = s.textures;
  if (node->surface) {
    Cur.textureIndex = s.textures;
    Cur.surfaceId = node->id;
  } else {
    Cur.textureIndex = -1;
  }
}

int LocateByLibIndex(TextureGroupNode* root, int libIndex) {
  WalkState s = {0, 0};
  TextureGroupNode* hit =
      libIndex < 0 ? nullptr
                   : WalkTree(root, &s, [libIndex](TextureGroupNode*, WalkState* w) {
                       return w->nodes == libIndex;
                     });
  if (!hit || hit == root) {
    ResetPaneToTop();
    return 0;
  }
  TakeEntry(hit, s);
  return 1;
}

TextureGroupNode* LocateBySurfaceId(TextureGroupNode* root) {
  WalkState s = {0, 0};
  int id = Cur.surfaceId;
  TextureGroupNode* hit = WalkTree(root, &s, [id](TextureGroupNode* n, WalkState*) {
    return n->surface && n->id == id;
  });
  if (hit) TakeEntry(hit, s);
  return hit;
}

void RecomputePosition(TextureGroupNode* root) {
  WalkState s = {0, 0};
  TextureGroupNode* entry = Cur.entry;
  TextureGroupNode* hit =
      entry ? WalkTree(root, &s, [entry](TextureGroupNode* n, WalkState*) { return n == entry; })
            : nullptr;
  if (!hit || hit == root) {
    ResetPaneToTop();
    return;
  }
  TakeEntry(hit, s);
}

// ---- listing a level ---------------------------------------------------------------------------

static bool UpRowShown() {
  return (Cur.groupHead && Cur.groupHead->level > kTopLevel) || (!Cur.groupHead && Cur.parent);
}

static TextureGroupNode* Sibling(int position) {
  TextureGroupNode* n = Cur.groupHead;
  for (int i = 0; n && i < position; ++i) n = n->isLast ? nullptr : n->next;
  return n;
}

void FreePaneOrder(BrowserPane* pane) {
  Free(pane->order);
  pane->order = nullptr;
  pane->orderCount = 0;
}

// The row text of a node: a group in upper case in brackets, a texture in lower case with the
// first letter upper case for a standard one.
static void RowText(const TextureGroupNode* n, char* text, int size) {
  const char* name = GetNodeDisplayName(n);
  if (!n->surface) {
    snprintf(text, (size_t)size, "[%.*s]", size - 3, name);
    CharUpperA(text);
    return;
  }
  lstrcpynA(text, name, size);
  CharLowerA(text);
  if (IsStandardSurface(n->id)) {
    char first[2] = {text[0], 0};
    CharUpperA(first);
    text[0] = first[0];
  }
}

// The name a level is sorted by: the name shown, but the 16-character name while a demo is
// recorded or played back, so that a demo finds its rows where they were recorded.
static const char* SortName(const TextureGroupNode* n) {
  return HookTexDemoState() ? n->name : GetNodeDisplayName(n);
}

// The order of the level: groups first, then textures, each stable-sorted by displayed name.
static int BuildOrder() {
  int count = 0;
  for (TextureGroupNode* n = Cur.groupHead; n; n = n->isLast ? nullptr : n->next) ++count;
  FreePaneOrder(&Cur);
  if (count == 0) return 0;
  Cur.order = static_cast<int16_t*>(Allocate((uint32_t)(count * sizeof(int16_t))));
  if (!Cur.order) return 0;
  TextureGroupNode** nodes =
      static_cast<TextureGroupNode**>(Allocate((uint32_t)(count * sizeof(TextureGroupNode*))));
  if (!nodes) {
    FreePaneOrder(&Cur);
    return 0;
  }
  int placed = 0, position = 0;
  for (int pass = 0; pass < 2; ++pass) {
    int start = placed;
    position = 0;
    for (TextureGroupNode* n = Cur.groupHead; n; n = n->isLast ? nullptr : n->next, ++position) {
      if (pass == 0 ? n->surface != nullptr : n->surface == nullptr) continue;
      if (n == Cur.entry) Cur.listIndex = position;
      // stable: after every placed node whose name compares lower or equal
      int at = placed;
      while (at > start && lstrcmpiA(SortName(nodes[at - 1]), SortName(n)) > 0) --at;
      for (int k = placed; k > at; --k) {
        nodes[k] = nodes[k - 1];
        Cur.order[k] = Cur.order[k - 1];
      }
      nodes[at] = n;
      Cur.order[at] = (int16_t)position;
      ++placed;
    }
  }
  Free(nodes);
  Cur.orderCount = placed;
  return placed;
}

int FillPaneList(HWND dialog, int listId, int selectFirst) {
  HWND list = GetDlgItem(dialog, listId);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  bool up = UpRowShown();
  if (up) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)kUpRowText);
  if (!Cur.entry) {
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    DrawPathLine(dialog, nullptr);
    return 0;
  }
  int count = BuildOrder();
  char text[kNodeLongNameSize + 4];
  for (int r = 0; r < count; ++r) {
    RowText(Sibling(Cur.order[r]), text, (int)sizeof text);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
  }
  int row = -1;
  if (selectFirst && count > 0) {
    Cur.listIndex = Cur.order[0];
    Cur.entry = Sibling(Cur.listIndex);
    RecomputePosition(Root());
    row = 0;
  } else {
    for (int r = 0; r < count && row < 0; ++r)
      if (Cur.order[r] == Cur.listIndex) row = r;
  }
  if (row >= 0 && up) ++row;
  if (row < 0 && up && Cur.listIndex < 0) row = 0;
  SendMessageA(list, LB_SETCURSEL, (WPARAM)row, 0);
  DrawPathLine(dialog, Cur.entry);
  return row;
}

TextureGroupNode* TakePaneRow(int row) {
  int index = UpRowShown() ? row - 1 : row;
  Cur.listIndex = index;
  if (index < 0 || !Cur.order || index >= Cur.orderCount) {
    Cur.listIndex = -1;
    Cur.textureIndex = -1;
    return nullptr;
  }
  Cur.listIndex = Cur.order[index];
  Cur.entry = Sibling(Cur.listIndex);
  RecomputePosition(Root());
  return Cur.entry;
}

void PaneGoUp(HWND dialog, int listId) {
  TextureGroupNode* father = Cur.groupHead ? GetTreeParent(Cur.groupHead) : Cur.parent;
  if (!father || father == Root()) return;
  Cur.entry = father;
  Cur.parent = nullptr;
  RecomputePosition(Root());
  FillPaneList(dialog, listId, 0);
}

void PaneOpenGroup(HWND dialog, int listId) {
  TextureGroupNode* group = Cur.entry;
  if (!group || group->surface) return;
  if (group->child) {
    Cur.entry = group->child;
    RecomputePosition(Root());
    FillPaneList(dialog, listId, 1);
    return;
  }
  Cur.parent = group;
  Cur.entry = Cur.groupHead = nullptr;
  Cur.textureIndex = -1;
  Cur.listIndex = -1;
  FillPaneList(dialog, listId, 0);
}

// ---- the path line and the preview ---------------------------------------------------------------

void MakePathLine(TextureGroupNode* entry, char* line) {
  char path[kPathLineMax] = "";
  TextureGroupNode* father = entry ? GetTreeParent(entry) : Cur.parent;
  // from the listed level up to the root, each name put in front
  for (TextureGroupNode* g = father; g && g != Root(); g = GetTreeParent(g)) {
    const char* name = GetNodeDisplayName(g);
    size_t have = strlen(path), add = strnlen(name, kNodeLongNameSize);
    if (have + add + 1 >= kPathLineMax - 1) continue;
    memmove(path + add + 1, path, have + 1);
    memcpy(path, name, add);
    path[add] = '\\';
  }
  size_t n = strlen(path);
  if (n > 0 && path[n - 1] == '\\') path[--n] = 0;
  line[0] = '\\';
  memcpy(line + 1, path, n + 1);
  CharUpperA(line);
}

void DrawPathLine(HWND dialog, TextureGroupNode* entry) {
  MakePathLine(entry, PathLineShown);
  DrawDlgItemText(dialog, kItemPathLine, PathLineShown, kPathLineFlags);
}

const char* ShownPathLine() { return PathLineShown; }

int DrawSurfacePreview(HDC dc, const RECT* rect, int surfaceId, int colour, HPALETTE palette,
                       const char* freshFile) {
  if (freshFile) {
    const char* path = TextureFilePath(freshFile);
    if (path && DrawBitmapFile(path, dc, rect, 0, palette)) return -1;
  }
  if (colour >= 0 && DrawSurfaceBitmap(dc, rect, surfaceId, colour, palette)) return 1;
  if (DrawSurfaceBitmap(dc, rect, surfaceId, -1, palette)) return colour >= 0 ? -1 : 1;
  return 0;
}

// ---- sorted walks, entry labels and pane previews ------------------------------------------------

// The nodes of a level in list order (groups, then textures, each stable-sorted by the name
// shown), in a block of the allocator; their count, 0 when the level is empty or memory runs
// out.
static int SortLevel(TextureGroupNode* head, TextureGroupNode*** out) {
  int count = 0;
  for (TextureGroupNode* n = head; n; n = n->isLast ? nullptr : n->next) ++count;
  *out = nullptr;
  if (count == 0) return 0;
  TextureGroupNode** nodes =
      static_cast<TextureGroupNode**>(Allocate((uint32_t)(count * sizeof(TextureGroupNode*))));
  if (!nodes) return 0;
  int placed = 0;
  for (int pass = 0; pass < 2; ++pass) {
    int start = placed;
    for (TextureGroupNode* n = head; n; n = n->isLast ? nullptr : n->next) {
      if (pass == 0 ? n->surface != nullptr : n->surface == nullptr) continue;
      int at = placed;
      while (at > start && lstrcmpiA(SortName(nodes[at - 1]), SortName(n)) > 0) --at;
      for (int k = placed; k > at; --k) nodes[k] = nodes[k - 1];
      nodes[at] = n;
      ++placed;
    }
  }
  *out = nodes;
  return placed;
}

int SortedLevel(TextureGroupNode* head, SortedLevelFn callback, int recurse) {
  TextureGroupNode** nodes = nullptr;
  int count = SortLevel(head, &nodes);
  if (head && count == 0) return 0;  // no memory for the order
  int all = 1;
  for (int i = 0; i < count && all; ++i) {
    if (!callback(nodes[i])) all = 0;
    else if (recurse && !nodes[i]->surface && nodes[i]->child)
      all = SortedLevel(nodes[i]->child, callback, recurse);
  }
  Free(nodes);
  return all;
}

void DrawEntryLabel(HWND dialog, int control, TextureGroupNode* entry, int activePane,
                    int managerOpen) {
  char text[kNodeLongNameSize + 1] = "";
  if (entry && Cur.textureIndex >= 0) {
    lstrcpynA(text, GetNodeDisplayName(entry), sizeof text);
    CharLowerA(text);
  } else if (entry && managerOpen && Cur.listIndex >= 0) {
    lstrcpynA(text, GetNodeDisplayName(entry), sizeof text);
    CharUpperA(text);
  }
  int flags = kDlgTextCentre | (activePane ? kDlgTextWindowBack : kDlgTextMenuBack);
  DrawDlgItemText(dialog, control, text, flags);
}

int PaintPanePreview(HWND dialog, int control, int colour, HPALETTE palette,
                     const char* freshFile) {
  HWND box = GetDlgItem(dialog, control);
  if (!box) return 0;
  int drawn = 0;
  if (Cur.textureIndex >= 0) {
    RECT r;
    KX_CHECK(GetClientRect(box, &r));
    HDC dc = KX_CHECK(GetDC(box));
    if (dc) {
      drawn = DrawSurfacePreview(dc, &r, Cur.surfaceId, colour, palette, freshFile);
      ReleaseDC(box, dc);
    }
  }
  DrawDlgItemText(dialog, control, nullptr,
                  drawn ? kDlgTextSunken : kDlgTextSunken | kDlgTextMenuBack);
  return drawn;
}

// The word the Texture Manager puts on the OK button of its Replace With and Extend With
// dialogs.
char ReplaceExtendWord[16] = "Replace";

UINT_PTR CALLBACK ReplaceExtendHook(HWND hook, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) SetDlgItemTextA(GetParent(hook), IDOK, ReplaceExtendWord);
  return 0;
}
