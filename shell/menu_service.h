// The frame menu as the rest of the program reaches it: menus found by text, commands found,
// checked, enabled and greyed by identifier, menu texts replaced from the menu ini file
// (sections option, fixed, changing, FileExtensions and StructureStrings), and the start-up
// states of the menu.
#pragma once

#include <windows.h>

// The ten top-level menus by their resource names, in menu order.
const int kTopMenuCount = 10;
extern const char* const kTopMenuNames[kTopMenuCount];

// Flags of EnableMenuCmd and CheckMenuCmd (CheckMenuCmd also takes any other non-zero value
// as checked).
const int kMenuEnabled = 0, kMenuGreyed = 1, kMenuDisabled = 2;
const int kMenuChecked = 8, kMenuUnchecked = 0;

// The frame menu's commands that the shell carries out itself, by menu. The commands of the
// model store (Edit, Select, Structure, undo, the model's switches), of the tools and of the
// terrain, texture and floor services are named in those subsystems' headers.
// File
const int kMenuNewModel = 101, kMenuLoadLibObject = 103, kMenuSaveModel = 109,
          kMenuSaveLibObject = 111, kMenuConvertToStk = 117, kMenuSaveInMode1 = 121,
          kMenuPrintSetup = 122, kMenuPrint = 123, kMenuSaveInMode4 = 124, kMenuExit = 125,
          kMenuAbout = 126, kMenuOpenModel = 127, kMenuSaveModelAs = 128,
          kMenuTextureManager = 135, kMenuReplaceHomonymous = 146, kMenuUpdateLibObjects = 147,
          kMenuAutoSaveSetup = 148, kMenuSetImageRect = 150, kMenuConvertFromStk = 542,
          kMenuModelAsText = 544;
// Edit
const int kMenuClearAll = 156, kMenuClearTerrain = 159, kMenuUndoTerrain = 160,
          kMenuDivideDistance = 161, kMenuClearCnstrPoints = 162, kMenuFindIntersection = 163,
          kMenuLinkSelection = 167, kMenuPasteText = 569;
// Select: the radio group of the selection methods, the layer move and the contours' visibility
const int kMenuSimpleSelect = 188, kMenuLassoSelect = 189, kMenuLassoDeselect = 190,
          kMenuMoveToLayer = 194, kMenuAlwaysVisible = 231, kMenuVisibleOnPlane = 232,
          kMenuShowAlwaysVisible = 233;
// Structure
const int kMenuCompressModel = 227;
// Display: the display modes
const int kMenuWireFrame = 241, kMenuShaded = 242, kMenuHiddenLines = 243, kMenuContours = 244,
          kMenuSmooth = 245;
// View: the axis views X, Y, Z, -X, -Y, -Z are 248 to 253; the observer's moves Upward,
// Upward-Left, Left, Downward-Left, Downward, Downward-Right, Right, Upward-Right are 268 to
// 275, the target's the same from 292 to 299.
const int kMenuPerspective = 246, kMenuAxisViewFirst = 248, kMenuAxisViewLast = 253,
          kMenuHomeView = 254, kMenuLastView = 255, kMenuFaceView = 256, kMenuEdgeView = 257,
          kMenuOppositeView = 258, kMenuBirdsEyeView = 259, kMenuSetPanorama = 261,
          kMenuSetObserver = 262, kMenuSetTarget = 263, kMenuSetGeneralLight = 264,
          kMenuSetSun = 265, kMenuNearer = 266, kMenuFarther = 267, kMenuObserverMoveFirst = 268,
          kMenuObserverMoveLast = 275, kMenuZoomRect = 286, kMenuOriginalZoom = 287,
          kMenuTargetNearer = 290, kMenuTargetFarther = 291, kMenuTargetMoveFirst = 292,
          kMenuTargetMoveLast = 299, kMenuRedraw = 308, kMenuAutoScale = 309, kMenuPan = 330;
// Display: the status items shown and hidden, rendering, the animation path and the shadowed
// picture; 317 has no item in the menu but is unchecked at start-up.
const int kMenuShowBaseGrid = 310, kMenuShowPlaneGrid = 311, kMenuShowOrigin = 312,
          kMenuShowActiveContours = 313, kMenuShowConstructors = 314, kMenuDisplay317 = 317,
          kMenuShadowedPicture = 320, kMenuRender = 321, kMenuRayTrace = 328,
          kMenuShowSelected = 329, kMenuRenderSetup = 378, kMenuAnimationSetup = 276,
          kMenuReversePath = 280, kMenuDeletePath = 281, kMenuRunAnimation = 559;
// Options
const int kMenuLayerSetup = 195, kMenuGridSetup = 336, kMenuReadGridOptions = 337,
          kMenuSnapSetup = 338, kMenuReadSnapOptions = 339, kMenuModifyOrigin = 340,
          kMenuDefaultOrigin = 341, kMenuCursor2D = 342, kMenuOriginOnPlane = 343,
          kMenuSnapping = 344, kMenuGravity = 345, kMenuRelative = 346, kMenuPositiveNormal = 348,
          kMenuPreferences = 354, kMenuGridSnapSetup = 358, kMenuOneClickFixing = 363,
          kMenuFixingUntilCleared = 364, kMenuAutoRefPoint = 365, kMenuSpareToggle = 366,
          kMenuRelativePolar = 367, kMenuHorizontalPlane = 370, kMenuVerticalPlane = 371,
          kMenuPerpendicularPlane = 372, kMenuParallelPlane = 373, kMenuHorizontalLine = 374,
          kMenuVerticalLine = 375, kMenuPerpendicularLine = 376, kMenuParallelLine = 377,
          kMenuConversionSetup = 379, kMenuOriginalConstraints = 384, kMenuOmitConstraints = 386;
// Window and Help
const int kMenuNavigator = 288, kMenuDefaultLayout = 415, kMenuStartingLayout = 416,
          kMenuAccelerators = 436, kMenuHelpTopics = 437, kMenuTips = 438;
// Temporary
const int kMenuPlaneConsistency = 539, kMenuPlanePolygons = 540, kMenuAdoptOrphans = 541,
          kMenuNameStkObject = 543, kMenuSaveObject = 548, kMenuLoadObject = 549,
          kMenuShowDeepList = 550, kMenuRearrangeDeep = 551, kMenuModelChecking = 553,
          kMenuShowPolyCurve = 555, kMenuDropPolyCurve = 556, kMenuGenSurfGrid = 557,
          kMenuEndSurfGrid = 560, kMenuAbortSurfGrid = 561, kMenuRemoveEmpty = 568;
const int kMenuDxfLoad = 998, kMenuDxfSave = 999;
// The panels' own commands: 635 and above.
const int kMenuPanelFirst = 635;

// Message numbers of the menu set-up: a missing top-level menu (caption 9730) and a menu that
// could not be deleted; the place number of a failed greying of the Select menu.
const int kMsgMenuCaption = 9730, kMsgMenuMissing = 9731, kMsgMenuNotDeleted = 9341;
const int kPlaceSelectMenu = 9342;

// The longest menu text read (79 characters) and replacement taken (80 characters).
const int kMenuTextSize = 80;

// Start-up: the initial check marks and greyed items, then the texts from the menu ini file.
void InitMenuStates();
int ApplyMenuIni();

// The menu ini file in use (empty until ApplyMenuIni has run) and its OEM switch.
const char* GetMenuIniPath();
// Uses a menu ini file from now on (ApplyMenuIni takes the option strings/MenuDict); reads its
// option ConvertDOStoWIN.
void SetMenuIniPath(const char* path);

// Replaces the texts of a menu's items, and of its submenus in turn, from section fixed.
void TranslateMenu(HMENU menu, int top);
// ModifyMenu with the text replaced from section changing when the ini file has it.
BOOL ModifyMenuText(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
// Copies the fixed replacement of key, or the key itself, into out (80 bytes); nothing when
// either is null.
void GetFixedMenuText(const char* key, char* out);
// The text of section FileExtensions for a file-type description: its first three characters
// are the key; a non-empty value gives "<code> <value>" in out (size bytes) and 1, else 0.
int GetFileExtensionName(const char* description, char* out, int size);

// Menus and commands by text and identifier. FindMenuByText shows message 9731 when a
// top-level text cannot be read; the others say nothing. Null (position -1) when not found.
HMENU FindMenuByText(const char* text, int* position);
HMENU FindTopSubMenu(const char* text, int* position);
HMENU FindSubMenuByText(HMENU menu, const char* text, int* position);
HMENU FindMenuItemById(HMENU menu, int id, int* position);

// -1 when the command is not in the frame menu, else 0.
int EnableMenuCmd(int id, int flags);
// Enables or greys the Select menu (greyed whatever enable says while the picture does not
// mark the selection and the main tool is 4388); the colour bar's take and apply items follow
// the menu.
void EnableSelectMenu(int enable);
// The display's word, at every drawing of the highlights, whether the picture marks the
// selection (its marking and selection highlighting both on; 1 until told). A change brings
// the Select menu up to date with the switch it was last given.
void SetSelectionMarked(int marked);
// The state of the Select menu's top-level item; -1 when there is none.
int GetTopMenuState();
// 1 when hidden-line display is possible (a depth buffer of either kind).
int HiddenLinesAvailable();
// The radio group first..last of the menu: id checked, the others cleared.
void CheckMenuRadio(int first, int last, int id);
