// The panel configuration file: a source compiled by our compiler loads with every field as
// written; the edge cases of the file format; damaged files are refused whole and leave the
// configuration in force; the program's own configuration holds every panel and slot the
// program binds; a missing file, a wrong version and a damaged file stop the program with their
// messages and exit code -1.
#include "tests/panels/panel_config_test.h"

#include <string>
#include <vector>

using namespace panel_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "@header \"^{}*|\"\n9732 \"cannot open %1\"\n9733 \"Panel Configuration\"\n"));

const char kSource[] = R"(# a small configuration of every record kind
config id 77 start -1
font f1 face "Arial" width 5 height 14 weight 700 pitch 2 32 precision 3 italic strike
font f2 face "Small Fonts" height 9
unittype length id 6000 display "Length"
  unit metres key 6012 display "m" codes 4
  unit ftin key 6013 display "ft-in" codes 6 7
unittype angle id 6030 display "Angle"
  unit deg key 6042 display "deg" codes 0x11
format length id 1 type 6000
  entry key 6012 precision 2 template "<1.2> m"
  entry key 6013 precision 4 template "<1>'-<1/16>\""
item 4011 value look 1 group 6000 help 4011 state 0x0102 width 40 height 12 proc Proc_Edit shortcut "X" key "k1" flags 5
item 4167 toggle group 4167 on proc Drawing
item 4168 toggle group 4167 proc Drawing
item 4200 button
item 4300 toggle off proc Other
set main word 3 reserve 7 style 2 99
  panel p1 id 7000 menu "&P1" title "P one" width 10 height 20 place 3 first -1 dock 2
    row docks 5
      button 4011 anchor item:4167:3 ref panel:p2:4 w 50 h -1 state 0x1003 gap keep sub p2
      button -
    row
      button 4167 sub f
  panel p2 id 7001 first 9
    row
    row
      button 4168
  frame f id 7100 title "F"
    holds p1 7999
  attach panel:p1:3 client:0:3
set second
  panel p1 id 7000
)";

class ConfigLoader : public ::testing::Test {
 protected:
  void TearDown() override { InitPanelSystem(); }
};

TEST_F(ConfigLoader, TheCompiledSourceLoadsAsWritten) {
  std::string bytes = Compile(kSource);
  ASSERT_EQ(kConfigLoaded, Load(bytes));
  EXPECT_EQ(77, Config.configId);
  ASSERT_EQ(2, Config.fontCount);
  PanelFont* f = Config.fonts;
  EXPECT_STREQ("f1", f->name);
  EXPECT_STREQ("Arial", f->face);
  EXPECT_EQ(5, f->width);
  EXPECT_EQ(14, f->height);
  EXPECT_EQ(700, f->weight);
  EXPECT_EQ(2, f->pitchFamily1);
  EXPECT_EQ(32, f->pitchFamily2);
  EXPECT_EQ(3, f->outPrecision);
  EXPECT_EQ(1, f->italic);
  EXPECT_EQ(0, f->underline);
  EXPECT_EQ(1, f->strikeOut);
  EXPECT_STREQ("Small Fonts", f->next->face);

  UnitType* length = Config.unitTypes;
  ASSERT_NE(nullptr, length);
  EXPECT_STREQ("length", length->name);
  EXPECT_STREQ("Length", length->display);
  EXPECT_EQ(6000, length->id);
  ASSERT_NE(nullptr, length->units);
  EXPECT_EQ(6012, length->units->key);
  EXPECT_EQ(4, length->units->codes[0]);
  EXPECT_EQ(6013, length->units->next->key);
  EXPECT_EQ(6, length->units->next->codes[0]);
  EXPECT_EQ(7, length->units->next->codes[1]);
  EXPECT_EQ(nullptr, length->units->next->next);
  EXPECT_EQ(6030, length->next->id);
  EXPECT_EQ(0x11, length->next->units->codes[0]);
  EXPECT_EQ(nullptr, length->next->next);
  NumberFormat* format = Config.formats;
  ASSERT_NE(nullptr, format);
  EXPECT_EQ(6000, format->unitType);
  EXPECT_STREQ("<1>'-<1/16>\"", format->entries->next->templ);
  EXPECT_EQ(4, format->entries->next->precision);

  ASSERT_EQ(5, Config.itemCount);
  PanelItem* value = FindItem(4011);
  ASSERT_NE(nullptr, value);
  EXPECT_EQ(kItemValue, value->type);
  EXPECT_EQ(1, value->look);
  EXPECT_EQ(4011, value->help);
  EXPECT_EQ(6000, value->group);
  EXPECT_EQ(0x0102, value->state);
  EXPECT_EQ(40, value->width);
  EXPECT_EQ(12, value->height);
  EXPECT_EQ(5, value->flags);
  EXPECT_STREQ("Proc_Edit", value->name);
  EXPECT_STREQ("X", value->shortcuts);
  EXPECT_STREQ("k1", value->key);
  EXPECT_EQ(FindItemProcSlot("Proc_Edit"), value->slot);
  EXPECT_EQ(4200, FindItem(4200)->look) << "a button shows its own pictures";
  EXPECT_EQ(nullptr, FindItem(4200)->name);
  EXPECT_EQ(&Config.slots[Config.slotCount], FindItem(4200)->slot) << "the default slot";
  EXPECT_EQ(FindItem(4167)->slot, FindItem(4168)->slot);
  EXPECT_EQ(1, GetItemInitState(4167));
  EXPECT_EQ(-1, GetItemInitState(4168));
  EXPECT_EQ(0, GetItemInitState(4300));
  EXPECT_EQ(3, Config.slotCount);

  ASSERT_EQ(2, Config.setCount);
  PanelSet* set = Config.sets;
  EXPECT_EQ(set, Config.currentSet) << "a negative start set makes the first current";
  EXPECT_STREQ("main", set->name);
  EXPECT_EQ(3, set->setWord);
  EXPECT_EQ(7, set->look[1]);
  EXPECT_EQ(99, set->styles[2]);
  ASSERT_EQ(2, set->panelCount);
  PanelWindow* p1 = &set->panels[0];
  PanelWindow* p2 = &set->panels[1];
  EXPECT_EQ(p1, set->currentPanel);
  EXPECT_STREQ("p1", p1->name);
  EXPECT_STREQ("&P1", p1->menuText);
  EXPECT_STREQ("P one", p1->helpText);
  EXPECT_EQ(7000, p1->id);
  EXPECT_EQ(10, p1->widthWord);
  EXPECT_EQ(20, p1->heightWord);
  EXPECT_EQ(3, p1->placement);
  EXPECT_EQ(2, p1->look[17]);
  EXPECT_EQ(p2, p1->next);
  EXPECT_EQ(&p1->rows[1], p1->currentRow) << "negative: the second row";
  EXPECT_EQ(&p2->rows[1], p2->currentRow) << "past the end: the last row";
  EXPECT_EQ(5, p1->rows[0].docks);
  PanelButton* b = p1->rows[0].buttons;
  EXPECT_EQ(value, b->item);
  EXPECT_EQ(MakeAttachCode(kAttachItem, 3, 4167), b->anchor);
  EXPECT_EQ(MakeAttachCode(kAttachPanel, 4, 1), b->reference);
  EXPECT_EQ(50, b->widthRule);
  EXPECT_EQ(-1, b->heightRule);
  EXPECT_EQ(0x1000, b->state) << "bits 0 and 1 are cleared at load";
  EXPECT_EQ(3, b->layout);
  EXPECT_EQ(p2, b->subPanel);
  EXPECT_EQ(p1, b->panel);
  EXPECT_EQ(nullptr, b->next->item);
  EXPECT_EQ(&set->frames[0], p1->rows[1].buttons->subPanel) << "a sub-frame";
  PanelWindow* frame = &set->frames[0];
  EXPECT_STREQ("f", frame->name);
  EXPECT_EQ(7100, frame->id);
  PanelRef* ref = (PanelRef*)frame->frame;
  ASSERT_NE(nullptr, ref);
  EXPECT_EQ(p1, ref->panel);
  ASSERT_NE(nullptr, ref->next);
  EXPECT_EQ(nullptr, ref->next->panel) << "an identifier of no panel";
  EXPECT_EQ(frame, p1->frame);
  EXPECT_EQ(nullptr, p2->frame);
  ASSERT_NE(nullptr, set->attachments);
  EXPECT_EQ(MakeAttachCode(kAttachPanel, 3, 0), set->attachments->side);
  EXPECT_EQ(MakeAttachCode(kAttachClient, 3, 0), set->attachments->target);
  EXPECT_EQ(nullptr, set->next->currentPanel) << "only the first set has a current panel";

  EXPECT_EQ(4167, NextPanelItem(p1, 0)) << "the current row is the second";
  EXPECT_EQ(0, NextPanelItem(p1, 4167));
  EXPECT_EQ(p1, FindSetPanel(p1));
  EXPECT_EQ(nullptr, FindSetPanel(&set->next->panels[0]));
}

TEST_F(ConfigLoader, EmptyListsAndTheStartSetOfTheHeader) {
  std::string bytes = Compile("config id 1 start 1\nitem 4200 button\nset a\nset b\n");
  ASSERT_EQ(kConfigLoaded, Load(bytes));
  EXPECT_EQ(0, Config.fontCount);
  EXPECT_EQ(nullptr, Config.fonts);
  EXPECT_EQ(nullptr, Config.unitTypes);
  EXPECT_EQ(nullptr, Config.formats);
  EXPECT_EQ(&Config.sets[1], Config.currentSet);
}

TEST_F(ConfigLoader, TwoItemsNamingOneSlotGiveItTheLaterName) {
  std::string bytes = Compile("config id 1\nitem 4200 toggle proc First\nitem 4201 toggle proc Second\n");
  Blocks b = BlockOffsets(bytes);
  Poke<int16_t>(&bytes, b.items + sizeof(ItemRecord) + offsetof(ItemRecord, slot), 0);
  ASSERT_EQ(kConfigLoaded, Load(bytes));
  EXPECT_STREQ("Second", Config.slots[0].name);
  EXPECT_EQ(nullptr, Config.slots[1].name) << "a slot no item names stays unnamed";
  EXPECT_EQ(FindItem(4200)->slot, FindItem(4201)->slot);
  BoxRecorder boxes;
  AssignItemProc("First", [](int32_t, int32_t, intptr_t) -> int32_t { return 0; });
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("AssignItemProc failed for First", boxes.boxes[0].text);
}

TEST_F(ConfigLoader, TheProgramsConfigurationHoldsEveryPanelAndSlotItBinds) {
  std::string bytes = Compile(RepositorySource());
  ASSERT_EQ(kConfigLoaded, Load(bytes));
  const char* panels[] = {
      "selectmethod", "define_wall", "brickup", "roof_fit", "gable_roof", "shed_roof",
      "dormerroof", "move", "rotate", "mirror", "scale", "measure1", "measure2", "cut",
      "cutremain", "cutcover", "selprj", "selection_base", "drawing_params", "dyn_base",
      "basebuild", "basefloor", "insfloor", "trbuild", "rotbuild", "trsurf", "rotsurf",
      "projectsurf", "trndef", "defpar", "trnmod", "sgirder", "girderprof", "putlibobj",
      "pathlibobj", "cnstrprj", "offset", "bevel", "round", "smooth", "cylinder", "pyramid",
      "column", "sphere", "stairs", "light", "texturesel", "paintsel", "grid", "surfbybound",
      "surfbycurve", "surfmod", "surfbytopol", "surfconnect", "surftrim", "surfhole",
      "surfproj", "surfcorner", "surfbysweep", "surfbyrotate", "selround", "textobj",
      "textlines", "select_tools", "parcel_tools", "build_tools", "floor_tools", "slab_tools",
      "wall_tools", "roof_tools", "object_tools", "library_tools", "cnstr_tools",
      "mdfrs_tools", "solid_tools", "scene_tools", "freeform_tools", "statusline",
      "drawingmethod", "viewsetting", "viewpos", "defineview", "sun", "divide", "surfacesel",
      "colorsel"};
  for (const char* name : panels) EXPECT_NE(nullptr, FindPanel(name)) << name;
  const char* slots[] = {
      "Dyn_SelMethod", "Dyn_Build", "Dyn_Floor", "Dyn_Brickup", "Dyn_RoofFit", "Dyn_Gable",
      "Dyn_Shed", "Dyn_Transform", "Dyn_Measure1", "Dyn_Measure2", "Dyn_Cutting", "Dyn_Project",
      "Dyn_Trsurf", "Dyn_Rotsurf", "Dyn_Trndef", "Dyn_Trnmod", "Dyn_Girder", "Dyn_PutLibObj",
      "Dyn_CnstrPrj", "Dyn_Offset", "Dyn_Bevel", "Dyn_Round", "Dyn_Smooth", "Dyn_SolidTop",
      "Dyn_Cylinder", "Dyn_Pyramid", "Dyn_Stairs", "Dyn_Sphere", "Dyn_SetColor", "Dyn_Help",
      "Dyn_Light", "Dyn_Texture", "Dyn_RichText", "Dyn_Grid", "Dyn_VRound", "Dyn_Layer",
      "DrawProc", "ViewProc", "Proc_Rdraw", "Proc_Zoomin", "Proc_Zoomout", "Proc_ZoomRect",
      "CloseDrawing", "Drawing", "DmProc", "DmNProc", "Proc_Coord", "Proc_Edit", "Proc_Esc",
      "Proc_Ok", "Proc_Delta", "Proc_2D3D", "Proc_Cdim", "Proc_Side", "Proc_AutoGr",
      "Proc_Raster", "Proc_ShowGrid", "Proc_ShowOrig", "Proc_ShowMark", "Proc_ShowCnstr",
      "Proc_SetGravity", "Proc_SetOrigo", "Proc_Sun", "Proc_SunCombos", "Proc_Divide",
      "Proc_ShowTrrn"};
  for (const char* name : slots) EXPECT_NE(nullptr, FindItemProcSlot(name)) << name;
  for (const char* group : {"SELECT", "PARCEL", "BUILD", "FLOOR", "SLAB", "WALL", "ROOF",
                            "OBJECT", "SOLID", "LIBRARY", "CNSTR", "MDFRS", "SCENE", "FREEFORM"})
    for (const char* prefix : {"Main", "Sub"})
      EXPECT_NE(nullptr, FindItemProcSlot((std::string(prefix) + group).c_str())) << group;
  // items the program addresses, by kind
  const struct {
    int32_t id;
    uint8_t type;
  } items[] = {{4002, kItemToggle}, {4006, kItemToggle}, {4011, kItemValue},
               {4015, kItemValue},  {4163, kItemValue},  {4167, kItemToggle},
               {4178, kItemToggle}, {4387, kItemToggle}, {4400, kItemToggle},
               {4052, kItemMomentary}, {4122, kItemMomentary}, {4250, kItemValue}};
  for (const auto& c : items) {
    PanelItem* item = FindItem(c.id);
    ASSERT_NE(nullptr, item) << c.id;
    EXPECT_EQ(c.type, item->type) << c.id;
  }
  EXPECT_EQ(1, GetItemFormatKind(4011));
  EXPECT_EQ(4, GetItemFormatKind(4015));
  // every panel and frame has a title number in the range of panel titles
  for (PanelSet* s = Config.sets; s; s = s->next) {
    for (int i = 0; i < s->panelCount; ++i) {
      EXPECT_GE(s->panels[i].id, 7000) << s->panels[i].name;
      EXPECT_LE(s->panels[i].id, 7999) << s->panels[i].name;
    }
  }
}

// ---- damaged files ---------------------------------------------------------------------------

TEST_F(ConfigLoader, DamagedFilesAreRefusedWholeAndTheConfigurationInForceStays) {
  const std::string good = Compile(kSource);
  const Blocks b = BlockOffsets(good);
  const ConfigHeaderRecord h = Header(good);
  size_t firstPanel = b.sets + sizeof(PanelSetRecord);
  size_t firstRow = firstPanel + sizeof(PanelRecord);
  size_t firstButton = firstRow + sizeof(RowRecord);
  struct Case {
    const char* what;
    size_t at;
    int size;  // 2 or 4
    int32_t value;
    ConfigStatus want;
  };
  const Case cases[] = {
      {"pool larger than the file", offsetof(ConfigHeaderRecord, poolSize), 4, 1 << 30,
       kConfigDamaged},
      {"negative pool", offsetof(ConfigHeaderRecord, poolSize), 4, -5, kConfigDamaged},
      {"too many fonts", offsetof(ConfigHeaderRecord, fontCount), 2, 32767, kConfigDamaged},
      {"negative unit types", offsetof(ConfigHeaderRecord, unitTypeCount), 2, -1, kConfigDamaged},
      {"too many items", offsetof(ConfigHeaderRecord, itemCount), 2, h.itemCount + 1,
       kConfigDamaged},
      {"too many sets", offsetof(ConfigHeaderRecord, setCount), 2, h.setCount + 1, kConfigDamaged},
      {"start set past the sets", offsetof(ConfigHeaderRecord, startSet), 2, 2, kConfigDamaged},
      {"font name past the pool", b.fonts + offsetof(FontRecord, name), 4, h.poolSize,
       kConfigDamaged},
      {"font face on the pool's last byte", b.fonts + offsetof(FontRecord, face), 4,
       h.poolSize - 1, kConfigDamaged},
      {"negative unit count of a type", b.unitTypes + offsetof(UnitTypeRecord, unitCount), 2, -3,
       kConfigDamaged},
      {"slot index past the slots", b.items + offsetof(ItemRecord, slot), 2, h.slotCount,
       kConfigDamaged},
      {"unknown item type", b.items + offsetof(ItemRecord, type), 1, 4, kConfigDamaged},
      {"key text past the pool", b.items + offsetof(ItemRecord, key), 4, 1 << 30, kConfigDamaged},
      {"negative panel count", b.sets + offsetof(PanelSetRecord, panelCount), 2, -1,
       kConfigDamaged},
      {"panels past the file", b.sets + offsetof(PanelSetRecord, panelCount), 2, 3000,
       kConfigDamaged},
      {"rows past the file", firstPanel + offsetof(PanelRecord, rowCount), 2, 30000,
       kConfigDamaged},
      {"buttons past the file", firstRow + offsetof(RowRecord, buttonCount), 4, 0x7FFFFFFF,
       kConfigDamaged},
      {"negative buttons", firstRow + offsetof(RowRecord, buttonCount), 4, -1, kConfigDamaged},
      {"button item past the items", firstButton + offsetof(ButtonRecord, item), 4, h.itemCount,
       kConfigDamaged},
      {"sub-panel past the panels", firstButton + offsetof(ButtonRecord, subPanel), 4, 2,
       kConfigDamaged},
      {"anchor of a panel past the panels", firstButton + offsetof(ButtonRecord, reference), 4,
       MakeAttachCode(kAttachPanel, 4, 9), kConfigDamaged},
      {"anchor of the client area 2", firstButton + offsetof(ButtonRecord, reference), 4,
       MakeAttachCode(kAttachClient, 4, 2), kConfigDamaged},
      {"set name past the pool", b.sets + offsetof(PanelSetRecord, name), 4, h.poolSize + 7,
       kConfigDamaged},
      {"version text", 3, 1, 'X', kConfigBadVersion},
      {"version text unterminated", 25, 1, 'Y', kConfigBadVersion},
      {"a negative button item is none", firstButton + offsetof(ButtonRecord, item), 4, -7,
       kConfigLoaded},
      {"a negative slot is the default slot", b.items + offsetof(ItemRecord, slot), 2, -2,
       kConfigLoaded},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(kConfigLoaded, Load(Compile("config id 5\nitem 4999 button\nset keep\n")));
    std::string bytes = good;
    if (c.size == 4) Poke<int32_t>(&bytes, c.at, c.value);
    else if (c.size == 2) Poke<int16_t>(&bytes, c.at, (int16_t)c.value);
    else Poke<uint8_t>(&bytes, c.at, (uint8_t)c.value);
    EXPECT_EQ(c.want, Load(bytes)) << c.what;
    if (c.want != kConfigLoaded) {
      EXPECT_EQ(5, Config.configId) << c.what;
      EXPECT_NE(nullptr, FindItem(4999)) << c.what;
      EXPECT_STREQ("keep", Config.sets[0].name) << c.what;
    }
  }
  // cuts and additions
  for (size_t cut : {(size_t)0, (size_t)10, (size_t)51, b.fonts - 1, b.items + 3, good.size() - 1})
    EXPECT_EQ(kConfigDamaged, Load(good.substr(0, cut))) << "cut at " << cut;
  EXPECT_EQ(kConfigDamaged, Load(good + std::string(1, '\0'))) << "a byte after the last set";
  EXPECT_EQ(kConfigLoaded, Load(good));
}

// ---- the stops of LoadConfig --------------------------------------------------------------------

CHILD_SCENARIO(LoadConfigStops) {
  BoxScript = ReportBoxToParent;
  LoadConfig();
  ChildReport("loaded " + std::to_string(Config.itemCount));
}

struct StopCase {
  const char* what;
  std::string file;  // empty: no file
  std::string report;
};

TEST(ConfigLoaderStop, MissingBadVersionAndDamagedFilesEndTheProgram) {
  std::string good = Compile(kSource);
  std::string badVersion = good;
  badVersion[24] = '0';
  std::string damaged = good;
  Poke<int16_t>(&damaged, offsetof(ConfigHeaderRecord, itemCount), 300);
  const StopCase cases[] = {
      {"missing", "",
       BoxLine("Panel Configuration", "cannot open Kormanex.cfg", MB_TASKMODAL | MB_ICONERROR,
               nullptr) + "\n"},
      {"version", badVersion,
       BoxLine("Abort Message", "Bad version of configuration file",
               MB_ICONINFORMATION, nullptr) + "\n"},
      {"damaged", damaged,
       BoxLine("Abort Message", "Configuration error", MB_ICONINFORMATION,
               nullptr) + "\n"},
  };
  for (const StopCase& c : cases) {
    DeleteFileA(kConfigFileName);
    if (!c.file.empty()) WriteWholeFile(kConfigFileName, c.file);
    ChildResult r = RunChild("LoadConfigStops");
    EXPECT_EQ(0xFFFFFFFFu, r.exitCode) << c.what;
    EXPECT_EQ(c.report, r.report) << c.what;
  }
  WriteWholeFile(kConfigFileName, good);
  ChildResult r = RunChild("LoadConfigStops");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("loaded 5\n", r.report);
  DeleteFileA(kConfigFileName);
}

}  // namespace
