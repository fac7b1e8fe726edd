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
