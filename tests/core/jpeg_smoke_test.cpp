// libjpeg is built and linked: a small RGB picture goes through compression at quality 75
// and back through scan-line decompression.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

TEST(JpegSmoke, CompressesAndDecompressesByScanLines) {
  const int w = 64, h = 48;
  std::vector<unsigned char> rgb(w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(y * w + x) * 3];
      p[0] = (unsigned char)(x * 4);
      p[1] = (unsigned char)(y * 5);
      p[2] = (unsigned char)((x + y) * 2);
    }
  ScratchFolder scratch;
  std::string path = scratch.File("smoke.jpg");

  jpeg_compress_struct c;
  jpeg_error_mgr cerr;
  c.err = jpeg_std_error(&cerr);
  jpeg_create_compress(&c);
  FILE* out = fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  jpeg_stdio_dest(&c, out);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 75, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &rgb[c.next_scanline * w * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  fclose(out);

  jpeg_decompress_struct d;
  jpeg_error_mgr derr;
  d.err = jpeg_std_error(&derr);
  jpeg_create_decompress(&d);
  FILE* in = fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  jpeg_stdio_src(&d, in);
  ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  jpeg_start_decompress(&d);
  ASSERT_EQ((int)d.output_width, w);
  ASSERT_EQ((int)d.output_height, h);
  ASSERT_EQ(d.output_components, 3);
  std::vector<unsigned char> back(w * h * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &back[d.output_scanline * w * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  fclose(in);

  double error = 0;
  for (size_t i = 0; i < rgb.size(); ++i) error += std::abs(rgb[i] - back[i]);
  EXPECT_LT(error / rgb.size(), 2.0);
}
