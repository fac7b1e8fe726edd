// The picture types the converter writes besides BMP: PNG (stored deflate blocks), GIF
// (GIF89a, LZW; a true-colour picture of more than 256 colours takes the nearest colours of the
// 6 x 6 x 6 cube), TIF (uncompressed, palette or RGB, one strip), PCX (version 5, run-length,
// 8-bit with its palette or 24-bit in three planes) and the RGB image file (three channels,
// verbatim).
#pragma once

#include <stdint.h>

#include <vector>

enum PictureType { kPicturePng, kPictureGif, kPictureTif, kPicturePcx, kPictureRgb };

// A picture as a BMP file keeps it: rows bottom-up, each rowBytes long; an 8-bit picture
// with its colour table (red, green, blue), a 24-bit one as blue, green, red.
struct Picture {
  int width, height;
  bool indexed;
  uint8_t palette[256][3];
  int colours;
  const uint8_t* pixels;
  int rowBytes;
};

// The file's bytes of the picture in the type; false for a picture it cannot take.
bool EncodePicture(const Picture& picture, PictureType type, std::vector<uint8_t>* out);
