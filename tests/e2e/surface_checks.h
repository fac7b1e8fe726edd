// What the free-form surface tests look at: the slab's top, the model's surface faces, a pixel
// of the view, the model check's lines in a child's report, and a scenario's whole report.
#pragma once

#include "tests/e2e/e2e_driver.h"

#include "surfaces/surfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

// The slab's highest polygon (its top).
inline POLY* SlabTop() {
  WalkedElements slabs = ElementsOfKind(kKindSlab);
  POLY* top = nullptr;
  double best = -1e9;
  for (POLY* p : slabs.polys) {
    double z = 0;
    int n = 0;
    for (EDGE* e = p->edges; e; e = e->next, ++n) z += e->point->pos.z;
    if (n && z / n > best) {
      best = z / n;
      top = p;
    }
  }
  return top;
}

// The model's free-form faces: polygons that carry a surface with patches (and with meshedOnly
// its triangles too).
inline std::vector<POLY*> SurfaceFaces(bool meshedOnly) {
  std::vector<POLY*> faces;
  ModelIter iter;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, NoteElement, kIterDescend); p;
       p = IterNext(&iter))
    if (p->surface && p->surface->patches && (!meshedOnly || p->surface->triangles))
      faces.push_back(p);
  return faces;
}

// The pixel at p of a picture of the view's client area; all ones outside it.
inline uint32_t ViewPixelAt(const std::vector<uint32_t>& pixels, POINT p) {
  RECT r;
  GetClientRect(ViewWindow, &r);
  if (p.x < 0 || p.y < 0 || p.x >= r.right || p.y >= r.bottom) return 0xFFFFFFFF;
  return pixels[(size_t)p.y * (size_t)r.right + (size_t)p.x];
}

// The pixel where a model point shows.
inline uint32_t ViewPixelAt(const std::vector<uint32_t>& pixels, const Vec3& point) {
  return ViewPixelAt(pixels, PixelOf(point));
}

// The model check's box count as a report line, with the boxes' texts in brackets.
inline void ReportModelCheck() {
  std::string texts;
  int boxes = ModelCheckBoxes(&texts);
  ChildReport("model check boxes " + std::to_string(boxes) + (boxes ? " [" + texts + "]" : ""));
}

// A child's report without the first bracketed box texts (they are shown in full on failure).
inline std::string WithoutBoxTexts(std::string report) {
  size_t bracket = report.find(" [");
  if (bracket != std::string::npos) report.erase(bracket, report.find("]\n", bracket) + 1 - bracket);
  return report;
}

// A scenario run in a child in a new scratch folder: its report lines before the exit line,
// without the first bracketed box texts; the whole report goes to *whole for the failure
// message. The child must end with exit code 0.
inline std::string ScenarioLines(const char* scenario, std::string* whole) {
  ScratchFolder folder;
  ChildResult r = RunChildIn(folder, scenario);
  EXPECT_EQ(0u, r.exitCode) << r.report;
  *whole = r.report;
  std::string report = WithoutBoxTexts(r.report);
  return report.substr(0, report.find("exit "));
}

// Runs the scenario in a child and expects its report up to its exit line, and a clean exit.
inline void ExpectReport(const char* scenario, const char* expected) {
  ScratchFolder folder;
  ChildResult r = RunChildIn(folder, scenario);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(expected, r.report.substr(0, r.report.find("exit "))) << r.report;
  EXPECT_NE(std::string::npos, r.report.find("exit 0\n")) << r.report;
}

}  // namespace e2e
