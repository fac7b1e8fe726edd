// The resource library Kormanex.dll: finds a numbered bitmap in its own resources and draws it
// stretched into a caller's device context or hands it over as a bitmap object. It keeps no
// state besides its own module handle, set when it is attached to a process and cleared when
// it is detached. Its resource script is drawn at build time (reslib/tool).
#define KX_BUILDING_RESLIB
#include "reslib/reslib.h"

static HINSTANCE LibraryInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) LibraryInstance = instance;
  else if (reason == DLL_PROCESS_DETACH) LibraryInstance = nullptr;
  return TRUE;
}

// The number of colour-table entries of a bitmap header: its colours-used field, else 2, 16 or
// 256 by the bit depth; -1 for a depth that needs a count and has none.
static long ColourCount(const BITMAPINFOHEADER* header) {
  if (header->biClrUsed != 0) return (long)header->biClrUsed;
  switch (header->biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return -1;
  }
}

// A bitmap resource of the library with its header checked: the 40-byte header, the colour
// table and the uncompressed pixel rows all lie inside the resource, so that a damaged picture
// is refused instead of being read past its end.
struct Picture {
  const BITMAPINFOHEADER* header;
  const RGBQUAD* colours;
  const uint8_t* bits;
  long colourCount;  // -1: a deep bitmap without a count (no table)
  int rows;
};

static bool FindPicture(const char* name, Picture* picture) {
  if (!LibraryInstance) return false;
  HRSRC found = FindResourceA(LibraryInstance, name, (LPCSTR)RT_BITMAP);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(LibraryInstance, found);
  if (!loaded) return false;
  const uint8_t* bytes = (const uint8_t*)LockResource(loaded);
  DWORD size = SizeofResource(LibraryInstance, found);
  if (!bytes || size < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)bytes;
  if (header->biSize != sizeof(BITMAPINFOHEADER) || header->biCompression != BI_RGB) return false;
  if (header->biWidth <= 0 || header->biHeight == 0 || header->biBitCount == 0) return false;
  if (header->biPlanes != 1) return false;
  long colours = ColourCount(header);
  if (colours > 256) return false;
  long long bitsAt = (long long)sizeof(BITMAPINFOHEADER) + 4LL * (colours < 0 ? 0 : colours);
  long long rowBytes = ((long long)header->biWidth * header->biBitCount + 31) / 32 * 4;
  long long rows = header->biHeight < 0 ? -(long long)header->biHeight : header->biHeight;
  if (bitsAt + rowBytes * rows > (long long)size) return false;
  picture->header = header;
  picture->colours = (const RGBQUAD*)(bytes + sizeof(BITMAPINFOHEADER));
  picture->bits = bytes + bitsAt;
  picture->colourCount = colours;
  picture->rows = (int)rows;
  return true;
}

int32_t dllResourceStretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t usage, uint32_t rop, int32_t id) {
  Picture picture;
  if (!FindPicture(MAKEINTRESOURCEA(id), &picture)) return 0;
  if (picture.colourCount < 0) return 0;  // a depth other than 1, 4 or 8 without a count
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info;
  info.header = *picture.header;
  info.header.biClrUsed = (DWORD)picture.colourCount;
  for (long i = 0; i < picture.colourCount; ++i) info.colours[i] = picture.colours[i];
  // the result is 1 whatever the drawing call reports
  StretchDIBits(dc, x, y, width, height, 0, 0, picture.header->biWidth, picture.rows,
                picture.bits, (const BITMAPINFO*)&info, (UINT)usage, rop);
  return 1;
}

HBITMAP dllLoadBitmap(HINSTANCE ignored, const char* name) {
  Picture picture;
  if (!FindPicture(name, &picture)) return nullptr;
  return LoadBitmapA(LibraryInstance, name);
}
