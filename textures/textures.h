// Texture library: what other subsystems call. The surface records and their group tree, the
// one library state of the program (texture folder, library file, counts, id tables), the
// binary library file with its reader and its safe writer, and the bitmap files of the
// texture folder: their names, checks, unique names and the copy queue between folders.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include "textures/dialog_drawing.h"
#include "textures/library_merge.h"
#include "textures/lzw_codec.h"
#include "textures/old_surface_data.h"
#include "textures/text_forms.h"
#include "textures/texture_dialogs.h"
#include "textures/texture_manager.h"

// ---------------------------------------------------------------------------------------------
// Surface records and the group tree (surface_tree.cpp)
// ---------------------------------------------------------------------------------------------

const int kBitmapNameSize = 16;    // 8.3 name, terminator, hidden tail behind it
const int kBitmapNameMax = 12;     // longest 8.3 name
const int kNodeNameSize = 16;
const int kNodeLongNameSize = 24;
const int kMaxTextureId = 32767;   // ids and counts live in 16-bit tables
const int kMaxTreeDepth = 64;      // deeper group nesting in a file is refused
const char kDefSurfaceName[] = "DEF_SURFACE";
const char kRootGroupName[] = "* ROOT *";

// The material of one surface, stored whole in library and model files.
#pragma pack(push, 1)
struct SurfaceRecord {
  float bumpHeight;
  char bumpBitmap[kBitmapNameSize];
  int32_t bumpBitmapTag;
  float bumpSizeX, bumpSizeY;
  int32_t surfaceFlags;  // bit 0 Mask, bit 31 flat preview
  float reflectShare;
  int32_t metal;
  float plasticity;
  float diffuse;
  float highT;
  int32_t reflectMode;
  float reflectColorShare;
  int32_t reflectColor;  // colour code with its lightness step reversed
  char reflectBitmap[kBitmapNameSize];
  int32_t reflectBitmapTag;
  float reflectSizeX, reflectSizeY;
  float transpRatio;
  int32_t transpMode;
  float transpColorShare;
  int32_t transpColor;
  char transpBitmap[kBitmapNameSize];
  int32_t transpBitmapTag;
  float transpSizeX, transpSizeY;
};
#pragma pack(pop)
static_assert(sizeof(SurfaceRecord) == 140, "SurfaceRecord is 140 bytes");
static_assert(offsetof(SurfaceRecord, surfaceFlags) == 32, "shared fields at 32");
static_assert(offsetof(SurfaceRecord, reflectBitmap) == 68, "reflect bitmap at 68");
static_assert(offsetof(SurfaceRecord, transpBitmap) == 112, "transp bitmap at 112");

// A node of the group tree. The last node of a sibling list has isLast set and its next
// pointing at the parent (none at top level). A node owns its children and its record.
struct TextureGroupNode {
  TextureGroupNode* next;
  TextureGroupNode* child;
  SurfaceRecord* surface;  // none for a group
  int16_t level;
  int32_t count;  // group: children; surface: negative
  int32_t id;     // 0 for groups
  char name[kNodeNameSize];
  char longName[kNodeLongNameSize];
  char exampleFile[kBitmapNameSize];
  uint8_t isLast;
};

const int kLoadedListSlots = 4;
struct LoadedTextureList {
  int16_t* ids;
  int32_t length;
};

// The one texture library of the program.
struct TextureLibraryState {
  char* folderPath;   // ends with a backslash; 64 bytes of room behind it
  char* appendPoint;  // just behind the backslash
  char fileName[64];
  TextureGroupNode* tree;
  int32_t surfaceCount;
  int32_t defaultId;
  int32_t firstUserId;
  int32_t idCount;
  int16_t* idTable;
  int16_t* libraryNumbers;
  int32_t idCapacity;
  int32_t oldNames;
  int32_t accessMode;
  int32_t saveBitmaps, saveBitmapsDefault;
  int32_t fileVersion;
  LoadedTextureList loadedLists[kLoadedListSlots];
  int32_t currentList;
  int32_t loadedListsMade;
};
extern TextureLibraryState TextureLibrary;

typedef int (*TextureNodeFn)(TextureGroupNode* node);

int ForEachSurface(TextureGroupNode* list, TextureNodeFn fn);
int ForEachTreeNode(TextureGroupNode* list, TextureNodeFn fn, int descend);
TextureGroupNode* FindSurfaceNode(TextureGroupNode* list, int id);
// The parent of a node through the threaded links; none at top level.
TextureGroupNode* GetTreeParent(TextureGroupNode* node);
int CountTreeSurfaces(TextureGroupNode* list);
const char* GetSurfaceName(int id);
const char* GetSurfaceLongName(int id);
int GetSurfaceIdByName(const char* name);
int GetSurfaceIdByLongName(const char* longName);
TextureGroupNode* FindGroupByName(TextureGroupNode* node);
const char* GetNodeDisplayName(const TextureGroupNode* node);
int IsStandardSurface(int id);
int GetDefSurfaceIndex();
int GetFirstUserId();
int GetTextureIdCount();
int GetTextureAccessMode();
int SetOldTextureNames(int mode);
int GetTextureSaveAll();
int BuildTextureIdTable(TextureGroupNode* tree, int capacity);
void RefillTextureIdTable();
int GetTextureIdEntry(int id);
int AllocTextureId();
void FreeTextureId(int id);
TextureGroupNode* NewTreeNode();
// Sets both names of a node from one text: the long name is a copy of the name.
void SetTreeNodeName(TextureGroupNode* node, const char* text);
void DeleteTreeNode(TextureGroupNode* node, int mode, int prune);
// Links node as the last child of parent (parent none: behind the last top-level node of
// TextureLibrary.tree, or as the tree itself).
void AppendTreeChild(TextureGroupNode* parent, TextureGroupNode* node);
void InsertTreeNodeAfter(TextureGroupNode* sibling, TextureGroupNode* node);
void FreeTextureTree();
void FreeTreeList(TextureGroupNode* list);
void SetTreeLevels(TextureGroupNode* list, int level);
void RememberLoadedTextures(TextureGroupNode* tree);
int SameSurfaceRecord(const SurfaceRecord* a, const SurfaceRecord* b);
// Reads the library number from the two characters behind "_s"/"_n" of an example name.
int LibraryNumberOf(const char* exampleFile);

// ---------------------------------------------------------------------------------------------
// The texture library file (texture_library_file.cpp)
// ---------------------------------------------------------------------------------------------

const char kTextureLibraryName[] = "Kormanex.tlb";
const char kTextureHeaderText[] = "Kormanexus_Texture_Library 1.1";
const char kSiblingHeaderText[] = "Ideator_Texture_Library 1.1";
const int kLibraryHeaderSize = 48;
const int kTreeNodeRecordSize = 66;
// The texture library's menu commands: save (binary), export (ascii), import in mode 0 or 1
// (ascii), export as text.
const int kMenuSaveTextureLibrary = 129, kMenuExportTextureLibrary = 131,
          kMenuImportTextureLibrary = 132, kMenuImportTextureLibraryMode1 = 133,
          kMenuExportTextureText = 134;

// Message numbers of the texture library.
const int kMsgTextureCaption = 9670;      // caption of the library's warnings
const int kMsgNoTextureLibrary = 9671;    // no library could be opened
const int kMsgTextureSaveFailed = 9674;   // the library could not be written (%1 the file)
const int kMsgTransferNoMemory = 9677;    // no memory for the bitmap copy queue
const int kMsgTextureBitmapMissing = 9711;
const int kMsgTextureStartCaption = 9730;

#pragma pack(push, 1)
struct LibraryHeader {
  char text[32];
  int32_t surfaceCount;
  int32_t defaultId;
  int32_t firstUserId;
  int32_t idCount;
};
struct TreeNodeRecord {
  int16_t level;
  int32_t count;
  int32_t id;
  char name[kNodeNameSize];
  char longName[kNodeLongNameSize];
  char exampleFile[kBitmapNameSize];
};
#pragma pack(pop)
static_assert(sizeof(LibraryHeader) == kLibraryHeaderSize, "library header is 48 bytes");
static_assert(sizeof(TreeNodeRecord) == kTreeNodeRecordSize, "tree node record is 66 bytes");

// 1 when the header text is one of a library; *version (when asked for) gets the version digit
// in any case. The library in force is not touched: a file changes it only once accepted whole.
int CheckLibraryHeader(const LibraryHeader* header, int32_t* version);
// Why the last read of a library file failed ("" after a success).
const char* GetTextureLibraryError();
// Reads a library from bytes in memory (the whole file): the tree, or none with the reason
// kept for GetTextureLibraryError. The header, when asked for, is copied out first.
TextureGroupNode* ParseTextureLibrary(const uint8_t* bytes, size_t size, LibraryHeader* header);
TextureGroupNode* ReadTextureLibrary(const char* path, LibraryHeader* header);
TextureGroupNode* LoadTextureTree();
SurfaceRecord* ReadSurfaceRecordsEx(int n, const int* ids, int fallback);
SurfaceRecord* ReadSurfaceRecords(int n, const int* ids);
SurfaceRecord* ReadSurfaceRecordsOrDefault(int n, const int* ids);
// The library file's bytes for the loaded tree (header, record slots, tree), in a block of
// the allocator with its size; none when there is nothing to write or memory runs out.
uint8_t* BuildTextureLibraryBytes(size_t* size);
int SaveTextureLibrary(const char* target);
// Bitmap copying of SaveTextureLibrary on (1, the default) or off; returns the old value.
int SetTextureBitmapCopy(int on);
// The work file of a target: the extension of the last path component replaced by ".wrk".
void MakeTextureWorkFileName(const char* target, char* buffer, size_t size);
const char* GetTextureLibraryPath(int* length);
const char* GetTextureFolder(int* appendOffset);
void ResetTextureLibrary();
// Sets the texture folder (and the file name, for a path that names a file) without reading.
int SetTextureLibraryPath(const char* path);
int InitTextureLibrary(HINSTANCE instance, const char* path, const char* importFile,
                       int saveFlag, int accessFlag);
// Loads the tree, writes it with its bitmaps to the target and frees it; 1 on success.
int SaveTextureLibraryCopy(const char* target);
void SaveTextureLibraryCmd();
// Menu commands of the texture library: 1 when the command was one of them.
int TextureMenuCommand(int command);

// ---------------------------------------------------------------------------------------------
// The texture block of model files (model_textures.cpp)
// ---------------------------------------------------------------------------------------------

// Writes the texture block of the ids (repeats allowed) at the model file's position (not
// named SaveTextures: that is the option's name): the list length, standard textures (and all
// of them while pictures are not stored) by name, user textures whole with their bitmap files,
// LZW-compressed when that makes them smaller. A user texture whose bitmap is missing goes by
// name alone, with a warning. 0 when the block is complete, -1 when a texture went by name or
// a picture could not be stored, 1 when even the terminator could not be written.
int SaveModelTextures(int count, const int16_t* ids);
// Reads the block at the model file's position and leaves the file behind its terminator. The
// block is read and checked whole first (ids within 0..32766, bitmap names plain names of the
// texture folder, pictures that unpack to their length); then the stored bitmaps are restored
// into the texture folder (an equal file is reused, a different one gets a "~N" name), stored
// textures equal to library ones take their ids, and the others are added once under the
// group "AUTOLOADED" and the library saved. The table from the file's ids to the running ones
// (-1: not named; the caller frees it) and its length: none and 0 without a list or stored
// textures. 0; -1 for a broken entry (nothing of the library changed) or a library that could
// not take the textures; 1 when the block ended early.
int LoadTextures(int32_t* count, int16_t** table);
// Moves behind the block: 0, or 1 when it ended early or is broken.
int SkipTextures();
// Whether user textures go into model files with their pictures; negative: the configured
// value. Returns the previous switch.
int SetSaveTextureBitmaps(int value);
// The table read with the current model file (the file's texture id -> the running id), and
// its length; none and 0 when no table was read. SetModelTextureTable takes it over (null
// frees it).
int GetModelTextureTable(const int16_t** table);
void SetModelTextureTable(int16_t* table, int32_t count);

// ---------------------------------------------------------------------------------------------
// Texture bitmap files (texture_bitmaps.cpp)
// ---------------------------------------------------------------------------------------------

// A name a file may give for the texture folder: 1 to 12 characters within the field, no
// "\", "/", ":" or "..", no control characters.
int IsPlainFileName(const char* name, int fieldSize);
// The full path of a plain name in the texture folder (the library's path buffer), or none
// for a name that is not plain or when no folder is set.
const char* TextureFilePath(const char* name);
void MakeTextureFileName(int id, int index, char* buffer);
void MakeBitmapFileName(int id, int variant, char* buffer);
// Checks that the three bitmaps of a record exist; 1 when they do. Each missing file adds one
// to the running count; the first of a run shows the warning box, and each file gets one
// trace line per run (a run: Begin/EndBitmapReport, or calls whose count starts at 0).
int CheckSurfaceBitmaps(const SurfaceRecord* record, int* missing);
void BeginBitmapReport();
void EndBitmapReport();
void* ReadBmpFile(const char* path, size_t* size);
void* LoadSurfacePicture(int id, int variant, const char* name, int* flag);
void DeleteExampleFiles(TextureGroupNode* node);
void RestoreBitmapName(char* field);
int MakeUniqueBitmapName(char* path, char* name, const char* comparePath);
int PrepareBitmapTransfer(const char* sourcePath, const char* targetPath,
                          TextureGroupNode* tree, int restoreNames);
void QueueBitmapTransfer(const char* sourceName, char* field, int exact);
void CopyQueuedBitmaps();
void ClearBitmapTransfers();
int CountBitmapTransfers();
int FileExists(const char* path);
void RemoveFile(const char* path);
int CopyFileReplace(const char* source, const char* target);
int CopyFileBytes(HANDLE source, HANDLE target, uint32_t n);
int SameFileContents(const char* a, const char* b);

// ---------------------------------------------------------------------------------------------
// Surface pictures in colour cells (surface_pictures.cpp)
// ---------------------------------------------------------------------------------------------

// Draws the picture of a surface, tinted with a colour code (the picture generated for the
// code) or its own picture for code -1, 1:1 centred and clipped into the rectangle, with the
// palette selected when one is given; 1 when a picture was drawn, 0 when there is none, the
// surface is the default one, or the file is not an uncompressed picture held whole.
int DrawSurfaceBitmap(HDC dc, const RECT* rect, int surface, int code, HPALETTE palette);
// A BMP file drawn into the rectangle: stretched whole, or 1:1 centred (a larger picture shows
// its centre part); 1 when drawn, 0 when it cannot be read or is no uncompressed picture.
int DrawBitmapFile(const char* path, HDC dc, const RECT* rect, int stretch, HPALETTE palette);
// The pixel rows of a picture block that ReadBmpFile gave (header, colour table, pixels): they
// start behind the header's own size and a colour table of at most 2^bits entries, and the
// block must hold them whole; none for a block that is no uncompressed picture held whole.
const uint8_t* BmpPixelBits(const void* block, size_t size);

// ---------------------------------------------------------------------------------------------
// Browsing the group tree in a list (texture_browser.cpp)
// ---------------------------------------------------------------------------------------------

const int kTopLevel = 1;          // the level of the topmost listed nodes (the root is never listed)
const int kItemPathLine = 2170;   // the path line of a browsing dialog

// The browsing state of one list: the selected node (none when an empty group is listed), the
// first node of the listed level, the group listed; the entry's place among its siblings (-1:
// the "[..]" row), in the depth-first walk of the tree (the root's first child is 1; -1 unset)
// and among the textures (-1: no texture selected); the textures before it, the selected
// texture's id; and the sibling positions in the order the list shows them.
struct BrowserPane {
  TextureGroupNode* entry;
  TextureGroupNode* groupHead;
  TextureGroupNode* parent;
  int32_t listIndex;
  int32_t libIndex;
  int32_t textureIndex;
  int32_t textureCount;
  int32_t surfaceId;
  int16_t* order;
  int32_t orderCount;
};
// Every routine works on Cur; Aux is the second list of a dialog with two.
extern BrowserPane Cur, Aux;
void SwapPanes();
void ResetPaneToTop();
int LocateByLibIndex(TextureGroupNode* root, int libIndex);
TextureGroupNode* LocateBySurfaceId(TextureGroupNode* root);
void RecomputePosition(TextureGroupNode* root);
// Lists Cur's level in the list control (groups first, then textures, each sorted by name;
// a "[..]" row below the top level), selects the entry's row (the first with selectFirst) and
// draws the path line. The selected row.
int FillPaneList(HWND dialog, int listId, int selectFirst);
// A row of the list chosen: Cur's entry becomes that node (none for the "[..]" row).
TextureGroupNode* TakePaneRow(int row);
// Up to the level of the listed group, with that group selected; into a group (its first
// child selected, or the empty group listed).
void PaneGoUp(HWND dialog, int listId);
void PaneOpenGroup(HWND dialog, int listId);
void FreePaneOrder(BrowserPane* pane);
// The path of the listed level ("\" at the top, else "\GROUP\SUBGROUP", upper case) into a
// line of 257 bytes; DrawPathLine paints it into the dialog's path line (sunken, on the menu
// colour, cut at the front when it does not fit). ShownPathLine: the line painted last.
void MakePathLine(TextureGroupNode* entry, char* line);
void DrawPathLine(HWND dialog, TextureGroupNode* entry);
const char* ShownPathLine();
// The DrawDib handle of the texture dialog that is open (null when none): the previews are
// drawn through it, or through one of their own while it is null. Opened and closed by the
// dialogs.
void OpenPreviewDrawDib();
void ClosePreviewDrawDib();
int PreviewDrawDibOpen();
// The preview of a texture: freshFile (a rendering for exactly this state, or none), else the
// picture for the colour (-1: none), else the texture's own picture. 1 when the picture for
// the colour was drawn, -1 for another picture of the texture, 0 for none.
int DrawSurfacePreview(HDC dc, const RECT* rect, int surfaceId, int colour, HPALETTE palette,
                       const char* freshFile);
// Calls the callback for each node of the level in list order (groups sorted, then textures
// sorted), with recurse for a group's children right after the group; stops when the callback
// gives 0. 1 when every node was visited.
typedef int (*SortedLevelFn)(TextureGroupNode* node);
int SortedLevel(TextureGroupNode* head, SortedLevelFn callback, int recurse);
// The selected entry's name in a label of a list: a texture in lower case, a group (only while
// the Texture Manager is open) in upper case, centred on white for the active pane, else on the
// menu colour.
void DrawEntryLabel(HWND dialog, int control, TextureGroupNode* entry, int activePane,
                    int managerOpen);
// Cur's preview drawn into a preview box and framed sunken; a box without a picture is filled
// with the menu colour. 1 when a picture was drawn.
int PaintPanePreview(HWND dialog, int control, int colour, HPALETTE palette,
                     const char* freshFile);
// The hook of the Replace With and Extend With file dialogs: OK takes the stored word.
extern char ReplaceExtendWord[16];
UINT_PTR CALLBACK ReplaceExtendHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// The Surface Texture Selection dialog (surface_select_dialog.cpp)
// ---------------------------------------------------------------------------------------------

// Items of the dialog (template RENDERSURFSELDLG).
const int kItemSurfList = 2161, kItemSurfPreview = 2162, kItemSurfSwatch = 2163,
          kItemSurfColourButton = 2164, kItemSurfUseColour = 2165, kItemSurfZoom = 2167,
          kItemSurfUpdate = 2169, kItemSurfColourGroup = 2171, kItemSurfPreviewLabel = 2172,
          kItemSurfTextureGroup = 2173, kItemSurfTextures = 2174;
const int kSurfSelHelpBase = 2150;
// Option bits of the selection: bit 0 the colour is combined with the texture, bit 1 the
// texture takes a colour at all.
const int kSurfUseColour = 1, kSurfColourable = 2;

// The state the caller gives (colour code, texture id, option bits); returns bit 0.
int SetSurfSelState(int colour, int surfaceId, int flags);
// Runs the modal dialog: 1 when the user accepted, 0 when cancelled or the library cannot be
// read, -1 when the dialog cannot be made.
int SelectSurfaceTexture(HINSTANCE instance, HWND parent, HPALETTE palette);
// The answer; each out pointer may be null.
void GetSurfSelResult(int* colour, int* surfaceId, int* flags);
void ResetSurfSelState();
// Whether the preview file for (surface id, colour) exists; sets "Use Color" and "Update".
void UpdatePreviewButtons(int surfaceId, int colour);
// A colour chosen for one of the texture dialogs' colour items (the selection dialog's swatch
// 2163, the modification dialog's 2117 and 2126): 1 when the item took it.
int TexManagerSetColor(int item, int colour);

// What the dialogs ask of the renderer for their previews; the rendering subsystem fills the
// hooks at start-up. While a hook is null the rendering fails (the preview and the buttons stay
// as they were) and nothing is shown.
struct SurfacePreviewHookTable {
  // Renders the selected texture (GetSurfSelResult; colour -1: without colour) into the
  // picture of size pixels; non-zero when the picture was made.
  int (*render)(const char* path, int size, HWND owner);
  // Shows a picture file in the picture viewer under the title.
  void (*show)(const char* path, const char* title);
  // Renders a surface record (the Surface Modification dialog's working record) into the
  // picture of size pixels; non-zero when the picture was made.
  int (*renderRecord)(const char* path, int size, const SurfaceRecord* record, HWND owner);
};
extern SurfacePreviewHookTable SurfacePreviewHooks;

// ---- the texture library file commands (library_dialogs.cpp) -----------------------------------

// The File menu's texture library commands as the menu calls them: saving the library
// ("*.tlb", 129), exporting its ascii form ("*.srf", 131), importing the ascii form (mode 0:
// 132, mode 1: 133) and exporting the text listing ("*.txt", 134).
void SaveTextureLibraryDlg();
void ExportTextureLibraryDlg();
void ImportTextureLibraryDlg(int mode);
void ExportTextureTextDlg();
