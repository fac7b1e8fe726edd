// The current colours: the colour slot of each main tool group, the switch between groups (the
// old group keeps its shade and the shade its wire, an unused remembered shade gives shade 0),
// the layout reader's choice of a group's shade, new colours given to polygons as one undo
// step that undo and redo give back exactly, and the texture mappings compared and copied
// part by part under a mask.
#include "colour/colour.h"

#include "core/core.h"
#include "core/options.h"
#include "tests/model/undo_fixture.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

using namespace undo_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const double kGammaOne[3] = {1, 1, 1};

// What the colour bar was told.
std::vector<std::string> Told;
void TellPress(int32_t id) { Told.push_back("press " + std::to_string(id)); }
void TellRedraw(int32_t id) { Told.push_back("redraw " + std::to_string(id)); }
void TellRefresh(int keep) { Told.push_back("refresh " + std::to_string(keep)); }

class CurrentColours : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    InitColorTables();
    ResetColourSlots();
    SetCurShadeNumber(0);
    SetCurWire(0);
    ResetCurTexMapping();
    Told.clear();
    ColourItems = ColourItemHookTable{TellPress, TellRedraw, TellRefresh, nullptr};
  }
  void TearDown() override {
    ColourItems = ColourItemHookTable{};
    FreeColorTables();
    SetCurShadeNumber(0);
    SetCurWire(0);
    ResetCurTexMapping();
    UndoFixture::TearDown();
  }
};

TEST_F(CurrentColours, EachMainToolGroupHasItsSlot) {
  struct Case {
    int tool;
    const int16_t* slot;
  };
  const Case cases[] = {
      {4388, &BuildDefaults.parcelShade}, {4389, &BuildDefaults.buildingShade},
      {4391, &BuildDefaults.slabShade},   {4392, &BuildDefaults.wallShade},
      {4393, &BuildDefaults.roofShade},   {4395, &BuildDefaults.objectShade},
      {4399, &BuildDefaults.objectShade}, {4400, &BuildDefaults.objectShade}};
  for (const Case& c : cases) EXPECT_EQ(c.slot, CurColorSlot(c.tool)) << c.tool;
  // the groups with slots of their own start from their options
  EXPECT_EQ(PaintColor.Get(), *CurColorSlot(4387));
  EXPECT_EQ(FloorColor.Get(), *CurColorSlot(4390));
  EXPECT_EQ(LibraryColor.Get(), *CurColorSlot(4394));
  EXPECT_EQ(LightColor.Get(), *CurColorSlot(4397));
  std::vector<const int16_t*> own = {CurColorSlot(4387), CurColorSlot(4390), CurColorSlot(4394),
                                     CurColorSlot(4397)};
  for (size_t i = 0; i < own.size(); ++i)
    for (size_t j = i + 1; j < own.size(); ++j) EXPECT_NE(own[i], own[j]);
  // every other tool shares the fallback slot
  EXPECT_EQ(CurColorSlot(4396), CurColorSlot(4398));
  EXPECT_EQ(CurColorSlot(0), CurColorSlot(4554));
  EXPECT_FALSE(HasOwnColorSlot(4396));
  EXPECT_TRUE(HasOwnColorSlot(4393));
}

TEST_F(CurrentColours, SwitchingGroupsKeepsEachGroupsShadeAndEachShadesWire) {
  BuildDefaults.wallShade = 2;
  BuildDefaults.roofShade = 5;
  ShadeTable[5].wireIndex = 7;
  // from walls (current shade 2, wire 3) to roofs
  SetCurShadeNumber(2);
  SetCurWire(3);
  SwitchCurShade(4392, 4393);
  EXPECT_EQ(5, CurShadeNumber());
  EXPECT_EQ(7, CurWireNumber());
  EXPECT_EQ(7, BuildDefaults.wire);
  EXPECT_EQ(3, ShadeTable[2].wireIndex);  // shade 2 remembers its line colour
  EXPECT_EQ((std::vector<std::string>{"press 4615", "redraw 4673", "refresh 1"}), Told);
  // the roof group remembers a shade chosen meanwhile; back to walls and to roofs again
  SetCurShadeNumber(4);
  SetCurWire(9);
  SwitchCurShade(4393, 4392);
  EXPECT_EQ(2, CurShadeNumber());
  EXPECT_EQ(3, CurWireNumber());
  EXPECT_EQ(4, BuildDefaults.roofShade);
  SwitchCurShade(4392, 4393);
  EXPECT_EQ(4, CurShadeNumber());
  EXPECT_EQ(9, CurWireNumber());
  // a first choice (no old group) tells no refresh
  Told.clear();
  SwitchCurShade(0, 4392);
  EXPECT_EQ((std::vector<std::string>{"press 4611", "redraw 4673"}), Told);
}

TEST_F(CurrentColours, ARememberedShadeOrWireNotInUseGivesEntryZero) {
  struct Case {
    const char* what;
    int16_t shade;
    int16_t wire;
    int shadeAfter, wireAfter;
  };
  // shade 0 comes with the wire it remembers
  ShadeTable[0].wireIndex = 12;
  const Case cases[] = {{"a shade entry not in use", 20, 4, 0, 12},
                        {"a shade beyond the table", 999, 4, 0, 12},
                        {"a negative shade", -3, 4, 0, 12},
                        {"a used shade with a wire beyond the table", 3, 200, 3, 0},
                        {"a used shade with a negative wire", 3, -1, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildDefaults.slabShade = c.shade;
    ShadeTable[3].wireIndex = c.wire;
    ShadeTable[20].wireIndex = c.wire;
    SetCurShadeNumber(1);
    SetCurWire(1);
    SwitchCurShade(0, 4391);
    EXPECT_EQ(c.shadeAfter, CurShadeNumber());
    EXPECT_EQ(c.wireAfter, CurWireNumber());
  }
}

TEST_F(CurrentColours, TheLayoutReaderTakesTheGroupsShadeWithItsWire) {
  BuildDefaults.wallShade = 6;
  ShadeTable[6].wireIndex = 11;
  SetCurShadeNumber(1);
  SelectToolGroupShade(4392);
  EXPECT_EQ(6, CurShadeNumber());
  EXPECT_EQ(11, CurWireNumber());
  // a tool with the fallback slot changes nothing; a shade outside the table names no wire
  SelectToolGroupShade(4396);
  EXPECT_EQ(6, CurShadeNumber());
  BuildDefaults.wallShade = 4000;
  SelectToolGroupShade(4392);
  EXPECT_EQ(4000, CurShadeNumber());
  EXPECT_EQ(0, CurWireNumber());
}

// The colours and mapping of both polygons.
std::vector<std::string> ColoursOf(std::initializer_list<POLY*> polys) {
  std::vector<std::string> v;
  for (POLY* p : polys) {
    TexMapping m;
    int own = GetPolyTexMapping(p, &m);
    std::string s = std::to_string(p->shade) + "/" + std::to_string(p->wire) + " " +
                    std::to_string(own);
    for (double d : m.part) s += " " + std::to_string(d);
    v.push_back(s);
  }
  return v;
}

TEST_F(CurrentColours, NewColoursAreOneUndoStepThatUndoAndRedoGiveBack) {
  TwoWalls f = BuildTwoWalls();
  f.a1->shade = 3;
  f.a1->wire = 4;
  f.a2->shade = 7;  // already the new shade: only its wire changes
  f.a2->wire = 5;
  TexMapping own = {{0.5, 0.25, 2, 2, 30}};
  ASSERT_EQ(1, SetPolyTexMapping(f.a1, &own, 0, 0));
  CloseUndoStep();
  const std::vector<std::string> before = ColoursOf({f.a1, f.a2});
  int steps = Undo.steps;
  LINK second = {nullptr, f.a2, 0};
  LINK first = {&second, f.a1, 0};
  EXPECT_EQ(2, ApplyPolyColors(&first, 9, 7, nullptr, kApplyNoRedraw));
  EXPECT_EQ(3 | 4 << 16, first.value);
  EXPECT_EQ(7 | 5 << 16, second.value);
  CloseUndoStep();
  EXPECT_EQ(steps + 1, Undo.steps);
  const std::vector<std::string> after = ColoursOf({f.a1, f.a2});
  // without a mapping each polygon drops its own
  EXPECT_EQ((std::vector<std::string>{"7/9 0 0.000000 0.000000 1.000000 1.000000 0.000000",
                                      "7/9 0 0.000000 0.000000 1.000000 1.000000 0.000000"}),
            after);
  UndoStep();
  EXPECT_EQ(before, ColoursOf({f.a1, f.a2}));
  RedoStep();
  EXPECT_EQ(after, ColoursOf({f.a1, f.a2}));
  UndoStep();
  EXPECT_EQ(before, ColoursOf({f.a1, f.a2}));
}

TEST_F(CurrentColours, NothingToChangeRecordsNoStep) {
  TwoWalls f = BuildTwoWalls();
  f.a1->shade = 3;
  f.a1->wire = 4;
  CloseUndoStep();
  int steps = Undo.steps;
  UndoRecord* top = Undo.undoChain;
  LINK cell = {nullptr, f.a1, 0};
  EXPECT_EQ(0, ApplyPolyColors(&cell, -1, -1, nullptr, 0));
  EXPECT_EQ(-1, cell.value);
  EXPECT_EQ(0, ApplyPolyColors(&cell, 4, 3, nullptr, 0));  // the colours it has
  EXPECT_EQ(-1, cell.value);
  EXPECT_EQ(steps, Undo.steps);
  EXPECT_EQ(top, Undo.undoChain);
  EXPECT_EQ(3, f.a1->shade);
}

TEST_F(CurrentColours, AMappingUnderAMaskKeepsTheLockedParts) {
  TwoWalls f = BuildTwoWalls();
  TexMapping own = {{0.5, 0.25, 2, 3, 30}};
  ASSERT_EQ(1, SetPolyTexMapping(f.a1, &own, 0, 0));
  CloseUndoStep();
  const std::vector<std::string> before = ColoursOf({f.a1});
  // offsets locked: the polygon keeps them and takes the angle and scales
  TexMapping given = {{9, 9, 4, 5, 45}};
  LINK cell = {nullptr, f.a1, 0};
  EXPECT_EQ(1, ApplyPolyColors(&cell, -1, -1, &given, kTexMaskOffsetU | kTexMaskOffsetV |
                                                        kApplyNoRedraw));
  CloseUndoStep();
  TexMapping now;
  EXPECT_EQ(1, GetPolyTexMapping(f.a1, &now));
  const double expected[5] = {0.5, 0.25, 4, 5, 45};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(expected[i], now.part[i]) << i;
  UndoStep();
  EXPECT_EQ(before, ColoursOf({f.a1}));
}

TEST_F(CurrentColours, MappingsCompareWithinTheirTolerancesAndCopyTheUnlockedParts) {
  const TexMapping& d = *DefaultTexMapping();
  EXPECT_EQ(1, SameTexMapping(&d, DefaultTexMapping(), 0));
  TexMapping close = {{0.00005, 0, 1.0009, 1, 0.0009}};
  EXPECT_EQ(1, SameTexMapping(&d, &close, 0));
  TexMapping off = {{0.0002, 0, 1, 1, 0}};
  EXPECT_EQ(0, SameTexMapping(&d, &off, 0));
  EXPECT_EQ(1, SameTexMapping(&d, &off, kTexMaskOffsetU));
  TwoWalls f = BuildTwoWalls();
  TexMapping m;
  EXPECT_EQ(0, GetPolyTexMapping(f.a1, &m));  // none: the default
  EXPECT_EQ(1, SameTexMapping(&m, &d, 0));
  EXPECT_EQ(0, SetPolyTexMapping(f.a1, &d, 1, 0));  // nothing to remove
  TexMapping own = {{1, 2, 3, 4, 50}};
  EXPECT_EQ(1, SetPolyTexMapping(f.a1, &own, 0, 0));
  EXPECT_EQ(0, SetPolyTexMapping(f.a1, &own, 0, 0));  // the same: no change
  // the angle locked: offsets and scales are copied, the angle stays
  TexMapping other = {{5, 6, 7, 8, 10}};
  EXPECT_EQ(1, SetPolyTexMapping(f.a1, &other, 0, kTexMaskAngle));
  GetPolyTexMapping(f.a1, &m);
  const double expected[5] = {5, 6, 7, 8, 50};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(expected[i], m.part[i]) << i;
  // removing with the angle locked keeps a mapping whose angle is not the default's
  EXPECT_EQ(0, SetPolyTexMapping(f.a1, nullptr, 1, kTexMaskAngle));
  EXPECT_EQ(1, SetPolyTexMapping(f.a1, nullptr, 1, 0));
  EXPECT_EQ(0, GetPolyTexMapping(f.a1, &m));
}

}  // namespace
