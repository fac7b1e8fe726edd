// The Texture Manager: the modal dialog with two list panes in which the user organises the
// texture library (texture_manager_dialog.cpp), the commands it carries out on the loaded tree
// (texture_manager_commands.cpp), and the conversion table from an older library that the
// colour readers of old model files use (old_library_table.cpp). Part of the face (textures.h).
#pragma once

#include <windows.h>
#include <stdint.h>

struct TextureGroupNode;

// ---- items of the dialog (template TEXTUREMANAGERDLG) ------------------------------------------

const int kManagerHelpBase = 2020;
const int kItemMgrLabelLeft = 2032, kItemMgrLabelRight = 2033;
const int kItemMgrPreviewLeft = 2034, kItemMgrPreviewRight = 2035;
const int kItemMgrListLeft = 2036, kItemMgrListRight = 2037;
const int kItemMgrStatus = 2038, kItemMgrCopy = 2039, kItemMgrRename = 2040, kItemMgrMove = 2041,
          kItemMgrDelete = 2042, kItemMgrOpen = 2043;

// ---- commands of its menu ---------------------------------------------------------------------

const int kMgrExport = 2000, kMgrExportPart = 2001, kMgrImport = 2002, kMgrReplace = 2003,
          kMgrExtend = 2004, kMgrCreateGroup = 2005, kMgrCreateTexture = 2006,
          kMgrModify = 2007, kMgrRename = 2008, kMgrDelete = 2009, kMgrMove = 2010,
          kMgrFind = 2011, kMgrFindNext = 2012, kMgrNextLoaded = 2013, kMgrNextDefined = 2014,
          kMgrChangeLibrary = 2016, kMgrDumpTree = 2017, kMgrCaseSensitive = 2191,
          kMgrCompatible = 2192, kMgrGetSelection = 2193, kMgrSetSelection = 2194,
          kMgrDumpPanes = 2196, kMgrSetOldLibrary = 2197, kMgrDropOldLibrary = 2198;
// The popup titles of the menu take the numbered texts 2017 to 2019.
const int kMgrPopupTitleBase = 2017;

// ---- status line codes and their flag bits ------------------------------------------------------

const int kStatusNewTexture = 1, kStatusNewGroup = 2, kStatusRename = 3, kStatusFind = 4,
          kStatusNotFound = 0x3005, kStatusNoMore = 0x3006, kStatusNoTexture = 0x3007,
          kStatusTooLong = 0x6008, kStatusTextureExists = 0x6009, kStatusGroupExists = 0x600A,
          kStatusSameLevel = 0x300B, kStatusInsideItself = 0x300C;
const int kStatusCentre = 0x1000, kStatusClearOnCommand = 0x2000, kStatusClearOnKey = 0x4000;
const int kStatusTextBase = 9698;  // code n shows text 9698 + n

// ---- message numbers ------------------------------------------------------------------------------

const int kMsgDeleteCaption = 9678;
const int kMsgDeleteUsedOne = 9679, kMsgDeleteUsedOfSeveral = 9680, kMsgDeleteUsedSeveral = 9681;
const int kMsgDeleteStandardAsk = 9682, kMsgDeleteStandardRefused = 9683;
const int kMsgDeleteOneAsk = 9684, kMsgDeleteSeveralAsk = 9685;
const int kMsgCreateLibraryCaption = 9687, kMsgCreateLibraryExists = 9688;
const int kMsgImportLibraryFailed = 9690, kMsgPreviousLibraryLost = 9691;
const int kMsgChangeLibraryFailed = 9692, kMsgChangeLibraryCaption = 9693;
const int kMsgModifyStandardCaption = 9694, kMsgModifyStandardAsk = 9710;
const int kMsgLibraryUnreadable = 9695;  // a move or delete could neither be saved nor undone
const int kMsgRenameCaption = 9696, kMsgRenameStandardAsk = 9697,
          kMsgRenameStandardRefused = 9698;

// ---- the dialog's state ---------------------------------------------------------------------------

// The dialog's window and status code are TextureManagerWindow and TextureManagerStatus
// (texture_dialogs.h), which the shared message filter reads.
extern int RightPaneActive;
extern int PendingCommand;
extern int CaseSensitive;
extern int CompatibleMode;
extern char ManagerFindText[32];
extern char NameText[32];

// Runs the Texture Manager on the library (the selection dialog's tree while that is open).
// The last dialog result: 0, or -1 when the dialog could not be made.
int OpenTextureManager(HINSTANCE instance, HWND parent, HPALETTE palette);
// Whether the Surface Texture Selection dialog is open (the manager then shares its tree).
int IsSurfaceSelectOpen();
// The ids the last model load added to the library; enables Next Loaded while open.
void SetLoadedTextures(const int16_t* ids, int count);
void UpdateManagerMenu(HWND dialog, TextureGroupNode* entry);
void ShowManagerStatus(HWND dialog, int clear);
void OpenNameField(HWND dialog, const char* text);
void CloseNameField(HWND dialog);
// Sets the status code and draws it (a dialog of null only sets it).
void SetManagerStatus(HWND dialog, int code);
// Refreshes a pane's list, label and preview (right: the right pane's controls), Cur being
// that pane.
void RefreshPane(HWND dialog, int right);

// ---- commands (texture_manager_commands.cpp) ------------------------------------------------------
// Each works on Cur as the active pane and Aux as the other one (the dialog swaps the panes
// around the call when the right pane is active); 1 when it changed something. The dialog may
// be null: the panes are then not redrawn.

// The kinds of names a name test compares with.
const int kNameForTexture = 1, kNameForGroup = 2;
// 0 when no node of that kind (every node in compatible mode) shows the name, else the status
// code of the clash (kStatusTextureExists or kStatusGroupExists).
int NameTaken(const char* text, int kind);
// Makes NameText unique in one name column (width 16: name, 24: long name) of every node.
void MakeUniqueName(int width, int longColumn);
int CreateGroup(HWND dialog);
int CreateTexture(HWND dialog);
int RenameEntry(HWND dialog);
int MoveEntry(HWND dialog);
int DeleteEntry(HWND dialog);
// The name field's text searched from the start (ManagerFindText); Find Next from the last hit.
int FindInTree(HWND dialog, int fromStart);
int NextDefined(HWND dialog);
int NextLoaded(HWND dialog);
int GetSelection(HWND dialog);
int SetSelection(HWND dialog);
int ToggleCompatibleMode(HWND dialog);
// Whether a node's displayed name matches the search text by the rules of Find.
int FindMatches(const TextureGroupNode* node, const char* text, int caseSensitive);
// The deletion check of a part: its textures, standard textures and textures in use.
struct DeleteCounts {
  int textures;
  int standard;
  int used;
};
DeleteCounts CountDeletePart(TextureGroupNode* node);
// The message that refuses the deletion of such a part (0: none refuses it).
int DeleteRefusal(const DeleteCounts& counts, int privileged);
// Whether a list of loaded textures exists (Next Loaded is enabled).
int HaveLoadedTextures();
// Forgets the Find text and its last hit (each opening of the dialog).
void ClearFindState();
// Forgets the search cursors and the loaded list (a new library, or tests).
void ResetManagerSearch();
// The library file commands; each runs its file dialog first.
int ExportLibrary(HWND dialog);
int ExportLibraryPart(HWND dialog);
int ReplaceUserPart(HWND dialog);
int ExtendLibrary(HWND dialog);
int ChangeLibrary(HWND dialog);
int ImportLibrary(HWND dialog);
int SetOldLibrary(HWND dialog);
// The same work once the file is chosen (the tests call these directly).
int ReplaceUserPartFrom(HWND dialog, const char* path);
int ExtendLibraryFrom(HWND dialog, const char* path);
int ChangeLibraryTo(HWND dialog, const char* path);
// Writes a texture code of 15 characters into a 16-character name.
void MakeTextureCode(char* destination);

// ---- the old-library table (old_library_table.cpp) ---------------------------------------------

// Builds the table from the ids of the older library (binary, else ascii) to the ids of the
// loaded library's equal textures (the default id where none is equal); no path clears it.
// 1 when a table was built.
int SetOldTextureLibrary(const char* path);
// 1 with the table and its length while one exists; else 0, length 0 and no table.
int GetOldLibraryTable(int* length, const int16_t** table);
