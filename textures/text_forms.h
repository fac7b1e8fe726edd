// The two text forms of a texture library (text_forms.cpp): the ascii form (*.srf), which
// carries the group tree and every record field by field and can be read back, and the text
// listing (*.txt), a readable outline that is never read; with the line-oriented text file
// layer they share and the menu commands that export them. Part of the face (textures.h).
#pragma once

#include <stdint.h>

struct TextureGroupNode;

const char kTextLibraryHeader[] = "STRUKTORA_TEXTURE_LIBRARY ";
const int kTextLibraryHeaderLength = 26;
const int kTextLineRoom = 514;  // the line buffer; reading fills it 512 bytes at a time
const int kTextReadChunk = 512;
// Header variants: old-style names, a part of a library, a whole library in new-style names.
const int kTextVariantOldNames = 0, kTextVariantPart = -1, kTextVariantWhole = 1;

// Message numbers of the text forms.
const int kMsgImportFailed = 9672;       // the ascii library %1 could not be imported
const int kMsgExportFailed = 9673;       // the ascii library %1 could not be written
const int kMsgImportCaption = 9686;
const int kMsgExportCaption = 9689;

// The text file layer: one file at a time. Modes: read, or create for writing.
const int kTextRead = 0, kTextCreate = 1;
int TextOpen(const char* path, int mode);
void TextClose();
// The next line without its CR LF, or none at the end of the file or at an empty line; a line
// longer than the buffer comes in pieces.
const char* TextReadLine();
// 0 when all was written, else 1.
int TextPrintf(const char* format, ...);
int TextPrintIndented(int level, const char* format, ...);

// Writes the ascii form of the node with its subtree (none: the whole library) through a work
// file that replaces the path only when every line was written; the bitmaps go beside it. 1 on
// success; 0 after the warning naming the path.
int ExportTextureText(const char* path, TextureGroupNode* node);
// Reads an ascii form into a new tree (not installed); none when the file cannot be read, its
// header is wrong, a record line is broken or the nodes do not form a tree.
TextureGroupNode* ReadTextureText(const char* path);
// Links the nodes that follow the group p in the flat list under it; returns the node after
// p's subtree, or none (with the error counter raised) when the counts disagree with the levels.
TextureGroupNode* LinkTextTree(TextureGroupNode* p, TextureGroupNode* previous, int* errors);
// Writes the text listing of the library; 1 when the file was written whole.
int WriteTextureListing(const char* path);
// Menu commands: export the ascii form, export the text listing.
void ExportTextureTextCmd();
void ExportTextureListingCmd();
