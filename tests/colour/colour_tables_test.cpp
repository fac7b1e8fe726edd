// The wire and shade colour tables: the tables built from the shading options, the lit colour of
// the shade entries for faces turned towards and away from the sun, the code distance and the
// wire matching, shade entries found, added and grown, the shade information of the exporters,
// the colour triples of imports and the renderer's gamma table.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

#include "colour/colour.h"
#include "core/core.h"
#include "model/model.h"
#include "tests/support/test_support.h"
#include "textures/textures.h"

namespace {

const double kGammaOne[3] = {1, 1, 1};

class ColourTables : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    SetCurShadeNumber(0);
    InitColorTables();
  }
  void TearDown() override {
    FreeColorTables();
    SetCurShadeNumber(0);
  }
};

int CodeOf(int hue, int t, int v) {
  ColorCode code = -1;
  EXPECT_EQ(1, ColoroidCodeFromHue(&code, hue, t, v));
  return code;
}

TEST_F(ColourTables, BuiltFromTheShadingOptions) {
  EXPECT_EQ(64, WireCount);
  EXPECT_EQ(64, DefinedWires);
  EXPECT_EQ(256, ShadeEntries);
  EXPECT_EQ(256, ShadeCount());
  EXPECT_EQ(10, DefinedShades);
  // wire1 is (51, 0, 90): hue row 28, lightness step 17, saturation 0
  EXPECT_EQ(28 * 400 + 17 * 20, WireCode(0));
  EXPECT_EQ(kColorDef | kColorUsed, WireTable[0].flags);
  EXPECT_EQ(CodeOf(15, 55, 75), WireCode(63));
  // shade1 is (12, 20, 95) with edge (51, 0, 5): light, so its contour is black (code 0)
  const SHADE_ENTRY& s = ShadeTable[0];
  EXPECT_EQ(CodeOf(12, 20, 95), s.code);
  EXPECT_EQ(2 * 400 + 18 * 20 + 4, s.code);
  EXPECT_EQ(0, s.contourCode);
  EXPECT_EQ(kColorDef | kColorUsed, s.flags);
  EXPECT_EQ(0, ShadeTable[10].flags);  // no shade11 in the ini file
  // shade2 (25, 35, 60) is dark: a white contour
  EXPECT_EQ(380, ShadeTable[1].contourCode);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(255, ShadeTable[1].contourRgb[c]);
  // each entry's colour is its code's colour
  double rgb[3];
  ASSERT_EQ(1, ColoroidToRGB(s.code, rgb));
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(rgb[c], s.colour[c]);
}

TEST_F(ColourTables, AShadeKeyBeyondTheTenthAddsAnEntryUntilTheFirstMissingOne) {
  std::string ini = GetIniFileName();
  std::string text = shade5.ToText();
  WritePrivateProfileStringA("shading", "shade11", text.c_str(), ini.c_str());
  WritePrivateProfileStringA("shading", "shade13", text.c_str(), ini.c_str());
  InitColorTables();
  WritePrivateProfileStringA("shading", "shade11", nullptr, ini.c_str());
  WritePrivateProfileStringA("shading", "shade13", nullptr, ini.c_str());
  EXPECT_EQ(11, DefinedShades);
  EXPECT_EQ(ShadeTable[4].code, ShadeTable[10].code);
  EXPECT_EQ(kColorDef | kColorUsed, ShadeTable[10].flags);
  EXPECT_EQ(0, ShadeTable[12].flags);  // shade12 missing: shade13 is not read
}

// The shade of a face lit by the sun for the defined entries: the intensity follows the face's
// normal, and the lit colour is (intensity * sun + ambient) * colour per channel.
TEST_F(ColourTables, ShadeOfAFaceFromItsNormalAndTheSun) {
  AmbientLight[0] = 40, AmbientLight[1] = 50, AmbientLight[2] = 60;
  SunLight[0] = 200, SunLight[1] = 180, SunLight[2] = 150;
  const Vec3 sun = {0, 0, 1e10}, eye = {0, -1e6, 1e6}, at = {0, 0, 0};
  struct Case {
    const char* name;
    Vec3 normal;
    double intensity;
  };
  const double c60 = cos(3.14159265358979323846 / 3);
  const Case cases[] = {
      {"facing the sun", {0, 0, 1}, 1.0},
      {"back face, lit and seen on the same side", {0, 0, -1}, 1.0},
      {"edge to the sun", {1, 0, 0}, 0.0},
      {"sixty degrees", {0, -sin(3.14159265358979323846 / 3), c60}, c60},
      {"lit side away from the eye", {0, 0.8, 0.6}, 0.0},
  };
  for (const Case& c : cases) {
    double t = PointLightIntensity(&at, &c.normal, &sun, &eye);
    EXPECT_NEAR(c.intensity, t, 1e-9) << c.name;
    for (int shade = 0; shade < DefinedShades; ++shade) {
      double colour[3];
      ASSERT_EQ(1, ColoroidToRGB(ShadeTable[shade].code, colour));
      uint32_t want = 0;
      for (int k = 0; k < 3; ++k)
        want |= (uint32_t)(int)((t * SunLight[k] + AmbientLight[k]) * colour[k]) << (8 * k);
      EXPECT_EQ(want, ShadeRGB(shade, t)) << c.name << " shade " << shade;
    }
  }
  // the lit colour also as a vector (0..1) and in colour-cube units
  double v[3], cube[3];
  ShadeRGBVector(v, 3, 1.0);
  ShadeVertexColor(cube, 3, 1.0);
  for (int k = 0; k < 3; ++k) {
    double lit = (SunLight[k] + AmbientLight[k]) * ShadeTable[3].colour[k];
    EXPECT_DOUBLE_EQ(lit / 255, v[k]);
    EXPECT_DOUBLE_EQ(lit * (k == 2 ? 4.0 : 5.0) / 255, cube[k]);
  }
}

// Sun and sky may together exceed what a channel shows (each is 0..255): a surface lit
// beyond full brightness stays at full brightness, never wrapping to a dark colour.
TEST_F(ColourTables, ShadeRGBStaysAtFullBrightnessWhereTheLightExceedsIt) {
  struct Case {
    const char* name;
    int32_t ambient[3], sun[3];
    int code;  // 380 white (linear 1), 180 a grey of linear 0.25
    double intensity;
    uint32_t want;
  };
  const Case cases[] = {
      {"white under sky 100 and sun 200", {100, 100, 100}, {200, 200, 200}, 380, 1.0, 0xFFFFFF},
      {"white under sky and sun at their top", {255, 255, 255}, {255, 255, 255}, 380, 1.0,
       0xFFFFFF},
      {"white lit exactly to the top", {55, 55, 55}, {200, 200, 200}, 380, 1.0, 0xFFFFFF},
      {"white half lit stays below the top", {100, 100, 100}, {200, 200, 200}, 380, 0.5, 0xC8C8C8},
      {"an intensity of 2 counts as 1", {100, 100, 100}, {200, 200, 200}, 380, 2.0, 0xFFFFFF},
      {"a negative intensity: the sky alone", {100, 100, 100}, {200, 200, 200}, 380, -1.0,
       0x646464},
      {"one channel beyond the top, the others below", {100, 100, 200}, {235, 100, 40}, 380, 1.0,
       0xF0C8FF},
      {"each channel beyond the top by another amount", {10, 100, 200}, {255, 200, 100}, 380, 1.0,
       0xFFFFFF},
      {"the same unlit", {10, 100, 200}, {255, 200, 100}, 380, 0.0, 0xC8640A},
      {"a grey a quarter bright under the brightest light", {255, 255, 255}, {255, 255, 255}, 180,
       1.0, 0x7F7F7F},
  };
  for (const Case& c : cases) {
    memcpy(AmbientLight, c.ambient, sizeof AmbientLight);
    memcpy(SunLight, c.sun, sizeof SunLight);
    SetShadeColor(20, c.code, -1, 0, kColorUsed);
    EXPECT_EQ(c.want, ShadeRGB(20, c.intensity)) << c.name;
  }
  // the smooth-shading colour through a gamma table: full brightness too
  double kept = Gamma.Get();
  Gamma.Set(2.0);
  InitGammaTable();
  AmbientLight[0] = AmbientLight[1] = AmbientLight[2] = 100;
  SunLight[0] = SunLight[1] = SunLight[2] = 200;
  SetShadeColor(20, 380, -1, 0, kColorUsed);
  double cube[3];
  ShadeVertexColor(cube, 20, 1.0);
  EXPECT_DOUBLE_EQ(5.0, cube[0]);
  EXPECT_DOUBLE_EQ(5.0, cube[1]);
  EXPECT_DOUBLE_EQ(4.0, cube[2]);
  Gamma.Set(kept);
  InitGammaTable();
  EXPECT_EQ(ShadeRGB(0, 0.5), ShadeRGB(9999, 0.5));  // outside the table: entry 0
  EXPECT_EQ(ShadeRGB(0, 0.5), ShadeRGB(-3, 0.5));
}

TEST(ColourCodes, DistanceCountsHueBySaturationAndLightness) {
  EXPECT_EQ(0, ColorCodeDistance(5 * 400 + 7 * 20, 30 * 400 + 7 * 20));  // greys, equal lightness
  EXPECT_EQ(20, ColorCodeDistance(1, 47 * 400));  // rows 0 and 47 are neighbours
  EXPECT_EQ(20 + 9, ColorCodeDistance(1, 47 * 400 + 3 * 20));
  EXPECT_EQ(24 * 20 * (4 + 9), ColorCodeDistance(2, 24 * 400 + 3));  // the longest way
  EXPECT_EQ(0, ColorCodeDistance(400 + 3, 400 + 9));  // saturation within one hue: free
}

TEST_F(ColourTables, WireMatching) {
  // an exact code comes back at once
  EXPECT_EQ(5, MatchWireColor(WireCode(5), kColorDef | kColorUsed));
  // a library colour takes the first entry not in use
  for (int i = 40; i < WireCount; ++i) WireTable[i].flags = 0;
  EXPECT_EQ(40, MatchWireColor(CodeOf(33, 30, 40), kColorLib));
  EXPECT_EQ(kColorLib | kColorUsed, WireTable[40].flags);
  EXPECT_EQ(CodeOf(33, 30, 40), WireCode(40));
  // with every entry used it falls back to the nearest used entry
  for (int i = 41; i < WireCount; ++i) SetWireColor(i, 380, kColorUsed);
  int nearest = MatchWireColor(CodeOf(33, 30, 45), kColorLib | kColorUsed);
  EXPECT_GE(nearest, 0);
  int best = 1 << 30;
  for (int i = 0; i < WireCount; ++i) {
    int d = ColorCodeDistance(CodeOf(33, 30, 45), WireCode(i));
    if (d < best) best = d;
  }
  EXPECT_EQ(best, ColorCodeDistance(CodeOf(33, 30, 45), WireCode(nearest)));
  // nothing within reach: entry 0
  for (int i = 0; i < WireCount; ++i) SetWireColor(i, 24 * 400 + 19, kColorDef | kColorUsed);
  EXPECT_EQ(0, MatchWireColor(19, kColorDef | kColorUsed));
  EXPECT_EQ(FlipCodeLightness(0), WireCodeFlipped(64));
  EXPECT_EQ(FlipCodeLightness(WireCode(3)), WireCodeFlipped(3));
}

TEST_F(ColourTables, ShadeEntriesAreFoundAddedAndGrown) {
  int code = CodeOf(60, 15, 40), edge = 380;
  int shade = FindOrAddShade(code, edge, 7, kColorLib | kColorUsed, 0);
  EXPECT_EQ(10, shade);  // the first free entry
  EXPECT_EQ(11, DefinedShades);
  EXPECT_EQ(code, ShadeTable[shade].code);
  EXPECT_EQ(7, ShadeTable[shade].texture);
  // found again: the same entry, its library mark cleared by a search without it
  EXPECT_EQ(shade, FindOrAddShade(code, 380, 7, kColorUsed, 0));
  EXPECT_EQ(kColorUsed, ShadeTable[shade].flags);
  // another texture is another entry
  EXPECT_EQ(11, FindOrAddShade(code, 380, 8, kColorUsed, 0));
  // a full table grows by one step, the new entry a copy of the current shade
  for (int i = 0; i < ShadeEntries; ++i) ShadeTable[i].flags |= kColorUsed;
  SetCurShadeNumber(2);
  int grown = NewShadeEntry();
  EXPECT_EQ(256, grown);
  EXPECT_EQ(512, ShadeEntries);
  EXPECT_EQ(ShadeTable[2].code, ShadeTable[256].code);
  EXPECT_EQ(257, DefinedShades);  // one more than the highest entry, also past a gap
}

// Imported surfaces: an entry of equal code, texture and search bits is taken whatever its
// edge colour; a new one keeps the object group's edge colour as its contour and takes the wire
// nearest to it, or the first value of an active wire conversion table.
TEST_F(ColourTables, ImportedShadesAreFoundOrAddedWithTheObjectGroupsEdgeColour) {
  const int kObjectSlot = 3, kObjectWire = 5, kFree = 10, kTexture = 4321;
  // markers of values known only after the case's preparation
  const int kNew = -100, kObjectCode = -101, kObjectEdge = -102, kDefaultSurface = -103,
            kNearestWire = -104;
  struct Case {
    const char* name;
    void (*prepare)();
    int code, texture, noApply;
    int want;  // the index, or kNew: the first free entry
    int wantFlags;
    // of a new entry
    int wantCode, wantContour, wantTexture, wantWire;
  };
  static const int kCode = CodeOf(60, 15, 40);
  const Case cases[] = {
      {"an entry of another contour is found",
       [] { SetShadeColor(20, kCode, -1, 4321, kColorUsed); }, kCode, kTexture, 0, 20, kColorUsed,
       0, 0, 0, 0},
      {"the DEF mark is not compared", [] {}, 0, 0, 0, 1, kColorDef | kColorUsed, 0, 0, 0, 0},
      {"a library entry is found and loses its mark",
       [] { SetShadeColor(20, kCode, -1, 4321, kColorLib | kColorUsed); }, kCode, kTexture, 0, 20,
       kColorUsed, 0, 0, 0, 0},
      {"a NOAPPLY entry is found with noApply",
       [] { SetShadeColor(20, kCode, -1, 4321, kShadeNoApply | kColorUsed); }, kCode, kTexture, 1,
       20, kShadeNoApply | kColorUsed, 0, 0, 0, 0},
      // the wire is matched with the entry's flags, and no wire entry carries NOAPPLY
      {"noApply does not take a plain entry",
       [] { SetShadeColor(20, kCode, -1, 4321, kColorUsed); }, kCode, kTexture, 1, kNew,
       kShadeNoApply | kColorUsed, kCode, kObjectEdge, kTexture, 0},
      {"a NOTUSED entry is not taken",
       [] { SetShadeColor(20, kCode, -1, 4321, kShadeNotUsed | kColorUsed); }, kCode, kTexture, 0,
       kNew, kColorUsed, kCode, kObjectEdge, kTexture, kNearestWire},
      {"another texture is a new entry", [] { SetShadeColor(20, kCode, -1, 4321, kColorUsed); },
       kCode, kTexture + 1, 0, kNew, kColorUsed, kCode, kObjectEdge, kTexture + 1, kNearestWire},
      {"the wire conversion table gives its first value",
       [] {
         uint8_t* wires = (uint8_t*)Allocate(2);
         wires[0] = 9, wires[1] = 3;
         SetColorConv(nullptr, 0, wires, 2);
       },
       kCode, kTexture, 0, kNew, kColorUsed, kCode, kObjectEdge, kTexture, 9},
      {"an empty wire conversion table gives wire 0",
       [] { SetColorConv(nullptr, 0, (uint8_t*)Allocate(1), 0); }, kCode, kTexture, 0, kNew,
       kColorUsed, kCode, kObjectEdge, kTexture, 0},
      {"a shade conversion table alone leaves the nearest wire",
       [] {
         int16_t* shades = (int16_t*)Allocate(2 * sizeof(int16_t));
         shades[0] = 4, shades[1] = 2;
         SetColorConv(shades, 2, nullptr, 0);
       },
       kCode, kTexture, 0, kNew, kColorUsed, kCode, kObjectEdge, kTexture, kNearestWire},
      {"a negative code is the object shade's", [] {}, -1, kTexture, 0, kNew, kColorUsed,
       kObjectCode, kObjectEdge, kTexture, kNearestWire},
      {"an object slot outside the table means shade 0", [] { *CurColorSlot(kMainObject) = 300; },
       -5, kTexture, 0, kNew, kColorUsed, kObjectCode, kObjectEdge, kTexture, kNearestWire},
      {"a negative object code becomes 0", [] { ShadeTable[3].code = -7; }, -1, kTexture, 0, kNew,
       kColorUsed, 0, kObjectEdge, kTexture, kNearestWire},
      {"an object wire beyond the wire table: edge code 0",
       [] { ShadeTable[3].wireIndex = 64; }, kCode, kTexture, 0, kNew, kColorUsed, kCode, 0,
       kTexture, kNearestWire},
      {"a negative object wire: edge code 0", [] { ShadeTable[3].wireIndex = -1; }, kCode,
       kTexture, 0, kNew, kColorUsed, kCode, 0, kTexture, kNearestWire},
      {"a negative edge code becomes 0", [] { WireTable[5].code = -3; }, kCode, kTexture, 0, kNew,
       kColorUsed, kCode, 0, kTexture, kNearestWire},
      {"a negative texture is the default surface", [] {}, kCode, -1, 0, kNew, kColorUsed, kCode,
       kObjectEdge, kDefaultSurface, kNearestWire},
  };
  for (const Case& c : cases) {
    InitColorTables();
    *CurColorSlot(kMainObject) = (int16_t)kObjectSlot;
    ShadeTable[kObjectSlot].wireIndex = kObjectWire;
    int code = c.code, texture = c.texture;
    if (c.want == 1) code = ShadeTable[1].code, texture = ShadeTable[1].texture;
    c.prepare();
    const SHADE_ENTRY& object = ShadeTable[ObjectShadeIndex()];
    const int objectCode = object.code;
    const int objectEdge = object.wireIndex >= 0 && object.wireIndex < WireCount
                               ? WireTable[object.wireIndex].code
                               : -1;
    const int defined = DefinedShades;
    const int shade = ImportShade(code, texture, c.noApply);
    const uint8_t* wireConv = nullptr;
    GetWireConv(&wireConv);
    const bool converting = wireConv != nullptr;
    FreeColorConv();
    if (c.want != kNew) {
      EXPECT_EQ(c.want, shade) << c.name;
      EXPECT_EQ(c.wantFlags, ShadeTable[c.want].flags) << c.name;
      EXPECT_EQ(defined, DefinedShades) << c.name;
      continue;
    }
    ASSERT_EQ(kFree, shade) << c.name;
    EXPECT_EQ(kFree + 1, DefinedShades) << c.name;
    const SHADE_ENTRY& e = ShadeTable[shade];
    int wantCode = c.wantCode == kObjectCode ? (objectCode < 0 ? 0 : objectCode) : c.wantCode;
    int wantContour = c.wantContour == kObjectEdge ? objectEdge : c.wantContour;
    ASSERT_GE(wantContour, 0) << c.name;
    int wantTexture = c.wantTexture == kDefaultSurface ? GetDefSurfaceIndex() : c.wantTexture;
    EXPECT_EQ(c.wantFlags, e.flags) << c.name;
    EXPECT_EQ(wantCode, e.code) << c.name;
    EXPECT_EQ(wantTexture, e.texture) << c.name;
    // the edge colour itself is the contour, with its colour and bytes
    EXPECT_EQ(wantContour, e.contourCode) << c.name;
    double contour[3] = {0, 0, 0};
    if (!ColoroidToRGB(wantContour, contour)) contour[0] = contour[1] = contour[2] = 0;
    int bytes[3];
    LinearToRGBArray(contour, bytes);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(contour[k], e.contourColour[k]) << c.name;
      EXPECT_EQ(bytes[k], e.contourRgb[k]) << c.name;
    }
    EXPECT_EQ(NearestPaletteIndex(bytes[0], bytes[1], bytes[2]), e.contourIndex) << c.name;
    // the surface's own colour
    double colour[3] = {0, 0, 0};
    ColoroidToRGB(wantCode, colour);
    EXPECT_DOUBLE_EQ(colour[1], e.colour[1]) << c.name;
    if (c.wantWire == kNearestWire) {
      EXPECT_FALSE(converting) << c.name;
      // the first used wire of the edge colour, else the nearest
      int nearest = -1, best = 38400;
      for (int i = 0; i < WireCount; ++i) {
        if (!(WireTable[i].flags & kColorUsed)) continue;
        int d = ColorCodeDistance(wantContour, WireTable[i].code);
        if (d < best) best = d, nearest = i;
      }
      EXPECT_EQ(nearest < 0 ? 0 : nearest, e.wireIndex) << c.name;
    } else {
      EXPECT_EQ(c.wantWire, e.wireIndex) << c.name;
    }
  }
  *CurColorSlot(kMainObject) = (int16_t)kObjectSlot;
}

TEST_F(ColourTables, ObjectShadeIndexInsideAndOutsideTheTable) {
  const struct {
    int slot, want;
  } cases[] = {{0, 0}, {3, 3}, {255, 255}, {256, 0}, {-1, 0}, {-32768, 0}};
  int16_t kept = *CurColorSlot(kMainObject);
  for (const auto& c : cases) {
    *CurColorSlot(kMainObject) = (int16_t)c.slot;
    EXPECT_EQ(c.want, ObjectShadeIndex()) << c.slot;
  }
  // the free-form and solid groups share the slot; a grown table takes in the higher slots
  *CurColorSlot(kMainFreeForm) = 300;
  EXPECT_EQ(0, ObjectShadeIndex());
  ASSERT_EQ(1, GrowShadeTable(512));
  EXPECT_EQ(300, ObjectShadeIndex());
  FreeColorTables();
  EXPECT_EQ(0, ObjectShadeIndex());  // no table at all
  *CurColorSlot(kMainObject) = kept;
}

TEST_F(ColourTables, ShadeInformationOfTheExporters) {
  SetShadeColor(12, 1234, -1, 5, kColorUsed | kShadeNoApply);
  SetShadeColor(13, 2345, -1, 6, kColorUsed | kShadeNotUsed);
  int code = 0, texture = 0, code2 = 0;
  GetShadeInfo(12, &code, &texture, &code2);
  EXPECT_EQ(-1, code);
  EXPECT_EQ(5, texture);
  EXPECT_EQ(1234, code2);
  GetShadeInfo(13, &code, nullptr, &code2);
  EXPECT_EQ(2345, code);
  GetShadeInfoNoTex(13, &code, nullptr, nullptr);
  EXPECT_EQ(-1, code);
  EXPECT_EQ(1, GetShadeEntry(12, &code, &code2, &texture));
  EXPECT_EQ(1234, code);
  EXPECT_EQ(0, GetShadeEntry(200, &code, &code2, &texture));  // not in use
  EXPECT_EQ(0, GetShadeEntry(-1, &code, &code2, &texture));
  EXPECT_EQ(1, ShadeUsesTexture(6));
  EXPECT_EQ(0, ShadeUsesTexture(99));
  int newCode = CodeOf(20, 10, 60);
  EXPECT_EQ(1, SetShadeEntry(12, &newCode, nullptr, nullptr, 0));
  EXPECT_EQ(newCode, ShadeTable[12].code);
  double rgb[3];
  ASSERT_EQ(1, ColoroidToRGB(newCode, rgb));
  EXPECT_DOUBLE_EQ(rgb[0], ShadeTable[12].colour[0]);
  int newIds[8] = {-1, -1, -1, -1, -1, 3, -1, -1};
  RenumberShadeTextures(8, newIds, -1);
  EXPECT_EQ(3, ShadeTable[12].texture);  // renumbered
  EXPECT_EQ(-2, newIds[6]);             // to be deleted, but still in use by entry 13
  EXPECT_EQ(6, ShadeTable[13].texture);
}

TEST_F(ColourTables, ColourTriplesOfImports) {
  const char* text = "(255, 255, 255); next";
  EXPECT_EQ(380, ParseColorTriple(&text));
  EXPECT_STREQ("next", text);
  text = " [10, 0, 50] , rest";
  EXPECT_EQ(180, ParseColorTriple(&text));
  EXPECT_STREQ("rest", text);
  text = "10,0,100";
  EXPECT_EQ(380, ParseColorTriple(&text));
  text = "1, 2";
  EXPECT_EQ(0, ParseColorTriple(&text));
  EXPECT_EQ(nullptr, text);
}

TEST(RenderGamma, TableAndChannels) {
  UseTestIniFile();
  double kept = Gamma.Get();
  Gamma.Set(1.0);
  InitGammaTable();
  EXPECT_EQ(0x00123456u, GammaRGB(0x00123456));
  EXPECT_EQ(255, GammaTable[255]);
  EXPECT_EQ(128, GammaChannel(128 / 255.0));
  Gamma.Set(2.0);
  InitGammaTable();
  EXPECT_EQ(127, GammaTable[64]);  // 255 * sqrt(64 / 255) = 127.75
  EXPECT_EQ(0, GammaTable[0]);
  EXPECT_EQ(255, GammaTable[255]);
  EXPECT_EQ(0x00FF7F00u, GammaRGB(0x00FF4000));
  EXPECT_EQ(128, GammaChannel(0.25));  // 127.5 + 0.5
  Gamma.Set(kept);
  InitGammaTable();
}

}  // namespace
