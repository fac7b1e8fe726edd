// make_environment_pictures: the build tool that draws the environment box's pictures. It reads
// the readable listing (render/environment/environment_pictures.txt) of sky, horizon and ground
// colours per sun elevation step and of cloud counts per cloud amount, draws the six faces of
// the box for every pair - sky and ground gradients seen from the box's centre, with soft
// clouds - and writes them as JPEG files with the program's own writer into the texture folder:
// Env[m]NN\<clouds>\front.jpg ... top.jpg.
// Usage: make_environment_pictures LISTING TEXTURE_FOLDER
#include "core/build_tool_path.h"
#include "core/core.h"
#include "render/render.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

struct Elevation {
  int step;
  double zenith[3], horizon[3], ground[3];
};
struct CloudAmount {
  int amount, count;
  double brightness;
};
struct Listing {
  int size = 64;
  int seed = 1;
  std::vector<Elevation> elevations;
  std::vector<CloudAmount> clouds;
};

// The faces as the scene draws them: the corners at texture (1, 1), (0, 1), (0, 0), (1, 0).
const double kCorners[6][4][3] = {
    {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},
    {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
};

bool ReadListing(const char* path, Listing* out) {
  FILE* f = fopen(path, "r");
  if (!f) {
    fprintf(stderr, "make_environment_pictures: cannot read %s\n", path);
    return false;
  }
  char line[256];
  int number = 0;
  bool ok = true;
  while (ok && fgets(line, sizeof line, f)) {
    ++number;
    char word[32];
    if (line[0] == '#' || sscanf(line, "%31s", word) != 1) continue;
    Elevation e;
    CloudAmount c;
    if (strcmp(word, "size") == 0) {
      ok = sscanf(line, "%*s %d", &out->size) == 1 && out->size >= 4 && out->size <= 1024;
    } else if (strcmp(word, "seed") == 0) {
      ok = sscanf(line, "%*s %d", &out->seed) == 1;
    } else if (strcmp(word, "elevation") == 0) {
      ok = sscanf(line, "%*s %d %lf %lf %lf %lf %lf %lf %lf %lf %lf", &e.step, &e.zenith[0],
                  &e.zenith[1], &e.zenith[2], &e.horizon[0], &e.horizon[1], &e.horizon[2],
                  &e.ground[0], &e.ground[1], &e.ground[2]) == 10 &&
           e.step % 15 == 0 && e.step >= -90 && e.step <= 90;
      if (ok) out->elevations.push_back(e);
    } else if (strcmp(word, "clouds") == 0) {
      ok = sscanf(line, "%*s %d %d %lf", &c.amount, &c.count, &c.brightness) == 3 &&
           c.amount >= 0 && c.amount <= 5 && c.count >= 0;
      if (ok) out->clouds.push_back(c);
    } else {
      ok = false;
    }
    if (!ok) fprintf(stderr, "%s:%d: not understood: %s", path, number, line);
  }
  fclose(f);
  return ok && !out->elevations.empty() && !out->clouds.empty();
}

uint32_t Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 374761393u + b * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
double Rand(uint32_t a, uint32_t b) { return (Hash(a, b) & 0xFFFF) / 65535.0; }

// One cloud: a direction and its angular radius.
struct Cloud {
  double d[3];
  double radius;
};

std::vector<Cloud> PlaceClouds(int count, int seed) {
  std::vector<Cloud> clouds;
  for (int i = 0; i < count; ++i) {
    const double azimuth = 2 * kPi * Rand((uint32_t)seed, (uint32_t)(3 * i));
    const double elevation = (6 + 50 * Rand((uint32_t)seed, (uint32_t)(3 * i + 1))) * kPi / 180;
    const double radius = (10 + 14 * Rand((uint32_t)seed, (uint32_t)(3 * i + 2))) * kPi / 180;
    clouds.push_back(Cloud{{cos(elevation) * cos(azimuth), cos(elevation) * sin(azimuth),
                            sin(elevation)},
                           radius});
  }
  return clouds;
}

// The colour seen in the direction d (unit), red, green, blue 0..255.
void Colour(const double d[3], const Elevation& e, const CloudAmount& c,
            const std::vector<Cloud>& clouds, double out[3]) {
  const double up = d[2] > 1 ? 1 : d[2] < -1 ? -1 : d[2];
  if (up < 0) {
    const double k = 1 - 0.3 * -up;
    for (int i = 0; i < 3; ++i) out[i] = e.ground[i] * k;
    return;
  }
  const double k = sqrt(up);
  for (int i = 0; i < 3; ++i) out[i] = e.horizon[i] * (1 - k) + e.zenith[i] * k;
  // the clouds are lit by the sun: dim below the horizon
  const double light = 0.25 + 0.75 * (e.step > 0 ? sin(e.step * kPi / 180) : 0) +
                       (e.step == 0 ? 0.3 : 0);
  double cover = 0;
  for (const Cloud& cloud : clouds) {
    const double dot = d[0] * cloud.d[0] + d[1] * cloud.d[1] + d[2] * cloud.d[2];
    const double angle = acos(dot > 1 ? 1 : dot < -1 ? -1 : dot);
    if (angle < cloud.radius) {
      const double t = 1 - angle / cloud.radius;
      cover += t * t * (3 - 2 * t);
    }
  }
  if (cover > 1) cover = 1;
  const double white = c.brightness * (light > 1 ? 1 : light);
  for (int i = 0; i < 3; ++i) out[i] = out[i] * (1 - cover) + white * cover;
}

bool WriteFace(const Listing& l, const Elevation& e, const CloudAmount& c,
               const std::vector<Cloud>& clouds, int face, const std::string& path) {
  RgbImage* image = NewImage(l.size, l.size, 3);
  if (!image) return false;
  const double(*k)[3] = kCorners[face];
  for (int y = 0; y < l.size; ++y)  // rows bottom first, as the texture's t grows upwards
    for (int x = 0; x < l.size; ++x) {
      const double s = (x + 0.5) / l.size, t = (y + 0.5) / l.size;
      double p[3], n = 0;
      for (int i = 0; i < 3; ++i) {
        p[i] = k[2][i] + s * (k[3][i] - k[2][i]) + t * (k[1][i] - k[2][i]);
        n += p[i] * p[i];
      }
      n = sqrt(n);
      for (double& v : p) v /= n;
      double rgb[3];
      Colour(p, e, c, clouds, rgb);
      uint8_t* o = image->pixels + ((size_t)y * l.size + x) * 3;
      for (int i = 0; i < 3; ++i) {
        const double v = rgb[2 - i];  // blue, green, red
        o[i] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
      }
    }
  const int written = WriteJpegImage(image, path.c_str(), 90);
  FreeImage(image);
  return written != 0;
}

int PrintBox(HWND, const char* text, const char* caption, UINT) {
  if (!text && !caption) return IDOK;
  fprintf(stderr, "make_environment_pictures: box \"%s\": %s\n", caption ? caption : "",
          text ? text : "");
  return IDOK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_environment_pictures LISTING TEXTURE_FOLDER\n");
    return 2;
  }
  BoxScript = PrintBox;
  AllocChecking = 0;
  Listing listing;
  if (!ReadListing(WindowsPath(argv[1]).c_str(), &listing)) return 1;
  std::string folder = WindowsPath(argv[2]);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  int files = 0;
  for (const Elevation& e : listing.elevations)
    for (const CloudAmount& c : listing.clouds) {
      char sub[32];
      snprintf(sub, sizeof sub, "Env%s%02d\\%d\\", e.step < 0 ? "m" : "", abs(e.step), c.amount);
      const std::string place = folder + sub;
      if (!CreateFolderPath(place.c_str())) {
        fprintf(stderr, "make_environment_pictures: cannot make %s\n", place.c_str());
        return 1;
      }
      const std::vector<Cloud> clouds = PlaceClouds(c.count, listing.seed + c.amount);
      for (int face = 0; face < 6; ++face) {
        if (!WriteFace(listing, e, c, clouds, face, place + kEnvironmentFaceNames[face])) {
          fprintf(stderr, "make_environment_pictures: cannot write %s%s\n", place.c_str(),
                  kEnvironmentFaceNames[face]);
          return 1;
        }
        ++files;
      }
    }
  printf("make_environment_pictures: %d pictures\n", files);
  return 0;
}
