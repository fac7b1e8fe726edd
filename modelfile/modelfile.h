// Model files: the process-wide current model file with its checked transfers, and the save
// version stamped into what is written. Section writers and readers of every subsystem use
// these; none of them is handed the file handle.
#pragma once

#include <cstdint>

// The version this program writes into model files and state blocks.
constexpr int32_t kSaveVersion = 14;

int32_t GetSaveVersion();
void SetSaveVersion(int32_t version);  // values below 14 are ignored
void InitSaveVersion();

// The current model file: a 16-bit-compatible file handle (HFILE), -1 when unset. Whoever opens
// a file makes it current before calling section writers or readers, and closes it afterwards.
int32_t SetModelFile(int32_t handle);
int32_t GetModelFile();

// Opening and closing for the openers; -1 when the file cannot be opened or created.
int32_t CreateModelFileHandle(const char* path);  // creates or truncates, for writing
int32_t OpenModelFileHandle(const char* path);    // existing file, for reading
void CloseModelFileHandle(int32_t handle);

// Checked transfers on the current model file. A short transfer shows a stop box (OK ends the
// program, Cancel goes on) and leaves a sticky error that the caller tests when done.
int ModelWrite(uint32_t count, const void* buffer);  // count, or 2 after a short write
int ModelRead(uint32_t count, void* buffer);         // 1, or 0 after a short read
int32_t ModelSeek(int32_t offset);                   // new position, or 2 after a failure

// The sticky transfer errors: set by a short write, read or failed seek, cleared only here.
// A save that sees ModelWriteFailed() must not replace the user's file; a reader that sees
// ModelReadFailed() must not trust what it read.
bool ModelWriteFailed();
bool ModelReadFailed();
void ClearModelFileErrors();
// A reader that finds impossible values in what it read (a damaged file) calls this: the
// sticky read error is set and, unless it was set already, warning 9008/9012 tells the user.
void ReportDamagedData();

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

// The state blocks of layout files. SaveLayoutState makes handle the current model file and
// writes behind the header. LoadCurrentConfig reads and applies them from handle, or with a
// handle of 0 or less opens Current.cfg in the program folder, reads its header and closes it
// (a file that cannot be opened changes nothing). LoadLayoutState reads past them.
void SaveLayoutState(int32_t handle);
int LoadCurrentConfig(int32_t handle, int versionWord);
int LoadLayoutState(int32_t handle, int versionWord);
void SaveViewBlocks();
int LoadViewBlocks();
int SkipViewBlocks();

// The palette block: 23 colour words (21 before version 14); the preference block.
void SavePaletteColors();
int LoadPaletteColors(int version);
void SavePrefBlock();
int LoadPrefBlock();
int SkipPrefBlock();

// The words of the display block.
uint16_t SaveOptionsWord();
void ApplyOptionsWord(uint16_t word);
uint16_t SaveGridWord();
void ApplyGridWord(uint16_t word);
void SaveSnapValues(float steps[5], float* gridStep, uint8_t* switches);
void LoadSnapValues(const float steps[5], float gridStep, uint8_t switches);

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
