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
