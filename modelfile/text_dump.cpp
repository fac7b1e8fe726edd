// The text dump of a model: the same index tables in the same order as the binary file, one or
// more readable lines per record. Nothing reads it back; it is a diagnostic view of the model
// store whose labels name the node fields.
#include "modelfile/modelfile.h"

#include <string.h>

#include "terrain/terrain.h"

static const int W = 10, P = 4;  // width and precision of every number printed with %*.*lf

static const char* Last(const Node* n) { return IsLastSibling(n) ? " LAST" : ""; }

static void* TableNode(int type, uint32_t i) { return IndexTables[type].nodes[i]; }

static void Vector(const char* label, const Vec3& v) {
  ModelPrintf("   %s(%*.*lf,%*.*lf,%*.*lf)\r\n", label, W, P, v.x, W, P, v.y, W, P, v.z);
}

// Kind name and index of a referenced node.
static void RefText(const char* format, const Node* node) {
  NodeRef r = MakeNodeRef(node);
  ModelPrintf(format, KindTag(r.kind), (int)r.index);
}

void WriteDumpHeader(int parts) {
  ModelPrintf("MODE: %s%s%s\r\n", (parts & kPartModel) ? "model " : "",
              (parts & kPartTerrain) ? "terrain " : "", (parts & kPartTexture) ? "texture " : "");
  for (int type = 0; type < kIndexTypeCount; ++type)
    ModelPrintf("%s %3d      %s", CounterTag(type), (int)IndexTables[type].count,
                (type + 1) % 5 == 0 ? "\r\n" : "");
  if (kIndexTypeCount % 5) ModelPrintf("\r\n");
  ModelPrintf("GetVersionQv: %d\r\n", (int)GetSaveVersion());
}

static void DumpVertex(uint32_t i, const VRTX* v) {
  ModelPrintf("VRTX %3d  (%*.*lf,%*.*lf,%*.*lf) a:%2x cnt! %d[%d]\r\n", (int)i, W, P, v->pos.x, W,
              P, v->pos.y, W, P, v->pos.z, v->flags, (int)(v->modelRefs & 0xFF),
              (int)(v->undoRefs & 0xFF));
}

static void DumpPlane(uint32_t i, const PLANE* p) {
  const char* name = HookPlaneNameOf(p);
  ModelPrintf("PLANE%3d ", (int)i);
  ModelPrintf(" (%*.*lf,%*.*lf,%*.*lf,%*.*lf) a:%2x cnt! %d\r\n", W, P, p->eq.a, W, P, p->eq.b,
              W, P, p->eq.c, W, P, p->eq.d, PlaneFileFlags(p, name), (int)p->refs);
  Vector("base   ", p->origin);
  Vector("x_axis ", p->uAxis);
  Vector("z_axis ", p->normal);
  WriteLinkList(p->members);
  if (name) ModelPrintf("   Name: %s(%d)\r\n", name, (int)strlen(name));
}

static void DumpHead(const char* label, const Node& head) {
  if (!head.child) {
    ModelPrintf("%s.child(NULL)\r\n", label);
    return;
  }
  NodeRef r = MakeNodeRef(head.child);
  ModelPrintf("%s.child(%s%3d)\r\n", label, KindTag(r.kind), (int)r.index);
}

static void LinkText(const Node* n, const char* label, uint32_t i) {
  LinkPart link = MakeLinkPart(n);
  WriteLinkText(&link, label, (int32_t)i);
}

static void DumpBuild(uint32_t i, const BUILD* b) {
  LinkText(b, "BUILD ", i);
  RefText(" curcur(%s%3d)", b->current);
  ModelPrintf("%s%s", Last(b), "\r\n");
}

static void DumpFloor(uint32_t i, const FLOOR* f) {
  LinkText(f, "FLOOR ", i);
  ModelPrintf(" curslab(%3d) num=%2d base=%*.*lf height=%*.*lf %s%s",
              (int)IndexFromAddr(f->curSlab, kCountSlab), (int)f->number, W, P, f->baseLevel, W,
              P, f->height, Last(f), "\r\n");
}

static void DumpSlab(uint32_t i, const SLAB* s) {
  LinkText(s, "SLAB  ", i);
  ModelPrintf(" poly(%3d)%s%s", (int)IndexFromAddr(s->chain, kCountPoly), Last(s), "\r\n");
}

static void DumpWallOrRoof(uint32_t i, const ChainNode* e, const char* label) {
  LinkText(e, label, i);
  ModelPrintf(" poly(%3d)%s\r\n", (int)IndexFromAddr(e->chain, kCountPoly), Last(e));
}

static void DumpObject(uint32_t i, OBJCT* o) {
  Node* father = GetFather(o);
  LinkText(o, father && NodeKind(father) == kKindObjct && !IsHead(father) ? "SUBOBJECT" : "OBJECT",
           i);
  ModelPrintf(" prop:%2x", o->state);
  if (!o->elemName) ModelPrintf("poly(%3d)", (int)IndexFromAddr(o->chain, kCountPoly));
  ModelPrintf(" %s\r\n", Last(o));
  if (!o->elemName) return;
  const char* lib = GetTextStr(o->libName);
  ModelPrintf("   lib:%s name:%s\r\n", lib ? lib : "", GetTextStr(o->elemName));
  for (const auto& row : o->matrix.m)
    ModelPrintf("    (%*.*lf,%*.*lf,%*.*lf,%*.*lf)\r\n", W, P, row[0], W, P, row[1], W, P, row[2],
                W, P, row[3]);
}

static void DumpPoly(uint32_t i, const POLY* p) {
  NodeRef next = MakeNodeRef(p->link), child = MakeNodeRef(p->child);
  uint8_t draw = PolyFileDrawFlags(p);
  ModelPrintf("POLY  %3d next(%s%3d) child(%s%3d) hole(%3d) pln(%3d)", (int)i, KindTag(next.kind),
              (int)next.index, KindTag(child.kind), (int)child.index,
              (int)IndexFromAddr(p->chain, kCountPoly), (int)PolyPlaneIndex(p));
  ModelPrintf("%s%s%s%s%s%s\r\n", (p->attr & kPolyHole) ? " HOLE" : "",
              (p->attr & kPolyOwnHyperPlane) ? " 3D" : "",
              (p->attr & kPolyOnHyperPlane) ? " HYPER" : "",
              (p->attr & kPolyCnstr) ? " WIRE" : " PSU", (draw & kDrawHasCurve) ? " SMOOTH" : "",
              Last(p));
  ModelPrintf("   n =%2d attr:%02x geom:%02x kind :%02x shade%3d col%3d\r\n", (int)p->count,
              p->state, p->attr, draw, (int)p->shade, (int)p->wire);
  ModelPrintf("Edges          ");
  int n = 0;
  bool open = true;
  for (EDGE* e = p->edges; e; e = e->next) {
    ++n;
    // the first line ends after the fourth edge, the later ones after every fifth
    bool lineEnd = n == 4 || (n > 4 && (n - 4) % 5 == 0);
    ModelPrintf(" \xBA%2d. a:%2x v%3d%s", n, e->flags, (int)IndexFromAddr(e->point, kCountVrtx),
                lineEnd ? "\r\n" : "");
    open = !lineEnd;
    if (lineEnd && e->next) {
      ModelPrintf("   ");
      open = true;
    }
  }
  if (open) ModelPrintf("\r\n");
}

// Vertex indices, a line end after the twelfth and then every fifteenth.
static void PointList(LINK* points) {
  ModelPrintf("\r\n   Number%3d:", CountLinks(points));
  int n = 0;
  bool open = true;
  for (LINK* c = points; c; c = c->next) {
    ++n;
    bool lineEnd = n == 12 || (n > 12 && (n - 12) % 15 == 0);
    ModelPrintf(" %3d%s", (int)IndexFromAddr(c->item, kCountVrtx), lineEnd ? "\r\n" : " ");
    open = !lineEnd;
    if (lineEnd && c->next) {
      ModelPrintf("   ");
      open = true;
    }
  }
  if (open) ModelPrintf("\r\n");
}

static void NextText(const Node* n) {
  NodeRef next = MakeNodeRef(n->link);
  if (next.index == kIndexCnstrHead)
    ModelPrintf("next(CNSTRHEAD)");
  else
    ModelPrintf("next(%s%3d)", KindTag(next.kind), (int)next.index);
}

static void DumpCnstr(uint32_t i, const Node* c) {
  bool point = NodeKind(c) == kKindCvrtx;
  ModelPrintf("CNSTR %3d ", (int)i);
  NextText(c);
  ModelPrintf("%s%s", point ? " VRTX" : "", Last(c));
  if (point)
    PointList(static_cast<const CVRTX*>(c)->points);
  else
    ModelPrintf("    poly(%3d)\r\n",
                (int)IndexFromAddr(static_cast<const CNSTR*>(c)->chain, kCountPoly));
}

static void DumpCvrtx(uint32_t i, const CVRTX* c) {
  ModelPrintf("CVRTX %3d ", (int)i);
  NextText(c);
  ModelPrintf(" pln(%3d)%s", (int)IndexFromAddr(c->plane, kCountPlane), Last(c));
  PointList(c->points);
}

static void DumpText(uint32_t i, const LINK* s) {
  const char* text = GetTextStr(s);
  ModelPrintf("TEXT%3d. cnt%3d %s\r\n", (int)i, (int)((uint32_t)s->value & 0xFFFF),
              text ? text : "");
}

static void DumpParcel(uint32_t i, const PARCL* p) {
  LinkText(p, "PARCEL", i);
  RefText(" curcur(%s%3d)\r\n", p->ref);
  ModelPrintf("   poly(%3d)%s\r\n", (int)IndexFromAddr(p->chain, kCountPoly), Last(p));
}

static void DumpTerrain(const TRRN* t) {
  const Node* next = t->link && NodeKind(t->link) == kKindTrrn ? t->link : nullptr;
  ModelPrintf("TERRAIN next(trrn%3d)  child(prcl%3d) a:%02x tflag:%02x layer=%d",
              (int)IndexFromAddr(next, kCountTrrn), (int)IndexFromAddr(t->child, kCountParcl),
              t->state, t->tflag, (int)t->attr);
  ModelPrintf("id=%d Nu=%d Nv=%d\r\n", (int)t->id, (int)t->Nu, (int)t->Nv);
  ModelPrintf("   Ox  =%*.*lf Oy  =%*.*lf cos   =%*.*lf sin   =%*.*lf\r\n", W, P, t->Ox, W, P,
              t->Oy, W, P, t->cos, W, P, t->sin);
  ModelPrintf("   MaxU=%*.*lf MaxV=%*.*lf DeltaU=%*.*lf DeltaV=%*.*lf\r\n", W, P, t->MaxU, W, P,
              t->MaxV, W, P, t->DeltaU, W, P, t->DeltaV);
}

template <class T, class Dump>
static void Each(int type, Dump dump) {
  for (uint32_t i = 0; i < IndexTables[type].count; ++i) {
    dump(i, static_cast<T*>(TableNode(type, i)));
    HookBusyTick(0);
  }
}

void WriteModelDump(int parts) {
  Each<VRTX>(kCountVrtx, DumpVertex);
  Each<PLANE>(kCountPlane, DumpPlane);
  if (parts & kPartModel) {
    DumpHead("MODELHEAD", ModelHead);
    DumpHead("CNSTRHEAD", CnstrHead);
    Each<BUILD>(kCountBuild, DumpBuild);
    Each<FLOOR>(kCountFloor, DumpFloor);
    Each<SLAB>(kCountSlab, DumpSlab);
    Each<WALL>(kCountWall, [](uint32_t i, WALL* w) { DumpWallOrRoof(i, w, "WALL  "); });
    Each<ROOF>(kCountRoof, [](uint32_t i, ROOF* r) { DumpWallOrRoof(i, r, "ROOF  "); });
    Each<OBJCT>(kCountObjct, DumpObject);
  }
  Each<POLY>(kCountPoly, DumpPoly);
  Each<Node>(kCountCnstr, DumpCnstr);
  Each<CVRTX>(kCountCvrtx, DumpCvrtx);
  Each<LINK>(kCountStrng, DumpText);
  if (parts & kPartTerrain) {
    Each<PARCL>(kCountParcl, DumpParcel);
    Each<TRRN>(kCountTrrn, [](uint32_t, TRRN* t) { DumpTerrain(t); });
  }
  ModelPrintf("AnimHead:");
  bool any = false;
  for (LINK* c = *AnimPairs(); c; c = c->next) {
    POLY* first = static_cast<POLY*>(c->item);
    if (!first) continue;
    any = true;
    ModelPrintf("[%3d%3d]", (int)IndexFromAddr(first, kCountPoly),
                (int)IndexFromAddr(first->link, kCountPoly));
  }
  ModelPrintf("%s\r\n", any ? "" : " none");
}
