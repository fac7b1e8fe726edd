// Object library files as bytes for the tests: a head, entries with their parameter blocks and
// bodies laid out one after the other, and a few entries of a small private library.
#pragma once

#include "objects/private_library.h"

#include <string.h>

#include <string>
#include <vector>

namespace lib_file_bytes {

// The text into a zeroed field of size bytes, cut to leave its terminating zero.
inline void PutField(char* field, size_t size, const char* text) {
  size_t n = strlen(text);
  if (n > size - 1) n = size - 1;
  memcpy(field, text, n);
}

inline std::string Head(int32_t count, const char* text = "Kormanexa ObjLib 1.10",
                 int32_t format = kPrivateLibFormat) {
  LibFileHeader h;
  memset(&h, 0, sizeof h);
  memcpy(h.tag, "HEAD", 4);
  h.count = count;
  h.format = format;
  PutField(h.text, sizeof h.text, text);
  return std::string((const char*)&h, sizeof h);
}

struct EntrySpec {
  uint8_t kind;
  const char* name;
  int32_t group;
  std::string body;       // the element body's bytes
  const char* source;     // with a source path: a parameter block
  const char* sourceName;
  int32_t key;
  uint8_t status;
};

// One entry at the offset: its head, its parameter block when it has a source, its body.
inline std::string Entry(const EntrySpec& e, int32_t offset) {
  std::string params;
  if (e.source) {
    int32_t length = (int32_t)strlen(e.source) + 1 + 24;
    params.append((const char*)&length, 4);
    params.append((const char*)&e.key, 4);
    params.append(e.source, strlen(e.source) + 1);
    char name[20] = {};
    PutField(name, sizeof name, e.sourceName);
    params.append(name, 20);
  }
  LibEntryHead h;
  memset(&h, 0, sizeof h);
  memcpy(h.tag, "ELEM", 4);
  h.kind = e.kind;
  h.status = e.status;
  h.flags = e.source ? kLibEntryParams : 0;
  h.group = e.group;
  h.format = 200;
  h.length = (int32_t)(sizeof h + params.size() + e.body.size());
  h.offset = offset;
  h.date = 1000;
  PutField(h.name, sizeof h.name, e.name);
  return std::string((const char*)&h, sizeof h) + params + e.body;
}

// A library file of the entries, laid out one after the other behind the head.
inline std::string Library(const std::vector<EntrySpec>& entries, int32_t count = -1) {
  std::string bytes = Head(count < 0 ? (int32_t)entries.size() : count);
  for (const EntrySpec& e : entries) bytes += Entry(e, (int32_t)bytes.size());
  return bytes;
}

const EntrySpec kGroupDoors = {0x81, "doors", 2, "", nullptr, nullptr, 0, 1};
const EntrySpec kGroupChairs = {0x81, "chairs", 3, "", nullptr, nullptr, 0, 1};
const EntrySpec kDoor = {1, "door", 2, "door body bytes", "C:\\lib\\house.lib", "door", 0, 1};
const EntrySpec kDoorAgain = {1, "door~0", 2, "second door", "C:\\lib\\house.lib", "door", 1, 1};
const EntrySpec kChair = {1, "chair", 3, "chair body", "C:\\lib\\furniture.lib", "chair", 0, 1};

}  // namespace lib_file_bytes
