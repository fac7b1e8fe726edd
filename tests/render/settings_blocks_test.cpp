// The render and animation settings blocks of model and layout files in the forms of older and
// current versions: sizes, read back, read past, the compressor of files without one, and
// damaged blocks.
#include "render/render.h"

#include "core/options.h"
#include "modelfile/modelfile.h"
#include "tests/support/test_support.h"

#include <string.h>

#include <string>

namespace {

::testing::Environment* const Environment = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9003 \"m9003\"\n9008 \"m9008\"\n"
                              "9007 \"m9007\"\n"));

void FillRender() {
  InitRenderSetup();
  strcpy(reinterpret_cast<char*>(RenderSetup.main + 248), "third");
  strcpy(reinterpret_cast<char*>(RenderSetup.main + 424), "fourth");
  RenderSetup.main[400] = 0x5A;
  RenderSetup.main[519] = 0x7E;
  RenderSetup.extra[17] = 0x33;
}

TEST(RenderSetupBlock, EachVersionReadsBackWhatItWrote) {
  struct Case {
    int version;
    size_t size;
  };
  // Packed: 2 + (8 + "image.bmp" 10 + 1 + "third" 6 + 96 + "fourth" 7 + 16) + 18.
  const Case cases[] = {{4, 538}, {5, 2 + 144 + 18}, {14, 2 + 144 + 18}};
  for (const Case& c : cases) {
    ModelFileScratch file;
    FillRender();
    RenderSetupRecord saved = RenderSetup;
    file.BeginWrite();
    SaveRenderSetup(c.version);
    std::string bytes = file.EndWrite();
    EXPECT_EQ(c.size, bytes.size()) << c.version;

    memset(&RenderSetup, 0, sizeof RenderSetup);
    file.BeginRead(bytes + "x");
    EXPECT_EQ(1, SkipRenderSetup(c.version));
    EXPECT_EQ(1, file.Left());
    EXPECT_EQ(0, RenderSetup.main[519]);  // skipping applies nothing

    file.BeginRead(bytes);
    EXPECT_EQ(1, LoadRenderSetup(c.version));
    EXPECT_EQ(0, file.Left());
    EXPECT_EQ(0, memcmp(&saved, &RenderSetup, sizeof saved)) << c.version;
  }
}

TEST(RenderSetupBlock, DamagedPackedBlocksAreReportedAndNotApplied) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string noZero(200, 'a');  // a text that runs past its 80-byte field
  const Case cases[] = {
      {"length above 520", std::string("\x58\x02", 2) + std::string(600, '\0')},
      {"text without end", std::string("\xc8\x00", 2) + std::string(8, '\0') + noZero +
                               std::string(18, '\0')},
      {"length shorter than its runs", std::string("\x0a\x00", 2) + std::string(28, '\0')},
  };
  for (const Case& c : cases) {
    ModelFileScratch file;
    FillRender();
    file.BeginRead(c.bytes);
    BoxRecorder boxes;
    EXPECT_EQ(0, LoadRenderSetup(14)) << c.name;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.name;
    EXPECT_EQ("m9007", boxes.boxes[0].text) << c.name;
    EXPECT_EQ(0x7E, RenderSetup.main[519]) << c.name;
  }
}

TEST(AnimSetupBlock, EachVersionReadsBackWhatItWrote) {
  struct Case {
    int version;
    size_t size;
    bool compressorKept;
  };
  // "fly.avi" with its zero is 8 bytes.
  const Case cases[] = {{4, 1 + 291, false}, {7, 1 + 2 + 8 + 36, false},
                        {14, 1 + 2 + 8 + 36 + 1 + 13, true}};
  for (const Case& c : cases) {
    ModelFileScratch file;
    InitAnimSetup();
    memset(AnimSetup.record, 0, kAnimNameSize);  // the options' name gives way to a short one
    strcpy(reinterpret_cast<char*>(AnimSetup.record), "fly.avi");
    AnimSetup.record[290] = 0x44;
    memcpy(AnimSetup.compressor, "VIDCcvid", 8);
    AnimSetupRecord saved = AnimSetup;
    file.BeginWrite();
    SaveAnimSetup(c.version);
    std::string bytes = file.EndWrite();
    EXPECT_EQ(c.size, bytes.size()) << c.version;

    file.BeginRead(bytes + "x");
    EXPECT_EQ(1, SkipAnimSetup(c.version));
    EXPECT_EQ(1, file.Left());

    InitAnimSetup();
    file.BeginRead(bytes);
    EXPECT_EQ(1, LoadAnimSetup(c.version));
    EXPECT_EQ(0, file.Left());
    EXPECT_EQ(0, memcmp(saved.record, AnimSetup.record, sizeof saved.record)) << c.version;
    // Files without a compressor record get the standard one.
    EXPECT_EQ(c.compressorKept ? 0 : 1, memcmp(AnimSetup.compressor, "VIDCcvid", 8) != 0);
  }
}

TEST(AnimSetupBlock, AbsentBlockChangesNothingAndDamagedNameIsReported) {
  ModelFileScratch file;
  InitAnimSetup();
  AnimSetup.record[0] = 'k';
  file.BeginRead(std::string("\0", 1));
  EXPECT_EQ(1, LoadAnimSetup(14));
  EXPECT_EQ('k', AnimSetup.record[0]);

  file.BeginRead(std::string("\x01\x00\x04", 3) + std::string(1100, 'a'));
  BoxRecorder boxes;
  EXPECT_EQ(0, LoadAnimSetup(14));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9007", boxes.boxes[0].text);
  EXPECT_EQ('k', AnimSetup.record[0]);
}

TEST(AnimSetupBlock, NameLengthsBeyondTheNameFieldAreRefused) {
  // the stored length is the name's bytes with its terminator: 1 to 255 fit the 255-byte field
  struct Case {
    uint16_t length;
    int result;
  };
  const Case cases[] = {{0, 0}, {256, 0}, {300, 0}, {65535, 0}, {255, 1}, {1, 1}};
  for (const Case& c : cases) {
    ModelFileScratch file;
    InitAnimSetup();
    AnimSetup.record[0] = 'k';
    std::string block("\x01", 1);
    block.append((const char*)&c.length, 2);
    block += std::string(c.length, 'n') + std::string(36 + 1, '\0');
    file.BeginRead(block);
    BoxRecorder boxes;
    EXPECT_EQ(c.result, LoadAnimSetup(14)) << c.length;
    if (c.result) {
      EXPECT_TRUE(boxes.boxes.empty()) << c.length;
      EXPECT_EQ((size_t)c.length - 1, strnlen((const char*)AnimSetup.record, 255)) << c.length;
    } else {
      ASSERT_EQ(1u, boxes.boxes.size()) << c.length;
      EXPECT_EQ("m9007", boxes.boxes[0].text);
      EXPECT_EQ('k', AnimSetup.record[0]) << "the settings stay as they were";
    }
  }
}

TEST(AnimSetupOptions, TheRecordIsBuiltFromTheOptions) {
  struct Case {
    const char* viewMode;
    const char* result;
    const char* compression;
    const char* rate;
    const char* timeScale;
    const char* constantSpeed;
    const char* autoBlend;
    const char* useOpengl;
    int mode, kind, level;
    float frameRate, scale;
    uint8_t motion, flags;
    const char* handler;
    int32_t quality;
  };
  const Case cases[] = {
      {"shaded", "no", "0", "", "", "yes", "first", "no", 2, 0, 0, 15, 1, 0, 0, "DIB ", 10000},
      {"WIRE", "bmp", "2", "25/2", "60", "no", "all", "yes", 0, 1, 2, 12.5f, 60, 1, 0x81, "MSVC",
       6000},
      {"hidden", "avi", "9", "60", "0/0", "yes", "first", "no", 1, 2, 5, 15, 1, 0, 0, "MSVC", 0},
      {"render", "AVI", "1", "0/0", "100000", "yes", "first", "no", 4, 2, 1, 15, 1, 0, 0, "MSVC",
       8000},
      {"shadow", "x", "5", "0.5", "2/3", "yes", "first", "no", 3, 0, 5, 0.5f, 2.0f / 3, 0, 0,
       "MSVC", 0},
  };
  for (const Case& c : cases) {
    ViewMode.FromText(c.viewMode);
    Result.FromText(c.result);
    Compression.FromText(c.compression);
    Rate.FromText(c.rate);
    TimeScale.FromText(c.timeScale);
    ConstantSpeed.FromText(c.constantSpeed);
    AutoBlend.FromText(c.autoBlend);
    UseOpengl.FromText(c.useOpengl);
    AnimationWidth.FromText("402");
    AnimationHeight.FromText("301");
    InitAnimSetup();
    const uint8_t* r = AnimSetup.record;
    EXPECT_EQ(c.mode, r[273]) << c.viewMode;
    EXPECT_EQ(c.kind, r[268]) << c.result;
    EXPECT_EQ(c.level, r[272]) << c.compression;
    float rate, scale;
    memcpy(&rate, r + 259, 4);
    memcpy(&scale, r + 263, 4);
    EXPECT_FLOAT_EQ(c.frameRate, rate) << c.rate;
    EXPECT_FLOAT_EQ(c.scale, scale) << c.timeScale;
    EXPECT_EQ(c.motion, r[269]);
    EXPECT_EQ(c.flags, r[271]);
    EXPECT_EQ(1, r[267]);
    EXPECT_EQ(5, *(const int32_t*)(r + 255));
    EXPECT_EQ(402, *(const int32_t*)(r + 275));
    EXPECT_EQ(301, *(const int32_t*)(r + 287));
    EXPECT_EQ(std::string("VIDC") + c.handler, std::string((const char*)AnimSetup.compressor, 8));
    EXPECT_EQ(c.quality, *(const int32_t*)(AnimSetup.compressor + 8)) << c.compression;
  }
  const char* defaults[][2] = {{"shaded", "no"}};
  ViewMode.FromText(defaults[0][0]);
  Result.FromText(defaults[0][1]);
  Compression.FromText("0");
  Rate.FromText("");
  TimeScale.FromText("");
  ConstantSpeed.FromText("yes");
  AutoBlend.FromText("first");
  UseOpengl.FromText("no");
  AnimationWidth.FromText("400");
  AnimationHeight.FromText("300");
}

}  // namespace
