// Reading of dxf.dll: the DXF parser hands over the drawing's layers, blocks and entities; this
// file keeps each block's faces, segments and inserts, expands the model's inserts through their
// matrices (nested blocks, arrays, BYBLOCK colours and layer 0), tessellates arcs, circles and
// bulges and ellipses, splits quadrilaterals into triangles and builds the face and line arrays with the
// surface-name and colour tables that the caller holds until DxfReadIdeatorEnd.
#include "exchange/dxf/library/dxf_internal.h"

#include <math.h>

#include <cmath>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <new>
#include <vector>

#include "dxflib/dl_creationadapter.h"
#include "dxflib/dl_dxf.h"

namespace {

const double kPi = 3.14159265358979323846;
const int kCircleSegments = 32;  // segments of a full circle
const int kMaxNesting = 32;      // deeper inserts (or a block inserting itself) are dropped
const size_t kMaxRecords = (size_t)1 << 25;  // faces + lines of one drawing
const int kByBlock = 0, kByLayer = 256;

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec a) { return sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// 4 x 4 matrix in row-vector form: p' = p * m.
struct Matrix {
  double m[4][4];
};
Matrix Identity() {
  Matrix r = {};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
Vec Apply(const Matrix& a, Vec p) {
  return {p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0] + a.m[3][0],
          p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1] + a.m[3][1],
          p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2] + a.m[3][2]};
}
Matrix Translation(Vec t) {
  Matrix r = Identity();
  r.m[3][0] = t.x, r.m[3][1] = t.y, r.m[3][2] = t.z;
  return r;
}

// The object coordinate system of an extrusion direction (the arbitrary-axis rule): rows are
// the system's x, y and z axes in world coordinates.
Matrix ObjectSystem(Vec normal) {
  double length = Length(normal);
  if (!(length > 1e-12) || !std::isfinite(length)) return Identity();
  Vec n = normal * (1 / length);
  Vec ax = fabs(n.x) < 1.0 / 64 && fabs(n.y) < 1.0 / 64 ? Cross({0, 1, 0}, n) : Cross({0, 0, 1}, n);
  ax = ax * (1 / Length(ax));
  Vec ay = Cross(n, ax);
  Matrix r = Identity();
  r.m[0][0] = ax.x, r.m[0][1] = ax.y, r.m[0][2] = ax.z;
  r.m[1][0] = ay.x, r.m[1][1] = ay.y, r.m[1][2] = ay.z;
  r.m[2][0] = n.x, r.m[2][1] = n.y, r.m[2][2] = n.z;
  return r;
}

struct Colour {
  int number = kByLayer;  // standard number, 0 BYBLOCK, 256 BYLAYER
  int32_t rgb = -1;       // true colour, or -1
};

// One entity of a block: its triangles (9 coordinates each) and segments (6 each).
struct Entity {
  std::vector<double> triangles, segments;
  Colour colour;
  int layer = 0;
};
struct Insert {
  std::string block;
  Matrix matrix;  // block coordinates to the coordinates of the block holding the insert
  Vec columnStep, rowStep;
  int columns = 1, rows = 1;
  Colour colour;
  int layer = 0;
};
struct Block {
  Vec base = {0, 0, 0};
  std::vector<Entity> entities;
  std::vector<Insert> inserts;
};
struct Layer {
  std::string name;
  Colour colour;
  int surface = -1;  // surface-name entry of a surface layer
};

// The groups of one entity as the parser met them, for what it does not hand over itself.
struct RawEntity {
  std::string type;
  std::vector<std::pair<int, std::string>> groups;
  const std::string* Find(int code) const {
    for (auto& g : groups)
      if (g.first == code) return &g.second;
    return nullptr;
  }
  double Real(int code, double fallback) const {
    const std::string* v = Find(code);
    if (!v) return fallback;
    double d = strtod(v->c_str(), nullptr);
    return std::isfinite(d) ? d : fallback;
  }
  long Int(int code, long fallback) const {
    const std::string* v = Find(code);
    return v ? strtol(v->c_str(), nullptr, 10) : fallback;
  }
};

struct PolylineVertex {
  Vec point;
  double bulge;
  int flags;
  int index[4];
};

class Reader : public DL_CreationAdapter {
 public:
  std::vector<Block> blocks;  // 0 the model
  std::map<std::string, int> blockByName;
  std::vector<Layer> layers;
  std::map<std::string, int> layerByName;
  std::string version;
  bool sawSection = false;
  int level = 1;

  Reader() {
    blocks.resize(1);
    LayerIndex("0");
  }

  int LayerIndex(const std::string& name) {
    auto found = layerByName.find(name);
    if (found != layerByName.end()) return found->second;
    Layer layer;
    layer.name = name;
    layer.colour.number = 7;
    layers.push_back(layer);
    return layerByName[name] = (int)layers.size() - 1;
  }

  // ---- the raw groups --------------------------------------------------------------------
  void processCodeValuePair(unsigned int code, const std::string& value) override {
    if (code == 0) {
      std::swap(last, current);
      current.type = value;
      current.groups.clear();
      FinishRaw();
      headerVariable.clear();  // the header's variables end with its section
      if (value == "SECTION") sawSection = true;
      return;
    }
    if (current.groups.size() < 100000) current.groups.emplace_back((int)code, value);
    if (code == 9) headerVariable = value;
    else if (code == 1 && headerVariable == "$ACADVER") version = value;
  }

  // ---- what the parser hands over --------------------------------------------------------
  void addLayer(const DL_LayerData& data) override {
    int index = LayerIndex(data.name);
    Colour c;
    c.number = abs((int)last.Int(62, 7));  // negative: the layer is off
    if (c.number == 0 || c.number > 255) c.number = 7;
    c.rgb = Rgb(last);
    layers[index].colour = c;
  }
  void addBlock(const DL_BlockData& data) override {
    auto found = blockByName.find(data.name);
    int index;
    if (found != blockByName.end()) {
      index = found->second;
    } else {
      blocks.emplace_back();
      index = blockByName[data.name] = (int)blocks.size() - 1;
    }
    blocks[index].base = {Finite(data.bpx), Finite(data.bpy), Finite(data.bpz)};
    into = index;
  }
  void endBlock() override { into = 0; }

  void addLine(const DL_LineData& d) override {
    Entity& e = NewEntity();
    Segment(e, {d.x1, d.y1, d.z1}, {d.x2, d.y2, d.z2});
  }
  void add3dFace(const DL_3dFaceData& d) override {
    Entity& e = NewEntity();
    Vec p[4];
    for (int k = 0; k < 4; ++k) p[k] = {d.x[k], d.y[k], d.z[k]};
    Quad(e, p[0], p[1], p[2], p[3]);
  }
  // Solids and traces fill corners 1, 2, 4, 3 in that order, in the entity's own system.
  void addSolid(const DL_SolidData& d) override { SolidOrTrace(d); }
  void addTrace(const DL_TraceData& d) override { SolidOrTrace(d); }
  void addArc(const DL_ArcData& d) override {
    double a1 = d.angle1, a2 = d.angle2;
    if (!std::isfinite(a1) || !std::isfinite(a2)) return;
    a1 = fmod(a1, 360.0);
    a2 = fmod(a2, 360.0);
    double sweep = a2 - a1;
    if (sweep <= 0) sweep += 360;
    Curve({d.cx, d.cy, d.cz}, d.radius, a1 * kPi / 180, sweep * kPi / 180);
  }
  void addCircle(const DL_CircleData& d) override { Curve({d.cx, d.cy, d.cz}, d.radius, 0, 2 * kPi); }
  // An ellipse in world coordinates: its centre, the end of its major axis from the centre, the
  // ratio of the minor axis and the parameters of its ends (radians).
  void addEllipse(const DL_EllipseData& d) override {
    Vec centre = {Finite(d.cx), Finite(d.cy), Finite(d.cz)};
    Vec major = {Finite(d.mx), Finite(d.my), Finite(d.mz)};
    Vec normal = Extrusion(last);
    double nl = Length(normal);
    if (!(Length(major) > 0) || !(nl > 0) || !std::isfinite(d.ratio) || !std::isfinite(d.angle1) ||
        !std::isfinite(d.angle2) || fabs(d.ratio) > 1e6)
      return;
    Vec minor = Cross(normal * (1 / nl), major) * d.ratio;
    double start = fmod(d.angle1, 2 * kPi), sweep = fmod(d.angle2, 2 * kPi) - start;
    if (sweep <= 0) sweep += 2 * kPi;
    Entity& e = NewEntity();
    int n = (int)ceil(kCircleSegments * sweep / (2 * kPi) - 1e-9);
    if (n < 1) n = 1;
    Vec before = centre + major * cos(start) + minor * sin(start);
    for (int k = 1; k <= n; ++k) {
      double t = start + sweep * k / n;
      Vec p = centre + major * cos(t) + minor * sin(t);
      Segment(e, before, p);
      before = p;
    }
  }

  void addPolyline(const DL_PolylineData& d) override {
    light = last.type == "LWPOLYLINE";
    if (!light) return;  // the heavy polyline is read from its raw groups
    lightClosed = (d.flags & 1) != 0;
    lightElevation = Finite(d.elevation);
    lightVertices.clear();
  }
  void addVertex(const DL_VertexData& d) override {
    if (light && lightVertices.size() < 1000000)
      lightVertices.push_back({{Finite(d.x), Finite(d.y), lightElevation}, Finite(d.bulge), 0, {}});
  }
  void endEntity() override {
    if (!light) return;
    light = false;
    Entity& e = NewEntity();
    Polyline2D(e, lightVertices, lightClosed, Extrusion(last));
  }

  void addInsert(const DL_InsertData& d) override {
    if (d.name.empty()) return;
    Insert in;
    in.block = d.name;
    in.colour = EntityColour(last);
    in.layer = LayerIndex(LayerName(last));
    double angle = Finite(d.angle) * kPi / 180;
    double sx = FiniteOr(d.sx, 1), sy = FiniteOr(d.sy, 1), sz = FiniteOr(d.sz, 1);
    Matrix scale = Identity(), rotate = Identity();
    scale.m[0][0] = sx, scale.m[1][1] = sy, scale.m[2][2] = sz;
    rotate.m[0][0] = cos(angle), rotate.m[0][1] = sin(angle);
    rotate.m[1][0] = -sin(angle), rotate.m[1][1] = cos(angle);
    // the block's base point is found when the drawing is expanded (the block may come later)
    in.matrix = Multiply(Multiply(scale, rotate),
                         Translation({Finite(d.ipx), Finite(d.ipy), Finite(d.ipz)}));
    in.matrix = Multiply(in.matrix, ObjectSystem(Extrusion(last)));
    Matrix spacing = Multiply(rotate, ObjectSystem(Extrusion(last)));
    Vec origin = Apply(spacing, {0, 0, 0});
    in.columnStep = Apply(spacing, {Finite(d.colSp), 0, 0}) - origin;
    in.rowStep = Apply(spacing, {0, Finite(d.rowSp), 0}) - origin;
    in.columns = d.cols < 1 ? 1 : d.cols > 10000 ? 10000 : d.cols;
    in.rows = d.rows < 1 ? 1 : d.rows > 10000 ? 10000 : d.rows;
    blocks[into].inserts.push_back(in);
  }

  void Finish() { FinishRaw(); }

 private:
  RawEntity current, last;
  std::string headerVariable;
  int into = 0;
  bool light = false, lightClosed = false;
  double lightElevation = 0;
  std::vector<PolylineVertex> lightVertices;
  // the heavy polyline being read from its raw groups
  bool heavy = false;
  RawEntity heavyHead;
  std::vector<PolylineVertex> heavyVertices;

  static double Finite(double v) { return std::isfinite(v) ? v : 0; }
  static double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
  static int32_t Rgb(const RawEntity& raw) {
    const std::string* v = raw.Find(420);
    return v ? (int32_t)(strtol(v->c_str(), nullptr, 10) & 0xFFFFFF) : -1;
  }
  static std::string LayerName(const RawEntity& raw) {
    const std::string* v = raw.Find(8);
    return v ? *v : std::string("0");
  }
  static Colour EntityColour(const RawEntity& raw) {
    Colour c;
    long n = raw.Int(62, kByLayer);
    c.number = n < 0 || n > kByLayer ? kByLayer : (int)n;
    c.rgb = Rgb(raw);
    return c;
  }
  static Vec Extrusion(const RawEntity& raw) {
    return {raw.Real(210, 0), raw.Real(220, 0), raw.Real(230, 1)};
  }

  Entity& NewEntity() {
    Block& b = blocks[into];
    b.entities.emplace_back();
    Entity& e = b.entities.back();
    e.colour = EntityColour(last);
    e.layer = LayerIndex(LayerName(last));
    return e;
  }
  static void Segment(Entity& e, Vec a, Vec b) {
    double v[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    for (double& c : v) c = Finite(c);
    e.segments.insert(e.segments.end(), v, v + 6);
  }
  static void Triangle(Entity& e, Vec a, Vec b, Vec c) {
    double v[9] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    for (double& x : v) x = Finite(x);
    e.triangles.insert(e.triangles.end(), v, v + 9);
  }
  static bool Same(Vec a, Vec b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  // A face of four corners in order: two triangles, one when the last two corners meet.
  static void Quad(Entity& e, Vec a, Vec b, Vec c, Vec d) {
    Triangle(e, a, b, c);
    if (!Same(c, d) && !Same(a, d)) Triangle(e, a, c, d);
  }
  void SolidOrTrace(const DL_TraceData& d) {
    Entity& e = NewEntity();
    Matrix system = ObjectSystem(Extrusion(last));
    Vec p[4];
    for (int k = 0; k < 4; ++k) p[k] = Apply(system, {d.x[k], d.y[k], d.z[k]});
    if (!last.Find(13)) p[3] = p[2];
    Quad(e, p[0], p[1], p[3], p[2]);
  }
  void Curve(Vec centre, double radius, double start, double sweep) {
    if (!std::isfinite(radius) || !(radius > 0) || !std::isfinite(start)) return;
    Entity& e = NewEntity();
    Matrix system = ObjectSystem(Extrusion(last));
    int n = (int)ceil(kCircleSegments * sweep / (2 * kPi) - 1e-9);
    if (n < 1) n = 1;
    centre = {Finite(centre.x), Finite(centre.y), Finite(centre.z)};
    Vec before = Apply(system, centre + Vec{radius * cos(start), radius * sin(start), 0});
    for (int k = 1; k <= n; ++k) {
      double a = start + sweep * k / n;
      Vec p = Apply(system, centre + Vec{radius * cos(a), radius * sin(a), 0});
      Segment(e, before, p);
      before = p;
    }
  }
  // A polyline in an object system: straight segments, arcs for bulges.
  static void Polyline2D(Entity& e, const std::vector<PolylineVertex>& v, bool closed,
                         Vec extrusion) {
    Matrix system = ObjectSystem(extrusion);
    size_t count = v.size(), edges = closed ? count : count ? count - 1 : 0;
    if (count < 2) return;
    for (size_t i = 0; i < edges; ++i) {
      Vec a = v[i].point, b = v[(i + 1) % count].point;
      double bulge = v[i].bulge;
      Vec chord = b - a;
      double d = sqrt(chord.x * chord.x + chord.y * chord.y);
      if (bulge == 0 || !(d > 0) || fabs(bulge) > 1e6) {
        Segment(e, Apply(system, a), Apply(system, b));
        continue;
      }
      double sweep = 4 * atan(bulge);
      Vec mid = (a + b) * 0.5;
      double h = d / 2 / tan(sweep / 2);
      Vec centre = {mid.x - chord.y / d * h, mid.y + chord.x / d * h, a.z};
      double radius = sqrt((a.x - centre.x) * (a.x - centre.x) + (a.y - centre.y) * (a.y - centre.y));
      double start = atan2(a.y - centre.y, a.x - centre.x);
      int n = (int)ceil(kCircleSegments * fabs(sweep) / (2 * kPi) - 1e-9);
      if (n < 1) n = 1;
      Vec before = a;
      for (int k = 1; k <= n; ++k) {
        double t = start + sweep * k / n;
        Vec p = k == n ? b : Vec{centre.x + radius * cos(t), centre.y + radius * sin(t), a.z};
        Segment(e, Apply(system, before), Apply(system, p));
        before = p;
      }
    }
  }

  // ---- heavy polylines: POLYLINE, VERTEX ..., SEQEND ---------------------------------------
  // Called when the group code 0 of the next entity arrives: `last` is the entity just read.
  void FinishRaw() {
    const std::string& type = last.type;
    if (type == "VERTEX" && heavy) {
      if (heavyVertices.size() < 1000000) {
        PolylineVertex v;
        v.point = {last.Real(10, 0), last.Real(20, 0), last.Real(30, 0)};
        v.bulge = last.Real(42, 0);
        v.flags = (int)last.Int(70, 0);
        for (int k = 0; k < 4; ++k) v.index[k] = (int)last.Int(71 + k, 0);
        heavyVertices.push_back(v);
      }
      return;
    }
    if (heavy) FinishHeavy();
    if (type == "POLYLINE") {
      heavy = true;
      heavyHead = last;
      heavyVertices.clear();
    }
  }
  void FinishHeavy() {
    heavy = false;
    RawEntity saved = last;
    last = heavyHead;
    Entity& e = NewEntity();
    last = saved;
    int flags = (int)heavyHead.Int(70, 0);
    std::vector<PolylineVertex>& v = heavyVertices;
    if (flags & 64) {  // polyface mesh: points first, then faces of 3 or 4 point numbers
      std::vector<Vec> points;
      for (auto& p : v)
        if (p.flags & 64) points.push_back(p.point);
      for (auto& f : v) {
        if ((f.flags & 128) == 0 || (f.flags & 64)) continue;
        Vec corner[4];
        int n = 0;
        for (int k = 0; k < 4; ++k) {
          int i = abs(f.index[k]);
          if (i == 0) break;
          if ((size_t)i > points.size()) { n = -1; break; }
          corner[n++] = points[i - 1];
        }
        if (n == 3) Triangle(e, corner[0], corner[1], corner[2]);
        else if (n == 4) Quad(e, corner[0], corner[1], corner[2], corner[3]);
      }
    } else if (flags & 16) {  // polygon mesh of m x n points
      long m = heavyHead.Int(71, 0), n = heavyHead.Int(72, 0);
      if (m < 2 || n < 2 || (size_t)(m * n) > v.size()) return;
      long mEdges = flags & 1 ? m : m - 1, nEdges = flags & 32 ? n : n - 1;
      for (long i = 0; i < mEdges; ++i)
        for (long j = 0; j < nEdges; ++j) {
          long i1 = (i + 1) % m, j1 = (j + 1) % n;
          Quad(e, v[i * n + j].point, v[i * n + j1].point, v[i1 * n + j1].point,
               v[i1 * n + j].point);
        }
    } else if (flags & 8) {  // 3D polyline in world coordinates
      for (size_t i = 0; i + 1 < v.size(); ++i) Segment(e, v[i].point, v[i + 1].point);
      if ((flags & 1) && v.size() > 2) Segment(e, v.back().point, v.front().point);
    } else {  // 2D polyline at the elevation of its own point
      double elevation = heavyHead.Real(30, 0);
      for (auto& p : v) p.point.z = elevation;
      Polyline2D(e, v, (flags & 1) != 0, Extrusion(heavyHead));
    }
  }
};

// ---- expansion into the caller's records ---------------------------------------------------

struct Output {
  std::vector<DxfFaceRecord> faces;
  std::vector<DxfLineRecord> lines;
  std::vector<DxfSurfaceName> surfaces;
  std::vector<DxfColourEntry> colours;
  std::map<int32_t, int> trueColourEntry;
  int entity = 0;
  bool full = false;
  DxfHeaderBlock box;
};

Colour Resolve(Colour c, const Layer& layer, Colour byBlock) {
  if (c.rgb >= 0) return c;
  if (c.number == kByLayer) return layer.colour;
  if (c.number == kByBlock) return byBlock;
  return c;
}

int Material(Output& out, Colour c) {
  if (c.rgb >= 0) {
    auto found = out.trueColourEntry.find(c.rgb);
    if (found != out.trueColourEntry.end()) return found->second;
    if ((int)out.colours.size() >= kDxfMaxColours) return NearestStandardColour(c.rgb);
    DxfColourEntry entry = {};
    entry.number = NearestStandardColour(c.rgb);
    entry.rgb = c.rgb;
    entry.colourCode = ColourCodeOfRgb(c.rgb);
    entry.isTrue = 1;
    out.colours.push_back(entry);
    return out.trueColourEntry[c.rgb] = (int)out.colours.size() - 1;
  }
  int n = c.number >= 1 && c.number <= 255 ? c.number : 7;
  DxfColourEntry& entry = out.colours[n];
  if (entry.colourCode < 0) entry.colourCode = ColourCodeOfRgb(entry.rgb);
  return n;
}

void Extend(Output& out, Vec p) {
  double c[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    if (c[i] < out.box.low[i]) out.box.low[i] = c[i];
    if (c[i] > out.box.high[i]) out.box.high[i] = c[i];
  }
}

void Expand(Reader& r, Output& out, int blockIndex, const Matrix& m, Colour byBlock,
            int layerForZero, int depth) {
  const Block& block = r.blocks[blockIndex];
  for (const Entity& e : block.entities) {
    if (out.faces.size() + out.lines.size() >= kMaxRecords) {
      out.full = true;
      return;
    }
    int layer = e.layer == 0 && layerForZero > 0 ? layerForZero : e.layer;
    Colour c = Resolve(e.colour, r.layers[layer], byBlock);
    int material = Material(out, c);
    int entity = ++out.entity;
    for (size_t i = 0; i + 9 <= e.triangles.size(); i += 9) {
      DxfFaceRecord f = {};
      for (int k = 0; k < 3; ++k) {
        const double* q = &e.triangles[i + 3 * k];
        Vec p = Apply(m, {q[0], q[1], q[2]});
        f.corner[k][0] = p.x, f.corner[k][1] = p.y, f.corner[k][2] = p.z;
        Extend(out, p);
      }
      f.entity = entity;
      f.layer = layer;
      f.trueColour = c.rgb;
      int32_t rgb = c.rgb >= 0 ? c.rgb : out.colours[material].rgb;
      if (r.layers[layer].surface >= 0) {
        f.material = kDxfSurfaceMaterial + r.layers[layer].surface;
        f.colourCode = ColourCodeOfRgb(rgb);
      } else {
        f.material = material;
        f.colourCode = out.colours[material].colourCode;
      }
      out.faces.push_back(f);
    }
    for (size_t i = 0; i + 6 <= e.segments.size(); i += 6) {
      DxfLineRecord l = {};
      Vec a = Apply(m, {e.segments[i], e.segments[i + 1], e.segments[i + 2]});
      Vec b = Apply(m, {e.segments[i + 3], e.segments[i + 4], e.segments[i + 5]});
      l.from[0] = a.x, l.from[1] = a.y, l.from[2] = a.z;
      l.to[0] = b.x, l.to[1] = b.y, l.to[2] = b.z;
      Extend(out, a);
      Extend(out, b);
      l.entity = entity;
      l.material = material;
      l.layer = layer;
      out.lines.push_back(l);
    }
  }
  if (depth >= kMaxNesting) return;
  for (const Insert& in : block.inserts) {
    auto found = r.blockByName.find(in.block);
    if (found == r.blockByName.end()) continue;
    int layer = in.layer == 0 && layerForZero > 0 ? layerForZero : in.layer;
    Colour c = Resolve(in.colour, r.layers[layer], byBlock);
    Matrix local = Multiply(Translation(r.blocks[found->second].base * -1), in.matrix);
    for (int row = 0; row < in.rows; ++row)
      for (int column = 0; column < in.columns; ++column) {
        if (out.full) return;
        Matrix placed = Multiply(local, Translation(in.columnStep * column + in.rowStep * row));
        Expand(r, out, found->second, Multiply(placed, m), c, layer, depth + 1);
      }
  }
}

int LevelOf(const std::string& version) {
  if (version.empty()) return 1;
  if (version.size() > 2 && version[0] == 'A' && version[1] == 'C') {
    long n = strtol(version.c_str() + 2, nullptr, 10);
    if (n >= 1015) return 4;
    if (n >= 1012) return 3;
  }
  return 2;
}

// The release of the last DWG drawing refused for its release.
char RefusedRelease[16];

// What the last read handed out.
struct Held {
  DxfFaceRecord* faces = nullptr;
  DxfLineRecord* lines = nullptr;
  DxfSurfaceName* surfaces = nullptr;
  DxfColourEntry* colours = nullptr;
  int32_t surfaceCount = 0, colourCount = 0;
} Last;

template <class T>
T* HandOut(const std::vector<T>& v) {
  T* block = (T*)HoldBlock(v.empty() ? 1 : v.size() * sizeof(T));
  if (!block) throw std::bad_alloc();
  if (!v.empty()) memcpy((void*)block, v.data(), v.size() * sizeof(T));
  return block;
}

bool ReadFileBytes(const char* name, std::string* data) {
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart < ((LONGLONG)1 << 31);
  if (ok) {
    data->resize((size_t)size.QuadPart);
    DWORD got = 0;
    ok = size.QuadPart == 0 ||
         (ReadFile(file, &(*data)[0], (DWORD)size.QuadPart, &got, nullptr) && got == size.QuadPart);
  }
  CloseHandle(file);
  return ok;
}

bool EndsWithDwg(const char* name) {
  size_t n = strlen(name);
  return n >= 4 && _stricmp(name + n - 4, ".dwg") == 0;
}

// A temporary file that is deleted with this object.
struct TemporaryFile {
  char path[MAX_PATH] = "";
  ~TemporaryFile() {
    if (path[0]) DeleteFileA(path);
  }
  bool Write(const std::string& bytes) {
    char folder[MAX_PATH];
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder || !GetTempFileNameA(folder, "dxf", 0, path)) {
      path[0] = 0;
      return false;
    }
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), (DWORD)bytes.size(), &put, nullptr) &&
                                put == bytes.size());
    CloseHandle(file);
    return ok;
  }
};

int32_t Read(const char* fileName, void* header, int32_t* lineCount, DxfLineRecord** lines,
             int32_t* faceCount, DxfFaceRecord** faces, DxfSurfaceName** surfaceNames,
             DxfColourEntry** colours) {
  std::string data;
  RefusedRelease[0] = 0;
  if (!ReadFileBytes(fileName, &data)) return 0;
  // The parser reads the text form from a file; a binary or DWG drawing is written out in that
  // form.
  TemporaryFile text;
  const char* parsed = fileName;
  std::string dwgText;  // a DWG drawing in DXF text
  if (EndsWithDwg(fileName)) {
    std::string release;
    if (!DwgToDxfText(data, &dwgText, &release)) {
      strncpy(RefusedRelease, release.c_str(), sizeof RefusedRelease - 1);
      return 0;
    }
    data.clear();
    data.shrink_to_fit();
    if (!text.Write(dwgText)) return 0;
    dwgText.clear();
    dwgText.shrink_to_fit();
    parsed = text.path;
  } else if (IsBinaryDxf(data)) {
    std::string converted;
    if (!BinaryDxfToText(data, &converted)) return 0;
    data.clear();
    data.shrink_to_fit();
    if (!text.Write(converted)) return 0;
    parsed = text.path;
  }
  data.clear();
  data.shrink_to_fit();
  Reader reader;
  {
    DL_Dxf parser;
    if (!parser.in(parsed, &reader)) return 0;
    reader.processCodeValuePair(0, "EOF");  // ends what the last entity left open
  }
  if (!reader.sawSection) return 0;

  Output out;
  for (int i = 0; i < 3; ++i) out.box.low[i] = 1e10, out.box.high[i] = -1e10;
  out.colours.resize(kDxfStandardColours);
  for (int n = 0; n < kDxfStandardColours; ++n) {
    DxfColourEntry& e = out.colours[n];
    e.number = n == 0 ? 7 : n;
    e.rgb = StandardColourRgb(e.number);
    e.colourCode = -1;  // worked out when a face or line uses the number
  }
  size_t prefix = strlen(KX_DXF_SURFACE_LAYER);
  for (Layer& layer : reader.layers)
    if (layer.name.size() > prefix && layer.name.compare(0, prefix, KX_DXF_SURFACE_LAYER) == 0) {
      DxfSurfaceName s = {};
      strncpy(s.name, layer.name.c_str() + prefix, kDxfSurfaceNameSize - 1);
      layer.surface = (int)out.surfaces.size();
      out.surfaces.push_back(s);
    }
  Colour white;
  white.number = 7;
  Expand(reader, out, 0, Identity(), white, 0, 0);
  if (out.full) return 0;

  DxfReadIdeatorEnd();
  Last.faces = HandOut(out.faces);
  Last.lines = HandOut(out.lines);
  Last.surfaces = HandOut(out.surfaces);
  Last.colours = HandOut(out.colours);
  Last.surfaceCount = (int32_t)out.surfaces.size();
  Last.colourCount = (int32_t)out.colours.size();
  *faceCount = (int32_t)out.faces.size();
  *lineCount = (int32_t)out.lines.size();
  *faces = Last.faces;
  *lines = Last.lines;
  *surfaceNames = Last.surfaces;
  *colours = Last.colours;
  if (header) memcpy(header, &out.box, sizeof out.box);
  return LevelOf(reader.version);
}

}  // namespace

KX_DXF_API int32_t __stdcall DxfReadIdeator(const char* fileName, int32_t reserved, void* header,
                                            int32_t* lineCount, DxfLineRecord** lines,
                                            int32_t* faceCount, DxfFaceRecord** faces,
                                            DxfSurfaceName** surfaceNames,
                                            DxfColourEntry** colours) {
  if (!fileName || !lineCount || !lines || !faceCount || !faces || !surfaceNames || !colours)
    return 0;
  *lineCount = *faceCount = 0;
  *lines = nullptr;
  *faces = nullptr;
  *surfaceNames = nullptr;
  *colours = nullptr;
  try {
    return Read(fileName, header, lineCount, lines, faceCount, faces, surfaceNames, colours);
  } catch (...) {  // no memory, or the parser gave up
    DxfReadIdeatorEnd();
    *lineCount = *faceCount = 0;
    *lines = nullptr;
    *faces = nullptr;
    *surfaceNames = nullptr;
    *colours = nullptr;
    return 0;
  }
}

KX_DXF_API void __stdcall DxfReadIdeatorEnd() {
  ReleaseBlock(Last.faces);
  ReleaseBlock(Last.lines);
  ReleaseBlock(Last.surfaces);
  ReleaseBlock(Last.colours);
  Last = Held();
}

KX_DXF_API int32_t __stdcall DxfRefusedRelease(char* release, int32_t size) {
  if (!release || size <= 0) return 0;
  strncpy(release, RefusedRelease, (size_t)size - 1);
  release[size - 1] = 0;
  return release[0] != 0;
}

KX_DXF_API void __stdcall DxfReadTableCounts(int32_t* surfaceNames, int32_t* colours) {
  if (surfaceNames) *surfaceNames = Last.surfaceCount;
  if (colours) *colours = Last.colourCount;
}
