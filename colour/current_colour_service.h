// The current shade and wire colours and the texture mappings of polygons.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

// ---------------------------------------------------------------------------------------------
// Current colours (current_colours.cpp)
// ---------------------------------------------------------------------------------------------

// The current surface colour index (shade entry) and line colour index (wire entry) that new
// paint takes and the colour-sensitive selection compares with.
int CurShadeNumber();
int CurWireNumber();
void SetCurShadeNumber(int shade);
void SetCurWireNumber(int wire);
// The current wire and its byte copy that new polygons take (BuildDefaults.wire).
void SetCurWire(int wire);
// The current wire becomes the wire the current shade entry remembers.
void StoreCurWireInShade();

// The items of the colour bar that show the current colours, and the first wire cell.
const int32_t kItemCurrentShade = 4673, kItemCurrentWire = 4674, kItemWireCellFirst = 4608;
// What the colour bar does when the current colours change; set by the colour bar, null
// (nothing shown) without it.
struct ColourItemHookTable {
  void (*pressItem)(int32_t id);
  void (*redrawItem)(int32_t id);
  void (*refreshShadeCells)(int keepCurrentVisible);
  void (*redrawWireCells)();  // repaints the wire cells when their panel is shown
};
extern ColourItemHookTable ColourItems;

// The shade each main tool group remembers (main tool items 4387 .. 4400): the model's
// defaults for parcels, buildings, slabs, walls, roofs and objects, slots of their own for
// the selection (paint), floors, the library and the scene (lights), read from the options by
// ResetColourSlots; any other tool has a fallback slot that nothing reads.
int16_t* CurColorSlot(int mainTool);
int HasOwnColorSlot(int mainTool);
void ResetColourSlots();
// A change of main tool: the old group keeps the current shade (and the shade its wire), the
// new group's shade becomes current when it is in use (else shade 0) with the wire it
// remembers (else 0); the colour bar shows them.
void SwitchCurShade(int oldMain, int newMain);
// The tool group's shade becomes current with its remembered wire (the layout reader); a
// tool without a slot of its own changes nothing.
void SelectToolGroupShade(int mainTool);

// ---------------------------------------------------------------------------------------------
// Texture mappings of polygons (tex_mapping.cpp)
// ---------------------------------------------------------------------------------------------

struct POLY;

// A texture mapping: five reals, kept in the first field of a polygon's surface attachment.
struct TexMapping {
  double part[5];
};
static_assert(sizeof(TexMapping) == 40, "a texture mapping is 40 bytes");

// The mask bits of the parts: a set bit leaves that part out of a comparison or a copy.
const int kTexMaskOffsetU = 0x01, kTexMaskOffsetV = 0x02, kTexMaskAngle = 0x04,
          kTexMaskScaleU = 0x08, kTexMaskScaleV = 0x10;

// The default mapping (offsets 0, scales 1, angle 0): what a polygon without one has.
const TexMapping* DefaultTexMapping();
// The mapping that paint takes (the texture panel's fields). SetCurTexMapping copies one in
// (null: the default) and has the fields repainted through TexMappingFieldsHook, which the
// panels set; ResetCurTexMapping makes it the default.
TexMapping* CurTexMapping();
void SetCurTexMapping(const TexMapping* mapping);
void ResetCurTexMapping();
extern void (*TexMappingFieldsHook)();
// 1 when every part not in mask differs by at most its tolerance (offsets 0.0001, scales and
// angle 0.001).
int SameTexMapping(const TexMapping* a, const TexMapping* b, int mask);
// Copies the polygon's mapping (the default when it has none) into out; 1 when it has one that
// differs from the default.
int GetPolyTexMapping(const POLY* polygon, TexMapping* out);
// Gives the polygon the mapping (mask 0: whole; else the parts whose bits are clear), or with
// remove set drops the polygon's own mapping (with a mask only when its locked parts are the
// default's). 1 when something changed.
int SetPolyTexMapping(POLY* polygon, const TexMapping* mapping, int remove, int mask);
// The axes a polygon's mapping is measured in: origin its first vertex, u the plane's horizontal
// direction ((1, 0, 0) on a horizontal plane), v = normal x u, both reversed when v points
// down. Without plane or vertices, or on the HyperPlane: origin 0 and the base plane's normal.
void TexAxes(const POLY* polygon, Vec3* origin, Vec3* u, Vec3* v);
// Gives the polygons of the list (LINK cells: item the polygon) the wire and the shade (each
// when >= 0) and the mapping under mask (parts whose bits are set are kept; null: none):
// each cell's value becomes the polygon's old shade | old wire << 16, or -1 for a polygon
// that nothing changes; the changed ones lose their library link and are recorded as one undo
// step. Unless all of kApplyNoRedraw is in mask the model is redrawn. The count changed.
struct LINK;
const int kApplyNoRedraw = (int)0xF0000000u;
int ApplyPolyColors(LINK* list, int wire, int shade, const TexMapping* mapping, int mask);

// Refits the target's mapping (a copy of the source's) so that the texture lies on the target
// as it lay on the source carried by the matrix (row vectors; null: no transformation). 1, or 0
// without planes or mappings (nothing changes).
int FitTexMapping(const POLY* source, POLY* target, const Matrix4* matrix);
// The polygon's own mapping carried by the matrix: the polygon already lies where the matrix
// carried it, and its mapping was measured where it lay before; afterwards the texture lies on
// it as it lay there, carried along. 1, or 0 without a mapping, a plane or a matrix, or for a
// matrix that flattens space (nothing changes).
int TransformTexMapping(POLY* polygon, const Matrix4* matrix);
// Turns each packed vertex normal of the polygon (the vertex word, 0: none) by the matrix.
void TransformVertexNormals(POLY* polygon, const Matrix4* matrix);
