// The LZW codec of the pictures stored in model files. The compressor hashes (prefix code, byte)
// pairs into an open-addressing table scaled to the input; codes go out eight of one width at a
// time; the table is reset with a CLEAR code when the ratio stops improving. The decompressor
// rebuilds strings backwards on a stack. Owns the tables of both (one run at a time).
#include "textures/lzw_codec.h"

#include <string.h>

namespace {

const int kInitBits = 9;
const int kClearCode = 256;
const int kFirstCode = 257;
const int32_t kCheckGap = 10000;
const int kHashSlotsMax = 69001;
const int kCodeLimit = 1 << kLzwMaxBits;

// ---- compressor state ----------------------------------------------------------------------

int32_t HashKeys[kHashSlotsMax];
uint16_t HashCodes[kHashSlotsMax];

struct Packer {
  uint8_t* out;
  uint32_t room;
  uint32_t written;
  bool overflow;
  uint8_t group[kLzwMaxBits];
  int offset;  // bits used in the group
  int width;
  int32_t maxCode;
  int32_t limitCode;  // 2^maxbits
  int maxBits;
  int32_t nextCode;
  bool clearPending;
  int64_t bytesOut;  // as if the two magic bytes had been written besides the header
};

void PutBytes(Packer* p, const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    if (p->written < p->room)
      p->out[p->written++] = bytes[i];
    else
      p->overflow = true;
  }
}

int32_t MaxCodeOf(int width) { return (1 << width) - 1; }

// One code into the group; a full group goes out, and a width change or a CLEAR closes it.
void PutCode(Packer* p, int32_t code) {
  int r = p->offset, bits = p->width;
  uint8_t* bp = p->group + (r >> 3);
  r &= 7;
  static const uint8_t lowMask[9] = {0x00, 0x01, 0x03, 0x07, 0x0f, 0x1f, 0x3f, 0x7f, 0xff};
  *bp = (uint8_t)((*bp & lowMask[r]) | ((code << r) & ~lowMask[r] & 0xff));
  ++bp;
  bits -= 8 - r;
  code >>= 8 - r;
  if (bits >= 8) {
    *bp++ = (uint8_t)code;
    code >>= 8;
    bits -= 8;
  }
  if (bits) *bp = (uint8_t)code;
  p->offset += p->width;
  if (p->offset == p->width * 8) {
    PutBytes(p, p->group, p->width);
    p->bytesOut += p->width;
    p->offset = 0;
  }
  if (p->nextCode > p->maxCode || p->clearPending) {
    // the reader learns of the change only after the group: the group goes out whole
    if (p->offset > 0) {
      PutBytes(p, p->group, p->width);
      p->bytesOut += p->width;
    }
    p->offset = 0;
    if (p->clearPending) {
      p->width = kInitBits;
      p->maxCode = MaxCodeOf(kInitBits);
      p->clearPending = false;
    } else {
      ++p->width;
      p->maxCode = p->width == p->maxBits ? p->limitCode : MaxCodeOf(p->width);
    }
  }
}

void FlushCodes(Packer* p) {
  int n = (p->offset + 7) / 8;
  if (n > 0) PutBytes(p, p->group, n);
  p->bytesOut += n;
  p->offset = 0;
}

int HashSizeFor(uint32_t n) {
  if (n < 4096) return 5003;
  if (n < 8192) return 9001;
  if (n < 16384) return 18013;
  if (n < 32768) return 35023;
  if (n < 47000) return 50021;
  return kHashSlotsMax;
}

// ---- decompressor state --------------------------------------------------------------------

uint16_t Prefixes[kCodeLimit];
uint8_t Suffixes[kCodeLimit];
uint8_t Stack[kCodeLimit + 1];

struct Unpacker {
  const uint8_t* in;
  uint32_t length;
  uint32_t at;
  uint8_t group[kLzwMaxBits];
  int offset, size;  // in bits; size: the last offset a whole code starts at, plus one
  int width;
  int32_t maxCode;
  int32_t limitCode;
  int maxBits;
  bool clearFlag;
};

// The next code, or -1 at the end of the stream.
int32_t GetCode(Unpacker* u, int32_t nextCode) {
  if (u->clearFlag || u->offset >= u->size || nextCode > u->maxCode) {
    if (nextCode > u->maxCode) {
      ++u->width;
      u->maxCode = u->width == u->maxBits ? u->limitCode : MaxCodeOf(u->width);
    }
    if (u->clearFlag) {
      u->width = kInitBits;
      u->maxCode = MaxCodeOf(kInitBits);
      u->clearFlag = false;
    }
    if (u->width > kLzwMaxBits) return -1;
    uint32_t left = u->length - u->at;
    int got = left < (uint32_t)u->width ? (int)left : u->width;
    if (got <= 0) return -1;
    memcpy(u->group, u->in + u->at, (size_t)got);
    u->at += (uint32_t)got;
    u->offset = 0;
    u->size = (got << 3) - (u->width - 1);
    if (u->size <= 0) return -1;
  }
  static const uint8_t lowMask[9] = {0x00, 0x01, 0x03, 0x07, 0x0f, 0x1f, 0x3f, 0x7f, 0xff};
  int r = u->offset, bits = u->width;
  const uint8_t* bp = u->group + (r >> 3);
  r &= 7;
  int32_t code = *bp++ >> r;
  bits -= 8 - r;
  r = 8 - r;
  if (bits >= 8) {
    code |= (int32_t)*bp++ << r;
    r += 8;
    bits -= 8;
  }
  code |= (int32_t)(*bp & lowMask[bits]) << r;
  u->offset += u->width;
  return code;
}

}  // namespace

uint32_t LzwCompress(const uint8_t* input, uint32_t n, uint8_t* output, uint32_t m) {
  Packer p;
  memset(&p, 0, sizeof p);
  p.out = output;
  p.room = output ? m : 0;
  p.maxBits = kLzwMaxBits;  // the setting: always 16 here, within 9..16
  p.limitCode = 1 << p.maxBits;
  const int hashSize = HashSizeFor(n);
  int shift = 0;
  for (int32_t f = hashSize; f < 65536; f *= 2) ++shift;
  shift = 8 - shift;
  const uint8_t header = (uint8_t)(p.maxBits | kLzwBlockMode);
  PutBytes(&p, &header, 1);
  p.width = kInitBits;
  p.maxCode = MaxCodeOf(kInitBits);
  p.nextCode = kFirstCode;
  p.bytesOut = 3;
  int64_t inCount = 1, checkpoint = kCheckGap;
  int32_t ratio = 0;
  for (int i = 0; i < hashSize; ++i) HashKeys[i] = -1;
  if (n > 0) {
    int32_t ent = input[0];
    for (uint32_t k = 1; k < n; ++k) {
      const int32_t c = input[k];
      ++inCount;
      const int32_t key = (c << p.maxBits) + ent;
      // the xor of a shifted byte and a code may lie beyond a small table: folded into it
      int i = ((c << shift) ^ ent) % hashSize;
      if (HashKeys[i] == key) {
        ent = HashCodes[i];
        continue;
      }
      bool found = false;
      if (HashKeys[i] >= 0) {
        int step = i == 0 ? 1 : hashSize - i;
        for (;;) {
          i -= step;
          if (i < 0) i += hashSize;
          if (HashKeys[i] == key) {
            ent = HashCodes[i];
            found = true;
            break;
          }
          if (HashKeys[i] <= 0) break;  // an empty slot (or the key 0) ends the chain
        }
      }
      if (found) continue;
      PutCode(&p, ent);
      ent = c;
      if (p.nextCode < p.limitCode) {
        HashCodes[i] = (uint16_t)p.nextCode++;
        HashKeys[i] = key;
      } else if (inCount >= checkpoint) {
        // the table is full: keep it while the ratio still improves, else start afresh
        checkpoint = inCount + kCheckGap;
        int32_t rat;
        if (inCount > 0x007fffff) {
          int64_t r = p.bytesOut >> 8;
          rat = r == 0 ? 0x7fffffff : (int32_t)(inCount / r);
        } else {
          rat = (int32_t)((inCount << 8) / p.bytesOut);
        }
        if (rat > ratio) {
          ratio = rat;
        } else {
          ratio = 0;
          for (int s = 0; s < hashSize; ++s) HashKeys[s] = -1;
          p.nextCode = kFirstCode;
          p.clearPending = true;
          PutCode(&p, kClearCode);
        }
      }
    }
    PutCode(&p, ent);
  }
  FlushCodes(&p);
  return p.overflow ? 0 : p.written;
}

uint32_t LzwDecompress(const uint8_t* input, uint32_t n, uint8_t* output, uint32_t m) {
  if (!input || n == 0) return 0;
  const uint8_t header = input[0];
  Unpacker u;
  memset(&u, 0, sizeof u);
  u.maxBits = header & 0x1f;
  const bool blockMode = (header & kLzwBlockMode) != 0;
  if (u.maxBits > kLzwMaxBits) return 0;
  if (u.maxBits < kInitBits) return 0;  // no code of the stream's first width could be assigned
  u.in = input;
  u.length = n;
  u.at = 1;
  u.width = kInitBits;
  u.maxCode = MaxCodeOf(kInitBits);
  u.limitCode = 1 << u.maxBits;
  for (int c = 0; c < 256; ++c) {
    Prefixes[c] = 0;
    Suffixes[c] = (uint8_t)c;
  }
  int32_t nextCode = blockMode ? kFirstCode : 256;
  uint32_t written = 0;
  bool overflow = false;
  int32_t oldCode = GetCode(&u, nextCode);
  if (oldCode < 0) return 0;
  if (oldCode >= 256) return 0;  // the first code of a stream is a single byte
  int32_t finChar = oldCode;
  if (m > 0) output[written++] = (uint8_t)finChar;
  else overflow = true;
  int32_t code;
  while ((code = GetCode(&u, nextCode)) >= 0) {
    if (code == kClearCode && blockMode) {
      for (int c = 0; c < 256; ++c) Prefixes[c] = 0;
      u.clearFlag = true;
      nextCode = kFirstCode - 1;
      code = GetCode(&u, nextCode);
      if (code < 0) break;
      if (code >= 256) return 0;  // a string code where only bytes are known
    }
    const int32_t inCode = code;
    int depth = 0;
    if (code > nextCode) return 0;  // a code not assigned yet: a damaged stream
    if (code == nextCode) {
      Stack[depth++] = (uint8_t)finChar;
      code = oldCode;
    }
    while (code >= 256) {
      if (depth >= kCodeLimit) return 0;
      Stack[depth++] = Suffixes[code];
      code = Prefixes[code];
    }
    finChar = Suffixes[code];
    Stack[depth++] = (uint8_t)finChar;
    while (depth > 0) {
      if (written < m)
        output[written++] = Stack[--depth];
      else {
        overflow = true;
        --depth;
      }
    }
    if (nextCode < u.limitCode) {
      Prefixes[nextCode] = (uint16_t)oldCode;
      Suffixes[nextCode] = (uint8_t)finChar;
      ++nextCode;
    }
    oldCode = inCode;
  }
  return overflow ? 0 : written;
}
