// The model compiled into OpenGL display lists: in line mode one list per drawn terrain
// triangle and per polygon, with edge flags on the real polygon edges; otherwise five lists per
// surface in use (material, texture, geometry, bump texture, bump geometry), opaque surfaces
// first and transparent ones after. Owns the list table and the box of what was emitted.
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "colour/current_colour_service.h"
#include "core/core.h"
#include "display/depth_list_service.h"
#include "geometry/geometry.h"
#include "model/model.h"
#include "model/planes.h"
#include "model/selection.h"
#include "surfaces/surface_attachment_service.h"
#include "terrain/terrain.h"
#include "textures/textures.h"

OglListTable OglLists = {};
OglListRun OglRun = {};
int32_t PrelitFlatPolygon = 0;

namespace {

const int kExtraUseTextures = 0;
const double kTiny = 1e-8;

// What the vertex callbacks of one geometry list need.
struct ListState {
  POLY* polygon;      // the polygon being triangulated
  bool textured;      // texture coordinates are sent
  bool prelit;        // the colours come from the feedback pass
  double tileW, tileH;
  Vec3 origin, u, v;  // the texture frame of the polygon
  // the bump geometry list: the shift of its texture coordinates towards the light, the bump
  // texture's texel size, and the offset of the current flat-shaded polygon
  bool bumpPass;
  double bumpShift;
  int32_t bumpTexelW, bumpTexelH;
  double polygonOffset[2];
};
ListState State;

// One surface being compiled.
struct SurfaceWork {
  SurfaceRecord* record;
  double rgb[3];
  double opacity, transparency;
  double kd, ks;
  bool textureOn, bumpCapable;
  RgbImage *colour, *transparencyMap;
  double tileW, tileH;
  double bumpTileW, bumpTileH;
};

bool IsNoPicture(const char* name) {
  return !name[0] || _stricmp(name, "default.bmp") == 0;
}

bool Visible(const POLY* p) { return p && !IsPolyHidden(p); }

void Emit(const Vec3* p) {
  glVertex3dv(&p->x);
  WidenSceneBox(p);
}

// ---- line mode ------------------------------------------------------------------------------------

int32_t DrawnTerrainTriangles;

void CountTerrainTriangle(TerrainPoint*, TerrainPoint*, TerrainPoint*, int mask, void*) {
  if (mask) ++DrawnTerrainTriangles;
}

int32_t NextLineSlot;
bool FirstTerrainList;

void TerrainTriangleList(TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int mask, void*) {
  if (!mask) return;
  glNewList(OglLists.first + (unsigned)NextLineSlot, GL_COMPILE);
  ++OglLists.used[NextLineSlot++];
  OglPrefs prefs;
  oglGetPref(&prefs);
  if (prefs.useorig && FirstTerrainList) glColor3b(0, 0, 0);
  FirstTerrainList = false;
  glBegin(GL_TRIANGLES);
  glEdgeFlag((mask & 1) ? GL_TRUE : GL_FALSE);
  Emit(&a->pos);
  glEdgeFlag((mask & 2) ? GL_TRUE : GL_FALSE);
  Emit(&b->pos);
  glEdgeFlag(GL_FALSE);
  Emit(&c->pos);
  glEnd();
  glEndList();
  ++OglRun.triangles;
}

// The corner's cell in the polygon's outline or hole chains, and the corner after it in its
// chain (the chain wraps to its head).
bool FindCorner(POLY* polygon, const Vec3* corner, const Vec3** following) {
  for (POLY* ring = polygon; ring; ring = ring == polygon ? ring->chain : NextSiblingPoly(ring)) {
    int k = 0;
    for (EDGE* e = ring->edges; e && k < ring->count; e = e->next, ++k) {
      if (!e->point || &e->point->pos != corner) continue;
      EDGE* n = (k + 1 < ring->count && e->next) ? e->next : ring->edges;
      *following = &n->point->pos;
      return true;
    }
  }
  return false;
}

void EdgeFlagTriangle(const Vec3* a, const Vec3* b, const Vec3* c) {
  const Vec3 *na, *nb, *nc;
  bool flags[3] = {true, true, true};
  if (FindCorner(State.polygon, a, &na) && FindCorner(State.polygon, b, &nb) &&
      FindCorner(State.polygon, c, &nc)) {
    flags[0] = nb == a || na == b;
    flags[1] = nc == b || nb == c;
    flags[2] = na == c || nc == a;
  }
  const Vec3* corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    glEdgeFlag(flags[i] ? GL_TRUE : GL_FALSE);
    Emit(corners[i]);
  }
  ++OglRun.triangles;
}

int AllocateTable(int32_t slots, int32_t groups) {
  OglListTable& t = OglLists;
  t.slots = slots;
  t.groups = groups;
  t.used = static_cast<uint8_t*>(Allocate(slots > 0 ? slots : 1));
  t.surfaceOf = static_cast<int16_t*>(Allocate(sizeof(int16_t) * (groups > 0 ? groups : 1)));
  t.bumpU = static_cast<double*>(Allocate(sizeof(double) * (groups > 0 ? groups : 1)));
  t.bumpV = static_cast<double*>(Allocate(sizeof(double) * (groups > 0 ? groups : 1)));
  if (!t.used || !t.surfaceOf || !t.bumpU || !t.bumpV) {
    FreeDispLists();
    OglRun.error = 1;
    return 0;
  }
  memset(t.used, 0, (size_t)(slots > 0 ? slots : 1));
  for (int i = 0; i < groups; ++i) {
    t.surfaceOf[i] = -1;
    t.bumpU[i] = t.bumpV[i] = 1;
  }
  if (slots == 0) return 1;  // an empty model: no lists to make
  t.first = glGenLists(slots);
  if (!t.first) {
    ShowSystemBox(GetViewNavigatorWindow(), "glGenLists failed", "Error", MB_OK);
    FreeDispLists();
    OglRun.error = 1;
    return 0;
  }
  return 1;
}

int GenLineLists() {
  TriangulateBegin(EdgeFlagTriangle);
  DrawnTerrainTriangles = 0;
  ForEachTerrainTriangle(-1, CountTerrainTriangle, nullptr);
  int32_t polygons = 0;
  for (LINK* cell = DepthListHead; cell; cell = cell->next)
    if (cell->item) ++polygons;
  FreeDispLists();
  OglLists.lineMode = 1;
  if (!AllocateTable(DrawnTerrainTriangles + polygons, 0)) {
    TriangulateEnd();
    return 0;
  }
  NextLineSlot = 0;
  FirstTerrainList = true;
  ForEachTerrainTriangle(-1, TerrainTriangleList, nullptr);
  OglPrefs prefs;
  oglGetPref(&prefs);
  for (LINK* cell = DepthListHead; cell; cell = cell->next) {
    POLY* p = static_cast<POLY*>(cell->item);
    if (!Visible(p)) continue;
    glNewList(OglLists.first + (unsigned)NextLineSlot, GL_COMPILE);
    ++OglLists.used[NextLineSlot++];
    if (prefs.useorig) {
      const uint32_t rgb = PaletteEntryRGB(WireColor(p->wire));
      glColor3ub((GLubyte)(rgb & 0xFF), (GLubyte)(rgb >> 8 & 0xFF), (GLubyte)(rgb >> 16 & 0xFF));
    }
    State.polygon = p;
    glBegin(GL_TRIANGLES);
    TriangulatePoly(p);
    glEnd();
    glEndList();
  }
  glEdgeFlag(GL_TRUE);
  TriangulateEnd();
  return 1;
}

// ---- shaded mode: the vertices ----------------------------------------------------------------------

VRTX* CornerPoint(POLY* polygon, const Vec3* corner) {
  for (POLY* ring = polygon; ring; ring = ring == polygon ? ring->chain : NextSiblingPoly(ring)) {
    int k = 0;
    for (EDGE* e = ring->edges; e && k < ring->count; e = e->next, ++k)
      if (e->point && &e->point->pos == corner) return e->point;
  }
  return nullptr;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Unit(const Vec3& a) {
  const double n = sqrt(Dot(a, a));
  return n > 0 ? Vec3{a.x / n, a.y / n, a.z / n} : a;
}

// The shift (du, dv) towards the light, as a unit 2D vector scaled by the bump shift in texels.
void AddBumpShift(double du, double dv, double offset[2]) {
  const double n = sqrt(du * du + dv * dv);
  if (n > 0) du /= n, dv /= n;
  offset[0] += du * State.bumpShift / (State.bumpTexelW > 0 ? State.bumpTexelW : 1);
  offset[1] += dv * State.bumpShift / (State.bumpTexelH > 0 ? State.bumpTexelH : 1);
}

// The light direction in the tangent frame of the corner normal n and the texture axis u.
void BumpTexOffset(double offset[2], const Vec3& n, const Vec3& u) {
  const Vec3 t1 = Unit(Cross(n, u)), t2 = Unit(Cross(t1, n));
  AddBumpShift(Dot(SunDirection, t2), Dot(SunDirection, t1), offset);
}

// Flat shading: one offset for the polygon from its plane's u axis and normal.
void PolygonBumpOffset(const POLY* p) {
  State.polygonOffset[0] = State.polygonOffset[1] = 0;
  const Vec3 &u = p->plane->uAxis, &n = p->plane->normal;
  AddBumpShift(Dot(SunDirection, u), Dot(SunDirection, Cross(u, n)), State.polygonOffset);
}

void TexCoord(const Vec3* p, const Vec3& origin, const Vec3& u, const Vec3& v,
              const Vec3* normal) {
  const Vec3 d = {p->x - origin.x, p->y - origin.y, p->z - origin.z};
  double st[2] = {State.tileW < kTiny ? 1 : Dot(d, u) / State.tileW,
                  State.tileH < kTiny ? 1 : Dot(d, v) / State.tileH};
  if (State.bumpPass && OglScene.bump) {
    if (OglScene.smoothShading && normal) {
      BumpTexOffset(st, *normal, u);
    } else {
      st[0] += State.polygonOffset[0];
      st[1] += State.polygonOffset[1];
    }
  }
  glTexCoord2dv(st);
}

void PolygonTriangleVertices(const Vec3* a, const Vec3* b, const Vec3* c) {
  POLY* p = State.polygon;
  const Vec3* corners[3] = {a, b, c};
  Vec3 normals[3];
  const Vec3 planeNormal = p->plane ? p->plane->normal : Vec3{0, 0, 1};
  if (OglScene.smoothShading) {
    TriangleNormals(&normals[0], &normals[1], &normals[2]);
    const bool freeForm = p->surface && p->surface->triangles;
    for (Vec3& n : normals)
      if (p->plane && !freeForm &&
          n.x * planeNormal.x + n.y * planeNormal.y + n.z * planeNormal.z < 0)
        n = Vec3{-n.x, -n.y, -n.z};
  } else {
    normals[0] = normals[1] = normals[2] = planeNormal;
  }
  for (int i = 0; i < 3; ++i) {
    if (OglScene.smoothShading) glNormal3dv(&normals[i].x);
    if (OglScene.ownLighting && !PrelitFlatPolygon) {
      VRTX* point = CornerPoint(p, corners[i]);
      if (!OglScene.prelit || !point || point->litStale) {
        LightVertex(corners[i], &normals[i]);
      } else {
        LitColor front, back;
        memcpy(&front, point->litColour[0], sizeof front);
        memcpy(&back, point->litColour[1], sizeof back);
        SetVertexAmbient(&front, &back);
      }
    }
    if (State.textured) TexCoord(corners[i], State.origin, State.u, State.v, &normals[i]);
    Emit(corners[i]);
  }
  ++OglRun.triangles;
}

void TerrainTriangleVertices(TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int, void*) {
  Vec3 origin = {0, 0, 0}, u = {1, 0, 0}, v = {0, 1, 0};
  if (BasePlane) {
    origin = BasePlane->origin;
    u = BasePlane->uAxis;
    v = Cross(BasePlane->normal, u);
  }
  // the colours in the order the feedback pass lit the corners
  LitColor front[3], back[3];
  if (OglScene.ownLighting) {
    NextFeedbackColours(&front[0].r, &back[0].r);
    for (int i = 1; i < 3; ++i) {
      if (OglScene.smoothShading)
        NextFeedbackColours(&front[i].r, &back[i].r);
      else
        front[i] = front[0], back[i] = back[0];
    }
  }
  // counter-clockwise seen from the side the normals show, so that the lit front is seen there
  const Vec3 ab = {b->pos.x - a->pos.x, b->pos.y - a->pos.y, b->pos.z - a->pos.z};
  const Vec3 ac = {c->pos.x - a->pos.x, c->pos.y - a->pos.y, c->pos.z - a->pos.z};
  const Vec3 up = {a->normal.x + b->normal.x + c->normal.x, a->normal.y + b->normal.y + c->normal.y,
                   a->normal.z + b->normal.z + c->normal.z};
  const bool turned = Dot(Cross(ab, ac), up) < 0;
  TerrainPoint* corners[3] = {a, turned ? c : b, turned ? b : c};
  const int colourOf[3] = {0, turned ? 2 : 1, turned ? 1 : 2};
  if (!OglScene.smoothShading) {
    const Vec3 n = Unit(up);
    glNormal3dv(&n.x);
  }
  for (int i = 0; i < 3; ++i) {
    TerrainPoint* corner = corners[i];
    if (OglScene.smoothShading) glNormal3dv(&corner->normal.x);
    if (OglScene.ownLighting) SetVertexAmbient(&front[colourOf[i]], &back[colourOf[i]]);
    if (State.textured) TexCoord(&corner->pos, origin, u, v, &corner->normal);
    Emit(&corner->pos);
  }
  ++OglRun.triangles;
}

// The polygon's texture frame: the default axes moved and turned by its own mapping, the tile
// scaled by the mapping's scales.
void PolygonTextureFrame(POLY* p, double tileW, double tileH) {
  TexAxes(p, &State.origin, &State.u, &State.v);
  State.tileW = tileW;
  State.tileH = tileH;
  TexMapping m;
  if (!GetPolyTexMapping(p, &m) || !p->plane) return;
  Vec3& u = State.u;
  Vec3& v = State.v;
  const double uOffset = m.part[0], vOffset = m.part[1], uScale = m.part[2], vScale = m.part[3];
  if (uScale < 0) u = Vec3{-u.x, -u.y, -u.z};
  if (vScale < 0) v = Vec3{-v.x, -v.y, -v.z};
  State.origin.x += uOffset * u.x + vOffset * v.x;
  State.origin.y += uOffset * u.y + vOffset * v.y;
  State.origin.z += uOffset * u.z + vOffset * v.z;
  const double a = m.part[4] * 3.14159265358979323846 / 180, ca = cos(a), sa = sin(a);
  const Vec3 nu = {ca * u.x + sa * v.x, ca * u.y + sa * v.y, ca * u.z + sa * v.z};
  const Vec3 nv = {-sa * u.x + ca * v.x, -sa * u.y + ca * v.y, -sa * u.z + ca * v.z};
  u = nu;
  v = nv;
  State.tileW *= fabs(uScale);
  State.tileH *= fabs(vScale);
}

// ---- shaded mode: one surface -----------------------------------------------------------------------

RgbImage* ReadTexturePicture(const char* name) {
  int at = 0;
  const char* folder = GetTextureFolder(&at);
  char path[MAX_PATH];
  if (!folder || snprintf(path, sizeof path, "%s%s", folder, name) >= (int)sizeof path)
    return nullptr;
  return FileExists(path) ? ReadPicture(path) : nullptr;
}

// The surface's record and colour; false when the record cannot be read.
bool TakeSurface(int index, SurfaceWork* w) {
  int code = 0, texture = 0, code2 = 0;
  GetShadeInfoNoTex(index, &code, &texture, &code2);
  int id = RenderSetup.extra[kExtraUseTextures] == 1 ? texture : GetDefSurfaceIndex();
  w->record = ReadSurfaceRecords(1, &id);
  if (!w->record) return false;
  const SurfaceRecord& r = *w->record;
  w->opacity = r.reflectShare;
  w->transparency = (r.surfaceFlags & 0x7FFFFFFF) ? 1 : 1 - w->opacity;
  const int colourCode = code < 0 ? (int)FlipCodeLightness((ColorCode)r.reflectColor) : code;
  if (!ColoroidToRGB((ColorCode)colourCode, w->rgb)) w->rgb[0] = w->rgb[1] = w->rgb[2] = 0;
  if (OglScene.colorStereo && !OglScene.keepColorsInStereo) {
    const double g = 0.6094 * w->rgb[1] + 0.3086 * w->rgb[0] + 0.082 * w->rgb[2];
    w->rgb[0] = w->rgb[1] = w->rgb[2] = g;
  }
  SurfaceShares(w->record, &w->kd, &w->ks);
  return true;
}

void LoadSurfacePictures(SurfaceWork* w) {
  const SurfaceRecord& r = *w->record;
  if (!OglScene.textures) return;
  const bool transparencyUsable = w->transparency >= 0.01 && !IsNoPicture(r.transpBitmap);
  w->bumpCapable = r.bumpHeight >= 0.01 && !IsNoPicture(r.bumpBitmap);
  const bool tryColour = transparencyUsable || w->bumpCapable || !IsNoPicture(r.reflectBitmap);
  if (tryColour && r.reflectBitmap[0]) w->colour = ReadTexturePicture(r.reflectBitmap);
  if (transparencyUsable) w->transparencyMap = ReadTexturePicture(r.transpBitmap);
  w->textureOn = w->colour || w->transparencyMap;
  double tw, th;
  if (GetSurfaceTextureSize(w->record, &tw, &th)) {
    w->tileW = tw;
    w->tileH = th;
  } else if (w->colour || !w->transparencyMap) {
    w->tileW = r.reflectSizeX;
    w->tileH = r.reflectSizeY;
  } else {
    w->tileW = r.transpSizeX;
    w->tileH = r.transpSizeY;
  }
  if (w->tileW < kTiny) w->tileW = 1;
  if (w->tileH < kTiny) w->tileH = 1;
}

void MaterialList(const SurfaceWork& w, int slot) {
  const SurfaceRecord& r = *w.record;
  ++OglLists.used[slot];
  const uint8_t own = OglScene.ownLighting;
  if (own && OglScene.prelit) OglScene.ownLighting = 0;
  glNewList(OglLists.first + (unsigned)slot, GL_COMPILE);
  const float alpha = w.transparencyMap ? 1.0f : (float)w.opacity;
  float ambient[4], specular[4];
  const bool white = OglScene.textures && w.colour;
  for (int i = 0; i < 3; ++i) {
    ambient[i] = white ? 1.0f : (float)(w.kd * w.rgb[i]);
    specular[i] = (float)(r.metal ? w.rgb[i] : w.ks);
  }
  ambient[3] = specular[3] = alpha;
  // OpenGL takes shininess from 0 to 128 only; a value beyond would drop the whole call
  float shininess = r.highT * 128;
  if (!(shininess >= 0)) shininess = 0;
  if (shininess > 128) shininess = 128;
  oglMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, ambient);
  oglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  oglMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  oglMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &shininess);
  glDisable(GL_TEXTURE_2D);
  glEndList();
  glError("GenDispList");
  OglScene.ownLighting = own;
}

void TextureList(SurfaceWork* w, int slot) {
  const SurfaceRecord& r = *w->record;
  RgbImage* bump = nullptr;
  if (!OglScene.bump && w->bumpCapable) {
    bump = ReadTexturePicture(r.bumpBitmap);
    OglTexInput.bumpShift = r.bumpHeight;
  }
  OglTexInput.colourName = r.reflectBitmap;
  OglTexInput.transparencyName = r.transpBitmap;
  OglTexInput.bumpName = bump ? r.bumpBitmap : nullptr;
  int32_t width = 0, height = 0;
  TextureSizeFor(w->colour, w->transparencyMap, &width, &height);
  double tw, th;
  if (GetSurfaceTextureSize(w->record, &tw, &th) && tw > kTiny && th > kTiny) {
    if (w->transparencyMap)
      w->transparencyMap = ResamplePicture(w->transparencyMap, (int32_t)(width * r.transpSizeX / tw),
                                           (int32_t)(height * r.transpSizeY / th));
    if (bump)
      bump = ResamplePicture(bump, (int32_t)(width * r.bumpSizeX / tw),
                             (int32_t)(height * r.bumpSizeY / th));
  }
  OglTexInput.bumpPicture = bump;
  TexelRequest request = {};
  request.transparency = (float)w->transparency;
  request.weight = &r.reflectColorShare;
  request.gradient = kGradientNone;
  OglPrefs prefs;
  oglGetPref(&prefs);
  if (GetCachedTexels(w->colour, w->transparencyMap, w->rgb, r.reflectMode != 0, &request)) {
    ++OglLists.used[slot];
    glNewList(OglLists.first + (unsigned)slot, GL_COMPILE);
    if (prefs.mipmapping)
      gluBuild2DMipmaps(GL_TEXTURE_2D, request.components, request.width, request.height,
                        request.format, GL_UNSIGNED_BYTE, request.texels);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, request.components, request.width, request.height, 0,
                   request.format, GL_UNSIGNED_BYTE, request.texels);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (glError("After adding texture"))
      w->textureOn = false;
    else
      glEnable(GL_TEXTURE_2D);
    glEndList();
    Free(request.texels);
  } else {
    w->textureOn = false;
  }
  OglTexInput.bumpPicture = nullptr;
  FreeImage(bump);
  if (glError("After dealing with texture")) w->textureOn = false;
}

// The triangles of the surface: in one GL_TRIANGLES block, or (the bump geometry) one block a
// polygon with the texture coordinates shifted towards the light.
void GeometryList(const SurfaceWork& w, int index, int pass, int bits, int slot, bool bump) {
  ++OglLists.used[slot];
  glNewList(OglLists.first + (unsigned)slot, GL_COMPILE);
  glDepthMask(pass == 0 ? GL_TRUE : GL_FALSE);
  State.bumpPass = bump;
  if (!bump) glBegin(GL_TRIANGLES);
  State.textured = OglScene.textures && (w.textureOn || w.bumpCapable);
  State.prelit = !bump && OglScene.ownLighting && OglScene.prelit;
  const double tileW = bump ? w.bumpTileW : w.tileW, tileH = bump ? w.bumpTileH : w.tileH;
  // every list sends its own first colours: the ones last sent belong to another list
  if (OglScene.ownLighting && !bump) ResetVertexAmbient();
  if (bits & 2) {
    for (LINK* cell = DepthListHead; cell; cell = cell->next) {
      POLY* p = static_cast<POLY*>(cell->item);
      if (!Visible(p) || !p->plane || p->shade != index) continue;
      State.polygon = p;
      if (State.textured) PolygonTextureFrame(p, tileW, tileH);
      if (State.prelit) {
        EmitPrelitPolygon(p);
        continue;
      }
      if (bump) {
        if (!OglScene.smoothShading) PolygonBumpOffset(p);
        glBegin(GL_TRIANGLES);
      }
      if (!OglScene.smoothShading) glNormal3dv(&p->plane->normal.x);
      TriangulatePoly(p);
      if (bump) glEnd();
    }
  }
  if (bits & 1) {
    State.tileW = tileW;
    State.tileH = tileH;
    State.polygonOffset[0] = State.polygonOffset[1] = 0;
    if (bump) {
      if (BasePlane && !OglScene.smoothShading) {
        POLY base = {};
        base.plane = BasePlane;
        PolygonBumpOffset(&base);
      }
      glBegin(GL_TRIANGLES);
    }
    ForEachTerrainTriangle(index, TerrainTriangleVertices, nullptr);
    if (bump) glEnd();
  }
  if (!bump) glEnd();
  glEndList();
  State.bumpPass = false;
}

// The bump texture (slot 3) and the shifted bump geometry (slot 4).
void BumpLists(SurfaceWork* w, int index, int pass, int bits, int group) {
  const SurfaceRecord& r = *w->record;
  const int first = group * kListSlotsPerSurface;
  State.bumpShift = r.bumpHeight * 2.0;
  RgbImage* bump = ReadTexturePicture(r.bumpBitmap);
  if (!bump) return;
  OglTexInput.colourName = r.bumpBitmap;
  OglTexInput.transparencyName = nullptr;
  OglTexInput.bumpName = nullptr;
  OglTexInput.bumpPicture = nullptr;
  TexelRequest request = {};
  request.gradient = kGradientNone;
  const int built = GetCachedTexels(bump, nullptr, nullptr, 0, &request);
  FreeImage(bump);
  if (!built) return;
  ++OglLists.used[first + kSlotBumpTexture];
  glNewList(OglLists.first + (unsigned)(first + kSlotBumpTexture), GL_COMPILE);
  const float ambient[4] = {(float)(w->kd * w->rgb[0]), (float)(w->kd * w->rgb[1]),
                            (float)(w->kd * w->rgb[2]), 1},
              black[4] = {0, 0, 0, 1};
  oglMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  oglMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
  glTexImage2D(GL_TEXTURE_2D, 0, request.components, request.width, request.height, 0,
               request.format, GL_UNSIGNED_BYTE, request.texels);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  Free(request.texels);
  if (glError("After adding bump texture")) {
    glEndList();
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glEndList();
  State.bumpTexelW = request.width;
  State.bumpTexelH = request.height;
  OglLists.bumpU[group] = r.bumpSizeX < kTiny ? 1 : w->tileW / r.bumpSizeX;
  OglLists.bumpV[group] = r.bumpSizeY < kTiny ? 1 : w->tileH / r.bumpSizeY;
  w->bumpTileW = r.bumpSizeX < kTiny ? 1 : r.bumpSizeX;
  w->bumpTileH = r.bumpSizeY < kTiny ? 1 : r.bumpSizeY;
  GeometryList(*w, index, pass, bits, first + kSlotBumpGeometry, true);
  OglRun.bumpListsExist = 1;
}

void CompileSurface(SurfaceWork& w, int index, int pass, int bits, int group) {
  const int first = group * kListSlotsPerSurface;
  OglLists.surfaceOf[group] = (int16_t)index;
  LoadSurfacePictures(&w);
  MaterialList(w, first + kSlotMaterial);
  if (w.textureOn) TextureList(&w, first + kSlotTexture);
  FreeImage(w.colour);
  FreeImage(w.transparencyMap);
  if (OglScene.ownLighting && OglScene.prelit) {
    glCallList(OglLists.first + (unsigned)first + kSlotMaterial);
    const float black[4] = {0, 0, 0, 1}, zero = 0;
    oglMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    oglMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &zero);
    PrelightSurface(index, bits);
  }
  GeometryList(w, index, pass, bits, first + kSlotGeometry, false);
  if (OglScene.textures && OglScene.bump && w.bumpCapable) BumpLists(&w, index, pass, bits, group);
}

void ClearLitMarks() {
  for (VRTX* v = VrtxHead; v; v = v->next) v->litStale = 0;
}

}  // namespace

RgbImage* ReadPicture(const char* path) {
  const size_t n = strlen(path);
  const bool bmp = n >= 4 && _stricmp(path + n - 4, ".bmp") == 0;
  return bmp ? ReadBmpImage(path) : ReadJpegImage(path);
}

void WidenSceneBox(const Vec3* p) { WidenBox(&OglRun.boxMin, &OglRun.boxMax, p); }

void SurfaceShares(const SurfaceRecord* r, double* kd, double* ks) {
  if (r->metal) {
    *kd = 0.3;
    *ks = 0.7;
    return;
  }
  double d = r->diffuse, s = 1 - r->diffuse - r->plasticity;
  const double n = sqrt(d * d + s * s);
  if (n >= 0.0001) {
    d /= n;
    s /= n;
  } else {
    d = s = 0.5;
  }
  *kd = d;
  *ks = s;
}

void FreeDispLists() {
  OglListTable& t = OglLists;
  if (t.first && t.slots > 0) glDeleteLists(t.first, t.slots);
  Free(t.used);
  Free(t.surfaceOf);
  Free(t.bumpU);
  Free(t.bumpV);
  t = OglListTable{};
}

int GenDispList() {
  OglRun.boxMin = Vec3{1e10, 1e10, 1e10};
  OglRun.boxMax = Vec3{-1e10, -1e10, -1e10};
  OglRun.error = 0;
  OglRun.bumpListsExist = 0;
  OglRun.triangles = 0;
  TakeRenderSkyColors();
  if (OglScene.lineMode) return GenLineLists();
  const int shades = ShadeCount();
  uint8_t* used = static_cast<uint8_t*>(Allocate(shades > 0 ? shades : 1));
  if (!used) return 0;
  const int count = MarkUsedShades(used, shades);
  FreeDispLists();
  OglRun.shadowLights = 0;
  if (!AllocateTable(count * kListSlotsPerSurface, count)) {
    Free(used);
    return 0;
  }
  SetupSceneLighting();
  if (OglScene.environment && !OglEnvBox.loaded) BuildEnvironmentBox();
  if (OglScene.ownLighting && OglScene.prelit) {
    OglScene.ownLighting = 0;  // OpenGL holds the real light values for the feedback pass
    SetSceneLights();
    OglScene.ownLighting = 1;
  }
  TriangulateBegin(PolygonTriangleVertices);
  ClearLitMarks();
  int group = 0;
  for (int pass = 0; pass < 2 && !OglRun.error; ++pass)
    for (int i = 0; i < shades && !OglRun.error; ++i) {
      if (!used[i]) continue;
      // a surface whose record cannot be read takes no slots
      SurfaceWork w = {};
      if (!TakeSurface(i, &w)) continue;
      if ((pass == 0) == (w.transparency == 0)) CompileSurface(w, i, pass, used[i], group++);
      Free(w.record);
    }
  Free(used);
  glDepthMask(GL_TRUE);
  TriangulateEnd();
  return OglRun.error ? 0 : 1;
}

void CallSurfaceLists(bool (*stop)()) {
  const OglListTable& t = OglLists;
  for (int g = 0; g < t.groups && !(stop && stop()); ++g) {
    const int s = g * kListSlotsPerSurface;
    if (!t.used[s + kSlotGeometry]) continue;
    glCallList(t.first + (unsigned)(s + kSlotMaterial));
    if (t.used[s + kSlotTexture]) glCallList(t.first + (unsigned)(s + kSlotTexture));
    glCallList(t.first + (unsigned)(s + kSlotGeometry));
  }
}

void CallSceneLists() {
  const OglListTable& t = OglLists;
  if (!t.first) return;
  if (t.lineMode) {
    for (int i = 0; i < t.slots; ++i)
      if (t.used[i]) glCallList(t.first + (unsigned)i);
    return;
  }
  CallSurfaceLists(nullptr);
}
