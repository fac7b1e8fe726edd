// Picture files and the picture window: BMP files of drawing bitmaps written and read, the
// window that shows a picture file, and the animation recorder's state the shadowed picture
// asks for.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/vector_math.h"

struct DrawBitmap;

// The 14-byte file header in front of a BMP file's info header.
#pragma pack(push, 1)
struct BmpFileHeader {
  uint16_t type;  // "BM"
  uint32_t size;
  uint16_t reserved1;
  uint16_t reserved2;
  uint32_t offset;  // of the pixels
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14, "the BMP file header is 14 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the BMP info header is 40 bytes");

// ---- BMP files (picture_file.cpp) -------------------------------------------------------------

// Creates the file and writes the whole bitmap as a BMP (file header, the bitmap's info header
// and colour table, the pixel rows in pieces of at most 65534 bytes). A short write is
// reported (9026 with the name), the file is deleted and the result is 0; 1 on success.
int WriteBmpFile(const char* name, const DrawBitmap* bitmap);
// Reads an uncompressed BMP of 8 bits (with its colour table) or 24 bits into a new bottom-up
// drawing bitmap with an RGB colour table (the caller frees it); null for a missing file, a
// damaged one or another kind of picture.
DrawBitmap* ReadBmpFile(const char* name);
// Converts a BMP file into the type the target's extension names (blanks at the end of the name
// are cut): "bmp" (a copy), "jpg" or "jpeg" (quality 90); "png", "gif", "tif" or "tiff", "pcx"
// and "rgb" through the picture converter (option AlchemyPath), whose answer on its standard
// output ("StdOutput" of the current folder) says when it could not identify the source (9111)
// or not convert it (9112). Non-zero when the target was made or a message about it was shown
// (9111 naming an extension of no picture type; no file is made); 0 when the copy, the JPEG or
// the converter's run (not ended within 8 s) failed.
int ConvertImageFile(const char* source, const char* target);

// Creates the folder and its missing parents; non-zero when it exists afterwards.
int CreateFolderPath(const char* folder);

// ---- the picture window (picture_window.cpp) ---------------------------------------------------

// Shows a picture file in the picture window with a title, the window at the top left of the
// view window's client area and as large as the picture; the window is made the first time
// and takes each new picture. Non-zero when the picture is shown.
int ShowPicture(const char* title, const char* file);
// The picture window (null while closed) and the picture it shows.
HWND GetPictureWindow();
HBITMAP GetShownPicture();
void ClosePictureWindow();

// ---- the animation recorder's state (anim_setup.cpp) --------------------------------------------

// 0 not recording, 1 recording, 2 recording with the animation's own sun (AnimSunPosition),
// which then lights the shadowed picture.
extern int32_t AnimRecordState;
extern Vec3 AnimSunPosition;
int GetAnimRecordState();
