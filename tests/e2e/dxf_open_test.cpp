// Drawings read as a user reads them. A wall is drawn, then a DXF drawing (written by the DXF
// library's own writer: a box of triangles and an outline of single lines) is chosen in the
// File menu's Open dialog: the question about the unsaved wall is answered No, the drawing's
// options are answered with "Use as Library element" off and "With Lines" on, and the new model
// holds one object with the box's six faces and the outline joined into one closed polyline;
// the view is fitted to it and shows its edges. A damaged DWG file chosen the same way is refused
// with its message and changes nothing; the same drawing written as DWG opens the same way into
// the same faces and polyline, its edges drawn, and so does the same drawing laid out in the
// compressed, paged R2004 form; the File menu's Load DXF reads a drawing of lines alone. A drawing named on the command line opens without a question.
// KX_TEST_USES_DISPLAY
#include "exchange/dxf/library/dxf_library.h"
#include "tests/e2e/drawing_dialog.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/report_lines.h"
#include "tests/e2e/screenshot.h"
#include "tests/exchange/drawing_read_back.h"
#include "tests/exchange/dwg_paged_writer.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

const int kButtonWall = 4392, kButtonSelect = 4387, kCommandLoadDxf = 998;

void Triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  DxfTriangleRecord t = {};
  const Vec3 p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    t.corner[i][0] = p[i].x;
    t.corner[i][1] = p[i].y;
    t.corner[i][2] = p[i].z;
  }
  t.edgeCode = 3;
  DxfWriteTriangle(&t);
}

void Segment(const Vec3& a, const Vec3& b) {
  DxfLine3DRecord l = {};
  l.from[0] = a.x, l.from[1] = a.y, l.from[2] = a.z;
  l.to[0] = b.x, l.to[1] = b.y, l.to[2] = b.z;
  DxfWriteLine3D(&l);
}

// A box of 4 x 3 x 2 as twelve triangles and, with outline, a rectangle around it on the
// ground drawn as four separate lines.
bool WriteDrawing(const std::string& path, bool faces, bool outline) {
  DxfIdeatorParams(nullptr, 0);
  double base[3] = {0, 0, 0};
  if (!DxfWriteInit(path.c_str(), 1) || !DxfStartBlocks() || !DxfWriteBlock(base, 0)) return false;
  if (faces) {
    Vec3 p[8] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0},
                 {0, 0, 2}, {4, 0, 2}, {4, 3, 2}, {0, 3, 2}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : quads) {
      Triangle(p[q[0]], p[q[1]], p[q[2]]);
      Triangle(p[q[0]], p[q[2]], p[q[3]]);
    }
  }
  if (outline) {
    Vec3 r[4] = {{-1, -1, 0}, {5, -1, 0}, {5, 4, 0}, {-1, 4, 0}};
    for (int i = 0; i < 4; ++i) Segment(r[i], r[(i + 1) % 4]);
  }
  return DxfEndBlocks() && DxfWriteEnd();
}

// The drawing of a DXF file laid out as an R2004 DWG file (later: in the form of R2010, 2
// R2013, 3 R2018, dwg_format::kForm2007 R2007): the faces and lines its read gave, with their
// colour numbers.
bool WriteR2004(const std::string& dxf, const std::string& dwg, int later = 0) {
  dxf_test::Records read = dxf_test::ReadRecords(dxf);
  std::vector<uint8_t> bytes = FacesDwg(true, read.faces, read.lines, read.numbers,
                                        std::vector<int32_t>(read.numbers.size(), -1),
                                        kPagedSound, later);
  WriteWholeFile(dwg, std::string(bytes.begin(), bytes.end()));
  return !read.faces.empty();
}

// The object of the model: "objects N faces F polylines L closed C".
std::string ObjectText(std::vector<POLY*>* faces) {
  e2e::WalkedElements objects = e2e::ElementsOfKind(kKindObjct);
  int polylines = 0, closed = 0, count = 0;
  for (POLY* p : objects.polys) {
    if (p->attr & kPolyCnstr) {
      ++polylines;
      closed += (p->attr & kPolyClosed) ? 1 : 0;
    } else {
      ++count;
      if (faces) faces->push_back(p);
    }
  }
  return "objects " + std::to_string(objects.elements.size()) + " faces " + std::to_string(count) +
         " polylines " + std::to_string(polylines) + " closed " + std::to_string(closed);
}

// Whether every corner of the polygons shows inside the view.
int CornersInView(const std::vector<POLY*>& polys) {
  RECT r;
  GetClientRect(ViewWindow, &r);
  int inside = 1;
  for (POLY* p : polys)
    for (EDGE* e = p->edges; e; e = e->next) {
      POINT at = e2e::PixelOf(e->point->pos);
      inside &= at.x >= 0 && at.x < r.right && at.y >= 0 && at.y < r.bottom;
    }
  return inside;
}

// The middles of the polygons' edges that show as a drawn line (a dark pixel within one pixel
// of the middle), of all edge middles; hidden lines are not drawn.
int DarkEdgeMiddles(const std::vector<POLY*>& polys, int* all) {
  return e2e::EdgeMiddlesShowing(
      polys,
      [](COLORREF c, COLORREF) { return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64; },
      all);
}

void ReportPicture(const char* what) {
  std::vector<POLY*> faces;
  ChildReport(std::string(what) + " " + ObjectText(&faces));
  int all = 0;
  int shown = DarkEdgeMiddles(faces, &all);
  ChildReport(std::string(what) + " edges drawn " + std::to_string(shown) + " of " + std::to_string(all));
  ChildReport(std::string(what) + " corners in the view " + std::to_string(CornersInView(faces)));
}

// The question about the unsaved model answered Yes (go on), as a user who wants the drawing;
// every other box as the driver answers it.
int GoOnToTheDrawing(HWND owner, const char* text, const char* caption, UINT style) {
  int answer = e2e::AnswerBox(owner, text, caption, style);
  return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : answer;
}

// A DWG drawing chosen in the Open dialog, the question answered Yes and the drawing's options
// taken into the model; reports whether they were asked and the picture.
void OpenDwgIntoTheModel(const std::string& path, const char* what) {
  BoxScript = GoOnToTheDrawing;
  e2e::DrawingAnswer answer = {false, true, 0, false, ""};
  HANDLE hand = e2e::HandForDrawingDialog(&answer);
  e2e::OpenAs(path, "dwg");
  e2e::WaitForHand(hand);
  BoxScript = e2e::AnswerBox;
  ChildReport(std::string(what) + " options asked " + std::to_string(answer.seen));
  e2e::TakeBoxNotes();
  e2e::Command(308);
  ReportPicture(what);
}

void OpenDrawings() {
  std::string folder = e2e::FolderOfRun();
  ChildReport("written " + std::to_string(WriteDrawing(folder + "house.dxf", true, true)));
  WriteWholeFile(folder + "plan.dwg", "AC1015 not a drawing this program reads");
  e2e::ClickItem(kButtonWall);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{6, 6, 0}, Vec3{0, 6, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  e2e::ClickItem(kButtonSelect);
  ChildReport("walls before " + std::to_string(e2e::ElementsOfKind(kKindWall).elements.size()));
  e2e::TakeBoxNotes();
  // the drawing dialog cancelled: the model stays as it was
  const std::string before = e2e::Counts();
  BoxScript = GoOnToTheDrawing;
  e2e::DrawingAnswer cancelled = {false, true, 0, false, ""};
  cancelled.cancel = true;
  HANDLE hand = e2e::HandForDrawingDialog(&cancelled);
  e2e::OpenAs(folder + "house.dxf", "dxf");
  e2e::WaitForHand(hand);
  e2e::TakeBoxNotes();
  ChildReport("cancelled: asked " + std::to_string(cancelled.seen) + ", the model as it was " +
              std::to_string(before == e2e::Counts()) + ", walls " +
              std::to_string(e2e::ElementsOfKind(kKindWall).elements.size()));
  e2e::DrawingAnswer intoModel = {false, true, 0, false, ""};
  hand = e2e::HandForDrawingDialog(&intoModel);
  e2e::OpenAs(folder + "house.dxf", "dxf");
  e2e::WaitForHand(hand);
  BoxScript = e2e::AnswerBox;
  ChildReport("options asked " + std::to_string(intoModel.seen));
  std::string boxes = e2e::TakeBoxNotes();
  ChildReport("asked about the wall " + std::to_string(!boxes.empty()));
  ChildReport("walls after " + std::to_string(e2e::ElementsOfKind(kKindWall).elements.size()));
  e2e::Command(308);  // redraw, as the user sees it next
  ReportPicture("dialog");
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  std::string counts = e2e::Counts();
  BoxScript = GoOnToTheDrawing;
  e2e::OpenAs(folder + "plan.dwg", "dwg");
  BoxScript = e2e::AnswerBox;
  std::string refused = e2e::TakeBoxNotes();
  ChildReport("dwg asked about the drawing " + std::to_string(refused.find("Opening a model|") == 0));
  refused = refused.substr(refused.find('\n') + 1);
  ChildReport("dwg refused with " + refused.substr(0, refused.find('|')));
  ChildReport("dwg says unreadable " +
              std::to_string(refused.find("could not be read") != std::string::npos));
  ChildReport("dwg left the model " + std::to_string(counts == e2e::Counts()));
  // the same drawing as DWG, chosen in the Open dialog the same way
  ChildReport("written dwg " + std::to_string(WriteDrawing(folder + "house.dwg", true, true)));
  OpenDwgIntoTheModel(folder + "house.dwg", "dwg");
  e2e::KeepScreenshot(MainFrameWindow, std::string(KX_ARTEFACT_DIR) + "/e2e_dwg_open.bmp");
  // the same drawing in the R2004 form, chosen the same way
  ChildReport("written r2004 " +
              std::to_string(WriteR2004(folder + "house.dxf", folder + "house_r2004.dwg")));
  OpenDwgIntoTheModel(folder + "house_r2004.dwg", "r2004");
  // and in the R2018 form
  ChildReport("written r2018 " +
              std::to_string(WriteR2004(folder + "house.dxf", folder + "house_r2018.dwg", 3)));
  OpenDwgIntoTheModel(folder + "house_r2018.dwg", "r2018");
  // and in R2007's coded pages
  ChildReport("written r2007 " + std::to_string(WriteR2004(folder + "house.dxf",
                                                           folder + "house_r2007.dwg",
                                                           dwg_format::kForm2007)));
  OpenDwgIntoTheModel(folder + "house_r2007.dwg", "r2007");
  // the File menu's Load DXF: a drawing of lines alone, the question answered Yes
  WriteDrawing(folder + "outline.dxf", false, true);
  e2e::TypedName() = folder + "outline.dxf";
  FileDialogAnswerHook = e2e::TypeTheName;
  BoxScript = GoOnToTheDrawing;
  e2e::DrawingAnswer again = {false, true, 0, false, ""};
  hand = e2e::HandForDrawingDialog(&again);
  e2e::Command(kCommandLoadDxf);
  e2e::WaitForHand(hand);
  BoxScript = e2e::AnswerBox;
  FileDialogAnswerHook = nullptr;
  ChildReport("load dxf asked " + std::to_string(e2e::TakeBoxNotes().find("Opening a model|") == 0));
  ChildReport("load dxf " + ObjectText(nullptr));
  e2e::KeepScreenshot(MainFrameWindow, std::string(KX_ARTEFACT_DIR) + "/e2e_dxf_open.bmp");
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenDrawingsThroughTheDialog) { e2e::StartDriven(OpenDrawings); }

void AfterCommandLine() {
  e2e::Command(308);
  ReportPicture("command line");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenADrawingNamedOnTheCommandLine) {
  e2e::StartWatchdog(100);
  std::string folder = e2e::FolderOfRun();
  std::string ini = e2e::WriteProgramIni(folder);
  std::string only = GetEnvironmentVariableA("KX_DXF_LINES_ONLY", nullptr, 0) ? "lines" : "faces";
  std::string path = folder + only + ".dxf";
  WriteDrawing(path, only == "faces", only == "lines");
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, AfterCommandLine, path)));
}

TEST(DxfOpen, ADrawingChosenInTheOpenDialogBecomesTheNewModelsObject) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "OpenDrawingsThroughTheDialog");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  EXPECT_EQ("written 1", e2e::ReportLine(r.report, "written ")) << r.report;
  EXPECT_EQ("walls before 1", e2e::ReportLine(r.report, "walls before ")) << r.report;
  EXPECT_EQ("cancelled: asked 1, the model as it was 1, walls 1", e2e::ReportLine(r.report, "cancelled")) << r.report;
  EXPECT_EQ("options asked 1", e2e::ReportLine(r.report, "options asked")) << r.report;
  EXPECT_EQ("asked about the wall 1", e2e::ReportLine(r.report, "asked about")) << r.report;
  EXPECT_EQ("walls after 0", e2e::ReportLine(r.report, "walls after ")) << r.report;
  EXPECT_EQ("dialog objects 1 faces 6 polylines 1 closed 1",
            e2e::ReportLine(r.report, "dialog objects")) << r.report;
  // each of the box's twelve edges belongs to two faces; the three edges behind it are hidden
  EXPECT_EQ("dialog edges drawn 18 of 24", e2e::ReportLine(r.report, "dialog edges")) << r.report;
  EXPECT_EQ("dialog corners in the view 1", e2e::ReportLine(r.report, "dialog corners")) << r.report;
  EXPECT_EQ("model check boxes 0", e2e::ReportLine(r.report, "model check")) << r.report;
  EXPECT_EQ("dwg asked about the drawing 1", e2e::ReportLine(r.report, "dwg asked")) << r.report;
  EXPECT_EQ("dwg refused with Load DWG", e2e::ReportLine(r.report, "dwg refused")) << r.report;
  EXPECT_EQ("dwg says unreadable 1", e2e::ReportLine(r.report, "dwg says")) << r.report;
  EXPECT_EQ("dwg left the model 1", e2e::ReportLine(r.report, "dwg left")) << r.report;
  EXPECT_EQ("written dwg 1", e2e::ReportLine(r.report, "written dwg")) << r.report;
  EXPECT_EQ("dwg options asked 1", e2e::ReportLine(r.report, "dwg options")) << r.report;
  EXPECT_EQ("written r2004 1", e2e::ReportLine(r.report, "written r2004")) << r.report;
  EXPECT_EQ("r2004 options asked 1", e2e::ReportLine(r.report, "r2004 options")) << r.report;
  EXPECT_EQ("written r2018 1", e2e::ReportLine(r.report, "written r2018")) << r.report;
  EXPECT_EQ("r2018 options asked 1", e2e::ReportLine(r.report, "r2018 options")) << r.report;
  EXPECT_EQ("written r2007 1", e2e::ReportLine(r.report, "written r2007")) << r.report;
  EXPECT_EQ("r2007 options asked 1", e2e::ReportLine(r.report, "r2007 options")) << r.report;
  // the DWG forms show what the DXF form showed
  for (const std::string what : {"dwg", "r2004", "r2018", "r2007"}) {
    EXPECT_EQ(what + " objects 1 faces 6 polylines 1 closed 1",
              e2e::ReportLine(r.report, what + " objects")) << r.report;
    EXPECT_EQ(what + " edges drawn 18 of 24", e2e::ReportLine(r.report, what + " edges")) << r.report;
    EXPECT_EQ(what + " corners in the view 1", e2e::ReportLine(r.report, what + " corners"))
        << r.report;
  }
  EXPECT_EQ("load dxf asked 1", e2e::ReportLine(r.report, "load dxf asked")) << r.report;
  EXPECT_EQ("load dxf objects 1 faces 0 polylines 1 closed 1",
            e2e::ReportLine(r.report, "load dxf objects")) << r.report;
}

TEST(DxfOpen, DrawingsNamedOnTheCommandLineOpenWithoutAQuestion) {
  const struct {
    bool linesOnly;
    const char* object;
  } cases[] = {{false, "command line objects 1 faces 6 polylines 0 closed 0"},
               {true, "command line objects 1 faces 0 polylines 1 closed 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    ScratchFolder folder;
    ChildResult r = e2e::RunChildInWith(folder, "OpenADrawingNamedOnTheCommandLine",
                                        "KX_DXF_LINES_ONLY", c.linesOnly);
    EXPECT_EQ(0u, r.exitCode) << r.report;
    EXPECT_EQ(c.object, e2e::ReportLine(r.report, "command line objects")) << r.report;
    EXPECT_EQ("boxes ", e2e::ReportLine(r.report, "boxes")) << r.report;
    if (!c.linesOnly) {
      EXPECT_EQ("command line corners in the view 1", e2e::ReportLine(r.report, "command line corners"))
          << r.report;
    }
  }
}

}  // namespace
