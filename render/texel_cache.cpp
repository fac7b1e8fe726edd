// The texel cache: finished texel arrays kept as files in the folder "Cache" of the texture
// folder, named by the MD5 digest of everything that determines them, and trimmed to the size
// limit of the preferences by deleting the least recently used first. Owns the folder's files.
#include "render/render.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "textures/textures.h"

namespace {

const char kCacheFolder[] = "Cache";
const int kKeptNameLength = 39;

struct CacheEntry {
  FILETIME created;
  uint32_t size;
  char name[kKeptNameLength + 1];
};

void AddName(MD5Context* c, const char* name) {
  static const uint8_t none[4] = {0, 0, 0, 0};
  if (name)
    MD5Update(c, name, strlen(name));
  else
    MD5Update(c, none, sizeof none);
}

void AddPixels(MD5Context* c, const RgbImage* p) {
  if (p && p->pixels)
    MD5Update(c, p->pixels, (size_t)p->width * p->height * p->bytesPerPixel);
}

int CompareCreation(const void* a, const void* b) {
  return CompareFileTime(&static_cast<const CacheEntry*>(a)->created,
                         &static_cast<const CacheEntry*>(b)->created);
}

}  // namespace

void TexelCacheKey(MD5Context* c, const RgbImage* colour, const RgbImage* transparency,
                   const double* surfaceColour, int tint, const TexelRequest* r) {
  const RgbImage* bump = OglTexInput.bumpPicture;
  AddName(c, colour ? OglTexInput.colourName : nullptr);
  AddName(c, transparency ? OglTexInput.transparencyName : nullptr);
  AddName(c, bump ? OglTexInput.bumpName : nullptr);
  if (surfaceColour)
    MD5Update(c, surfaceColour, 3 * sizeof(double));
  else
    AddName(c, nullptr);
  const double shift = OglTexInput.bumpShift;
  const int32_t tint32 = tint;
  const float t = r->transparency;
  MD5Update(c, &shift, sizeof shift);
  MD5Update(c, &tint32, sizeof tint32);
  MD5Update(c, &t, sizeof t);
  MD5Update(c, &tint32, sizeof tint32);
  MD5Update(c, &OglScene.colorStereo, 1);
  MD5Update(c, &OglScene.keepColorsInStereo, 1);
  if (r->weight) {
    MD5Update(c, r->weight, sizeof(float));
  } else {
    const int32_t code = r->gradient;
    MD5Update(c, &code, sizeof code);
  }
  OglPrefs prefs;
  oglGetPref(&prefs);
  if (prefs.exactCacheCheck) {
    AddPixels(c, colour);
    AddPixels(c, transparency);
    AddPixels(c, OglScene.bump ? nullptr : bump);
  }
}

int GetCachedTexels(RgbImage* colour, RgbImage* transparency, const double* surfaceColour,
                    int tint, TexelRequest* r) {
  OglPrefs prefs;
  oglGetPref(&prefs);
  const uint32_t limit = (uint32_t)prefs.cacheSize;
  if (limit == 0) return BuildTexels(colour, transparency, surfaceColour, tint, r);
  MD5Context context;
  MD5Init(&context);
  TexelCacheKey(&context, colour, transparency, surfaceColour, tint, r);
  uint8_t digest[16];
  char name[27];
  MD5Final(digest, &context, name);
  const char* folder = GetTextureFolder(nullptr);
  char path[MAX_PATH];
  if (!folder ||
      strlen(folder) + sizeof kCacheFolder + sizeof name + 1 >= sizeof path)
    return BuildTexels(colour, transparency, surfaceColour, tint, r);
  snprintf(path, sizeof path, "%s%s", folder, kCacheFolder);
  if (!IsFolder(path) && !KX_CHECK(CreateDirectoryA(path, nullptr)))
    return BuildTexels(colour, transparency, surfaceColour, tint, r);
  const int namePosition = (int)strlen(path) + 1;
  snprintf(path + strlen(path), sizeof path - strlen(path), "\\%s", name);
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & ~(DWORD)(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_ARCHIVE))) {
    int built = BuildTexels(colour, transparency, surfaceColour, tint, r);
    if (built) {
      RgbImage texels = {r->width, r->height, r->components, r->texels};
      // a file that cannot be written is built again the next time
      WriteCacheImage(&texels, path);
      TrimTexelCache(path, namePosition, limit);
    }
    return built;
  }
  RgbImage head;
  if (!ReadCacheImage(&head, path)) {
    TraceToFile("GetCachedTexels: the cache file %s is not used\n", path);
    r->texels = nullptr;
    return 0;
  }
  r->width = head.width;
  r->height = head.height;
  r->components = head.bytesPerPixel;
  r->texels = head.pixels;
  r->format = TexelFormat(head.bytesPerPixel);
  TouchCacheFile(path);
  return 1;
}

int TrimTexelCache(char* path, int namePosition, uint32_t limit) {
  char kept[MAX_PATH];
  snprintf(kept, sizeof kept, "%s", path + namePosition);
  snprintf(path + namePosition, MAX_PATH - namePosition, "*");
  CacheEntry* entries = nullptr;
  int count = 0, room = 0;
  uint64_t sum = 0;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(path, &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strchr(found.cFileName, '.'))
        continue;
      if (count == room) {
        int more = room ? 2 * room : 64;
        CacheEntry* grown = static_cast<CacheEntry*>(Allocate(more * sizeof(CacheEntry)));
        if (!grown) break;
        if (entries) memcpy(grown, entries, count * sizeof(CacheEntry));
        Free(entries);
        entries = grown;
        room = more;
      }
      CacheEntry& e = entries[count++];
      e.created = found.ftCreationTime;
      e.size = found.nFileSizeLow;
      snprintf(e.name, sizeof e.name, "%s", found.cFileName);
      sum += e.size;
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  if (sum > limit && count > 0) {
    qsort(entries, count, sizeof(CacheEntry), CompareCreation);
    int deleted = 0;
    uint64_t freed = 0;
    for (int i = 0; i < count && sum > limit; ++i) {
      snprintf(path + namePosition, MAX_PATH - namePosition, "%s", entries[i].name);
      if (!DeleteFileA(path)) continue;
      ++deleted;
      freed += entries[i].size;
      sum -= entries[i].size;
    }
    if (deleted)
      TraceToWindow("%d of %d cached texel files have been deleted (%ld bytes)", deleted, count,
                    (long)freed);
  }
  Free(entries);
  snprintf(path + namePosition, MAX_PATH - namePosition, "%s", kept);
  return 1;
}

void TouchCacheFile(const char* path) {
  HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  KX_CHECK(SetFileTime(file, &now, &now, &now));
  KX_CHECK(CloseHandle(file));
}
