// The model exported as a user exports it: a slab is drawn, then File > Save As is chosen, the
// DXF or the VRML type picked in the dialog's list of types and the name typed. The drawing is
// read back by the DXF library's reader here and by an independent reader after the test
// (ezdxf); the DWG type writes the same faces and lines as a DWG drawing, read back the same;
// the VRML file, drawn in a textured surface, is checked here line by line and
// converted by an independent reader after the test (tovrmlx3d). What the readers are to find
// is written beside the files as NAME.expected.
// KX_TEST_USES_DISPLAY
#include "tests/exchange/drawing_read_back.h"
#include "tests/e2e/drawing_dialog.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"

#include "colour/colour.h"
#include "shell/file_dialog_service.h"
#include "textures/textures.h"

#include <gtest/gtest.h>

#include <dlgs.h>
#include <stdio.h>

#include <algorithm>

namespace {

const int kButtonSlab = 4391;
const int kCobble = 4;  // a shipped surface with a colour picture

std::string ArtefactFolder() {
  std::string folder = std::string(KX_ARTEFACT_DIR) + "\\e2e_export\\";
  for (char& c : folder)
    if (c == '/') c = '\\';
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

void DrawSlab() {
  e2e::BringFrameForward();
  e2e::ClickItem(kButtonSlab);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
}

void Widen(Vec3* low, Vec3* high, double x, double y, double z) {
  *low = Vec3{std::min(low->x, x), std::min(low->y, y), std::min(low->z, z)};
  *high = Vec3{std::max(high->x, x), std::max(high->y, y), std::max(high->z, z)};
}

// The polygons of the depth list, their corners' box and the triangles they make (corners - 2
// each, holes adding two each).
struct DepthFigures {
  int polygons = 0, triangles = 0;
  Vec3 low = {1e10, 1e10, 1e10}, high = {-1e10, -1e10, -1e10};
};
DepthFigures Figures() {
  DepthFigures f;
  for (LINK* cell = DepthListHead; cell; cell = cell->next) {
    POLY* p = static_cast<POLY*>(cell->item);
    if (!p || (p->attr & kPolyCnstr)) continue;
    ++f.polygons;
    f.triangles += p->count - 2;
    for (POLY* h = p->chain; h; h = NextSiblingPoly(h)) f.triangles += h->count + 2;
    for (EDGE* e = p->edges; e; e = e->next)
      Widen(&f.low, &f.high, e->point->pos.x, e->point->pos.y, e->point->pos.z);
  }
  return f;
}

std::string BoxText(const Vec3& low, const Vec3& high) {
  char text[160];
  snprintf(text, sizeof text, "%.6f %.6f %.6f %.6f %.6f %.6f", low.x, low.y, low.z, high.x,
           high.y, high.z);
  return text;
}

void ExportDxf() {
  DrawSlab();
  const std::string path = ArtefactFolder() + "slab.dxf";
  DeleteFileA(path.c_str());
  // the drawing dialog asks for the options: lines too, in metres
  e2e::DrawingAnswer options = {false, true, 0, false, ""};
  options.caption = "Save DXF/DWG Drawing";
  HANDLE hand = e2e::HandForDrawingDialog(&options);
  e2e::SaveAsType(path, "DXF");
  e2e::WaitForHand(hand);
  ChildReport("options asked " + std::to_string(options.seen) + " scale " + options.unitShown);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  DepthFigures f = Figures();
  ChildReport("depth polygons " + std::to_string(f.polygons));
  // the drawing read back by the library's reader
  dxf_test::DrawingRead back = dxf_test::ReadDrawingBack(path);
  ChildReport("read back " + std::to_string(back.level != 0) + " faces " +
              std::to_string(back.faces.size()) + " of " + std::to_string(f.triangles) +
              " lines " + std::to_string(back.lineCount));
  Vec3 low = {1e10, 1e10, 1e10}, high = {-1e10, -1e10, -1e10};
  for (const DxfFaceRecord& face : back.faces)
    for (const double* c : face.corner) Widen(&low, &high, c[0], c[1], c[2]);
  ChildReport("faces span the slab " + std::to_string(BoxText(low, high) == BoxText(f.low, f.high)));
  WriteWholeFile(ArtefactFolder() + "slab.dxf.expected",
                 "faces " + std::to_string(f.triangles) + "\nbox " + BoxText(f.low, f.high) + "\n");
  std::string named = GetDefaultModelName();
  ChildReport("model named " + named.substr(named.find_last_of("\\/") + 1));
  // the DWG type: the same options asked, the same faces and lines written as a DWG drawing
  const std::string dwg = e2e::FolderOfRun() + "slab.dwg";
  e2e::DrawingAnswer dwgOptions = {false, true, 0, false, ""};
  dwgOptions.caption = "Save DXF/DWG Drawing";
  hand = e2e::HandForDrawingDialog(&dwgOptions);
  e2e::SaveAsType(dwg, "DWG");
  e2e::WaitForHand(hand);
  ChildReport("dwg options asked " + std::to_string(dwgOptions.seen));
  ChildReport("dwg boxes " + e2e::TakeBoxNotes());
  dxf_test::DrawingRead dwgBack = dxf_test::ReadDrawingBack(dwg);
  ChildReport("dwg read back " + std::to_string(dwgBack.level != 0) + " faces " +
              std::to_string(dwgBack.faces.size()) + " lines " +
              std::to_string(dwgBack.lineCount));
  low = {1e10, 1e10, 1e10}, high = {-1e10, -1e10, -1e10};
  for (const DxfFaceRecord& face : dwgBack.faces)
    for (const double* c : face.corner) Widen(&low, &high, c[0], c[1], c[2]);
  ChildReport("dwg faces span the slab " +
              std::to_string(BoxText(low, high) == BoxText(f.low, f.high)));
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ExportTheSlabAsDxf) { e2e::StartDriven(ExportDxf); }

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void ExportVrml() {
  // the slabs drawn next take a shade in a textured surface
  const SHADE_ENTRY& s = ShadeTable[BuildDefaults.slabShade];
  BuildDefaults.slabShade = (int16_t)FindOrAddShade(s.code, s.contourCode, kCobble, s.flags, 0);
  DrawSlab();
  const std::string folder = ArtefactFolder();
  const std::string path = folder + "slab.wrl";
  DeleteFileA(path.c_str());
  DeleteFileA((folder + "slab0.jpg").c_str());
  e2e::SaveAsType(path, "WRL");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  std::string named = GetDefaultModelName();
  ChildReport("model named " + named.substr(named.find_last_of("\\/") + 1));
  const std::string text = ReadWholeFile(path);
  DepthFigures f = Figures();
  ChildReport("head " + text.substr(0, text.find("\r\n")));
  ChildReport("shapes " + std::to_string(CountOf(text, "    Shape {\r\n")));
  ChildReport("texture " + std::to_string(CountOf(text, "url \"slab0.jpg\"")));
  ChildReport("picture " + std::to_string(GetFileAttributesA((folder + "slab0.jpg").c_str()) !=
                                          INVALID_FILE_ATTRIBUTES));
  ChildReport("triangles " + std::to_string(CountOf(text, ", -1\r\n")) + " of " +
              std::to_string(f.triangles));
  WriteWholeFile(path + ".expected", "shapes 1\ntriangles " + std::to_string(f.triangles) +
                                         "\ntexture slab0.jpg\n");
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ExportTheSlabAsVrml) { e2e::StartDriven(ExportVrml); }

TEST(Export, TheSlabSavedAsADxfDrawing) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "ExportTheSlabAsDxf");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ("boxes ", e2e::ReportLine(r.report, "boxes")) << r.report;
  EXPECT_EQ("type listed 1", e2e::ReportLine(r.report, "type listed")) << r.report;
  // the plan view's depth list holds the slab's top: its two triangles are the drawing
  EXPECT_EQ("depth polygons 1", e2e::ReportLine(r.report, "depth polygons")) << r.report;
  EXPECT_EQ("options asked 1 scale  1.0000", e2e::ReportLine(r.report, "options asked")) << r.report;
  // the slab's outline as four lines beside its faces
  EXPECT_EQ("read back 1 faces 2 of 2 lines 4", e2e::ReportLine(r.report, "read back")) << r.report;
  EXPECT_EQ("faces span the slab 1", e2e::ReportLine(r.report, "faces span")) << r.report;
  EXPECT_EQ("model named slab.dxf", e2e::ReportLine(r.report, "model named")) << r.report;
  EXPECT_EQ("dwg options asked 1", e2e::ReportLine(r.report, "dwg options")) << r.report;
  EXPECT_EQ("dwg boxes ", e2e::ReportLine(r.report, "dwg boxes")) << r.report;
  EXPECT_EQ("dwg read back 1 faces 2 lines 4", e2e::ReportLine(r.report, "dwg read back"))
      << r.report;
  EXPECT_EQ("dwg faces span the slab 1", e2e::ReportLine(r.report, "dwg faces span")) << r.report;
  EXPECT_EQ("exit 0", e2e::ReportLine(r.report, "exit")) << r.report;
}

TEST(Export, TheSlabSavedAsAVrmlFileWithItsTexturePicture) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "ExportTheSlabAsVrml");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ("boxes ", e2e::ReportLine(r.report, "boxes")) << r.report;
  EXPECT_EQ("head #VRML V2.0 utf8 Kormanexus", e2e::ReportLine(r.report, "head")) << r.report;
  EXPECT_EQ("shapes 1", e2e::ReportLine(r.report, "shapes")) << r.report;
  EXPECT_EQ("texture 1", e2e::ReportLine(r.report, "texture")) << r.report;
  EXPECT_EQ("picture 1", e2e::ReportLine(r.report, "picture")) << r.report;
  EXPECT_EQ("triangles 2 of 2", e2e::ReportLine(r.report, "triangles")) << r.report;
  EXPECT_EQ("model named slab.wrl", e2e::ReportLine(r.report, "model named")) << r.report;
  EXPECT_EQ("type listed 1", e2e::ReportLine(r.report, "type listed")) << r.report;
  EXPECT_EQ("exit 0", e2e::ReportLine(r.report, "exit")) << r.report;
}

}  // namespace
