// The LZW codec of the pictures stored in model files: memory to memory, codes of 9 to 16
// bits packed in groups of eight, a CLEAR code and a table reset when the ratio falls.
#pragma once

#include <stddef.h>
#include <stdint.h>

const int kLzwMaxBits = 16;          // the widest code this program writes
const uint8_t kLzwBlockMode = 0x80;  // header bit: the CLEAR code is in use

// Compresses n bytes into the output of size m: the bytes written (the header byte first), or
// 0 when the output was too small for any part of the stream.
uint32_t LzwCompress(const uint8_t* input, uint32_t n, uint8_t* output, uint32_t m);
// Decompresses a stream into the output of size m: the bytes written, or 0 when the header
// names codes wider than 16 bits, the input is empty, the stream is damaged or the output was
// too small.
uint32_t LzwDecompress(const uint8_t* input, uint32_t n, uint8_t* output, uint32_t m);
