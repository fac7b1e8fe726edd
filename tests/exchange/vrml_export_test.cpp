// Writing VRML 2.0 files: the head and the closing lines, coordinates in VRML's axis order,
// the sun with its ambient and intensity from the clouds, lights of each kind with their
// attenuation and radius, the background, plain and textured shapes (texture pictures named
// after the file), polygons hidden by their layer left out, and a failed write that keeps the
// file there.
#include "exchange/vrml_export.h"
#include "exchange/exchange.h"
#include "colour/colour.h"
#include "render/render.h"
#include "textures/textures.h"
#include "tools/model_lists_service.h"
#include "tests/render/render_folder_test.h"
#include "tests/terrain/small_terrain.h"

#include <math.h>

#include <stdio.h>

#include <algorithm>

using namespace model_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  s += "9009 \"m9009\"\n9018 \"m9018 %1\"\n";
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

const int kCobble = 4;  // a seed surface with a colour picture

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The lines from the first that is first (trimmed) up to the closing brace at its indent.
std::vector<std::string> Node(const std::vector<std::string>& lines, const std::string& first,
                              size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i) {
    size_t blanks = lines[i].find_first_not_of(' ');
    if (blanks == std::string::npos || lines[i].substr(blanks) != first) continue;
    std::vector<std::string> node;
    for (size_t k = i; k < lines.size(); ++k) {
      node.push_back(lines[k]);
      if (k > i && lines[k] == std::string(blanks, ' ') + "}") return node;
    }
  }
  return {};
}

class VrmlExport : public render_test::RenderFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(0, 0, 1, 3);
    VrmlWriteLimit = -1;
    LightList = nullptr;
    SunDirection = Vec3{0, 0.6, 0.8};
    RenderSetup.extra[2] = 0x12;  // sun shown, the manual sun
    SetClouds(0);
  }
  void TearDown() override {
    while (LightList) {
      LightRecord* next = LightList->next;
      Free(LightList);
      LightList = next;
    }
    VrmlWriteLimit = -1;
    RenderFolderTest::TearDown();
  }
  void SetClouds(int32_t clouds) { memcpy(RenderSetup.main + 416, &clouds, 4); }
  std::string Path() { return folder.File("house.wrl"); }
  std::vector<std::string> Write() {
    BoxRecorder boxes;
    written = SaveVrml(Path().c_str());
    shown.clear();
    for (const RecordedBox& b : boxes.boxes) shown.push_back(b.caption + "|" + b.text);
    return Lines(ReadWholeFile(Path()));
  }
  void Light(uint8_t kind, double strength, bool on = true) {
    LightRecord* l = static_cast<LightRecord*>(Allocate(sizeof(LightRecord)));
    memset(l, 0, sizeof *l);
    l->kind = kind;
    l->flags = on ? 1 : 0;
    l->colour = 400 * 2 + 20 * 5 + 3;
    l->intensity = strength;
    l->position = Vec3{1, 2, 3};
    l->direction = Vec3{0, 0.6, -0.8};
    l->angle1 = 30;
    l->angle2 = 45;
    l->next = LightList;
    LightList = l;
  }
  // A square of the shade in the depth list.
  POLY* Square(double z, int shade, double size = 1) {
    POLY* p = ShadedFace({{0, 0, z}, {size, 0, z}, {size, size, z}, {0, size, z}}, shade);
    AppendDepthList(p);
    return p;
  }
  int written = -1;
  std::vector<std::string> shown;
};

TEST_F(VrmlExport, TheHeadTheSunAndTheClosingLines) {
  std::vector<std::string> lines = Write();
  ASSERT_EQ(1, written);
  const std::vector<std::string> head = {"#VRML V2.0 utf8 Kormanexus",
                                         "",
                                         "Group {",
                                         "  children [",
                                         "    WorldInfo {",
                                         "      title \"Produced by Kormanexus\"",
                                         "    }",
                                         "    Group {",
                                         "      children [",
                                         "        DirectionalLight {",
                                         "          ambientIntensity 0.840000",
                                         "          color 1 1 1",
                                         "          direction 0.000000 -0.800000 -0.600000",
                                         "          intensity 1.000000",
                                         "          on TRUE",
                                         "        }"};
  ASSERT_GE(lines.size(), head.size() + 4);
  EXPECT_EQ(head, std::vector<std::string>(lines.begin(), lines.begin() + head.size()));
  const std::vector<std::string> tail = {"      ]", "    }", "  ]", "}"};
  EXPECT_EQ(tail, std::vector<std::string>(lines.end() - 4, lines.end()));
  EXPECT_TRUE(shown.empty());
}

// The sun hidden: "on FALSE" and no background; clouds 5: intensity 0 and a black sky.
TEST_F(VrmlExport, TheCloudsAndTheHiddenSunChangeTheSunAndTheBackground) {
  const struct {
    const char* what;
    uint8_t flags;
    int32_t clouds;
    const char* on;
    const char* intensity;
    bool background;
    bool blackSky;
  } cases[] = {
      {"clear sky", 0x12, 0, "on TRUE", "intensity 1.000000", true, false},
      {"clouds 5", 0x12, 5, "on TRUE", "intensity 0.000000", true, true},
      {"sun hidden", 0x32, 0, "on FALSE", "intensity 1.000000", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RenderSetup.extra[2] = c.flags;
    SetClouds(c.clouds);
    std::vector<std::string> lines = Write();
    std::vector<std::string> sun = Node(lines, "DirectionalLight {");
    ASSERT_EQ(7u, sun.size());
    EXPECT_EQ(std::string("          ") + c.on, sun[5]);
    EXPECT_EQ(std::string("          ") + c.intensity, sun[4]);
    std::vector<std::string> background = Node(lines, "Background {");
    EXPECT_EQ(c.background, !background.empty());
    if (c.background) {
      // no set_bind line: a file cannot send that event
      ASSERT_EQ(8u, background.size());
      EXPECT_EQ("          groundAngle [ 1.570796 ]", background[1]);
      EXPECT_EQ("          skyAngle    [ 3.141593 ]", background[4]);
      EXPECT_EQ(c.blackSky, background[5] == "          skyColor    [ 0.000000 0.000000 0.000000")
          << background[5];
      EXPECT_EQ(std::string(24, ' '), background[6].substr(0, 24));  // the second colour lines up
      EXPECT_NE(' ', background[6][24]);
    }
  }
}

// Lights of each kind: D is the strength, at least 10; M the largest strength, or 20000 with
// the sun; a point light of strength 4 has the attenuation 1 1 0 and the radius 0.4.
TEST_F(VrmlExport, LightsOfEachKindWithTheirAttenuationAndRadius) {
  RenderSetup.extra[2] = 0x32;  // the sun hidden: M is the strongest light
  Light(1, 4);
  Light(2, 50, false);
  Light(0, 25);
  Light(3, 100);  // a kind the file has no node for
  std::vector<std::string> lines = Write();
  double c[3];
  ColoroidToRGB(400 * 2 + 20 * 5 + 3, c);
  // the colour lies outside the screen's range: VRML takes its parts within 0 .. 1
  EXPECT_LT(c[2], 0);
  for (double& part : c) part = fmax(0, fmin(1, part));
  char colour[80];
  snprintf(colour, sizeof colour, "          color %f %f %f", c[0], c[1], c[2]);
  // the list is newest first: directional, spot, point
  std::vector<std::string> directional = Node(lines, "DirectionalLight {", 10);
  std::vector<std::string> expectedDirectional = {
      "        DirectionalLight {",  "          ambientIntensity 0.250000", colour,
      "          direction 0.000000 0.800000 -0.600000", "          intensity 0",
      "          on TRUE",            "        }"};
  EXPECT_EQ(expectedDirectional, directional);
  std::vector<std::string> spot = Node(lines, "SpotLight {");
  std::vector<std::string> expectedSpot = {
      "        SpotLight {",
      "          ambientIntensity 0",
      "          attenuation 1.000000 0.200000 0.000000",
      "          beamWidth 0.523599",
      colour,
      "          cutOffAngle 0.785398",
      "          direction -0.000000 -0.800000 0.600000",
      "          intensity 0.500000",
      "          location -1.000000 3.000000 2.000000",
      "          on FALSE",
      "          radius 5.000000",
      "        }"};
  EXPECT_EQ(expectedSpot, spot);
  std::vector<std::string> point = Node(lines, "PointLight {");
  std::vector<std::string> expectedPoint = {"        PointLight {",
                                            "          ambientIntensity 0",
                                            "          attenuation 1.000000 1.000000 0.000000",
                                            colour,
                                            "          intensity 0.100000",
                                            "          location -1.000000 3.000000 2.000000",
                                            "          on TRUE",
                                            "          radius 0.400000",
                                            "        }"};
  EXPECT_EQ(expectedPoint, point);
  // with the sun M is 20000
  RenderSetup.extra[2] = 0x12;
  lines = Write();
  EXPECT_EQ("          intensity 0.002500", Node(lines, "SpotLight {")[7]);
}

// A plain shape: its material, its points in VRML's axis order (x, y, z as -x, z, y), each
// point once, and one index line a triangle.
TEST_F(VrmlExport, APlainShapeWithItsMaterialPointsAndTriangles) {
  POLY* p = ShadedFace({{1, 2, 3}, {2, 2, 3}, {2, 3, 3}, {1, 3, 3}}, 1);
  AppendDepthList(p);
  std::vector<std::string> lines = Write();
  ASSERT_EQ(1, written);
  std::vector<std::string> shape = Node(lines, "Shape {");
  ASSERT_FALSE(shape.empty());
  EXPECT_EQ("          appearance Appearance {", shape[1]);
  EXPECT_EQ("            material Material {", shape[2]);
  EXPECT_EQ("              ambientIntensity 1", shape[3]);
  EXPECT_EQ(0u, shape[4].find("              diffuseColor "));
  EXPECT_EQ(0u, shape[5].find("              specularColor "));
  EXPECT_EQ("              shininess 10.00", shape[6]);  // the default surface's highlight
  EXPECT_EQ("              transparency 0.00", shape[7]);
  EXPECT_EQ("            }", shape[8]);
  EXPECT_EQ("          }", shape[9]);
  EXPECT_EQ("          geometry IndexedFaceSet {", shape[10]);
  EXPECT_EQ("            solid FALSE", shape[11]);
  EXPECT_EQ("            creaseAngle 0.000000", shape[12]);
  EXPECT_EQ("            coord Coordinate {", shape[13]);
  EXPECT_EQ("              point [", shape[14]);
  // the points in the order of the model's vertex list
  std::vector<std::string> points;
  for (VRTX* v = VrtxHead; v; v = v->next) {
    char line[96];
    snprintf(line, sizeof line, "                %f %f %f,", -v->pos.x, v->pos.z, v->pos.y);
    points.push_back(line);
  }
  ASSERT_EQ(4u, points.size());
  EXPECT_EQ(points, std::vector<std::string>(shape.begin() + 15, shape.begin() + 19));
  EXPECT_NE(points.end(), std::find(points.begin(), points.end(),
                                    "                -1.000000 3.000000 2.000000,"));
  EXPECT_EQ("              ]", shape[19]);
  EXPECT_EQ("            }", shape[20]);
  EXPECT_EQ("            coordIndex [", shape[21]);
  EXPECT_EQ(std::string::npos, shape[22].find_first_not_of(" 0123,-"));
  EXPECT_EQ(std::string::npos, shape[23].find_first_not_of(" 0123,-"));
  EXPECT_EQ("            ]", shape[24]);
  EXPECT_EQ("          }", shape[25]);
  EXPECT_EQ("        }", shape[26]);
  EXPECT_EQ(27u, shape.size());
}

// Textured surfaces get their pictures beside the file, named after it and numbered, with one
// texture coordinate a point; a polygon hidden by its layer is left out whole.
TEST_F(VrmlExport, TexturePicturesAreNamedAfterTheFileAndHiddenPolygonsLeftOut) {
  RenderSetup.extra[0] = 1;  // textures on
  shades[1].texture = kCobble;
  shades[2].texture = kCobble;
  Square(0, 1);
  Square(2, 2, 2);
  POLY* hidden = Square(4, 2);
  hidden->drawFlags |= kDrawLayerHidden;
  std::vector<std::string> lines = Write();
  ASSERT_EQ(1, written);
  std::vector<std::string> first = Node(lines, "Shape {");
  ASSERT_FALSE(first.empty());
  size_t at = 0;
  while (lines[at] != first[0] || lines[at + 1] != first[1]) ++at;
  std::vector<std::string> second = Node(lines, "Shape {", at + 1);
  for (const auto* shape : {&first, &second}) {
    std::string text;
    for (const std::string& l : *shape) text += l + "\n";
    EXPECT_NE(std::string::npos, text.find("            texture ImageTexture {")) << text;
    size_t points = 0, coords = 0, triangles = 0;
    bool inCoords = false;
    for (const std::string& l : *shape) {
      if (l.find("texCoord TextureCoordinate") != std::string::npos) inCoords = true;
      if (l.find("                ") == 0 && l.back() == ',')
        (inCoords ? coords : points) += 1;
      if (l.find(", -1") != std::string::npos) ++triangles;
    }
    EXPECT_EQ(4u, points) << text;  // the hidden square adds nothing
    EXPECT_EQ(4u, coords) << text;
    EXPECT_EQ(2u, triangles) << text;
  }
  EXPECT_NE(first.end(), std::find(first.begin(), first.end(), "              url \"house0.jpg\""));
  EXPECT_NE(second.end(),
            std::find(second.begin(), second.end(), "              url \"house1.jpg\""));
  // a tile of the cobbles is 0.8: the square of 2 spans 2.5 tiles each way
  double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
  bool inCoords = false;
  for (const std::string& l : second) {
    if (l.find("texCoord TextureCoordinate") != std::string::npos) inCoords = true;
    double uv[2];
    if (inCoords && sscanf(l.c_str(), " %lf %lf,", &uv[0], &uv[1]) == 2)
      for (int k = 0; k < 2; ++k) low[k] = fmin(low[k], uv[k]), high[k] = fmax(high[k], uv[k]);
  }
  EXPECT_NEAR(2.5, high[0] - low[0], 1e-6);
  EXPECT_NEAR(2.5, high[1] - low[1], 1e-6);
  for (const char* picture : {"house0.jpg", "house1.jpg"}) {
    RgbImage* back = ReadJpegImage(folder.File(picture).c_str());
    EXPECT_NE(nullptr, back) << picture;
    FreeImage(back);
  }
}

// The terrain's triangles of a surface lead its shape: its points numbered from 0 in grid
// order, one index line a triangle, and in a textured surface one texture coordinate a point
// in the base plane's frame.
TEST_F(VrmlExport, TheTerrainsTrianglesLeadTheirSurfacesShape) {
  terrain_test::SmallTerrain small;
  small.Make(1);
  const std::vector<TerrainPoint>& grid = small.grid;
  RenderSetup.extra[0] = 1;
  const struct {
    const char* what;
    int texture;
    size_t coords;
  } cases[] = {{"plain", 0, 0}, {"textured", kCobble, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shades[1].texture = c.texture ? c.texture : GetDefSurfaceIndex();
    std::vector<std::string> shape = Node(Write(), "Shape {");
    ASSERT_FALSE(shape.empty());
    std::vector<std::string> points, triangles, coords;
    bool inCoords = false;
    for (const std::string& l : shape) {
      if (l.find("texCoord") != std::string::npos) inCoords = true;
      if (l.find(", -1") != std::string::npos) triangles.push_back(l);
      else if (l.find("                ") == 0) (inCoords ? coords : points).push_back(l);
    }
    ASSERT_EQ(9u, points.size());
    for (int i = 0; i < 9; ++i) {
      char line[96];
      snprintf(line, sizeof line, "                %f %f %f,", -grid[i].pos.x, grid[i].pos.z,
               grid[i].pos.y);
      EXPECT_EQ(line, points[i]);
    }
    EXPECT_EQ(8u, triangles.size());
    for (const std::string& t : triangles) {
      int a, b, d;
      ASSERT_EQ(3, sscanf(t.c_str(), " %d, %d, %d, -1", &a, &b, &d)) << t;
      for (int k : {a, b, d}) EXPECT_TRUE(k >= 0 && k < 9) << t;
    }
    ASSERT_EQ(c.coords, coords.size());
    // a tile of the cobbles is 0.8
    if (c.coords) {
      EXPECT_EQ("                2.500000 2.500000,", coords[8]);
    }
  }
  small.Drop();
}

TEST_F(VrmlExport, TexturePathsReplaceTheExtension) {
  const struct {
    const char* path;
    int counter;
    const char* picture;
  } cases[] = {{"C:\\m\\house.wrl", 0, "C:\\m\\house0.jpg"},
               {"C:\\m\\house.wrl", 12, "C:\\m\\house12.jpg"},
               {"C:\\m.d\\house", 1, "C:\\m.d\\house1.jpg"},
               {"C:house.x.wrl", 2, "C:house.x2.jpg"}};
  for (const auto& c : cases) {
    char out[MAX_PATH];
    ASSERT_EQ(1, VrmlTexturePath(c.path, c.counter, out, MAX_PATH));
    EXPECT_STREQ(c.picture, out);
  }
  char small[8];
  EXPECT_EQ(0, VrmlTexturePath("C:\\m\\house.wrl", 0, small, sizeof small));
}

// A short write (a full disk) is reported; the file there before stays and the pictures
// written for it are removed.
TEST_F(VrmlExport, AFailedWriteIsReportedAndKeepsTheFileThere) {
  RenderSetup.extra[0] = 1;
  shades[1].texture = kCobble;
  Square(0, 1);
  WriteWholeFile(Path(), "keep me");
  VrmlWriteLimit = 600;
  BoxRecorder boxes;
  EXPECT_EQ(0, SaveVrml(Path().c_str()));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9009|m9018 " + Path(), boxes.boxes[0].caption + "|" + boxes.boxes[0].text);
  EXPECT_EQ("keep me", ReadWholeFile(Path()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((Path() + ".wrk").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.File("house0.jpg").c_str()));
}

}  // namespace
