// The trim scan tables of the patch being tessellated: its trim loops rasterised into inside
// intervals along 128 scan lines per cell, once along lines of constant u and once along lines
// of constant v, so that every new mesh vertex and every triangle centre is classified inside
// or outside the trimmed surface by a few list look-ups.
#include "surfaces/tess_internal.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace {

const double kScanEps = 1e-8;
const double kBetweenLines = 1e-4;

struct Crossing {
  double value;
  uint8_t entering;
};

// Puts a crossing into a list kept ascending by value; among equal values an entering record
// goes in front of the first leaving one, otherwise after the records already there.
void InsertCrossing(ScanInterval** head, double value, uint8_t entering) {
  ScanInterval* r = (ScanInterval*)Allocate(sizeof(ScanInterval));
  if (!r) return;
  r->lo = value;
  r->hi = 0;
  r->entering = entering;
  ScanInterval** at = head;
  while (*at && *at != kScanOutside &&
         ((*at)->lo < value || ((*at)->lo == value && !(entering && !(*at)->entering))))
    at = &(*at)->next;
  r->next = *at;
  *at = r;
}

void FreeList(ScanInterval* list) {
  while (list && list != kScanOutside) {
    ScanInterval* next = list->next;
    Free(list);
    list = next;
  }
}

// Pairs the crossings of one line into ascending, separate inside intervals within
// [0, rangeEnd]. An interval shorter than 1e-8 is dropped and the walk goes on after it.
ScanInterval* PairCrossings(ScanInterval* list, double rangeEnd) {
  std::vector<Crossing> in;
  for (ScanInterval* r = list; r; r = r->next) in.push_back(Crossing{r->lo, r->entering});
  std::vector<ScanInterval> out;
  size_t n = in.size();
  for (size_t i = 0; i < n;) {
    const Crossing& r = in[i];
    if (r.entering) {
      size_t j = i + 1;
      while (j < n && in[j].entering) ++j;  // a second entering record is dropped
      if (j == n) {
        if (r.value < rangeEnd) out.push_back(ScanInterval{nullptr, r.value, rangeEnd, 0});
        break;
      }
      if (in[j].value - r.value >= kScanEps)
        out.push_back(ScanInterval{nullptr, r.value, in[j].value, 0});
      i = j + 1;
      continue;
    }
    if (i + 1 < n && in[i + 1].entering && in[i + 1].value - r.value < kScanEps) {
      i += 2;  // touching intervals merge
      continue;
    }
    if (!out.empty())
      out.back().hi = r.value;
    else if (r.value > 0)
      out.push_back(ScanInterval{nullptr, 0, r.value, 0});
    ++i;
  }
  // the records are used again for the intervals, in order
  ScanInterval* records = list;
  ScanInterval* head = nullptr;
  ScanInterval** tail = &head;
  for (const ScanInterval& iv : out) {
    ScanInterval* r = records;
    records = r->next;
    r->lo = iv.lo;
    r->hi = iv.hi;
    r->entering = 0;
    r->next = nullptr;
    *tail = r;
    tail = &r->next;
  }
  FreeList(records);
  return head;
}

// The parameters of a trim node as the table reads them.
void TableParams(const TrimNode* n, const SurfacePatch* patch, int rotated, double* u, double* v) {
  if (rotated) {
    *u = patch->nv - n->v;
    *v = n->u;
  } else {
    *u = n->u;
    *v = n->v;
  }
}

struct SegmentWalk {
  ScanInterval** heads;
  int32_t last;
  ScanInterval* edge;  // crossings of the edge v = 0, values u * 128
  int reversed;
  int fresh;      // no segment that crossed lines since the walk (re)started
  int direction;  // of the last segment that crossed lines: 1 towards larger u, -1 smaller
  int32_t firstLine, lastLine;
};

void ScanSegment(SegmentWalk* w, double f, double m, double t, double wv) {
  if ((m == 0) != (wv == 0) && wv - m != 0) {
    bool startOnEdge = m == 0;
    uint8_t entering = (startOnEdge && w->reversed) || (!startOnEdge && !w->reversed) ? 1 : 0;
    InsertCrossing(&w->edge, startOnEdge ? f : t, entering);
  }
  if (fabs(t - f) <= kScanEps) return;  // along a scan line: no crossing
  double s = (wv - m) / (t - f);
  int32_t i, j;
  int dir;
  uint8_t entering;
  if (t > f) {
    i = (int32_t)ceil(f);
    j = (int32_t)floor(t);
    dir = 1;
    entering = w->reversed ? 0 : 1;
    if (!w->fresh && w->direction == 1 && w->lastLine == i && f == i) ++i;
  } else {
    i = (int32_t)ceil(t);
    j = (int32_t)floor(f);
    dir = -1;
    entering = w->reversed ? 1 : 0;
    if (!w->fresh && w->direction == -1 && w->firstLine == j && f == j) --j;
  }
  for (int32_t k = i < 0 ? 0 : i; k <= j && k <= w->last; ++k) {
    // from the nearer end, so that a node on a line gives its own value
    double value = fabs(k - f) <= fabs(k - t) ? m + (k - f) * s : wv + (k - t) * s;
    InsertCrossing(&w->heads[k], value, entering);
  }
  w->fresh = 0;
  w->direction = dir;
  w->firstLine = i;  // the lowest line of the range
  w->lastLine = j;   // the highest
}

}  // namespace

TrimScanTable* BuildScanTable(SurfacePatch* patch, TrimLoop* loops, int rotated) {
  if (!patch || !loops) return nullptr;
  int32_t nu = rotated ? patch->nv : patch->nu;
  int32_t nv = rotated ? patch->nu : patch->nv;
  int32_t last = kScanLinesPerUnit * nu;
  TrimScanTable* table = (TrimScanTable*)Allocate(sizeof(TrimScanTable));
  if (!table) return nullptr;
  table->heads = (ScanInterval**)Allocate(sizeof(ScanInterval*) * (size_t)(last + 1));
  if (!table->heads) {
    Free(table);
    return nullptr;
  }
  memset(table->heads, 0, sizeof(ScanInterval*) * (size_t)(last + 1));
  table->patch = patch;
  table->last = last;
  table->rotated = rotated;

  SegmentWalk w = {};
  w.heads = table->heads;
  w.last = last;
  for (TrimLoop* loop = loops; loop; loop = loop->next) {
    TrimNode* first = loop->ring;
    if (!first) continue;
    w.reversed = (loop->flags & kLoopReversed) != 0;
    w.fresh = 1;
    bool have = false;  // a node on the patch before the current one
    double f = 0, m = 0;
    TrimNode* n = first;
    do {
      if (n->patch != patch) {
        have = false;  // a node on another patch suspends the walk
        w.fresh = 1;
      } else {
        double u, v;
        TableParams(n, patch, rotated, &u, &v);
        double t = u * kScanLinesPerUnit;
        if (have) {
          ScanSegment(&w, f, m, t, v);
          if (fabs(t - f) <= kScanEps) {
            m = v;  // f stays
          } else {
            f = t;
            m = v;
          }
        } else {
          f = t;
          m = v;
          have = true;
        }
      }
      n = n->next;
    } while (n && n != first);
    // the closing segment back to the first node
    if (n == first && have && first->patch == patch) {
      double u, v;
      TableParams(first, patch, rotated, &u, &v);
      ScanSegment(&w, f, m, u * kScanLinesPerUnit, v);
    }
  }

  w.edge = PairCrossings(w.edge, last);
  for (int32_t k = 0; k <= last; ++k)
    if (table->heads[k]) table->heads[k] = PairCrossings(table->heads[k], nv);

  // lines left empty: inside or outside by the edge v = 0, or by a vote of the first lines
  bool emptyInside = false;
  if (!w.edge) {
    int looked = 0, atZero = 0;
    for (int32_t k = 0; k <= last && looked < 9; ++k) {
      if (!table->heads[k]) continue;
      ++looked;
      if (table->heads[k]->lo == 0) ++atZero;
    }
    emptyInside = 2 * atZero > looked && looked > 0;
  }
  ScanInterval* e = w.edge;
  for (int32_t k = 0; k <= last; ++k) {
    if (table->heads[k]) continue;
    if (w.edge) {
      while (e && e->hi < k) e = e->next;
      table->heads[k] = e && e->lo <= k && k <= e->hi ? nullptr : kScanOutside;
    } else {
      table->heads[k] = emptyInside ? nullptr : kScanOutside;
    }
  }
  FreeList(w.edge);
  return table;
}

void FreeScanTable(TrimScanTable* table) {
  if (!table) return;
  for (int32_t k = 0; k <= table->last; ++k) FreeList(table->heads[k]);
  Free(table->heads);
  Free(table);
}

int InScanIntervals(double x, const ScanInterval* line) {
  if (!line) return 1;
  if (line == kScanOutside) return 0;
  for (; line; line = line->next)
    if (line->lo - kScanEps < x && x < line->hi + kScanEps) return 1;
  return 0;
}

int PointInsideTable(const TrimScanTable* table, double u, double v) {
  if (!table) return 1;
  double p, x;
  if (table->rotated) {
    p = (table->patch->nv - v) * kScanLinesPerUnit;
    x = u;
  } else {
    p = u * kScanLinesPerUnit;
    x = v;
  }
  double kf = floor(p);
  if (kf < 0 || kf > table->last) return 0;
  int32_t k = (int32_t)kf;
  int in = InScanIntervals(x, table->heads[k]);
  if (p - k > kBetweenLines && k < table->last && InScanIntervals(x, table->heads[k + 1]) != in)
    return 0;
  return in;
}

int PointInsideTrim(double u, double v) {
  if (!Tess.tableA && !Tess.tableB) return 1;
  return PointInsideTable(Tess.tableA, u, v) || PointInsideTable(Tess.tableB, u, v);
}
