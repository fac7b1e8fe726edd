// The material of a surface for an exported scene: the reflectance split of plain, metal and
// shareless surfaces, channels named as the default bitmap dropped, and the texture picture
// written as a JPEG file only when a picture of the surface is there (the seed library's
// pictures).
#include "render/export_material.h"

#include "colour/colour.h"
#include "render/render.h"
#include "textures/textures.h"
#include "tests/render/render_folder_test.h"

#include <math.h>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

const int kCode = 400 * 5 + 20 * 3 + 4;

void Name(char* field, const char* name) {
  memset(field, 0, kBitmapNameSize);
  strncpy(field, name, kBitmapNameSize - 1);
}

// A surface without pictures: every channel names the default bitmap.
SurfaceRecord Plain() {
  SurfaceRecord r;
  memset(&r, 0, sizeof r);
  Name(r.bumpBitmap, "default.bmp");
  Name(r.reflectBitmap, "DEFAULT.BMP");
  Name(r.transpBitmap, "Default.bmp");
  r.reflectShare = 1;  // no transparency
  r.plasticity = 0.3f;
  r.diffuse = 0.6f;
  r.highT = 0.25f;
  r.reflectColor = (int32_t)FlipCodeLightness(kCode);
  r.reflectSizeX = r.reflectSizeY = 2;
  r.transpSizeX = r.transpSizeY = 2;
  r.bumpSizeX = r.bumpSizeY = 2;
  return r;
}

// The mean of one colour byte over a picture of three bytes a pixel.
double Mean(const RgbImage* image, int channel) {
  double sum = 0;
  const int64_t n = (int64_t)image->width * image->height;
  for (int64_t i = 0; i < n; ++i) sum += image->pixels[i * 3 + channel];
  return n ? sum / n : 0;
}

class ExportMaterial : public render_test::RenderFolderTest {
 protected:
  void SetUp() override { SetUpFolder(0, 0, 1, 3); }
  std::string Jpeg() { return folder.File("shape0.jpg"); }
  bool JpegThere() { return GetFileAttributesA(Jpeg().c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(ExportMaterial, TheReflectanceSplitOfPlainMetalAndShareless) {
  double rgb[3];
  ColoroidToRGB(kCode, rgb);
  const double n = sqrt(0.6 * 0.6 + 0.1 * 0.1);
  const struct {
    const char* what;
    int metal;
    float diffuse, specular;
    double d, s;  // s < 0: the specular colour is the surface colour
  } cases[] = {
      {"plain", 0, 0.6f, 0.3f, 0.6 / n, 0.1 / n},
      {"metal", 1, 0.6f, 0.3f, 0.3, -1},
      {"no light left over: half and half", 0, 0.0f, 1.0f, 0.5, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SurfaceRecord r = Plain();
    r.metal = c.metal;
    r.diffuse = c.diffuse;
    r.plasticity = c.specular;
    double out[kExportMaterialSize];
    EXPECT_EQ(0, ExportSurfaceMaterial(&r, kCode, Jpeg().c_str(), out));
    EXPECT_FALSE(JpegThere());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(c.d * rgb[k], out[kMaterialAmbient + k], 1e-6);
      EXPECT_NEAR(c.d * rgb[k], out[kMaterialDiffuse + k], 1e-6);
      EXPECT_NEAR(c.s < 0 ? rgb[k] : c.s, out[kMaterialSpecular + k], 1e-6);
    }
    for (int at : {kMaterialAmbient, kMaterialDiffuse, kMaterialSpecular})
      EXPECT_DOUBLE_EQ(1.0, out[at + 3]);  // alpha: the record's share at 36 without a third picture
    EXPECT_DOUBLE_EQ(0.25 * 128, out[kMaterialShininess]);
  }
}

TEST_F(ExportMaterial, ANegativeColourTakesTheRecordsOwnColour) {
  SurfaceRecord r = Plain();
  double own[kExportMaterialSize], given[kExportMaterialSize];
  ExportSurfaceMaterial(&r, -1, nullptr, own);
  ExportSurfaceMaterial(&r, kCode, nullptr, given);
  for (int k = 0; k < kExportMaterialSize; ++k) EXPECT_DOUBLE_EQ(given[k], own[k]) << k;
  EXPECT_EQ(0, ExportSurfaceMaterial(nullptr, kCode, Jpeg().c_str(), own));
}

// A picture in the colour channel: the JPEG is written with the texture builder's size, and the
// ambient and diffuse colours become white (the picture carries the colour). Without a path
// no picture is written and the colours stay the surface's.
TEST_F(ExportMaterial, TheJpegIsWrittenOnlyWithATexturePresent) {
  const struct {
    const char* what;
    const char* colourPicture;
    bool withPath;
    int written;
  } cases[] = {
      {"picture and path", "cobble.bmp", true, 1},
      {"picture without path", "cobble.bmp", false, 0},
      {"a picture that is not there", "nothere.bmp", true, 0},
      {"the default bitmap in any case", "DeFault.Bmp", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(Jpeg().c_str());
    SurfaceRecord r = Plain();
    Name(r.reflectBitmap, c.colourPicture);
    double out[kExportMaterialSize];
    EXPECT_EQ(c.written, ExportSurfaceMaterial(&r, kCode, c.withPath ? Jpeg().c_str() : nullptr,
                                               out));
    EXPECT_EQ(c.written == 1, JpegThere());
    if (c.written) {
      RgbImage* back = ReadJpegImage(Jpeg().c_str());
      ASSERT_NE(nullptr, back);
      EXPECT_EQ(128, back->width);  // the seed pictures are 128 x 128
      EXPECT_EQ(128, back->height);
      EXPECT_EQ(3, back->bytesPerPixel);
      // without a mixing factor the picture is the colour channel's, as JPEG keeps it
      RgbImage* source =
          ReadBmpImage((std::string(GetTextureFolder(nullptr)) + c.colourPicture).c_str());
      ASSERT_NE(nullptr, source);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(Mean(source, k), Mean(back, k), 2.0) << k;
      FreeImage(source);
      FreeImage(back);
      for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(1, out[kMaterialAmbient + k]);
        EXPECT_DOUBLE_EQ(1, out[kMaterialDiffuse + k]);
      }
    } else {
      double rgb[3];
      ColoroidToRGB(kCode, rgb);
      const double d = 0.6 / sqrt(0.6 * 0.6 + 0.1 * 0.1);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(d * rgb[k], out[kMaterialDiffuse + k], 1e-6);
    }
  }
}

// A transparency picture (third channel) counts while the surface is at all transparent, or
// always when the word at offset 32 is set; it makes alpha 1.
TEST_F(ExportMaterial, TheThirdChannelCountsWhileTheSurfaceIsTransparent) {
  const struct {
    const char* what;
    float share;  // the value at offset 36
    int32_t flags;
    int written;
    double alpha;
  } cases[] = {
      {"transparent", 0.5f, 0, 1, 1.0},
      {"opaque: the picture is dropped", 1.0f, 0, 0, 1.0},
      {"opaque, the word at 32 set", 1.0f, 1, 1, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(Jpeg().c_str());
    SurfaceRecord r = Plain();
    Name(r.transpBitmap, "cobble.bmp");
    r.reflectShare = c.share;
    r.surfaceFlags = c.flags;
    double out[kExportMaterialSize];
    EXPECT_EQ(c.written, ExportSurfaceMaterial(&r, kCode, Jpeg().c_str(), out));
    EXPECT_EQ(c.written == 1, JpegThere());
    EXPECT_DOUBLE_EQ(c.written ? 1.0 : c.share, out[kMaterialDiffuse + 3]);
  }
}

}  // namespace
