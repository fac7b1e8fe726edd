// The picture converter of the render folder: reads a BMP picture and writes it as another type.
//
//   converter TYPE [-o] [-Q] "source" "target"
//
// TYPE: -t TIF, -g GIF, -p PCX, ---n PNG, -n the RGB image file. -o lets the target be
// replaced; -Q is accepted (the converter never asks anything). The program answers on its
// standard output only when it cannot work: "Cannot identify ..." for a source that is no
// picture it knows, "You can't do that: ..." for a conversion it cannot make. The exit code is 0
// when the target was written.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "render/convert/picture_encoders.h"

namespace {

typedef std::vector<uint8_t> Bytes;

bool ReadFileBytes(const char* name, Bytes* out) {
  FILE* f = fopen(name, "rb");
  if (!f) return false;
  uint8_t block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof block, f)) > 0) out->insert(out->end(), block, block + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// Writes every byte; a short write removes the file.
bool WriteFileBytes(const char* name, const Bytes& bytes) {
  FILE* f = fopen(name, "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = fclose(f) == 0 && ok;
  if (!ok) remove(name);
  return ok;
}

uint32_t Get32(const Bytes& b, size_t at) {
  return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
         (uint32_t)b[at + 3] << 24;
}
uint16_t Get16(const Bytes& b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }

enum BmpRead { kBmpOk, kBmpUnknown, kBmpCannot };

// A BMP file of 8 or 24 bits, uncompressed, bottom-up. Other BMP files are known but cannot be
// converted; anything else is unknown.
BmpRead ReadBmp(const Bytes& f, Picture* p, std::string* why) {
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return kBmpUnknown;
  const uint32_t offset = Get32(f, 10), header = Get32(f, 14);
  if (header < 40 || 14 + (size_t)header > f.size()) return kBmpUnknown;
  const int32_t width = (int32_t)Get32(f, 18), height = (int32_t)Get32(f, 22);
  const uint16_t bits = Get16(f, 28);
  const uint32_t compression = Get32(f, 30), used = Get32(f, 46);
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    *why = "the picture has no size the target types can hold";
    return kBmpCannot;
  }
  if ((bits != 8 && bits != 24) || compression != 0) {
    *why = "only uncompressed pictures of 8 or 24 bits are converted";
    return kBmpCannot;
  }
  memset(p, 0, sizeof *p);
  p->width = width;
  p->height = height;
  p->indexed = bits == 8;
  p->rowBytes = (int)(((uint32_t)width * bits / 8 + 3) & ~3u);
  if (offset > f.size() || (uint64_t)p->rowBytes * height > f.size() - offset) {
    *why = "the picture file is cut short";
    return kBmpCannot;
  }
  if (p->indexed) {
    const size_t table = 14 + header;
    const uint32_t n = used && used < 256 ? used : 256;
    if (table + 4 * (size_t)n > offset) {
      *why = "the colour table does not fit";
      return kBmpCannot;
    }
    for (uint32_t i = 0; i < n; ++i) {
      p->palette[i][0] = f[table + 4 * i + 2];
      p->palette[i][1] = f[table + 4 * i + 1];
      p->palette[i][2] = f[table + 4 * i];
    }
    p->colours = 256;
  }
  p->pixels = f.data() + offset;
  return kBmpOk;
}

bool TypeOfSwitch(const char* s, PictureType* type) {
  static const struct {
    const char* name;
    PictureType type;
  } kSwitches[] = {{"-t", kPictureTif}, {"-g", kPictureGif}, {"-p", kPicturePcx},
                   {"---n", kPicturePng}, {"-n", kPictureRgb}};
  for (const auto& k : kSwitches)
    if (strcmp(s, k.name) == 0) {
      *type = k.type;
      return true;
    }
  return false;
}

int Refuse(const std::string& text) {
  printf("%s\n", text.c_str());
  fflush(stdout);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  PictureType type = kPicturePng;
  bool haveType = false, replace = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    if (TypeOfSwitch(argv[i], &type)) {
      haveType = true;
    } else if (strcmp(argv[i], "-o") == 0) {
      replace = true;
    } else if (strcmp(argv[i], "-Q") == 0) {
      // quiet: nothing is ever asked
    } else {
      names.push_back(argv[i]);
    }
  }
  if (!haveType || names.size() != 2)
    return Refuse("You can't do that: give a type switch, the source and the target.");
  const std::string& source = names[0];
  const std::string& target = names[1];
  Bytes file;
  if (!ReadFileBytes(source.c_str(), &file))
    return Refuse("Cannot identify " + source + ": the file cannot be read.");
  Picture picture;
  std::string why;
  switch (ReadBmp(file, &picture, &why)) {
    case kBmpUnknown: return Refuse("Cannot identify the picture type of " + source + ".");
    case kBmpCannot: return Refuse("You can't do that conversion: " + why + ".");
    case kBmpOk: break;
  }
  if (!replace && GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES)
    return Refuse("You can't do that: " + target + " exists (-o replaces it).");
  Bytes out;
  if (!EncodePicture(picture, type, &out))
    return Refuse("You can't do that conversion: the picture cannot be written in this type.");
  if (!WriteFileBytes(target.c_str(), out))
    return Refuse("You can't do that: " + target + " cannot be written.");
  return 0;
}
