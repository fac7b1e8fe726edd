// Picture files of the configuration's own button items: named per item and state in section
// "bitmap" of kxbitmap.ini, read from uncompressed bitmap files into drawing bitmaps of the
// display layer and kept in one chain for the whole run.
#include "panels/button_pictures.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

ButtonPicture* ButtonPictures = nullptr;

static char PictureIni[MAX_PATH] = "";
static char PictureFolder[MAX_PATH] = "";

// A picture larger than this on either side is no button picture (and would take the memory
// of a whole screen or more).
static const int32_t kPictureSideMax = 1024;

void SetButtonPictureSource(const char* iniPath, const char* folder) {
  snprintf(PictureIni, sizeof PictureIni, "%s", iniPath ? iniPath : "");
  snprintf(PictureFolder, sizeof PictureFolder, "%s", folder ? folder : "");
}

ButtonPicture* FindButtonPicture(int32_t look, int32_t index) {
  for (ButtonPicture* p = ButtonPictures; p; p = p->next)
    if (p->look == look && p->index == index) return p;
  return nullptr;
}

void FreeButtonPictures() {
  while (ButtonPictures) {
    ButtonPicture* next = ButtonPictures->next;
    Free(ButtonPictures->bitmap);
    Free(ButtonPictures);
    ButtonPictures = next;
  }
}

static HANDLE OpenPictureFile(const char* folder, const char* name) {
  char path[MAX_PATH + kPictureFileNameMax + 2];
  snprintf(path, sizeof path, "%s%s", folder, name);
  return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

static bool ReadAll(HANDLE file, void* to, DWORD size) {
  DWORD got = 0;
  return KX_CHECK(ReadFile(file, to, size, &got, nullptr)) && got == size;
}

static ButtonPicture* ReadPictureFile(HANDLE file, const char* name) {
  BITMAPFILEHEADER fileHeader;
  BITMAPINFOHEADER header;
  if (!ReadAll(file, &fileHeader, sizeof fileHeader) || !ReadAll(file, &header, sizeof header))
    return nullptr;
  if (header.biSize != sizeof(BITMAPINFOHEADER)) return nullptr;  // old style: no message
  long colours = (long)header.biClrUsed;
  if (colours == 0 && header.biBitCount <= 8) colours = 1L << header.biBitCount;
  if (colours < 0 || colours > 256 ||
      fileHeader.bfOffBits != sizeof fileHeader + sizeof header + 4 * (DWORD)colours) {
    TraceToWindow("bfOffBits error in bitmap %s", name);
    return nullptr;
  }
  if (header.biCompression != BI_RGB) {
    TraceToWindow("Compressed bitmap (%s) can't be processed", name);
    return nullptr;
  }
  DrawBitmap* bitmap = nullptr;
  bool sensible = header.biWidth > 0 && header.biHeight > 0 && header.biWidth <= kPictureSideMax &&
                  header.biHeight <= kPictureSideMax && header.biPlanes == 1 &&
                  (header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8 ||
                   header.biBitCount == 16 || header.biBitCount == 24 || header.biBitCount == 32);
  if (sensible)
    bitmap = CreateDrawBitmap(header.biWidth, header.biHeight, header.biBitCount, (int)colours, 0);
  if (!bitmap) {
    TraceToWindow("No space for bitmap %s", name);
    return nullptr;
  }
  // An image size of 0 is the usual mark of an uncompressed bitmap that leaves it to be counted.
  DWORD imageSize = (DWORD)bitmap->rowBytes * (DWORD)bitmap->height;
  if (header.biSizeImage != imageSize && header.biSizeImage != 0) {
    TraceToWindow("biSizeImage error in bitmap %s", name);
    Free(bitmap);
    return nullptr;
  }
  bool read = ReadAll(file, bitmap->info->bmiColors, 4 * (DWORD)colours) &&
              ReadAll(file, bitmap->pixels, imageSize);
  if (!read) {
    TraceToWindow("Bitmap %s is shorter than its header says", name);
    Free(bitmap);
    return nullptr;
  }
  for (long i = 0; i < colours; ++i) bitmap->info->bmiColors[i].rgbReserved = 0;
  bitmap->info->bmiHeader.biClrImportant = 0;
  ButtonPicture* picture = (ButtonPicture*)Allocate(sizeof(ButtonPicture));
  if (!picture) {
    TraceToWindow("No space for bitmap %s", name);
    Free(bitmap);
    return nullptr;
  }
  picture->next = ButtonPictures;
  picture->bitmap = bitmap;
  picture->look = 0;
  picture->index = 0;
  ButtonPictures = picture;
  return picture;
}

ButtonPicture* LoadBitmapFile(const char* name) {
  if (!name || !*name) return nullptr;
  HANDLE file = OpenPictureFile(PictureFolder, name);
  if (file == INVALID_HANDLE_VALUE) file = OpenPictureFile(GetProgramFolder(), name);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  ButtonPicture* picture = ReadPictureFile(file, name);
  KX_CHECK(CloseHandle(file));
  return picture;
}

void LoadButtonPictures(PanelItem* item) {
  if (!item || item->type > kItemToggle || item->id < 10000) return;
  item->look = item->id;
  if (!item->key || !*item->key) return;
  static const char kIndexMark[4] = {'0', '1', '2', 'x'};
  for (int k = 0; k < 4; ++k) {
    ButtonPicture* picture = FindButtonPicture(item->look, k);
    if (!picture && PictureIni[0]) {
      char key[256], file[kPictureFileNameMax + 1];
      snprintf(key, sizeof key, "%s_%c", item->key, kIndexMark[k]);
      GetPrivateProfileStringA(kBitmapSection, key, "", file, sizeof file, PictureIni);
      if (file[0]) {
        picture = LoadBitmapFile(file);
        if (picture) {
          picture->look = item->look;
          picture->index = k;
        }
      }
    }
    if (!picture) continue;
    item->state |= kItemOwnPictures;
    if (item->width == 0) item->width = (int16_t)picture->bitmap->width;
    if (item->height == 0) item->height = (int16_t)picture->bitmap->height;
  }
}
