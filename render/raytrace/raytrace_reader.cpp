// Reads the ray tracer's input files back into their records. It uses the C library alone, so
// that the ray tracer program and the tests link it without the rest of the program.
#include "render/raytrace/raytrace_files.h"

#include <stdio.h>
#include <string.h>

namespace {

// The whole file; false when it cannot be opened or read.
bool ReadWhole(const char* path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) return false;
  uint8_t piece[65536];
  size_t got;
  while ((got = fread(piece, 1, sizeof piece, f)) > 0) bytes->insert(bytes->end(), piece, piece + got);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

}  // namespace

int ReadRayMainInput(const char* path, RayMainInput* main, RayMainInputMatrix* matrix) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes)) return 0;
  if (bytes.size() == sizeof(RayMainInput)) {
    if (main) memcpy(main, bytes.data(), sizeof *main);
    return (int)sizeof(RayMainInput);
  }
  if (bytes.size() == sizeof(RayMainInputMatrix)) {
    if (matrix) memcpy(matrix, bytes.data(), sizeof *matrix);
    return (int)sizeof(RayMainInputMatrix);
  }
  return 0;
}

int ReadRayTriangles(const char* path, std::vector<RayTextureAxes>* axes,
                     std::vector<RayTriangleItem>* triangles) {
  axes->clear();
  triangles->clear();
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes)) return 0;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 2) return 0;
    uint16_t kind;
    memcpy(&kind, &bytes[at], sizeof kind);
    if (kind == kRayTriangleKind) {
      RayTriangleItem item;
      if (bytes.size() - at < sizeof item.triangle) return 0;
      memcpy(&item.triangle, &bytes[at], sizeof item.triangle);
      item.axes = (int)axes->size() - 1;
      triangles->push_back(item);
      at += sizeof item.triangle;
    } else if (kind == kRayAxesKind) {
      RayTextureAxes record;
      if (bytes.size() - at < sizeof record) return 0;
      memcpy(&record, &bytes[at], sizeof record);
      axes->push_back(record);
      at += sizeof record;
    } else {
      return 0;
    }
  }
  return 1;
}

int ReadRaySurfaces(const char* path, RaySurfaceHead* head, std::vector<uint8_t>* records) {
  records->clear();
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes) || bytes.size() < sizeof *head) return 0;
  memcpy(head, bytes.data(), sizeof *head);
  if (head->count < 0) return 0;
  size_t rest = bytes.size() - sizeof *head;
  if (rest != (size_t)head->count * kRaySurfaceRecordBytes) return 0;
  records->assign(bytes.begin() + sizeof *head, bytes.end());
  return 1;
}

int ReadRayLights(const char* path, std::vector<RendererLight>* lights) {
  lights->clear();
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes) || bytes.size() % sizeof(RendererLight)) return 0;
  lights->resize(bytes.size() / sizeof(RendererLight));
  if (!bytes.empty()) memcpy(lights->data(), bytes.data(), bytes.size());
  return 1;
}

namespace {

// count records of type T from bytes at *at; false when the count is negative or the bytes
// run out.
template <typename T>
bool ReadCounted(const std::vector<uint8_t>& bytes, size_t* at, std::vector<T>* out) {
  int32_t count = 0;
  if (bytes.size() - *at < sizeof count) return false;
  memcpy(&count, &bytes[*at], sizeof count);
  *at += sizeof count;
  if (count < 0 || (bytes.size() - *at) / sizeof(T) < (size_t)count) return false;
  out->resize((size_t)count);
  if (count) memcpy(out->data(), &bytes[*at], (size_t)count * sizeof(T));
  *at += (size_t)count * sizeof(T);
  return true;
}

}  // namespace

int ReadRayLineInput(const char* path, std::vector<RayLineTriangle>* triangles,
                     std::vector<RayLineInput>* lines) {
  triangles->clear();
  lines->clear();
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes)) return 0;
  size_t at = 0;
  return ReadCounted(bytes, &at, triangles) && ReadCounted(bytes, &at, lines) ? 1 : 0;
}

int ReadRayLineOutput(const char* path, std::vector<RayLineOutput>* lines) {
  lines->clear();
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes)) return 0;
  lines->resize(bytes.size() / sizeof(RayLineOutput));
  if (!lines->empty()) memcpy(lines->data(), bytes.data(), lines->size() * sizeof(RayLineOutput));
  return 1;
}
