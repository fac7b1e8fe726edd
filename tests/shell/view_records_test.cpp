// View records: the home view of an empty ini file, the corrections of out-of-range view, grid
// and snap options, the byte form of a view record and of the navigation steps.
#include "core/core.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stddef.h>
#include <string.h>

namespace {

// Writes (or, with null, removes) a key of the test's ini file and makes the option read it
// again at its next use.
void SetIniKey(Option* option, const char* value) {
  WritePrivateProfileStringA(option->section, option->key, value, GetIniFileName());
  option->loaded = 0;
  option->found = 0;
  option->modified = 0;
}

// First in the file: no option has been read yet, so every one has its default.
TEST(ViewRecords, AnEmptyIniGivesTheHomeView) {
  GoOnBoxes boxes;
  InitViewSettings();
  EXPECT_EQ(0, boxes.count) << boxes.last;
  ViewRecord home;
  GetHomeView(&home);
  EXPECT_EQ(1, home.perspective);
  EXPECT_EQ(0, home.kind);
  EXPECT_EQ(1, home.changed);
  EXPECT_EQ(0, home.zoomOn);
  EXPECT_EQ(30.0, home.eye.x);  // ViewPos default (30, 20, 10)
  EXPECT_EQ(20.0, home.eye.y);
  EXPECT_EQ(10.0, home.eye.z);
  EXPECT_EQ(0.0, home.target.x);
  EXPECT_EQ(1.0, home.up.z);
  EXPECT_EQ(30.0, home.fieldOfView);
  EXPECT_EQ(2.0, home.nearDistance);
  EXPECT_EQ(300.0, home.farDistance);
  EXPECT_EQ(1.0f, home.zoom);
  EXPECT_EQ(0, memcmp(&home, &CurView, sizeof home)) << "the current view is a copy";
  EXPECT_EQ(30.0, GetPerspAngle());
  EXPECT_EQ(30.0, GetBirdHeight());
  NavSteps s;
  GetNavSteps(&s);
  const double expected[kNavStepCount] = {15, 5, 5, 2.5, 5, 2.5, 2.5, 1, 1.5, 1.5, 1.25, 1.25};
  double got[kNavStepCount];
  memcpy(got, &s, sizeof got);
  for (int i = 0; i < kNavStepCount; ++i) EXPECT_EQ(expected[i], got[i]) << "step " << i;
  // unit vector from the target toward the eye
  EXPECT_NEAR(30.0 / sqrt(1400.0), ViewerDirection.x, 1e-12);
  EXPECT_NEAR(10.0 / sqrt(1400.0), ViewerDirection.z, 1e-12);
  // no snap keys: X and Y on, the others off
  const uint8_t on[5] = {1, 1, 0, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(on[i], GridSnapState.snapOn[i]) << i;
}

TEST(ViewRecords, ZoomFactorsAreKeptWithinTheirRange) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {{"1.0", 1.01}, {"0.5", 1.01}, {"5.0", 3.0}, {"3.0", 3.0}, {"2.0", 2.0}};
  for (const Case& c : cases) {
    SetIniKey(&ZoomFactor, c.text);
    SetIniKey(&SmallZoomFactor, c.text);
    InitViewFromOptions();
    NavSteps s;
    GetNavSteps(&s);
    EXPECT_EQ(c.expected, s.zoomNearer) << c.text;
    EXPECT_EQ(c.expected, s.zoomFarther) << c.text;
    EXPECT_EQ(c.expected, s.smallZoomNearer) << c.text;
    EXPECT_EQ(c.expected, s.smallZoomFarther) << c.text;
  }
}

TEST(ViewRecords, GridOptionsAreClamped) {
  struct Case {
    Option* option;
    const char* text;
    const void* field;
    bool isInt;
    double expected;
  } cases[] = {
      {&xRasterN, "1", &GridSnapState.cellsX, true, 2},
      {&xRasterN, "100", &GridSnapState.cellsX, true, 50},
      {&yRasterN, "7", &GridSnapState.cellsY, true, 7},
      {&OrigoSize, "0", &GridSnapState.origoSize, true, 4},
      {&OrigoSize, "500", &GridSnapState.origoSize, true, 200},
      {&RasterSizeB, "0.5", &GridSnapState.raster[4], false, 1.0},
      {&RasterSizeB, "120", &GridSnapState.raster[4], false, 90.0},
      {&RasterSizeX, "0.0001", &GridSnapState.raster[0], false, 0.001},
      {&RasterSizeX, "0.0001", &GridSnapState.gridStep, false, 0.001},
      {&RasterSizeR, "2.5", &GridSnapState.raster[3], false, 2.5},
  };
  for (const Case& c : cases) {
    SetIniKey(c.option, c.text);
    InitGridFromOptions();
    double got = c.isInt ? *(const int32_t*)c.field : *(const double*)c.field;
    EXPECT_EQ(c.expected, got) << c.option->key << "=" << c.text;
  }
  EXPECT_EQ(1.0, GridSnapState.raster[2]);
}

TEST(ViewRecords, SnapKeysPresentSwitchTheirSnap) {
  SetIniKey(&SnapGridX, "-0.5");
  SetIniKey(&SnapGridY, nullptr);
  SetIniKey(&SnapGridZ, "0");
  SetIniKey(&SnapGridR, "0.25");
  SetIniKey(&SnapGridB, "200");
  InitSnapFromOptions();
  const double steps[5] = {0.5, GridSnapState.snapSteps[1], 0.001, 0.25, 90.0};
  const uint8_t on[5] = {1, 1, 0, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(steps[i], GridSnapState.snapSteps[i]) << i;
    EXPECT_EQ(on[i], GridSnapState.snapOn[i]) << i;
  }
  SetIniKey(&SnapGridB, "0.001");
  InitSnapFromOptions();
  EXPECT_EQ(0.01, GridSnapState.snapSteps[4]);
}

TEST(ViewRecords, HomeViewAfterStartUpLeavesTheCurrentView) {
  int starting = StartingUp;
  StartingUp = 0;
  ViewRecord before = CurView;
  ViewRecord other = before;
  other.eye = Vec3{1, 2, 3};
  SetHomeView(&other);
  EXPECT_EQ(0, memcmp(&before, &CurView, sizeof before));
  ViewRecord home;
  GetHomeView(&home);
  EXPECT_EQ(2.0, home.eye.y);
  StartingUp = 1;
  SetHomeView(&other);
  EXPECT_EQ(3.0, CurView.eye.z);
  EXPECT_EQ(1, CurView.changed);
  StartingUp = starting;
}

TEST(ViewRecords, TheFileFormHasTheFieldsAtTheirOffsets) {
  EXPECT_EQ(4u, offsetof(ViewRecordFile, perspective));
  EXPECT_EQ(10u, offsetof(ViewRecordFile, zoomOn));
  EXPECT_EQ(12u, offsetof(ViewRecordFile, eye));
  EXPECT_EQ(36u, offsetof(ViewRecordFile, target));
  EXPECT_EQ(60u, offsetof(ViewRecordFile, up));
  EXPECT_EQ(84u, offsetof(ViewRecordFile, nearNormal));
  EXPECT_EQ(108u, offsetof(ViewRecordFile, nearConstant));
  EXPECT_EQ(116u, offsetof(ViewRecordFile, fieldOfView));
  EXPECT_EQ(124u, offsetof(ViewRecordFile, nearDistance));
  EXPECT_EQ(132u, offsetof(ViewRecordFile, farDistance));
  EXPECT_EQ(140u, offsetof(ViewRecordFile, zoom));
  EXPECT_EQ(148u, offsetof(ViewRecordFile, panY));
  EXPECT_EQ(152u, offsetof(ViewRecordFile, reserved2));
  EXPECT_EQ(64u, offsetof(NavSteps, zoomNearer));
  EXPECT_EQ(88u, offsetof(NavSteps, smallZoomFarther));
}

TEST(ViewRecords, ARecordWrittenAndReadBackIsByteIdentical) {
  uint8_t bytes[kViewRecordBytes];
  for (int i = 0; i < kViewRecordBytes; ++i) bytes[i] = (uint8_t)(i * 7 + 3);
  // keep the reals finite: an exponent byte with every bit set would be a NaN pattern
  for (int off = 12; off < 140; off += 8) bytes[off + 7] = 0x40;
  for (int off = 140; off < 152; off += 4) bytes[off + 3] = 0x41;
  ViewRecord view;
  ReadViewRecordBytes(&view, bytes);
  uint8_t again[kViewRecordBytes];
  WriteViewRecordBytes(again, &view);
  EXPECT_EQ(0, memcmp(bytes, again, sizeof bytes));
  EXPECT_EQ((int16_t)(bytes[4] | bytes[5] << 8), view.perspective) << "little-endian";
}

TEST(ViewRecords, NavStepsGivenBackAreUnchanged) {
  NavSteps s;
  double d[kNavStepCount];
  for (int i = 0; i < kNavStepCount; ++i) d[i] = 1.0 + i / 8.0;
  memcpy(&s, d, sizeof s);
  SetNavSteps(&s);
  NavSteps back;
  GetNavSteps(&back);
  EXPECT_EQ(0, memcmp(&s, &back, sizeof s));
  double array[kNavStepCount];
  GetNavSteps(array);
  SetNavSteps(array);
  GetNavSteps(&back);
  EXPECT_EQ(0, memcmp(&s, &back, sizeof s));
}

}  // namespace
