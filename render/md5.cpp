// The MD5 message digest (RFC 1321) that names texel cache files, and the 26-letter name of a
// digest: the 128-bit number in base 32, letters a to z for 0 to 25 and digits 0 to 5 after.
#include "render/render.h"

#include <string.h>

namespace {

const uint32_t kInit[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void MD5Init(MD5Context* c) {
  memcpy(c->state, kInit, sizeof kInit);
  c->count[0] = c->count[1] = 0;
}

void MD5Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i)
    x[i] = block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 |
           (uint32_t)block[4 * i + 3] << 24;
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g, round = i / 16;
    switch (round) {
      case 0: f = (b & c) | (~b & d), g = i; break;
      case 1: f = (d & b) | (~d & c), g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d, g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d), g = (7 * i) % 16; break;
    }
    uint32_t t = d;
    d = c;
    c = b;
    b = b + Rotate(a + f + kSine[i] + x[g], kShift[round][i % 4]);
    a = t;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void MD5Update(MD5Context* c, const void* bytes, size_t length) {
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  size_t used = (c->count[0] >> 3) & 63;
  uint64_t bits = ((uint64_t)c->count[1] << 32 | c->count[0]) + ((uint64_t)length << 3);
  c->count[0] = (uint32_t)bits;
  c->count[1] = (uint32_t)(bits >> 32);
  while (length > 0) {
    size_t take = 64 - used < length ? 64 - used : length;
    memcpy(c->buffer + used, in, take);
    used += take;
    in += take;
    length -= take;
    if (used == 64) {
      MD5Transform(c->state, c->buffer);
      used = 0;
    }
  }
}

void DigestName(const uint8_t digest[16], char name[27]) {
  // 26 digits of 5 bits cover 130 bits: the number's two highest bits are zero
  for (int d = 0; d < 26; ++d) {
    int value = 0;
    for (int b = 0; b < 5; ++b) {
      int bit = 129 - (d * 5 + b);  // the bit's place, 127 the highest of the digest
      int on = bit <= 127 ? (digest[15 - bit / 8] >> (bit % 8)) & 1 : 0;
      value = value << 1 | on;
    }
    name[d] = (char)(value < 26 ? 'a' + value : '0' + value - 26);
  }
  name[26] = 0;
}

void MD5Final(uint8_t digest[16], MD5Context* c, char* name) {
  uint8_t length[8];
  for (int i = 0; i < 4; ++i) {
    length[i] = (uint8_t)(c->count[0] >> (8 * i));
    length[4 + i] = (uint8_t)(c->count[1] >> (8 * i));
  }
  size_t used = (c->count[0] >> 3) & 63;
  static const uint8_t kPad[64] = {0x80};
  MD5Update(c, kPad, used < 56 ? 56 - used : 120 - used);
  MD5Update(c, length, 8);
  for (int i = 0; i < 16; ++i) digest[i] = (uint8_t)(c->state[i / 4] >> (8 * (i % 4)));
  if (name) DigestName(digest, name);
  memset(c, 0, sizeof *c);
}
