// What the parts of dxf.dll share inside the library: the caller's parameters, the blocks held
// for callers, the standard colour numbers and their conversion to colour codes, and the binary
// DXF form turned into the text form the parser reads.
#pragma once

#define KX_BUILDING_DXF

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "exchange/dxf/library/dxf_library.h"

// DxfIdeatorParams
extern HWND DxfParentWindow;
extern int32_t DxfOptions;

// Blocks handed to callers, counted until released.
void* HoldBlock(size_t size);
void ReleaseBlock(void* block);
int32_t HeldBlockCount();

// Standard colour numbers 1 .. 255 as 0x00RRGGBB, and the number nearest to a colour.
int32_t StandardColourRgb(int number);
int NearestStandardColour(int32_t rgb);
// A colour as a colour code (flipped form) and back.
int32_t ColourCodeOfRgb(int32_t rgb);
int32_t RgbOfColourCode(int32_t code);

// Binary DXF: true when data starts with the binary sentinel. BinaryDxfToText turns its groups
// into the text form; false for a file that ends inside a group or holds an unknown code.
bool IsBinaryDxf(const std::string& data);
bool BinaryDxfToText(const std::string& data, std::string* text);

// One triangle or 3D line kept for the drawing until DxfWriteEnd writes it.
struct WrittenItem {
  bool triangle;
  double point[4][3];
  int32_t code;  // colour code, flipped form
  int layer;
};
// Writes the kept drawing as an R2000 DWG file (dwg_writer.cpp): the layers, and when
// blockWritten one block holding the items inserted once at base.
bool WriteDwgDrawing(const std::string& fileName, const double base[3], bool blockWritten,
                     const std::vector<std::string>& layers, const std::vector<WrittenItem>& items);
// Turns a DWG drawing into the DXF text that the parser reads (dwg_reader.cpp). False for a
// drawing it cannot read; release then names the drawing's release when it is one this
// library does not read ("" when the file is no DWG drawing or is damaged).
bool DwgToDxfText(const std::string& data, std::string* text, std::string* release);
