// Instance parameters set for a placement and written out: SetInstParams fills the current
// element's block (version 2, the tool's flag, the key and entry flags kept) and nothing
// without a current element; the dump of the instance under the cursor shows its names and
// every field of its block, its colour runs, or that it has none.
#include "tests/model/model_test_env.h"

#include <string.h>

#include <string>
#include <vector>

#include "objects/objects.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(model_test::StringSource()));

const ORIGO kPlaced = {{1, 2, 0}, {2, 2, 0}, {1, 2, 1}};
const ORIGO kOwn = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

class InstanceDump : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    ResetModel();
  }
  static InstParams* Block() {
    InstParams* p = (InstParams*)Allocate(sizeof(InstParams));
    memset(p, 0, sizeof *p);
    return p;
  }
  static void Fill() {
    Vec3 min = {0, 0, 0}, max = {2, 1, 0.75}, scale = {1, 1, 2}, axis = {0, 0, 1};
    SetInstParams(&kPlaced, &kOwn, 0x01, &min, &max, &scale, &axis, 0.5, 90, -30);
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const std::string& l : TraceWindowLines())
      if (!l.empty()) out.push_back(l);
    return out;
  }
};

TEST_F(InstanceDump, SetInstParamsFillsTheCurrentElementsBlockOnly) {
  Fill();  // no current element: nothing happens
  OpenedLibElem* element = NewOpenedLibElem();
  ASSERT_NE(nullptr, element);
  CurLibElem = element;
  Fill();  // a root without a block: nothing
  EXPECT_EQ(nullptr, element->root->params);
  element->root->params = Block();
  element->root->params->version = 1;
  element->root->params->key = 7;
  element->root->params->entryflags = 0x18;
  element->root->params->flags = 0x02;
  Fill();
  const InstParams* p = element->root->params;
  EXPECT_EQ(2, p->version);
  EXPECT_EQ(0x12, p->flags);
  EXPECT_EQ(7, p->key);
  EXPECT_EQ(0x18, p->entryflags);
  EXPECT_EQ(1, p->mirror);
  EXPECT_EQ(0, memcmp(&kPlaced, &p->origin, sizeof kPlaced));
  EXPECT_EQ(0, memcmp(&kOwn, &p->liborigin, sizeof kOwn));
  EXPECT_EQ(90, p->rotz);
  EXPECT_EQ(-30, p->roty);
  EXPECT_EQ(0.5, p->twistangle);
  EXPECT_EQ(2, p->scale.z);
  EXPECT_EQ(0.75, p->max.z);
  CurLibElem = nullptr;
  FreeOpenedLibElem(element);
}

TEST_F(InstanceDump, TheInstanceUnderTheCursorShowsItsNamesAndBlock) {
  OBJCT* o = NewObject();
  PutText("bench", &o->elemName);
  PutText("C:\\lib\\yard.lib", &o->libName);
  LinkChild(&ModelHead, o);
  POLY* face = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  AdoptPolys(o, face);
  struct Case {
    const char* what;
    bool block;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"without a block", false, {"name:bench of library:C:\\lib\\yard.lib", " =   NO instparams"}},
      {"with a block and two runs",
       true,
       {"name:bench of library:C:\\lib\\yard.lib", " === InstParams:",
        " =    version=2  flags=11  entryflags=08",
        " =    origin=   ( 1.000, 2.000, 0.000), ( 2.000, 2.000, 0.000), ( 1.000, 2.000, 1.000)",
        " =    liborigin=( 0.000, 0.000, 0.000), ( 1.000, 0.000, 0.000), ( 0.000, 0.000, 1.000)",
        " =    min=( 0.000, 0.000, 0.000)  max=( 2.000, 1.000, 0.750)",
        " =    mirror=1, scale=( 1.000, 1.000, 2.000)", " =    rotz=90.000,  roty=-30.000",
        " =    twistaxis=( 0.000, 0.000, 1.000), twistangle= 0.500",
        "", " =        0: polyind=   0, shade= 12, wire= 3, repetition=4",
        " =        1: polyind=   5, shade=  2, wire= 1, repetition=0", " === end of InstParams"}},
  };
  std::vector<std::string> expected;  // the window keeps the lines of the cases before
  for (const Case& c : cases) {
    if (c.block) {
      o->params = Block();
      o->params->version = 2;
      o->params->flags = 0x11;
      o->params->entryflags = 0x08;
      o->params->mirror = 1;
      o->params->origin = kPlaced;
      o->params->liborigin = kOwn;
      o->params->max = Vec3{2, 1, 0.75};
      o->params->scale = Vec3{1, 1, 2};
      o->params->rotz = 90;
      o->params->roty = -30;
      o->params->twistaxis = Vec3{0, 0, 1};
      o->params->twistangle = 0.5;
      o->params->colourCount = 2;
      o->params->colours = (InstColor*)Allocate(2 * sizeof(InstColor));
      o->params->colours[0] = InstColor{0, 12, 3, 4};
      o->params->colours[1] = InstColor{5, 2, 1, 0};
    }
    DumpInstanceUnderCursor(face);
    std::vector<std::string> lines = Lines();
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // the colour table's address is not known beforehand
    for (size_t i = 0; i < expected.size() && i < lines.size(); ++i)
      if (expected[i].empty() && lines[i].find(" =    instcolors=   2(") == 0) expected[i] = lines[i];
    EXPECT_EQ(expected, lines) << c.what;
  }
  FreeInstParams(o);
}

}  // namespace
