// The surface table and its group tree: the library state, walking the threaded tree, lookups
// by id and by name, the id table with the library numbers of the example files, allocating
// and freeing ids, making, linking, unlinking and deleting nodes, the remembered lists of
// loaded textures and the comparison of two surface records.
#include "textures/textures.h"

#include "core/core.h"

#include <math.h>
#include <string.h>

TextureLibraryState TextureLibrary = {};

// ---- walking ---------------------------------------------------------------------------------

int ForEachTreeNode(TextureGroupNode* list, TextureNodeFn fn, int descend) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    if (!fn(n)) return 0;
    if (descend && n->child && !ForEachTreeNode(n->child, fn, 1)) return 0;
    if (n->isLast) break;
  }
  return 1;
}

int ForEachSurface(TextureGroupNode* list, TextureNodeFn fn) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    if (n->surface && !fn(n)) return 0;
    if (n->child && !ForEachSurface(n->child, fn)) return 0;
    if (n->isLast) break;
  }
  return 1;
}

TextureGroupNode* FindSurfaceNode(TextureGroupNode* list, int id) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    if (n->surface && n->id == id) return n;
    if (n->child) {
      TextureGroupNode* found = FindSurfaceNode(n->child, id);
      if (found) return found;
    }
    if (n->isLast) break;
  }
  return nullptr;
}

TextureGroupNode* GetTreeParent(TextureGroupNode* node) {
  while (node && !node->isLast) node = node->next;
  return node ? node->next : nullptr;
}

int CountTreeSurfaces(TextureGroupNode* list) {
  int n = 0;
  for (TextureGroupNode* p = list; p; p = p->next) {
    if (p->surface) ++n;
    if (p->child) n += CountTreeSurfaces(p->child);
    if (p->isLast) break;
  }
  return n;
}

// ---- lookups ---------------------------------------------------------------------------------

const char* GetSurfaceName(int id) {
  TextureGroupNode* n = FindSurfaceNode(TextureLibrary.tree, id);
  return n ? n->name : kDefSurfaceName;
}

const char* GetSurfaceLongName(int id) {
  TextureGroupNode* n = FindSurfaceNode(TextureLibrary.tree, id);
  return n ? n->longName : kDefSurfaceName;
}

static const char* FindName;  // walk parameter of the name lookups
static int FoundId;

static int MatchName(TextureGroupNode* n) {
  if (lstrcmpiA(n->name, FindName) != 0) return 1;
  FoundId = n->id;
  return 0;
}

static int MatchLongName(TextureGroupNode* n) {
  if (lstrcmpiA(n->longName, FindName) != 0) return 1;
  FoundId = n->id;
  return 0;
}

int GetSurfaceIdByName(const char* name) {
  if (!name) return TextureLibrary.defaultId;
  FindName = name;
  FoundId = TextureLibrary.defaultId;
  ForEachSurface(TextureLibrary.tree, MatchName);
  return FoundId;
}

int GetSurfaceIdByLongName(const char* longName) {
  if (!longName || !LoadTextureTree()) return -1;
  FindName = longName;
  FoundId = -1;
  ForEachSurface(TextureLibrary.tree, MatchLongName);
  FreeTextureTree();
  return FoundId;
}

const char* GetNodeDisplayName(const TextureGroupNode* node) {
  return TextureLibrary.oldNames ? node->name : node->longName;
}

static TextureGroupNode* FoundGroup;

static int MatchGroup(TextureGroupNode* n) {
  if (n->surface || lstrcmpiA(GetNodeDisplayName(n), FindName) != 0) return 1;
  FoundGroup = n;
  return 0;
}

TextureGroupNode* FindGroupByName(TextureGroupNode* node) {
  if (!node) return nullptr;
  FindName = GetNodeDisplayName(node);
  FoundGroup = nullptr;
  ForEachTreeNode(TextureLibrary.tree, MatchGroup, 1);
  return FoundGroup;
}

int IsStandardSurface(int id) { return id < TextureLibrary.firstUserId ? 1 : 0; }
int GetDefSurfaceIndex() { return TextureLibrary.defaultId; }
int GetFirstUserId() { return TextureLibrary.firstUserId; }
int GetTextureIdCount() { return TextureLibrary.idCount; }
int GetTextureAccessMode() { return TextureLibrary.accessMode; }
int GetTextureSaveAll() { return 1; }

int SetOldTextureNames(int mode) {
  int old = TextureLibrary.oldNames;
  if (mode >= 0) TextureLibrary.oldNames = mode;
  return old;
}

// ---- the id table ----------------------------------------------------------------------------

static int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

int LibraryNumberOf(const char* exampleFile) {
  if (!exampleFile[0] || !exampleFile[1] || !exampleFile[2] || !exampleFile[3]) return 0;
  return 16 * HexDigit(exampleFile[2]) + HexDigit(exampleFile[3]);
}

static int EnterSurface(TextureGroupNode* n) {
  if (n->id >= 0 && n->id < TextureLibrary.idCapacity) {
    TextureLibrary.idTable[n->id] = (int16_t)n->id;
    TextureLibrary.libraryNumbers[n->id] = (int16_t)LibraryNumberOf(n->exampleFile);
  }
  return 1;
}

static void FreeIdTables() {
  Free(TextureLibrary.idTable);
  Free(TextureLibrary.libraryNumbers);
  TextureLibrary.idTable = nullptr;
  TextureLibrary.libraryNumbers = nullptr;
  TextureLibrary.idCapacity = 0;
}

int BuildTextureIdTable(TextureGroupNode* tree, int capacity) {
  FreeIdTables();
  if (capacity <= 0) capacity = TextureLibrary.idCount + 16;
  if (capacity > kMaxTextureId + 1) capacity = kMaxTextureId + 1;
  TextureLibrary.idTable = (int16_t*)Allocate((size_t)capacity * sizeof(int16_t));
  TextureLibrary.libraryNumbers = (int16_t*)Allocate((size_t)capacity * sizeof(int16_t));
  if (!TextureLibrary.idTable || !TextureLibrary.libraryNumbers) {
    FreeIdTables();
    return 0;
  }
  TextureLibrary.idCapacity = capacity;
  for (int i = 0; i < capacity; ++i) {
    TextureLibrary.idTable[i] = -1;
    TextureLibrary.libraryNumbers[i] = 0;
  }
  ForEachSurface(tree, EnterSurface);
  return 1;
}

void RefillTextureIdTable() {
  if (!TextureLibrary.idTable) {
    BuildTextureIdTable(TextureLibrary.tree, 0);
    return;
  }
  for (int i = 0; i < TextureLibrary.idCapacity; ++i) TextureLibrary.idTable[i] = -1;
  ForEachSurface(TextureLibrary.tree, EnterSurface);
}

int GetTextureIdEntry(int id) {
  if (id < 0 || id >= TextureLibrary.idCount) id = TextureLibrary.defaultId;
  if (!TextureLibrary.idTable || id < 0 || id >= TextureLibrary.idCapacity) return -1;
  return TextureLibrary.idTable[id];
}

int AllocTextureId() {
  TextureLibraryState& t = TextureLibrary;
  for (int id = t.firstUserId < 0 ? 0 : t.firstUserId; id < t.idCount && id < t.idCapacity;
       ++id) {
    if (t.idTable[id] < 0) {
      t.idTable[id] = (int16_t)id;
      ++t.surfaceCount;
      return id;
    }
  }
  // standard ids reserved beyond the ones in use are never handed out either
  int id = t.idCount > t.firstUserId ? t.idCount : t.firstUserId;
  if (id > kMaxTextureId) return -1;  // the id space is full
  if (id >= t.idCapacity && !BuildTextureIdTable(t.tree, id + 16)) return -1;
  ++t.surfaceCount;
  t.idCount = id + 1;
  t.idTable[id] = (int16_t)id;
  return id;
}

void FreeTextureId(int id) {
  if (id < 0 || id >= TextureLibrary.idCapacity || !TextureLibrary.idTable) return;
  TextureLibrary.idTable[id] = -1;
  --TextureLibrary.surfaceCount;
}

// ---- nodes -----------------------------------------------------------------------------------

TextureGroupNode* NewTreeNode() {
  TextureGroupNode* n = (TextureGroupNode*)Allocate(sizeof(TextureGroupNode));
  if (n) memset(n, 0, sizeof *n);
  return n;
}

void SetTreeNodeName(TextureGroupNode* node, const char* text) {
  lstrcpynA(node->name, text, kNodeNameSize);
  lstrcpynA(node->longName, node->name, kNodeLongNameSize);
}

void FreeTreeList(TextureGroupNode* list) {
  TextureGroupNode* n = list;
  while (n) {
    TextureGroupNode* next = n->isLast ? nullptr : n->next;
    FreeTreeList(n->child);
    Free(n->surface);
    Free(n);
    n = next;
  }
}

void DeleteTreeNode(TextureGroupNode* node, int mode, int prune) {
  if (!node) return;
  if (mode >= 0) {
    FreeTreeList(node->child);
    node->child = nullptr;
    Free(node->surface);
    node->surface = nullptr;
  }
  if (mode != 0) {
    TextureGroupNode* parent = GetTreeParent(node);
    if (parent) {
      if (parent->child == node) {
        --parent->count;
        parent->child = node->isLast ? nullptr : node->next;
        if (!parent->child && mode > 0 && prune && parent->next) {
          DeleteTreeNode(parent, 1, 1);
        }
      } else {
        TextureGroupNode* prev = parent->child;
        while (prev && !prev->isLast && prev->next != node) prev = prev->next;
        if (prev && !prev->isLast && prev->next == node) {
          --parent->count;
          prev->next = node->next;
          prev->isLast = node->isLast;
        } else {
          TraceToWindow("Severe Error: wrong texture library");
        }
      }
    } else if (TextureLibrary.tree == node) {
      TextureLibrary.tree = node->isLast ? nullptr : node->next;
    } else {
      // a later top-level node: its predecessor takes over its place
      TextureGroupNode* prev = TextureLibrary.tree;
      while (prev && !prev->isLast && prev->next != node) prev = prev->next;
      if (prev && !prev->isLast && prev->next == node) {
        prev->next = node->next;
        prev->isLast = node->isLast;
      }
    }
  }
  if (mode >= 0) Free(node);
}

void AppendTreeChild(TextureGroupNode* parent, TextureGroupNode* node) {
  TextureGroupNode** head = parent ? &parent->child : &TextureLibrary.tree;
  node->isLast = 1;
  node->next = parent;
  node->level = (int16_t)(parent ? parent->level + 1 : 0);
  if (!*head) {
    *head = node;
  } else {
    TextureGroupNode* last = *head;
    while (!last->isLast) last = last->next;
    last->isLast = 0;
    last->next = node;
  }
  if (parent) ++parent->count;
  if (node->child) SetTreeLevels(node->child, node->level + 1);
}

void InsertTreeNodeAfter(TextureGroupNode* sibling, TextureGroupNode* node) {
  node->level = sibling->level;
  node->next = sibling->next;
  node->isLast = sibling->isLast;
  sibling->isLast = 0;
  sibling->next = node;
  TextureGroupNode* parent = GetTreeParent(node);
  if (parent) ++parent->count;
}

void FreeTextureTree() {
  FreeTreeList(TextureLibrary.tree);
  TextureLibrary.tree = nullptr;
}

void SetTreeLevels(TextureGroupNode* list, int level) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    n->level = (int16_t)level;
    if (n->child) SetTreeLevels(n->child, level + 1);
    if (n->isLast) break;
  }
}

// ---- remembered lists ------------------------------------------------------------------------

static int16_t* ListIds;
static int ListLength;

static int CollectId(TextureGroupNode* n) {
  ListIds[ListLength++] = (int16_t)n->id;
  return 1;
}

void RememberLoadedTextures(TextureGroupNode* tree) {
  TextureLibraryState& t = TextureLibrary;
  int target = t.currentList;
  if (t.loadedLists[target].ids) {
    target = (target + 1) % kLoadedListSlots;
    Free(t.loadedLists[target].ids);
    t.loadedLists[target].ids = nullptr;
    t.loadedLists[target].length = 0;
  }
  int n = CountTreeSurfaces(tree);
  if (n == 0) return;  // the texture manager has no list to step through
  ListIds = (int16_t*)Allocate((size_t)n * sizeof(int16_t));
  if (!ListIds) return;
  ListLength = 0;
  ForEachSurface(tree, CollectId);
  t.loadedLists[target].ids = ListIds;
  t.loadedLists[target].length = ListLength;
  t.currentList = target;
  ListIds = nullptr;
  // the Texture Manager's Next Loaded steps through them
  SetLoadedTextures(t.loadedLists[target].ids, t.loadedLists[target].length);
}

// ---- comparing records -----------------------------------------------------------------------

static bool SameFloat(float a, float b) {
  if (a == 0.0f) return b == 0.0f;
  return fabs((double)a) >= 10000.0 * fabs((double)a - (double)b);
}

int SameSurfaceRecord(const SurfaceRecord* a, const SurfaceRecord* b) {
  if (!a || !b) return 0;
  const float fa[] = {a->bumpHeight,   a->bumpSizeX,        a->bumpSizeY,   a->reflectShare,
                      a->plasticity,   a->diffuse,          a->highT,       a->reflectColorShare,
                      a->reflectSizeX, a->reflectSizeY,     a->transpRatio, a->transpColorShare,
                      a->transpSizeX,  a->transpSizeY};
  const float fb[] = {b->bumpHeight,   b->bumpSizeX,        b->bumpSizeY,   b->reflectShare,
                      b->plasticity,   b->diffuse,          b->highT,       b->reflectColorShare,
                      b->reflectSizeX, b->reflectSizeY,     b->transpRatio, b->transpColorShare,
                      b->transpSizeX,  b->transpSizeY};
  for (size_t i = 0; i < sizeof fa / sizeof fa[0]; ++i)
    if (!SameFloat(fa[i], fb[i])) return 0;
  const int32_t ia[] = {a->bumpBitmapTag, a->surfaceFlags, a->metal,       a->reflectMode,
                        a->reflectColor,  a->reflectBitmapTag, a->transpMode, a->transpColor,
                        a->transpBitmapTag};
  const int32_t ib[] = {b->bumpBitmapTag, b->surfaceFlags, b->metal,       b->reflectMode,
                        b->reflectColor,  b->reflectBitmapTag, b->transpMode, b->transpColor,
                        b->transpBitmapTag};
  for (size_t i = 0; i < sizeof ia / sizeof ia[0]; ++i)
    if (ia[i] != ib[i]) return 0;
  return 1;
}
