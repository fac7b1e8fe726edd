// The material of a surface as an exported scene gives it (ambient, diffuse and specular
// colours and a shininess, by the reflectance split of the OpenGL scene) and its texture
// picture, combined from the surface's channels and written as a JPEG file.
#pragma once

struct SurfaceRecord;

// The 13 doubles of ExportSurfaceMaterial's result: ambient, diffuse and specular colours
// (red, green, blue, alpha each) and the shininess.
const int kExportMaterialSize = 13;
const int kMaterialAmbient = 0, kMaterialDiffuse = 4, kMaterialSpecular = 8,
          kMaterialShininess = 12;

// The material of the surface record in out; colourCode < 0 takes the record's own colour.
// With a jpegPath the texture picture (the second and third channels, the first as the bump
// channel) is built at the texture builder's size and written there. 1 when a JPEG file was
// written; 0 without a record (nothing done), without a path or a picture, or when building or
// writing the picture failed (no file then).
int ExportSurfaceMaterial(const SurfaceRecord* record, int colourCode, const char* jpegPath,
                          double* out);
