// Importing textures from outside: a new group tree from an ascii library taken into the
// library (equal textures dropped, the rest given ids, their bitmaps brought into the texture
// folder, merged group by group), the four import modes with the library saved whole or left
// as it was, the re-pointing of the model's surface colours after a switch of library, and
// menu commands 132 and 133. Owns the id mode of one import and the kept old library.
#include "textures/textures.h"

#include "colour/colour.h"
#include "core/core.h"
#include "textures/textures_hooks.h"

#include <string.h>

#include <vector>

namespace {

int IdStart = -1;  // next id of an import in sequence; negative: AllocTextureId
// The import goes into the children of a group the user chose: the file's top-level nodes (the
// children of its root group, when it has one) merge with that group's children.
bool IntoTargetGroup = false;
bool IdsExhausted = false;
TextureGroupNode* NewTree = nullptr;  // the tree being imported

// The old library kept aside while the library is switched.
TextureGroupNode* KeptTree = nullptr;
const char* KeptFolder = nullptr;
int KeptIdCount = 0;

TextureGroupNode* FirstEqual(TextureGroupNode* list, TextureGroupNode* library) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    if (n->surface && SameSurface(library, n)) return n;
    if (n->child) {
      TextureGroupNode* found = FirstEqual(n->child, library);
      if (found) return found;
    }
    if (n->isLast) break;
  }
  return nullptr;
}

// Takes a top-level node out of the new tree and frees it: its predecessor (or the tree's
// head) takes its place.
void RemoveTopOfNewTree(TextureGroupNode* node) {
  if (NewTree == node) {
    NewTree = node->isLast ? nullptr : node->next;
  } else {
    TextureGroupNode* prev = NewTree;
    while (prev && !prev->isLast && prev->next != node) prev = prev->next;
    if (prev && prev->next == node) {
      prev->next = node->next;
      prev->isLast = node->isLast;
    }
  }
  node->next = nullptr;
  node->isLast = 1;
  FreeTreeList(node);
}

// Takes a node out of the new tree and frees it; groups it leaves empty go with it.
void RemoveFromNewTree(TextureGroupNode* node) {
  for (;;) {
    TextureGroupNode* parent = GetTreeParent(node);
    if (!parent) {
      RemoveTopOfNewTree(node);
      return;
    }
    DeleteTreeNode(node, 1, 0);
    if (parent->child) return;
    node = parent;
  }
}

int DropEqualTexture(TextureGroupNode* library) {
  TextureGroupNode* x = FirstEqual(NewTree, library);
  if (x) RemoveFromNewTree(x);
  return NewTree != nullptr;
}

int GiveId(TextureGroupNode* n) {
  int id;
  if (IdStart >= 0) {
    id = IdStart < kMaxTextureId ? IdStart++ : -1;
  } else {
    id = AllocTextureId();
  }
  if (id < 0) {
    IdsExhausted = true;
    return 0;
  }
  n->id = id;
  return 1;
}

bool TreeHolds(TextureGroupNode* list, const TextureGroupNode* node) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    if (n == node) return true;
    if (n->child && TreeHolds(n->child, node)) return true;
    if (n->isLast) break;
  }
  return false;
}

// What is left of the new tree after a merge: the nodes the library took are its own now.
void FreeRestOfNewTree() {
  TextureGroupNode* n = NewTree;
  NewTree = nullptr;
  while (n) {
    TextureGroupNode* next = n->isLast ? nullptr : n->next;
    if (!TreeHolds(TextureLibrary.tree, n)) {
      n->next = nullptr;
      n->isLast = 1;
      FreeTreeList(n);
    }
    n = next;
  }
}

int HighestId = -1;
int NoteHighestId(TextureGroupNode* n) {
  if (n->id > HighestId) HighestId = n->id;
  return 1;
}

int ImportFailed(const char* path) {
  MessageByIdf(kMsgWarning, kMsgImportCaption, kMsgImportFailed, 's', path);
  return 0;
}

// The id an example file name "_s******.stk" carries (the hexadecimal number from its fifth
// character on), else 0.
int IdOfExampleFile(const char* name) {
  if (strlen(name) != 12 || (name[0] != '_') || (name[1] != 's' && name[1] != 'S') ||
      lstrcmpiA(name + 8, ".stk") != 0)
    return 0;
  int id = 0;
  for (int i = 4; i < 8; ++i) {
    char c = name[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return 0;
    id = id * 16 + digit;
  }
  return id;
}

// ---- mode -1: a new library from the ascii form ---------------------------------------------------

std::vector<TextureGroupNode*>* Walked = nullptr;
int CollectSurface(TextureGroupNode* n) {
  Walked->push_back(n);
  return 1;
}

std::vector<TextureGroupNode*> SurfacesOf(TextureGroupNode* tree) {
  std::vector<TextureGroupNode*> all;
  Walked = &all;
  ForEachSurface(tree, CollectSurface);
  Walked = nullptr;
  return all;
}

int CreateFromText(TextureGroupNode* tree, const char* path) {
  TextureLibraryState& t = TextureLibrary;
  std::vector<TextureGroupNode*> surfaces = SurfacesOf(tree);
  std::vector<bool> used((size_t)kMaxTextureId, false);
  t.surfaceCount = t.defaultId = t.firstUserId = t.idCount = 0;
  for (TextureGroupNode* s : surfaces) {
    s->id = IdOfExampleFile(s->exampleFile);
    // an id the 16-bit tables cannot hold, or one given twice, makes the file unusable
    if (s->id >= kMaxTextureId || (s->id > 0 && used[(size_t)s->id])) {
      TraceToFile("ImportTextureText: %s gives %s the id %d, which is refused\n", path, s->name,
                  s->id);
      FreeTreeList(tree);
      return 0;
    }
    if (s->id > 0) used[(size_t)s->id] = true;
    ++t.surfaceCount;
    if (s->id + 1 > t.firstUserId) t.firstUserId = s->id + 1;
  }
  for (TextureGroupNode* s : surfaces) {
    if (s->id == 0) {
      if (t.firstUserId >= kMaxTextureId) {
        FreeTreeList(tree);
        return 0;
      }
      s->id = t.firstUserId++;
    }
    if (strcmp(s->name, kDefSurfaceName) == 0) t.defaultId = s->id;
  }
  t.idCount = t.firstUserId;
  FreeTextureTree();
  t.tree = tree;
  char library[MAX_PATH + 64];
  lstrcpynA(library, GetTextureLibraryPath(nullptr), sizeof library);
  PrepareBitmapTransfer(path, library, tree, 0);
  const int copy = SetTextureBitmapCopy(0);
  int ok = SaveTextureLibrary(nullptr);  // the queued bitmaps are copied when it succeeded
  SetTextureBitmapCopy(copy);
  if (ok && KeptTree) RemapShadesToNewLibrary();
  ClearBitmapTransfers();
  FreeTextureTree();
  return ok;
}

}  // namespace

void SetMergeIdStart(int start) { IdStart = start; }

void SetKeptTextureLibrary(TextureGroupNode* tree, const char* folder, int idCount) {
  KeptTree = tree;
  KeptFolder = folder;
  KeptIdCount = idCount;
}

int ImportTextureTree(TextureGroupNode* tree, const char* path, TextureGroupNode* target) {
  NewTree = tree;
  IdsExhausted = false;
  // the source folder: the path's folder, with room for a name behind it
  char folder[MAX_PATH + 64] = "";
  lstrcpynA(folder, path, MAX_PATH);
  char* slash = strrchr(folder, '\\');
  if (slash) slash[1] = 0; else folder[0] = 0;
  SetMergeSource(folder[0] ? folder : ".\\", 1);
  if (NewTree) ForEachSurface(TextureLibrary.tree, DropEqualTexture);
  if (NewTree) ForEachSurface(NewTree, GiveId);
  if (IdsExhausted) return 0;
  if (NewTree) {
    char library[MAX_PATH + 64];
    lstrcpynA(library, GetTextureLibraryPath(nullptr), sizeof library);
    PrepareBitmapTransfer(path, library, NewTree, 0);
    RememberLoadedTextures(NewTree);
    if (IntoTargetGroup) {
      bool root = NewTree->level == 0 && !NewTree->surface;
      MergeIntoGroup(root ? NewTree->child : NewTree, target);
    } else {
      MergeTextureTree(NewTree, target);
    }
  }
  return 1;
}

int ImportTextureText(const char* path, int mode, TextureGroupNode* target) {
  TextureLibraryState& t = TextureLibrary;
  if (!path || !GetTextureFolder(nullptr)) return 0;
  TextureGroupNode* tree = ReadTextureText(path);
  if (!tree) return mode == -1 ? 0 : ImportFailed(path);
  if (mode == -1) return CreateFromText(tree, path);
  if (mode != 1 && mode != 2 && mode != 0) {
    FreeTreeList(tree);
    return ImportFailed(path);
  }
  const int32_t oldSurfaces = t.surfaceCount, oldIdCount = t.idCount;
  const bool ownTree = target == nullptr;
  if ((ownTree || mode == 2) && !t.tree && !LoadTextureTree()) {
    FreeTreeList(tree);
    return ImportFailed(path);
  }
  int ok = 1;
  if (mode == 2) {
    // the user textures no surface colour of the model uses go first
    std::vector<int> marks((size_t)(t.idCount > 0 ? t.idCount : 1), -1);
    RenumberShadeTextures(t.idCount, marks.data(), -1);
    for (TextureGroupNode* s : SurfacesOf(t.tree))
      if (s->id >= t.firstUserId && (s->id >= t.idCount || marks[(size_t)s->id] != -2))
        DeleteTreeNode(s, 1, 1);
    BuildTextureIdTable(t.tree, t.idCount + 16);
    t.surfaceCount = CountTreeSurfaces(t.tree);
    SetMergeIdStart(-1);
    target = t.tree;
  } else {
    // modes 0 and 1 extend the library: a group of the file joins the library's group of its
    // name, anything else the top level
    // into a group the caller chose, the file's groups and textures become its children
    IntoTargetGroup = target != nullptr;
    if (!tree->surface && !IntoTargetGroup) {
      TextureGroupNode* same = FindGroupByName(tree);
      if (same) target = same;
    }
    if (!target) target = t.tree;
    // new textures are user textures: the standard ids reserved below the first user id are
    // not handed out
    SetMergeIdStart(t.idCount > t.firstUserId ? t.idCount : t.firstUserId);
  }
  if (!target || !ImportTextureTree(tree, path, target)) ok = 0;
  IntoTargetGroup = false;
  FreeRestOfNewTree();
  if (ok) {
    t.surfaceCount = CountTreeSurfaces(t.tree);
    HighestId = -1;
    ForEachSurface(t.tree, NoteHighestId);
    t.idCount = HighestId + 1 > t.firstUserId ? HighestId + 1 : t.firstUserId;
    const int copy = SetTextureBitmapCopy(0);
    ok = SaveTextureLibrary(nullptr);  // copies the queued bitmaps when it succeeded
    SetTextureBitmapCopy(copy);
  }
  if (ok) {
    BuildTextureIdTable(t.tree, t.idCount);
  } else {
    t.surfaceCount = oldSurfaces;
    t.idCount = oldIdCount;
  }
  ClearBitmapTransfers();
  if (ownTree || !ok) FreeTextureTree();
  SetMergeIdStart(-1);
  return ok ? 1 : ImportFailed(path);
}

void RemapShadesToNewLibrary() {
  TextureLibraryState& t = TextureLibrary;
  if (!KeptTree || KeptIdCount <= 0) return;
  std::vector<int> table((size_t)KeptIdCount, -1);
  RenumberShadeTextures(KeptIdCount, table.data(), -1);
  for (int& e : table)
    if (e != -2) e = t.defaultId;
  // the kept folder buffer may hold the library's file name behind its backslash
  char oldFolder[MAX_PATH + 64] = "";
  if (KeptFolder) lstrcpynA(oldFolder, KeptFolder, MAX_PATH);
  char* slash = strrchr(oldFolder, '\\');
  if (slash) slash[1] = 0;
  SetMergeSource(oldFolder, 0);
  for (TextureGroupNode* s : SurfacesOf(KeptTree)) {
    if (s->id < 0 || s->id >= KeptIdCount || table[(size_t)s->id] != -2) continue;
    table[(size_t)s->id] = t.defaultId;
    for (TextureGroupNode* x : SurfacesOf(t.tree))
      if (SameSurface(x, s)) {
        table[(size_t)s->id] = x->id;
        break;
      }
  }
  SetMergeSource(nullptr, 0);
  RenumberShadeTextures(KeptIdCount, table.data(), t.defaultId);
}

void ImportTextureTextCmd(int mode) {
  const char* folder = GetTextureFolder(nullptr);
  if (!folder) return;
  char start[MAX_PATH + 64];
  lstrcpynA(start, folder, sizeof start);
  const char* chosen = HookTexOpenFileDlg(MainFrameWindow, "Import Texture Library",
                                          "Ascii Form Texture Library (*.srf)\0*.srf\0",
                                          "srf", start, nullptr, nullptr);
  if (!chosen) return;
  char path[MAX_PATH];
  lstrcpynA(path, chosen, sizeof path);
  HookTexBeginBusy();
  ImportTextureText(path, mode, nullptr);
  HookTexEndBusy();
}
