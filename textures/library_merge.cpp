// Bringing textures from outside into the library: when two textures are the same (records
// within the tolerance, bitmap files with the same contents), unique names with a "~N" suffix,
// and merging a new group tree into the library tree group by group. Owns the merge state of
// one import or model load: the folder new bitmaps come from and whether names are compared.
#include "textures/textures.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"

namespace {

const uint32_t kMergeTrace = 130;

char SourceFolder[MAX_PATH + 64];  // ends with a backslash, or empty: the texture folder
int CompareNames = 0;

// The path of a plain bitmap name in a folder (the texture folder when folder is empty).
bool BitmapPath(const char* folder, const char* field, char* buffer, size_t size) {
  char name[kBitmapNameSize + 1];
  memcpy(name, field, kBitmapNameSize);
  name[kBitmapNameSize] = 0;
  if (!IsPlainFileName(name, kBitmapNameSize)) return false;
  if (!folder || !folder[0]) {
    const char* p = TextureFilePath(name);
    if (!p) return false;
    lstrcpynA(buffer, p, (int)size);
    return true;
  }
  snprintf(buffer, size, "%s%s", folder, name);
  return true;
}

// Same contents of the bitmap of a new texture (source folder) and of a library texture.
bool SameBitmap(const char* libraryField, const char* newField) {
  const bool libEmpty = libraryField[0] == 0, newEmpty = newField[0] == 0;
  if (libEmpty || newEmpty) return libEmpty && newEmpty;
  char a[MAX_PATH + 64], b[MAX_PATH + 64];
  if (!BitmapPath(SourceFolder, newField, a, sizeof a)) return false;
  if (!BitmapPath(nullptr, libraryField, b, sizeof b)) return false;
  if (lstrcmpiA(a, b) == 0) return true;
  if (!FileExists(a) || !FileExists(b)) return false;
  return SameFileContents(a, b) != 0;
}

bool LibraryHasName(TextureGroupNode* list, const char* name, bool longName,
                    TextureGroupNode** holder) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    if (lstrcmpiA(longName ? n->longName : n->name, name) == 0) {
      if (holder) *holder = n;
      return true;
    }
    if (n->child && LibraryHasName(n->child, name, longName, holder)) return true;
    if (n->isLast) break;
  }
  return false;
}

// Tries "~1", "~2"... on a name field of the given room; 1 when the node was dropped as a
// duplicate of the library node holding a clashing name.
int MakeUnique(TextureGroupNode* node, bool longName, int check) {
  char* field = longName ? node->longName : node->name;
  const int room = longName ? kNodeLongNameSize : kNodeNameSize;
  char base[kNodeLongNameSize];
  lstrcpynA(base, field, room);
  const int n = (int)strlen(base);
  const int last = room - 1;  // characters the field holds
  const bool dropMode = longName ? TextureLibrary.oldNames == 0 : TextureLibrary.oldNames != 0;
  for (int i = 1; i <= 998; ++i) {
    char suffix[8];
    snprintf(suffix, sizeof suffix, "~%d", i);
    const int len = (int)strlen(suffix);
    int at = n < last - len ? n : last - len;
    char name[kNodeLongNameSize];
    memcpy(name, base, (size_t)at);
    memcpy(name + at, suffix, (size_t)len + 1);
    lstrcpynA(field, name, room);
    TextureGroupNode* holder = nullptr;
    if (!LibraryHasName(TextureLibrary.tree, field, longName, &holder)) return 0;
    if (check && dropMode && holder && holder->surface && node->surface &&
        SameSurface(holder, node))
      return 1;
  }
  return 0;
}

// "group\group\name" of a surface for the trace, from the top group below level 0 down.
void GroupPath(TextureGroupNode* node, char* buffer, size_t size) {
  TextureGroupNode* chain[kMaxTreeDepth];
  int depth = 0;
  for (TextureGroupNode* p = GetTreeParent(node); p && depth < kMaxTreeDepth; p = GetTreeParent(p))
    if (p->level > 0) chain[depth++] = p;
  buffer[0] = 0;
  for (int i = depth - 1; i >= 0; --i) {
    size_t used = strlen(buffer);
    snprintf(buffer + used, size - used, "%s%s", used ? "\\" : "", chain[i]->name);
  }
}

int TraceAdded(TextureGroupNode* n) {
  char path[129];
  GroupPath(n, path, sizeof path);
  TraceMasked(kMergeTrace, "  Added texture %s\\%s\n", path, n->name);
  DeleteExampleFiles(n);
  return 1;
}

int UniqueWithoutCheck(TextureGroupNode* n) {
  if (LibraryHasName(TextureLibrary.tree, n->name, false, nullptr)) MakeUnique(n, false, 0);
  if (LibraryHasName(TextureLibrary.tree, n->longName, true, nullptr)) MakeUnique(n, true, 0);
  return 1;
}

// Takes a node out of the new tree (a top-level node is only cut loose) and links it behind B.
void InsertBehind(TextureGroupNode* node, TextureGroupNode* behind) {
  if (GetTreeParent(node)) DeleteTreeNode(node, -1, 0);
  node->next = nullptr;
  node->isLast = 1;
  UniqueWithoutCheck(node);
  if (node->child) ForEachTreeNode(node->child, UniqueWithoutCheck, 1);
  InsertTreeNodeAfter(behind, node);
  if (node->child) SetTreeLevels(node->child, node->level + 1);
  if (node->surface) TraceAdded(node);
  if (node->child) ForEachSurface(node->child, TraceAdded);
}

bool SameDisplayName(const TextureGroupNode* a, const TextureGroupNode* b) {
  return lstrcmpiA(GetNodeDisplayName(a), GetNodeDisplayName(b)) == 0;
}

}  // namespace

void SetMergeSource(const char* folder, int compareNames) {
  SourceFolder[0] = 0;
  if (folder) lstrcpynA(SourceFolder, folder, sizeof SourceFolder);
  CompareNames = compareNames;
}

int SameSurface(TextureGroupNode* library, TextureGroupNode* added) {
  if (!library || !added || !library->surface || !added->surface) return 0;
  if (CompareNames && !SameDisplayName(library, added)) return 0;
  if (!SameSurfaceRecord(library->surface, added->surface)) return 0;
  const SurfaceRecord* l = library->surface;
  const SurfaceRecord* x = added->surface;
  return SameBitmap(l->bumpBitmap, x->bumpBitmap) &&
         SameBitmap(l->reflectBitmap, x->reflectBitmap) &&
         SameBitmap(l->transpBitmap, x->transpBitmap);
}

int MakeUniqueSurfaceName(TextureGroupNode* node, int check) { return MakeUnique(node, false, check); }

int MakeUniqueLongName(TextureGroupNode* node, int check) { return MakeUnique(node, true, check); }

// Takes a node out of the new tree and makes it the last child of the group.
static void AppendUnder(TextureGroupNode* group, TextureGroupNode* n) {
  if (GetTreeParent(n)) DeleteTreeNode(n, -1, 0);
  UniqueWithoutCheck(n);
  if (n->child) ForEachTreeNode(n->child, UniqueWithoutCheck, 1);
  AppendTreeChild(group, n);
  if (n->surface) TraceAdded(n);
  if (n->child) ForEachSurface(n->child, TraceAdded);
}

void MergeIntoGroup(TextureGroupNode* list, TextureGroupNode* group) {
  if (!group) return;
  if (group->child) {
    MergeTextureTree(list, group->child);
    return;
  }
  while (list) {
    TextureGroupNode* next = list->isLast ? nullptr : list->next;
    AppendUnder(group, list);
    list = next;
  }
}

void MergeTextureTree(TextureGroupNode* list, TextureGroupNode* target) {
  if (!target) return;
  TextureGroupNode* n = list;
  while (n) {
    TextureGroupNode* next = n->isLast ? nullptr : n->next;
    TextureGroupNode* candidates = target;
    if (target->level == 0 && n->level != 0) candidates = target->child;
    TextureGroupNode* match = nullptr;
    TextureGroupNode* lastCandidate = nullptr;
    for (TextureGroupNode* c = candidates; c; c = c->next) {
      lastCandidate = c;
      if (!match && SameDisplayName(c, n)) match = c;
      if (c->isLast) break;
    }
    if (!match) {
      if (lastCandidate) {
        InsertBehind(n, lastCandidate);
      } else if (candidates == nullptr && target->level == 0 && n->level != 0) {
        AppendUnder(target, n);
      }
    } else if (n->child && match->child) {
      MergeTextureTree(n->child, match->child);
    } else if (!n->surface && !n->child) {
      // an empty group adds nothing
    } else if (n->surface && match->surface) {
      int dropped = 0;
      if (LibraryHasName(TextureLibrary.tree, n->name, false, nullptr))
        dropped = MakeUniqueSurfaceName(n, 1);
      if (!dropped && LibraryHasName(TextureLibrary.tree, n->longName, true, nullptr))
        dropped = MakeUniqueLongName(n, 1);
      if (!dropped) InsertBehind(n, match);
    } else {
      InsertBehind(n, match);
    }
    n = next;
  }
}
