// Textures from outside joining the library: sameness of two textures, unique names, and the
// merge of a new group tree into the library tree (library_merge.cpp). Part of the texture
// library's face (textures.h).
#pragma once

struct TextureGroupNode;

// The folder the new textures' bitmaps lie in (with its trailing backslash; none or "": the
// texture folder itself) and whether display names must agree for two textures to be the same.
void SetMergeSource(const char* folder, int compareNames);
// 1 when the new texture equals the library texture: names (when compared), the records
// within the tolerance of SameSurfaceRecord, and the three bitmap files' contents.
int SameSurface(TextureGroupNode* library, TextureGroupNode* added);
// Gives the node a name (long name) no library node has, "~1" to "~998" behind it; with check
// set, a clash with an equal texture drops the node instead (1: dropped).
int MakeUniqueSurfaceName(TextureGroupNode* node, int check);
int MakeUniqueLongName(TextureGroupNode* node, int check);
// Merges a new sibling list into the library tree: groups of one display name merge, new
// nodes go in behind the last candidate (or the one of their name) with unique names.
void MergeTextureTree(TextureGroupNode* list, TextureGroupNode* target);
// Merges the new sibling list into the children of the group (they become its children when it
// has none).
void MergeIntoGroup(TextureGroupNode* list, TextureGroupNode* group);

// ---- imports (library_import.cpp) -------------------------------------------------------------

// How the next import gives ids: in sequence from start, or (negative) through AllocTextureId.
void SetMergeIdStart(int start);
// Takes a new tree into the library under target: textures equal to library ones (names
// compared) are dropped, the rest get ids, their bitmaps are queued for copying from the path's
// folder, and the tree is merged. 0 when the ids ran out (nothing merged).
int ImportTextureTree(TextureGroupNode* tree, const char* path, TextureGroupNode* target);
// Imports an ascii library: mode -1 makes the library from it (all its textures standard),
// modes 0 and 1 extend the library (into target, or the library's group of the file's first
// group, or the top level), mode 2 replaces the user textures no surface colour uses. The
// library is saved whole or left as it was; 1 (mode -1: the save's result) on success, else 0
// after the warning naming the path (none in mode -1).
int ImportTextureText(const char* path, int mode, TextureGroupNode* target);
// The old library kept aside while the library is switched (none: no longer kept); the caller
// keeps ownership.
void SetKeptTextureLibrary(TextureGroupNode* tree, const char* folder, int idCount);
// Re-points the used surface colours from the kept old library to the loaded new one: to an
// equal texture (record and bitmap contents), else to the new default surface.
void RemapShadesToNewLibrary();
// Menu commands 132 (mode 0) and 133 (mode 1): the ascii library chosen in an Open dialog.
void ImportTextureTextCmd(int mode);
