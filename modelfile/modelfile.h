// Model files: the process-wide current model file with its checked transfers, the save
// version stamped into what is written, the packed file forms of the model's records, and the
// node index tables that turn pointers into per-type indices on saving and back on loading.
// Section writers and readers of every subsystem use these; none is handed the file handle.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/model.h"
#include "modelfile/modelfile_hooks.h"

// The version this program writes into model files and state blocks, and the oldest version
// of the layout state blocks it reads (model files load from version 1 on).
constexpr int32_t kSaveVersion = 15;
constexpr int32_t kOldestLayoutStateVersion = 13;

int32_t GetSaveVersion();
void SetSaveVersion(int32_t version);  // values below kSaveVersion are ignored
void InitSaveVersion();

// The current model file: a 16-bit-compatible file handle (HFILE), -1 when unset. Whoever opens
// a file makes it current before calling section writers or readers, and closes it afterwards.
int32_t SetModelFile(int32_t handle);
int32_t GetModelFile();

// Opening and closing for the openers; -1 when the file cannot be opened or created.
int32_t CreateModelFileHandle(const char* path);  // creates or truncates, for writing
int32_t OpenModelFileHandle(const char* path);    // existing file, for reading
void CloseModelFileHandle(int32_t handle);

// The model file in memory, for short-lived copies (text dumps compared by tests, a model
// kept in memory): MemoryModelFile(1) empties it, MemoryModelFile(0) goes back to its
// start; either returns its handle, which SetModelFile and SaveModel take like a file's and
// CloseModelFileHandle ignores. MemoryModelFileBytes gives what it holds.
const int32_t kMemoryModelFile = -2;
int32_t MemoryModelFile(int empty);
uint32_t MemoryModelFileBytes(const char** bytes);
// A second file in memory, the loader's own: the environment in force is kept in it while a
// model file (the one in memory among others) is read, and applied again when the file is
// refused. Opened the same way as MemoryModelFile.
const int32_t kEnvironmentCopyFile = -3;
int32_t EnvironmentCopyFile(int empty);

// Checked transfers on the current model file. A short transfer shows a stop box (OK ends the
// program, Cancel goes on) and leaves a sticky error that the caller tests when done.
int ModelWrite(uint32_t count, const void* buffer);  // count, or 2 after a short write
int ModelRead(uint32_t count, void* buffer);         // 1, or 0 after a short read
int32_t ModelSeek(int32_t offset);                   // new position, or 2 after a failure
// The position the readers see and the size of the current model file; -1 without a file.
int64_t ModelFilePosition();
int64_t ModelFileSize();

// The sticky transfer errors: set by a short write, read or failed seek, cleared only here.
// A save that sees ModelWriteFailed() must not replace the user's file; a reader that sees
// ModelReadFailed() must not trust what it read.
bool ModelWriteFailed();
bool ModelReadFailed();
void MarkModelWriteFailed();  // a part that could not be written at all (its writer missing)
void ClearModelFileErrors();
// A reader that finds impossible values in what it read (a damaged file) calls this: the
// sticky read error is set and, unless it was set already, warning 9008/9007 tells the user.
void ReportDamagedData();
// While on, a short read or a failed seek gives one warning that the file ends too soon (9008
// with 9006) and sets the read error, in place of the stop box that offers to end the program:
// LoadModel turns it on while it reads a file.
void RefuseShortReads(bool on);
bool ShortReadsRefused();
// While on, a write after a failed one does nothing and returns 2 without a box: a writer of a
// whole file (SaveModel) stops writing at the first short write the user went on from.
void SetAbandonWritesAfterFailure(bool on);
// While on, writes to the current model file (not the one in memory) are gathered in a block
// and handed to the system a block at a time; a short write is then asked about when the block
// goes out. Anything else done with the file (a read, a seek, its position or size, another
// current file, closing it) first writes the block out; turning it off writes it out too.
void BufferModelWrites(bool on);

// ---------------------------------------------------------------------------------------------
// File forms of the model's records. Packed, little-endian, fixed-width: the 64-bit and the
// 32-bit program write the same bytes. Pointers are written as indices into the per-type
// tables below.
// ---------------------------------------------------------------------------------------------

#pragma pack(push, 1)
// A reference to a tree node: the first byte of its kind word (kind and last-sibling bit) and
// its index in the table of its kind; null is kind 0 with -1, the heads kind 0 with -99, -98.
struct NodeRef {
  uint8_t kind;
  int32_t index;
};
// The first 11 bytes of every record of a tree node.
struct LinkPart {
  uint8_t kind;
  NodeRef next;  // next sibling, or the father of the last sibling
  NodeRef child;
};
struct VrtxFileRecord {
  uint8_t flags;
  double x, y, z;
};
struct PlaneFileRecord {
  uint8_t flags;  // kPlaneNamed set when the name follows
  double normal[3];
  double d;
  double origin[3];
  double xAxis[3];
  double zAxis[3];
};
struct BuildFileRecord {
  LinkPart link;
  uint8_t state;
  double floorHeight, wallThickness, slabThickness, roofThickness, roofPitch;
  int16_t wallShade, slabShade, roofShade, objectShade;
  int32_t origin;  // ORIGO
  NodeRef current;
  int16_t values[2];
  uint8_t attr;
};
struct FloorFileRecord {
  LinkPart link;
  uint8_t state;
  double height;
  double baseLevel;
  int32_t curSlab;  // SLAB
  int16_t number;
  uint8_t attr;
};
// SLAB, WALL and ROOF.
struct ElemFileRecord {
  LinkPart link;
  uint8_t state;
  int32_t poly;  // first polygon of the chain
  double thickness;
  uint8_t attr;
  uint8_t reserved[4];
};
struct ObjectFileRecord {
  LinkPart link;
  uint8_t state;
  int32_t poly;  // -1 for a library instance
  uint8_t attr;
  uint32_t flags;
  int32_t libName;   // STRNG
  int32_t elemName;  // STRNG
  double matrix[16];
  uint8_t reserved[4];
};
struct PolyFileRecord {
  uint8_t kind;
  NodeRef next;
  NodeRef child;
  int32_t hole;   // POLY
  int32_t plane;  // PLANE
  uint16_t count;
  uint8_t state;
  uint8_t flags;
  uint8_t drawFlags;  // low byte
  uint8_t depth;
  int16_t shade;
  uint8_t wire;
};
struct EdgeFileRecord {
  uint32_t word;
  uint8_t flags;
  int32_t point;  // VRTX
};
struct CnstrFileRecord {
  LinkPart link;
  uint8_t state;
  uint8_t attr;
};
struct CvrtxFileRecord {
  LinkPart link;
  uint8_t state;
  uint8_t attr;
  int32_t plane;  // PLANE
};
struct ParcelFileRecord {
  LinkPart link;
  uint8_t state;
  int32_t poly;
  int32_t origin;  // ORIGO
  NodeRef ref;
  uint8_t attr;
};
struct TerrainFileRecord {
  uint8_t kind;
  int32_t next;    // TRRN
  int32_t parcel;  // PARCL
  uint8_t flags;
  uint8_t layer;
  int32_t poly;
  uint8_t id;
  int16_t Nu, Nv;
  double Ox, Oy, cos, sin, MaxU, MaxV, DeltaU, DeltaV;
  uint8_t tflag;
};
#pragma pack(pop)
static_assert(sizeof(NodeRef) == 5, "NodeRef is 5 bytes");
static_assert(sizeof(LinkPart) == 11, "the link part is 11 bytes");
static_assert(sizeof(VrtxFileRecord) == 25, "VRTX record");
static_assert(sizeof(PlaneFileRecord) == 105, "PLANE record");
static_assert(sizeof(BuildFileRecord) == 74, "BUILD record");
static_assert(sizeof(FloorFileRecord) == 35, "FLOOR record");
static_assert(sizeof(ElemFileRecord) == 29, "SLAB, WALL and ROOF record");
static_assert(sizeof(ObjectFileRecord) == 161, "OBJCT record");
static_assert(sizeof(PolyFileRecord) == 28, "POLY record");
static_assert(sizeof(EdgeFileRecord) == 9, "edge entry");
static_assert(sizeof(CnstrFileRecord) == 13, "CNSTR record");
static_assert(sizeof(CvrtxFileRecord) == 17, "CVRTX record");
static_assert(sizeof(ParcelFileRecord) == 26, "PARCL record");
static_assert(sizeof(TerrainFileRecord) == 85, "TRRN record");
// The flags an edge entry gives the edge read from it: bits 0x01 and the copy mark 0x04 are
// never kept, nor the working mark 0x40, which the writer clears on every cell it collects (a
// file that carries it was not written so); files before version 13 drop the selection 0x10
// as well.
uint8_t LoadedEdgeFlags(uint8_t stored);

// Record sizes of the header table, by index type (0 for types without records).
extern const int32_t kRecordSizes[21];

// ---------------------------------------------------------------------------------------------
// Node index tables (node_index.cpp: the save side; node_pointers.cpp: the load side)
// ---------------------------------------------------------------------------------------------

// The index types are the live counters' types (kCountVrtx ... kCountMem, model/model.h).
const int kIndexTypeCount = 21;
const int32_t kIndexNone = -1, kIndexModelHead = -99, kIndexCnstrHead = -98;

// Per index type: the nodes of a save (or a load), sorted by address before any search.
struct NodeIndexTable {
  uint32_t count;    // entries in use
  void** nodes;      // null when the capacity is 0
  int32_t capacity;  // TypeCnt when the save began, or the file's count when loading
  int32_t sorted;    // 1 once sorted: searches are binary
};
extern NodeIndexTable IndexTables[kIndexTypeCount];

// The save mode every model-file writer consults.
const int kSaveModeText = 0, kSaveModeBinary = 3, kSaveModeExchange = 5, kSaveModeLibElem = 6;
extern int SaveMode;

// Once-per-save report bits.
const uint8_t kIndexErrUnknownType = 0x01, kIndexErrMissing = 0x02, kIndexErrFull = 0x04;
extern uint8_t IndexErrorFlags;

// The done mark of a name string and of a constructor point's list cells: bit 31 of the
// value word.
const uint32_t kValueMark = 0x80000000u;

// The index type of a node kind, -1 for kinds without table (0, 7, 9, 10, 11).
int KindIndexType(int kind);

// Collection flags: only the given node, not its siblings; also the objects placed on
// polygons.
const int kCollectOne = 0x01, kCollectPlaced = 0x02;

void MemoryToIndex(void* node, int type);   // searching: entered once
void MemoryToIndexQ(void* node, int type);  // the caller's done mark guarantees it is new
int32_t IndexFromAddr(const void* node, int type);  // -1 when absent
int32_t IndexFromNode(const Node* node);            // -1 null, -99 / -98 the heads
void NodeKindIndex(const Node* node, uint8_t* kindByte, int32_t* index);
NodeRef MakeNodeRef(const Node* node);
void MakeIndexAllTree(Node* first, int flags);
void MakeIndexPoly(POLY* first, int flags);
int MakeIndexOnePoly(Node* polygon);  // MakeIndexPoly(polygon, 1); a per-polygon callback
void CnstrIndex(LINK* members);
void ClearDoneAllTree(Node* first, int flags);

// A save's collection: allocates the tables from the live counters, collects the model
// (parts bit 0x01) and the terrain (bit 0x02) and the animation pairs, sorts the tables and
// checks the counts. 0 when the tables could not be had.
const int kPartModel = 0x01, kPartTerrain = 0x02, kPartTexture = 0x04;
int CollectSaveNodes(int parts);
// An export's collection: allocates the tables from the live counters and registers the nodes,
// polygons and points of the tree from first (kCollectOne: first alone, not its following
// siblings) with fresh done marks. The tables stay unsorted, so an index is the place in the
// order the walk first met the node. 0 when the tables could not be had.
int CollectExportNodes(Node* first, int flags);
// Frees the arrays of a save or a load.
void FreeIndexTables();
// Clears the done marks (bit 31 of the count) of the collected name strings.
void ClearSavedStringMarks();

// Reference lists: the item count, then one NodeRef per item (binary mode), or their text
// form (text mode).
void WriteLinkList(LINK* list);
// The text-mode line start of a node's link fields.
void WriteLinkText(const LinkPart* link, const char* label, int32_t index);
// Formats text and writes it into the current model file (the text dump).
void ModelPrintf(const char* format, ...);

// The save trace: while on, TraceDOS appends to the named file, opening and closing it
// around each write.
extern int SaveTraceOn;
extern char SaveTraceName[MAX_PATH];
void TraceDOS(const char* text);

// The load side. LoadCounts holds the file header's counts and LoadVersion the file's version
// before PreparePointers runs.
extern int32_t LoadCounts[kIndexTypeCount];
extern int32_t LoadVersion;
// Allocates the arrays and the nodes from the header counts; PLANE gets its array only.
// 0 when an array or a node could not be had.
int PreparePointers();
void* IndexToAddr(int type, int32_t index);
Node* GetNode(uint8_t kindByte, int32_t index);
LINK* ReadLinkList();
void RecordSizeWarning(int textId);

// ---------------------------------------------------------------------------------------------
// Reading the vertex and plane sections (read_sections.cpp)
// ---------------------------------------------------------------------------------------------

// The load mode: 3 a model file, 6 a library element, 7 asks LoadModel to merge.
const int kLoadModeModel = 3, kLoadModeLibElem = 6, kLoadModeMerge = 7;
extern int LoadMode;

// Record forms of files older than version 11: reals are 32-bit floats.
#pragma pack(push, 1)
struct OldVrtxFileRecord {
  uint8_t flags;
  float x, y, z;
};
struct OldPlaneFileRecord {
  uint8_t flags;
  float eq[4];     // a, b, c, d
  float frame[9];  // origin, u axis, normal
};
#pragma pack(pop)
static_assert(sizeof(OldVrtxFileRecord) == 13, "old VRTX record");
static_assert(sizeof(OldPlaneFileRecord) == 53, "old PLANE record");

// The longest plane name a file may carry.
const int kPlaneNameMax = 259;

// Messages of a damaged file: caption 9008 with a count or length that is negative or beyond
// the file (9114), or a number that is not finite or far out of range (9115).
const int kMsgReadingFile = 9008;
const int kMsgDamagedCount = 9114;
const int kMsgDamagedNumber = 9115;
void ReportDamagedFile(int textId);
// Bytes from the current position of the current model file to its end; 0 without a file.
int64_t ModelFileRemaining();

// Whether the header counts (LoadCounts) can be those of the rest of the file: none negative,
// the smallest records of all counted nodes within the bytes left, and no more entries of the
// types without records than bytes left (origins: no more than parcels and buildings). The
// loader calls it before PreparePointers allocates anything; 0 after message 9008/9114.
int CheckLoadCounts();

// The section readers take the file version (LoadVersion), the header counts (LoadCounts)
// and the load mode; PreparePointers has made the nodes. Each reads its section whole and
// checks it before it stores anything: 1 when read, 0 when refused (a message has been given
// and nothing has been stored). Files older than version 11 go to the Old readers.
int ReadAllVrtx();
int ReadAllPlane();
int OldReadAllVrtx();
int OldReadAllPlane();
// The trace dump of every point of VrtxHead (the VuserTrace dump bit 0x08000000).
void TraceAllVrtx();

// ---------------------------------------------------------------------------------------------
// Reading the sections of files older than version 11 (read_old_sections.cpp)
// ---------------------------------------------------------------------------------------------

// Each reads its section body in the record layout of the file's version (LoadVersion) into
// the nodes PreparePointers made, widening 32-bit reals and the narrower fields of the older
// records. Every count, index and real read is checked: 1 when read, 0 when the file is
// damaged or cannot be read (a message has been given).
int OldReadAllBuild();
int OldReadAllFloor();
int OldReadAllSlab();
int OldReadAllWall();
int OldReadAllRoof();
// Objects that name a library element join LoadedInstances with their names and (from
// version 9) their instance parameters, as in the current records.
int OldReadAllObject();
// drop collects the polygons of fewer than two points for deleting after the load; holes,
// when given, collects the holes stored without plane (without it they are fitted like any
// other polygon).
int OldReadAllPoly(LINK** drop, LINK** holes);
// The constructor section; before version 4 it also holds the constructor points.
int OldReadAllCnstr();
int OldReadAllCvrtx();
// The parcel records (25 bytes in versions 1 and 2, 26 later).
int OldReadAllParcel();
// The terrain record with its grid: with replaceTerrain it becomes the model's terrain,
// otherwise it is freed and the current terrain stays.
int OldReadTerrain(int replaceTerrain);
// Clears every index-table entry of a node that lies under top (top included), before top is
// freed with its subtree.
void ForgetSubtreeNodes(Node* top);
// The record sizes of the header table against those of the older layouts: warning 9087 with
// the type's text for each that differs; reading goes on with the version's own sizes.
void OldCheckRecordSizes(const int32_t table[64]);
// Files before version 5 hold a 193-byte view block where later ones hold the environment: it
// is read and put into force (the view, the sun direction and the accessory switches). 0 when
// the file is short or the block damaged (message 9008), nothing applied.
int ReadOldViewBlock();
// The state byte of a polygon record older than version 13 carried polygon properties: the
// draw flags 0x01 (smooth, from state 0x20) and 0x02 (from 0x02) and polygon flag 0x08 (from
// 0x08; version 1 also 0x80) are taken from it, and the state byte becomes 0.
void TakeOldPolyState(POLY* polygon, uint8_t state);
// The start-up value of the Config option TempLibVersionsEnabled, for the readers of old
// library elements.
void SetTempLibVersionsFlag(int flag);
int GetTempLibVersionsFlag();

// The model file and its writer (save_model.cpp, model_sections.cpp, text_dump.cpp)
// ---------------------------------------------------------------------------------------------

// The free text kept with the model: at most 255 characters.
const int kModelNoteSize = 256;
extern char ModelNote[kModelNoteSize];
// 0 while a model file is being written or read, 1 otherwise.
extern uint8_t ModelReady;

// The header line: the product field, "#" and the two digits of the save version, the tag
// ("KXM" binary, "TXT" the text dump) and CR LF.
extern const char kProductField[];  // 20 characters
const int kHeaderLineSize = 28;
// The header table: 64 words; 0 to 20 the counts by index type, 32 + type the record sizes,
// 31 and 63 the offset and length of an appended private object library.
const int kHeaderWords = 64, kHeaderSizeWord = 32, kHeaderLibOffsetWord = 31,
          kHeaderLibLengthWord = 63;

// Writes the model into the open file in the save mode in force (kSaveModeBinary or
// kSaveModeText); parts: kPartModel, kPartTerrain, kPartTexture. The file becomes the current
// model file and stays so. True only when everything was written: false when there was
// nothing to write (no part left), the save trace could not be created, the index tables
// could not be had, or a write fell short (also after Cancel on the short-write box).
bool SaveModel(int32_t file, int parts);
// Saves into a new work file in the target's folder and, only when SaveModel succeeded and the
// file was closed, puts it in the target's place; otherwise the work file is removed and an
// existing target stays as it was, byte for byte.
bool SaveModelToPath(const char* path, int parts);

// Pieces of the writer shared with the library-element records: the record writers of the
// vertices, planes and polygons (with their edges), and the fields they compute.
LinkPart MakeLinkPart(const Node* node);
void WriteVrtxRecord(const VRTX* point);
void WritePlaneRecord(const PLANE* plane);
void WritePolyRecord(POLY* polygon);
// The polygon record with the given next and child references, then its vertex records (the
// per-polygon block is not written); always binary.
void WritePolyFields(POLY* polygon, NodeRef next, NodeRef child);
uint8_t PlaneFileFlags(const PLANE* plane, const char* name);
int32_t PolyPlaneIndex(const POLY* polygon);
uint8_t PolyFileDrawFlags(const POLY* polygon);
// The sections from "#VRTX" to "#TERRAIN", the current-context block with the active list, and
// the animation pairs with their terminator.
void WriteModelSections(int parts);
void WriteContextBlock();
void WriteAnimPairs();
// The text dump: the "MODE:" and count lines, then every record as text.
void WriteDumpHeader(int parts);
void WriteModelDump(int parts);

// ---------------------------------------------------------------------------------------------
// Environment and state blocks of model and layout files (environment.cpp, env_blocks.cpp,
// pref_blocks.cpp, layout_state.cpp, poly_block.cpp)
// ---------------------------------------------------------------------------------------------

struct POLY;
struct Matrix4;

// Block sizes.
constexpr int kViewBlockSize = 182, kDisplayBlockSize = 116, kModeBlockSize = 10,
              kDefaultsBlockSize = 104, kOldDefaultsBlockSize = 102, kPaletteBlockSize = 92,
              kOldPaletteBlockSize = 84, kPrefBlockSize = 316;
constexpr int kViewBlocksSize =
    kViewBlockSize + kDisplayBlockSize + kModeBlockSize + kDefaultsBlockSize;  // 412

// The restoring flag: 2 while a model file's environment is applied, 1 while a layout file's
// state is applied (and while the options word is replayed), else 0. The view does not paint
// while it is set; EndColorLoad clears it.
extern int32_t RestoringFlag;
// The environment version of the file being read (the word before the environment in model
// files; the low 12 bits of the version word in layout files).
extern int32_t EnvVersion;
void SetEnvVersion(int32_t version);

// The environment of a model file. LoadEnvironment returns 1, or 0 when a block was short or
// damaged (the sticky read error is set; what was read before stays applied).
void SaveEnvironment();
int LoadEnvironment(int merging);

// The 78-byte header of a layout file; the u16 at offset 76 is the version word: the save
// version, with kLayoutHasLayers set when the layer table follows.
#pragma pack(push, 1)
struct LayoutFileHeader {
  char text[76];
  uint16_t version;
};
#pragma pack(pop)
static_assert(sizeof(LayoutFileHeader) == 78, "the layout file header is 78 bytes");
const uint16_t kLayoutHasLayers = 0x1000;
const uint16_t kLayoutVersionMask = 0x0FFF;

// The state blocks of layout files. SaveLayoutState makes handle the current model file and
// writes behind the header. LoadCurrentConfig reads and applies them from handle, or with a
// handle of 0 or less opens Current.cfg in the folder of the layout files, reads its header and
// closes it (a file that cannot be opened changes nothing). LoadLayoutState reads past them.
void SaveLayoutState(int32_t handle);
int LoadCurrentConfig(int32_t handle, int versionWord);
int LoadLayoutState(int32_t handle, int versionWord);
// The per-polygon block behind each polygon record. ReadPolyBlock reads it for a file of the
// given version (none before 10); 1, or 0 when it was short or damaged.
void SavePolyBlock(const POLY* polygon);
int ReadPolyBlock(POLY* polygon, int version);
// Gives the polygon an attachment and an extra matrix when missing and copies matrix into it;
// 0 (nothing copied) when a block could not be had.
int SetObjectExtraMatrix(POLY* polygon, const Matrix4* matrix);

// The closing steps after the colour tables.
void EndColorSave();
void EndColorLoad();

// ---------------------------------------------------------------------------------------------
// Loading a model file (load_model.cpp)
// ---------------------------------------------------------------------------------------------

// Reads the open model file (at its start) into the model: 1 when loaded. The header, note,
// part flags, header table and counts are checked first; the file is then read into an empty
// model while the current one is kept aside, so that a file refused anywhere leaves the
// current model as it was (environment included). With LoadMode kLoadModeMerge and a model
// that has elements or a terrain, the file is merged: its elements come first under ModelHead
// and CnstrHead, selected, and one undo step takes them out again.
int LoadModel(int32_t file);
// The low four bits of the node's kind word against the kind of its section: equal clears bit
// 0x10 of the kind word; different gives warning 9086 with the section's text and the node
// takes the section's kind (its record layout).
Node* CheckKind(Node* node, int kind);
void RecordKindWarning(int textId);

// The parcel and terrain sections (read_site_sections.cpp). CheckSiteCounts refuses, before
// anything is read, a header that counts more than one terrain, or a terrain without the
// terrain part (message 9008/9114), or, without the model part, elements whose sections only
// the model part has (buildings under the terrain's parcels; 9080/9116). ReadSiteSections
// reads, behind the name strings of a file with the terrain part, "#PARCEL" (ReadAllParcel)
// and "#TERRAIN" (ReadAllTerrain: the record,
// its sizes and numbers checked, and the grid points; the terrain becomes CurrentTerrain). A file
// without the terrain part counts the parcels of its model part but holds no records of them:
// RebuildUnreadParcels gives each counted parcel its polygons and children from the links
// they keep to it and puts it back into the chain under head. 1 when read, 0 after a message.
int CheckSiteCounts(uint32_t parts);
// With replaceTerrain 0 (a merge whose user keeps the model's terrain) the file's terrain is
// read and freed with what hangs under it.
int ReadSiteSections(uint32_t parts, Node* head, int replaceTerrain);
int ReadAllParcel();
int ReadAllTerrain(int replaceTerrain);
// A terrain just read becomes the model's terrain with its grid data made (replaceTerrain set),
// or is freed with what hangs under it.
struct TRRN;
void TakeLoadedTerrain(TRRN* terrain, int replaceTerrain);
void RebuildUnreadParcels(Node* head);

// Repairs after the polygons are read (load_fixups.cpp). The polygon reader notes every hole
// stored without plane with its table index; FixPlanelessHoles, once all sections are read,
// puts each on its father polygon's plane: a hole lying on it joins it, one that does not is
// replaced by its projection onto it (taking the hole's table entry, so later indices reach
// the new hole). A hole whose father has no plane gets a fitted plane like any polygon.
// ForgetPlanelessHoles drops the notes of a load that failed.
void NotePlanelessHole(POLY* hole, int32_t index);
void FixPlanelessHoles();
void ForgetPlanelessHoles();
// A polygon read from a file goes on the plane of its vertices; one whose vertices lie on no
// plane goes on the HyperPlane as its own plane (PutOnOwnHyperPlane), a constructor, so that
// every polygon read has a plane that lists it. LiesOnPlane: whether every vertex lies on the
// plane within the tolerance of the plane hash (never on the HyperPlane, which has no equation).
void FitLoadedPoly(POLY* polygon);
void PutOnOwnHyperPlane(POLY* polygon);
bool LiesOnPlane(const POLY* polygon, const PLANE* plane);
// The draw flag 0x01 of a polygon read set exactly when it has a curve record, as the writer
// stores it: a curve that came in the polygon's block without the flag keeps the polygon
// smooth, and a flag that gave no curve goes.
void MatchCurveMark(POLY* polygon);

// ---------------------------------------------------------------------------------------------
// Library element records (lib_elem_records.cpp)
// ---------------------------------------------------------------------------------------------

// The head of an element record; the vertex, plane and polygon records follow, then the
// sub-objects (an i32 count; per object its 128-byte matrix, library and element name as
// counted strings, and its instance parameters).
#pragma pack(push, 1)
struct LibElemHead {
  int16_t vers;  // written kSaveVersion; 1 to 4 name file versions 3, 5, 7 and 9
  int16_t refnum;
  int16_t pntnum;
  int16_t polynum;
  int16_t plnnum;
};
#pragma pack(pop)
// The file version of an element version.
int LibElemFileVersion(int vers);
// The sub-objects of an element older than file version 11: the count ("ELEM" in its place,
// or with TempLibVersionsEnabled a file ending there: none), then per child its 16 f32 matrix,
// its element and library names as counted strings and its instance parameters; each child is
// then filled from its own element. The chain (newest first) goes to chain even on failure,
// for the caller to free; 1 when read, 0 for a damaged element (message 9008/9114).
int OldReadAllChild(Node** chain);
// Counted strings: i32 length with the terminating NUL (0 for none), then the bytes. The
// reader's buffer holds kCountedStringMax + 1 bytes; it returns the length, or -1 for a length
// that is negative, beyond kCountedStringMax or beyond the file (message 9008/9114).
const int kCountedStringMax = 264;
void WriteCountedString(const char* text);
int ReadCountedString(char* buffer);
// Writes one element record at the current position of file: the polygons of the LINK list
// with their holes, points and planes, and the OBJCT nodes of subObjects. The names appear in
// traces only. 1 when written; 0 when both lists are empty (warning 9106/9107, nothing
// written), for an element too large for the head's counts, or after a short write.
int SaveLibraryElem(int32_t file, LINK* polygons, LINK* subObjects, const char* libraryName,
                    const char* elementName);
// The "obj" file of the save dialog: the wholly selected library objects and the selected
// polygons written as one element named by the file.
int SaveTestLibraryElem(int32_t file, const char* fileName);
// Reads one element record from the current position of file into a new opened element whose
// root carries the two names, its sub-objects filled from their own elements. Null for an
// element that is damaged (every count, length and reference is checked first; message
// 9008/9114) or of a version beyond the program's (warning 9008/9126); elements before file
// version 11 are read by the old section readers and OldReadAllChild. The
// model's globals, the load state and the index tables are as before the call either way.
OpenedLibElem* LoadLibraryElem(int32_t file, const char* libraryName, const char* elementName);
// The "obj" file of the open dialog: its element placed once as a new instance, then freed.
OBJCT* LoadTestLibraryElem(int32_t file, const char* fileName);
// Element loads nest while sub-objects open their own elements.
extern int LibElemDepth;

// ---------------------------------------------------------------------------------------------
// Instance refresh from library elements (inst_refresh.cpp)
// ---------------------------------------------------------------------------------------------

// The switches of a refresh: merging marked polygons after it (off while a model load refreshes
// its instances), the new object taking the element root's instance parameters (on during
// CopyInstanceObject and CopyInstance), and marking element loads for the private library.
extern int MergeAfterRefresh;
extern int CopyInstParamsOn;
extern int ElemMarkingOn;
// The polygons the merge step processes.
extern LINK* MergeList;
// Fills the object from the element: its former copies and sub-objects are replaced by copies
// of the element's polygons moved by the object's matrix onto model planes, and by sub-objects
// built from the element's own; link 1 also links a new object into the model. 1 when done;
// 0 when there is nothing to copy or the element is already being copied further out (an
// element that contains itself); a null element takes both names off the object and gives 0.
int UpdateObject(OpenedLibElem* element, OBJCT* object, int link);
// A new instance of the element, refreshed (and linked into the model); null when it could not
// be made or the element has nothing to copy.
OBJCT* CopyInstanceObject(OpenedLibElem* element);
OBJCT* CopyInstance(OpenedLibElem* element);
void TransformPlane(PlaneEq* out, const Matrix4* matrix, const PlaneEq* plane);
void TransformPolyVertices(POLY* polygon, const Matrix4* matrix);
void CollectMergePolys(OBJCT* object);
void TracePolyChain(POLY* polygon);

// ---------------------------------------------------------------------------------------------
// Library instances of a model file being loaded (loaded_instances.cpp)
// ---------------------------------------------------------------------------------------------

// The names of an object record (STRNG indices) checked and stored; an instance joins the
// instance list and reads its instance parameters that follow. An object naming a library
// without an element is no instance and keeps no names. False for a damaged record.
bool ReadObjectNames(OBJCT* object, int32_t libName, int32_t elemName);
// The name strings behind "#TEXT": per STRNG node its count (read, replaced by 0), its length
// and its text. False for a damaged section (message given).
bool ReadNameStrings();
// Refreshes every instance of the list from its library element (merging: the element loads
// are marked for the private library) and frees the list; the current model file is kept.
// A name string that objects named as their library without an element, and that no instance
// holds, leaves the name list first.
// When merging, modelNames is the model's name list set aside while the merged file's names
// were read into TextHead: the instances' names move into it (names left over are reported
// with "Unexpected situation" and freed) and it becomes TextHead again.
void RefreshLoadedInstances(int merging, LINK* modelNames);
// Frees a list of name strings with their texts.
void FreeNameList(LINK** list);
// Frees the instance list (and the noted library names) of a load that was refused.
void ForgetLoadedInstances();
extern LINK* LoadedInstances;

// Reads the polygon records of the section (forLibrary: 1 in a library element, which keeps
// draw-flag bit 0x08); 1 when read, 0 after a message.
int ReadAllPoly(int forLibrary);
// Puts the child chain of mergeHead in front of the children of head.
void SpliceChain(Node* head, Node* mergeHead);
// The plane list with its members and equations, under the trace mask 0x04000000.
void TracePlaneList(const char* heading);

// The location of the private object library in a model file's header table, without loading
// the file (model_header.cpp). ReadModelHeader reads the header at offset: word 31 (the
// library's offset, 0 when the header is not accepted) and through the pointers, when given,
// words 31 and 63. PatchModelHeader writes the two words into the header of the model file
// that starts at start: 1 when both were written. Both keep the file position.
int32_t ReadModelHeader(int32_t file, int32_t offset, int32_t* libOffset, int32_t* libLength);
int PatchModelHeader(int32_t file, int32_t start, int32_t libOffset, int32_t libLength);
