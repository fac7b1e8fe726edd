// The pieces of a patch's trim loops inside one cell or quarter: open pieces that enter the
// square through one edge and leave through another, found from the trim nodes indexed on the
// cell's grid lines, and closed loops lying wholly inside it; clipped again for each quarter
// the second pass descends into. The pieces refer to the loops' own trim nodes.
#include "surfaces/tess_internal.h"

#include <string.h>

namespace {

const double kInward = 1e-4;

TrimChain* NewChain(TrimChain* next, TrimNode* start, TrimNode* end, uint8_t flags) {
  TrimChain* c = (TrimChain*)Allocate(sizeof(TrimChain));
  if (!c) return nullptr;
  memset(c, 0, sizeof *c);
  c->next = next;
  c->start = start;
  c->end = end;
  c->us = start->u;
  c->vs = start->v;
  c->ue = end->u;
  c->ve = end->v;
  c->flags = flags;
  return c;
}

bool OutsideCell(const TrimNode* n, int32_t c, int32_t g) {
  return n->u < c || n->u > c + 1 || n->v < g || n->v > g + 1;
}

bool StopsOnBorder(const TrimNode* n, int32_t c, int32_t g) {
  if ((n->flags & kTrimOnULine) && (n->u == c || n->u == c + 1)) return true;
  if ((n->flags & kTrimOnVLine) && (n->v == g || n->v == g + 1)) return true;
  return false;
}

// The walk of a piece from the node after p until it leaves the closed cell or stops on its
// border; every node passed over is marked visited. Null when the ring ends (never for a ring).
TrimNode* FollowPiece(TrimNode* p, int32_t c, int32_t g) {
  TrimNode* n = p->next;
  for (int guard = 0; n && n != p; n = n->next, ++guard) {
    if (n->patch != p->patch || OutsideCell(n, c, g) || StopsOnBorder(n, c, g)) return n;
    n->flags |= kTrimVisited;
    if (guard > 10000000) break;
  }
  return n;  // back at p: the piece ends where it started
}

TrimChain* CollectLine(TrimChain* list, SurfacePatch* patch, int32_t line, int32_t c, int32_t g,
                       bool uLine) {
  TrimNode* head = uLine ? (line >= 0 && line <= patch->nu ? patch->uLineNodes[line] : nullptr)
                         : (line >= 0 && line <= patch->nv ? patch->vLineNodes[line] : nullptr);
  for (TrimNode* p = head; p; p = uLine ? p->nextOnULine : p->nextOnVLine) {
    double along = uLine ? p->v : p->u;
    double lo = uLine ? g : c;
    if (along < lo) continue;
    if (along > lo + 1) break;
    if (p->flags & kTrimVisited) continue;
    TrimNode* q = p->next;
    if (!q || q->patch != p->patch) continue;
    double qAcross = uLine ? q->u : q->v, qAlong = uLine ? q->v : q->u;
    bool farEdge = uLine ? line == c + 1 : line == g + 1;
    if (farEdge ? !(qAcross < line - kInward) : !(qAcross > line + kInward)) continue;
    if (along <= lo + kInward && !(qAlong > lo + kInward)) continue;
    if (along >= lo + 1 - kInward && !(qAlong < lo + 1 - kInward)) continue;
    TrimNode* stop = FollowPiece(p, c, g);
    if (!stop) continue;
    uint8_t flags = kChainOpen | ((p->flags & kTrimHole) ? kChainHole : 0);
    TrimChain* chain = NewChain(list, p, stop, flags);
    if (!chain) continue;
    list = chain;
    p->flags |= kTrimVisited;
    stop->flags |= kTrimVisited;
  }
  return list;
}

}  // namespace

TrimChain* CollectULineChains(TrimChain* list, SurfacePatch* patch, int32_t line, int32_t c,
                              int32_t g) {
  return CollectLine(list, patch, line, c, g, true);
}

TrimChain* CollectVLineChains(TrimChain* list, SurfacePatch* patch, int32_t line, int32_t c,
                              int32_t g) {
  return CollectLine(list, patch, line, c, g, false);
}

TrimChain* GatherCellChains(SurfacePatch* patch, int32_t c, int32_t g) {
  SurfacePatch* first = patch->first;
  if (!first || !first->loops) return nullptr;
  for (TrimLoop* loop = first->loops; loop; loop = loop->next) {
    TrimNode* n = loop->ring;
    if (!n) continue;
    do {
      n->flags &= (uint8_t)~kTrimVisited;
      n = n->next;
    } while (n && n != loop->ring);
  }
  TrimChain* list = CollectULineChains(nullptr, patch, c, c, g);
  list = CollectVLineChains(list, patch, g + 1, c, g);
  list = CollectULineChains(list, patch, c + 1, c, g);
  list = CollectVLineChains(list, patch, g, c, g);
  for (TrimLoop* loop = patch->loops; loop; loop = loop->next) {
    if (!(loop->flags & kLoopInOneCell) || !loop->ring) continue;
    TrimNode* n = loop->ring;
    TrimNode* on = nullptr;
    do {
      if (n->patch == patch) on = n;
      n = n->next;
    } while (!on && n && n != loop->ring);
    if (!on || !(c < on->u && on->u < c + 1 && g < on->v && on->v < g + 1)) continue;
    uint8_t flags = kChainClosed | ((on->flags & kTrimHole) ? kChainHole : 0);
    TrimChain* chain = NewChain(list, on, on, flags);
    if (chain) list = chain;
  }
  return list;
}

void FreeChainList(TrimChain* list) {
  while (list) {
    TrimChain* next = list->next;
    Free(list);
    list = next;
  }
}

// ---- clipping to a rectangle ---------------------------------------------------------------

namespace {

struct ClipOut {
  TrimChain* block;
  int32_t count, capacity;
  bool full;  // the block could not grow
};

TrimChain* AddOut(ClipOut* out) {
  if (out->full) return nullptr;
  if (out->count == out->capacity) {
    int32_t capacity = out->capacity + 8;
    TrimChain* b = (TrimChain*)Allocate(sizeof(TrimChain) * (size_t)capacity);
    if (!b) {
      out->full = true;
      return nullptr;
    }
    memcpy(b, out->block, sizeof(TrimChain) * (size_t)out->count);
    Free(out->block);
    out->block = b;
    out->capacity = capacity;
  }
  TrimChain* c = &out->block[out->count++];
  memset(c, 0, sizeof *c);
  return c;
}

struct Rect {
  double ua, va, ub, vb;
};

int Outcode(const Rect& r, double u, double v) {
  int code = 0;
  if (v > r.vb) code |= 0x08;
  if (v < r.va) code |= 0x04;
  if (u > r.ub) code |= 0x02;
  if (u < r.ua) code |= 0x01;
  return code;
}

// Clips the segment to the rectangle; false when it lies outside.
bool ClipSegment(const Rect& r, double* pu, double* pv, double* qu, double* qv) {
  int cp = Outcode(r, *pu, *pv), cq = Outcode(r, *qu, *qv);
  for (int guard = 0; guard < 8; ++guard) {
    if (!(cp | cq)) return true;
    if (cp & cq) return false;
    bool movingP = cp != 0;
    int code = movingP ? cp : cq;
    double* xu = movingP ? pu : qu;
    double* xv = movingP ? pv : qv;
    double du = *qu - *pu, dv = *qv - *pv;
    double u, v;
    if (code & 0x08) {
      u = *pu + (r.vb - *pv) * du / dv;
      v = r.vb;
    } else if (code & 0x04) {
      u = *pu + (r.va - *pv) * du / dv;
      v = r.va;
    } else if (code & 0x02) {
      v = *pv + (r.ub - *pu) * dv / du;
      u = r.ub;
    } else {
      v = *pv + (r.ua - *pu) * dv / du;
      u = r.ua;
    }
    *xu = u;
    *xv = v;
    if (movingP)
      cp = Outcode(r, u, v);
    else
      cq = Outcode(r, u, v);
  }
  return !(cp | cq);
}

// Clips one polyline: from (us, vs) at start through the ring's nodes after start up to end, to
// (ue, ve) at end; each run inside the rectangle becomes an output chain.
void ClipPolyline(ClipOut* out, const Rect& r, TrimNode* start, double us, double vs, TrimNode* end,
                  double ue, double ve, uint8_t flags) {
  TrimChain* open = nullptr;
  TrimNode* from = start;
  double pu = us, pv = vs;
  for (int guard = 0; guard < 10000000; ++guard) {
    TrimNode* to = from->next;
    if (!to) break;
    bool lastSegment = to == end;
    double qu = lastSegment ? ue : to->u, qv = lastSegment ? ve : to->v;
    double au = pu, av = pv, bu = qu, bv = qv;
    if (ClipSegment(r, &au, &av, &bu, &bv)) {
      bool clippedEnd = bu != qu || bv != qv;
      if (!open) {
        open = AddOut(out);
        if (!open) return;
        open->start = from;
        open->us = au;
        open->vs = av;
        open->flags = (uint8_t)(flags | kChainOpen);
      }
      bool onBorder = bu == r.ua || bu == r.ub || bv == r.va || bv == r.vb;
      if (clippedEnd || (onBorder && !lastSegment) || lastSegment) {
        open->end = to;
        open->ue = bu;
        open->ve = bv;
        if (clippedEnd || lastSegment || onBorder) open = nullptr;
      }
    } else if (open) {
      open = nullptr;
    }
    if (lastSegment) break;
    from = to;
    pu = qu;
    pv = qv;
  }
}

bool Reaches(TrimNode* start, TrimNode* end) {
  TrimNode* n = start;
  for (int guard = 0; guard < 10000000; ++guard) {
    n = n->next;
    if (!n) return false;
    if (n == end) return true;
    if (n == start) return false;
  }
  return false;
}

}  // namespace

TrimChain* ClipChainsToRect(TrimChain* list, double ua, double va, double ub, double vb) {
  if (!list) return nullptr;
  int32_t count = 0;
  for (TrimChain* c = list; c; c = c->next) ++count;
  ClipOut out = {};
  out.capacity = count + 8;
  out.block = (TrimChain*)Allocate(sizeof(TrimChain) * (size_t)out.capacity);
  if (!out.block) return nullptr;
  Rect r = {ua, va, ub, vb};
  for (TrimChain* c = list; c && !out.full; c = c->next) {
    uint8_t flags = (uint8_t)(c->flags & kChainHole);
    if ((c->flags & kChainClosed) && c->start == c->end && !Outcode(r, c->us, c->vs)) {
      if (c->us == ua || c->us == ub) {
        ClipPolyline(&out, r, c->start, c->us, c->vs, c->start, c->us, c->vs, flags);
        continue;
      }
      TrimNode* outside = nullptr;
      TrimNode* n = c->start->next;
      for (int guard = 0; n && n != c->start && guard < 10000000; n = n->next, ++guard)
        if (Outcode(r, n->u, n->v)) {
          outside = n;
          break;
        }
      if (!outside) {
        TrimChain* copy = AddOut(&out);
        if (copy) *copy = *c;
        continue;
      }
      ClipPolyline(&out, r, outside, outside->u, outside->v, outside, outside->u, outside->v,
                   flags);
      continue;
    }
    ClipPolyline(&out, r, c->start, c->us, c->vs, c->end, c->ue, c->ve,
                 (uint8_t)(c->flags & ~kChainClosed));
  }
  if (out.count == 0) {
    Free(out.block);
    return nullptr;
  }
  for (int32_t k = 0; k < out.count; ++k) {
    TrimChain* c = &out.block[k];
    c->next = k + 1 < out.count ? &out.block[k + 1] : nullptr;
    if (!c->end || !Reaches(c->start, c->end)) {
      Free(out.block);
      return nullptr;
    }
  }
  return out.block;
}
