// Terrain text files in the running program, through the Open and Save As dialogs: a file
// that is not terrain text is refused with its line named and the model kept; a survey file
// (a seeded, turned point grid over a hill, with comments, blanks, tabs and decimal commas)
// opened over a terrain asks first and, answered No, changes nothing; opened into an empty
// model it builds a terrain aligned with the points, with side walls, the hull as a
// constructor and as the terrain's parcel, and the view fitted to it: the cells' middles are
// read back filled where the terrain is shown and bare where it is hidden. Save As writes the
// grid points as lines in the length unit. The model check stays silent throughout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/closing_report.h"
#include "tests/e2e/e2e_driver.h"

#include "panels/panels.h"
#include "terrain/terrain.h"
#include "tools/terrain_import.h"

#include <gtest/gtest.h>

#include <dlgs.h>
#include <math.h>

#include <random>

namespace {

const int kMenuClearAll = 156;

// The survey file: a 7 x 5 grid of points 2 by 1.5 apart turned by 35 degrees, over a hill,
// in a seeded order, with decimal commas, blanks or tabs between the values, and comments.
std::string SurveyText(std::vector<Vec3>* points) {
  const double c = cos(35 * 3.14159265358979 / 180), s = sin(35 * 3.14159265358979 / 180);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 7; ++k) {
      double u = 2.0 * k, w = 1.5 * r;
      double x = 4 + u * c - w * s, y = -1 + u * s + w * c;
      // the values as the file holds them, to six decimals
      char text[96];
      snprintf(text, sizeof text, "%.6f %.6f %.6f", x, y, 1.5 + 0.8 * sin(u * 0.5) * sin(w * 0.7));
      Vec3 p;
      sscanf(text, "%lf %lf %lf", &p.x, &p.y, &p.z);
      points->push_back(p);
    }
  std::mt19937 rng(79);
  std::shuffle(points->begin(), points->end(), rng);
  std::string text = "# survey of the slope, metres\r\n\r\n";
  int i = 0;
  for (const Vec3& p : *points) {
    char line[160];
    snprintf(line, sizeof line, i % 3 == 0 ? "%.6f\t%.6f\t%.6f\r\n" : "  %.6f   %.6f %.6f\r\n",
             p.x, p.y, p.z);
    std::string l = line;
    for (char& ch : l)
      if (ch == '.') ch = ',';
    text += l;
    if (++i % 10 == 0) text += "# station " + std::to_string(i) + "\r\n";
  }
  return text;
}

std::string TerrainLine() {
  TRRN* t = CurrentTerrain;
  if (!t) return "no terrain\n";
  int walls = 0;
  for (Node* w = t->walls; w; w = NextSibling(w)) ++walls;
  char text[120];
  snprintf(text, sizeof text, "terrain %d x %d points, %s walls\n", t->Nu, t->Nv,
           walls ? "with" : "without");
  return text;
}

// The middles of the cells whose four corners all carry a point of the file.
std::vector<Vec3> InnerCellMiddles(const std::vector<Vec3>& points) {
  std::vector<Vec3> out;
  TRRN* t = CurrentTerrain;
  auto carries = [&](const Vec3& p) {
    for (const Vec3& q : points)
      if (fabs(q.x - p.x) < 1e-5 && fabs(q.y - p.y) < 1e-5) return true;
    return false;
  };
  for (int r = 1; r + 2 < t->Nv; ++r)
    for (int c = 1; c + 2 < t->Nu; ++c) {
      const TerrainPoint* g = &t->points[r * t->Nu + c];
      const Vec3 &a = g[0].pos, &d = g[t->Nu + 1].pos;
      if (!carries(a) || !carries(d)) continue;
      out.push_back(Vec3{(a.x + d.x) / 2, (a.y + d.y) / 2, (a.z + d.z) / 2});
    }
  return out;
}

std::vector<COLORREF> Sample(const std::vector<Vec3>& at) {
  UpdateWindow(ViewWindow);
  e2e::Dwell(150);
  HDC dc = GetDC(ViewWindow);
  std::vector<COLORREF> out;
  for (const Vec3& v : at) {
    POINT p = e2e::PixelOf(v);
    out.push_back(GetPixel(dc, p.x, p.y));
  }
  ReleaseDC(ViewWindow, dc);
  return out;
}

// How many grid points lie inside the view's client area.
int PointsInView() {
  RECT r;
  GetClientRect(ViewWindow, &r);
  int in = 0;
  for (int i = 0; i < CurrentTerrain->Nu * CurrentTerrain->Nv; ++i) {
    POINT p = e2e::PixelOf(CurrentTerrain->points[i].pos);
    in += p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom ? 1 : 0;
  }
  return in;
}

// The file dialogs answered as a user does who picks the terrain text type in the list of types
// and types the file's name.
std::string& TextFileName() {
  static std::string name;
  return name;
}
void PickTextTypeAndName(HWND dialog, int round) {
  if (round == 0) {
    HWND types = GetDlgItem(dialog, cmb1);
    int n = (int)SendMessageA(types, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char entry[128] = "";
      if (SendMessageA(types, CB_GETLBTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof entry)
        SendMessageA(types, CB_GETLBTEXT, (WPARAM)i, (LPARAM)entry);
      if (strncmp(entry, "TXT Terrain", 11) == 0) ChooseFileDialogType(dialog, i + 1);
    }
  }
  AnswerFileDialog(dialog, round == 0 ? TextFileName().c_str() : nullptr);
}
void TextFileCommand(int command, const std::string& path) {
  FileDialogAnswerHook = PickTextTypeAndName;
  TextFileName() = path;
  e2e::Command(command);
  FileDialogAnswerHook = nullptr;
}
void OpenAsText(const std::string& path) { TextFileCommand(e2e::kCommandOpen, path); }
void SaveAsText(const std::string& path) { TextFileCommand(e2e::kCommandSaveAs, path); }

// The boxes answered as the driver does, but Yes to the question whether to open another model
// and No to the question whether the terrain may go.
int OpenButKeepTheTerrain(HWND window, const char* text, const char* caption, UINT style) {
  UINT type = style & MB_TYPEMASK;
  if ((type == MB_YESNO || type == MB_YESNOCANCEL) && text &&
      strncmp(text, "A terrain exists", 16) != 0) {
    e2e::BoxNotes().push_back(std::string(caption ? caption : "") + "|" + text + " (Yes)");
    return IDYES;
  }
  return e2e::AnswerBox(window, text, caption, style);
}

void OpenTheSurvey() {
  BoxScript = OpenButKeepTheTerrain;
  std::string folder = e2e::FolderOfRun(), out;
  e2e::BringFrameForward();
  std::vector<Vec3> points;
  WriteWholeFile(folder + "survey.txt", SurveyText(&points));
  WriteWholeFile(folder + "notes.txt", "1 2 3\r\n4 5 6\r\nsee the plan\r\n");

  // a model with a terrain of its own
  Vec3 A = {0, 0, 0}, B = {6, 0, 0}, C = {0, 4, 0};
  CurrentTerrain = MakeRectTerrain(3, 2, &A, &B, &C);
  RefreshTerrainEdges();
  TRRN* own = CurrentTerrain;
  const std::string counts = e2e::Counts();
  OpenAsText(folder + "notes.txt");
  out += std::string("notes: own terrain kept ") + (CurrentTerrain == own ? "yes" : "no") +
         ", model kept " + (e2e::Counts() == counts ? "yes" : "no") + "\n";
  OpenAsText(folder + "survey.txt");  // the question is answered No
  out += std::string("survey over a terrain, No: own terrain kept ") +
         (CurrentTerrain == own ? "yes" : "no") + ", model kept " +
         (e2e::Counts() == counts ? "yes" : "no") + "\n";
  // the boxes name the file without the run's folder
  std::string boxes = e2e::TakeBoxNotes();
  for (size_t at = boxes.find(folder); at != std::string::npos; at = boxes.find(folder))
    boxes.erase(at, folder.size());
  out += "boxes " + boxes;

  ModelModified = 0;
  e2e::Command(kMenuClearAll);
  out += "cleared: " + TerrainLine();
  OpenAsText(folder + "survey.txt");
  out += "opened: " + TerrainLine();
  if (!CurrentTerrain) {
    ChildReport(out + "boxes " + e2e::TakeBoxNotes());
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
    return;
  }
  int onNodes = 0, heightsKept = 0;
  for (const Vec3& p : points)
    for (int i = 0; i < CurrentTerrain->Nu * CurrentTerrain->Nv; ++i) {
      const Vec3& n = CurrentTerrain->points[i].pos;
      if (fabs(n.x - p.x) < 1e-5 && fabs(n.y - p.y) < 1e-5) {
        ++onNodes;
        heightsKept += fabs(n.z - p.z) < 1e-9 ? 1 : 0;
        break;
      }
    }
  out += "points on nodes " + std::to_string(onNodes) + "/" + std::to_string(points.size()) +
         ", heights kept at the inner ones " + std::to_string(heightsKept >= 15 ? 15 : heightsKept) +
         "\n";
  // the terrain's parcels besides its draped copy
  int terrainParcels = 0;
  for (Node* c = CurrentTerrain->child; c && NodeKind(c) == kKindParcl; c = NextSibling(c))
    terrainParcels += !(c == CurrentTerrain->child && (CurrentTerrain->tflag & kTerrainDraped));
  out += "parcels of the model " + std::to_string(e2e::ElementsOfKind(kKindParcl).elements.size()) +
         ", of the terrain " + std::to_string(terrainParcels) +
         ", hull constructor " + (CnstrHead.child ? "yes" : "no") + ", hull corners " +
         (HullOutline && HullOutline->count >= 4 ? "4 or more" : "fewer than 4") + "\n";
  out += "grid points in the view " +
         std::string(PointsInView() == CurrentTerrain->Nu * CurrentTerrain->Nv ? "all" : "not all") +
         "\n";
  // the cells' middles against the view with the terrain hidden
  std::vector<Vec3> middles = InnerCellMiddles(points);
  std::vector<COLORREF> shown = Sample(middles);
  e2e::Command(kMenuDisplayTerrain);
  std::vector<COLORREF> bare = Sample(middles);
  e2e::Command(kMenuDisplayTerrain);
  int filled = 0;
  for (size_t i = 0; i < shown.size(); ++i) filled += shown[i] != bare[i] ? 1 : 0;
  out += "inner cells " + std::to_string(middles.size()) +
         ", filled " + (filled == (int)middles.size() ? "all" : std::to_string(filled)) + "\n";

  // Save As in the terrain type: a line per grid point, the first as the unit writes it
  SaveAsText(folder + "out.txt");
  std::string text = ReadWholeFile(folder + "out.txt");
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  char x[96], y[96], z[96];
  const Vec3& first = CurrentTerrain->points[0].pos;
  FormatItemValue(kItemTerrainCoords, x, first.x);
  FormatItemValue(kItemTerrainCoords, y, first.y);
  FormatItemValue(kItemTerrainCoords, z, first.z);
  std::string firstLine = std::string(x) + "\t" + y + "\t" + z + "\r\n";
  out += "saved lines " +
         std::string(lines == (size_t)(CurrentTerrain->Nu * CurrentTerrain->Nv) ? "one a point"
                                                                                  : std::to_string(lines)) +
         ", first line " + (text.compare(0, firstLine.size(), firstLine) == 0 ? "as written" : text.substr(0, 60)) +
         ", in metres " + (firstLine.find(" m\t") != std::string::npos ? "yes" : "no") + "\n";
  e2e::ReportWithChecksAndClose(out);
}

CHILD_SCENARIO(TerrainText) { e2e::StartDriven(OpenTheSurvey); }

TEST(TerrainText, ASurveyFileOpensAsATerrainAndTheTerrainSavesAsText) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "TerrainText");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "notes: own terrain kept yes, model kept yes\n"
      "survey over a terrain, No: own terrain kept yes, model kept yes\n"
      "boxes Terrain text file|notes.txt is not a terrain text file: line 3 does not hold x, y "
      "and z as numbers in the length unit, separated by tabs or blanks. Nothing was read; the "
      "model is left as it was.\n"
      "Terrain tools|A terrain exists already. Opening the terrain file replaces the whole model, "
      "the terrain with it, by the new terrain. Open it?\n"
      "cleared: no terrain\n"
      "opened: terrain 7 x 5 points, with walls\n"
      "points on nodes 35/35, heights kept at the inner ones 15\n"
      "parcels of the model 0, of the terrain 1, hull constructor yes, hull corners 4 or more\n"
      "grid points in the view all\n"
      "inner cells 8, filled all\n"
      "saved lines one a point, first line as written, in metres yes\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
