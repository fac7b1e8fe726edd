// The city list of the sun panel: Cities.txt read once at start-up into one block of entries
// (a country alone, or "country, region") and cities with their place and time zone; the
// combo procedure of the country and city combos, and the reverse lookup that shows the city
// lying at the site. Every scan of the file is bounded by its size.
#include "interaction/interaction.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "core/core.h"
#include "core/sys_check.h"
#include "panels/panels.h"

CityListRecord CityList = {0, 0, nullptr, nullptr, nullptr, -1, -1, 0, 0};

static const char kCityFileName[] = "Cities.txt";
static const int kMaxCities = 0x7FFF;  // the first-city index of an entry is 16 bits
static const int kNumberText = 64;

namespace {

// One line of the file: [begin, end) without its line feed.
struct Line {
  const char* begin;
  const char* end;
  int number;
};

// A field ends at the first character below 32 or at the end of the line.
const char* FieldEnd(const char* p, const char* end) {
  while (p < end && (unsigned char)*p >= 32) ++p;
  return p;
}

const char* SkipTabs(const char* p, const char* end) {
  while (p < end && *p == '\t') ++p;
  return p;
}

// A field copied out so that the C library reads no further than the field.
void CopyField(const char* begin, const char* end, char* out, int size) {
  int n = (int)(end - begin);
  if (n > size - 1) n = size - 1;
  memcpy(out, begin, (size_t)n);
  out[n] = 0;
}

// "47°30'N": degrees, the degree sign, minutes, an apostrophe, then N or S (E or W).
bool ParseCoordinate(const char* begin, const char* end, char positive, char negative,
                     float* value) {
  char text[kNumberText];
  CopyField(begin, end, text, sizeof text);
  char* p = text;
  char* after = nullptr;
  double degrees = strtod(p, &after);
  if (after == p) return false;
  // the degree sign: the byte 0xB0, or its two-byte UTF-8 form
  if ((unsigned char)after[0] == 0xC2 && (unsigned char)after[1] == 0xB0) ++after;
  if ((unsigned char)*after != 0xB0) return false;
  p = after + 1;
  double minutes = strtod(p, &after);
  if (after == p || *after != '\'') return false;
  char side = after[1];
  if (side != positive && side != negative) return false;
  if (after[2] != 0) return false;
  double v = degrees + minutes / 60;
  // a place on the globe: a latitude within 90 degrees, a longitude within 180
  const double most = positive == 'N' ? 90 : 180;
  if (!isfinite(v) || fabs(v) > most) return false;
  *value = (float)(side == negative ? -v : v);
  return true;
}

// The optional zone after a name or the coordinates: 1 read, 0 none there, -1 not a number.
int ParseZone(const char* p, const char* end, int32_t* zone) {
  p = SkipTabs(p, end);
  const char* fieldEnd = FieldEnd(p, end);
  if (p == fieldEnd) return 0;
  char text[kNumberText];
  CopyField(p, fieldEnd, text, sizeof text);
  char* after = nullptr;
  double minutes = strtod(text, &after);
  if (after == text || !isfinite(minutes) || fabs(minutes) > 100000) return -1;
  *zone = (int32_t)minutes;
  return 1;
}

// Builds the lists in two passes: the first counts, the second fills the block.
struct Builder {
  bool fill;
  int countries, cities;
  size_t textBytes;
  CountryEntry* countryTable;
  CityEntry* cityTable;
  char* text;
  int damaged, firstDamaged;

  const char* AddText(const char* a, size_t na, const char* b, size_t nb) {
    size_t n = na + (b ? 2 + nb : 0);
    char* at = fill ? text + textBytes : nullptr;
    textBytes += n + 1;
    if (!at) return nullptr;
    memcpy(at, a, na);
    if (b) {
      memcpy(at + na, ", ", 2);
      memcpy(at + na + 2, b, nb);
    }
    at[n] = 0;
    return at;
  }
  void Damaged(int number) {
    if (damaged++ == 0) firstDamaged = number;
  }
  void AddEntry(const char* a, size_t na, const char* b, size_t nb, int firstCity) {
    const char* name = AddText(a, na, b, nb);
    if (fill) {
      countryTable[countries].name = name;
      countryTable[countries].firstCity = (int16_t)firstCity;
    }
    ++countries;
  }
};

void WalkLines(const char* data, uint32_t size, const std::vector<char>& hasRegions,
               std::vector<char>* regionsFound, Builder* b) {
  const char* end = data + size;
  const char* country = nullptr;
  size_t countryLength = 0;
  int32_t countryZone = kNoTimeZone, contextZone = kNoTimeZone;
  int countryIndex = -1;
  bool countryEntryMade = false, regionSeen = false;
  int countryFirstCity = 0;
  int number = 0;
  for (const char* p = data; p < end;) {
    Line line = {p, p, ++number};
    while (line.end < end && *line.end != '\n') ++line.end;
    p = line.end < end ? line.end + 1 : end;
    const char* q = line.begin;
    int tabs = 0;
    while (q < line.end && *q == '\t') ++q, ++tabs;
    const char* nameEnd = FieldEnd(q, line.end);
    if (nameEnd == q) {
      if (q != line.end && !(line.end - q == 1 && *q == '\r')) b->Damaged(line.number);
      continue;  // an empty line
    }
    if (tabs == 0) {
      country = q;
      countryLength = (size_t)(nameEnd - q);
      ++countryIndex;
      if (regionsFound) regionsFound->push_back(0);
      countryZone = kNoTimeZone;
      if (ParseZone(nameEnd, line.end, &countryZone) < 0) b->Damaged(line.number);
      contextZone = countryZone;
      countryEntryMade = regionSeen = false;
      countryFirstCity = b->cities;
      continue;
    }
    if (!country || tabs > 2) {  // nothing to belong to, or no kind of line
      b->Damaged(line.number);
      continue;
    }
    if (tabs == 1) {
      if (regionsFound) (*regionsFound)[countryIndex] = 1;
      int32_t zone = kNoTimeZone;
      if (ParseZone(nameEnd, line.end, &zone) < 0) b->Damaged(line.number);
      contextZone = zone != kNoTimeZone ? zone : countryZone;
      // cities directly under the country belong to its first region
      b->AddEntry(country, countryLength, q, (size_t)(nameEnd - q),
                  regionSeen ? b->cities : countryFirstCity);
      regionSeen = true;
      continue;
    }
    if (b->cities >= kMaxCities) {
      b->Damaged(line.number);
      continue;
    }
    bool countryHasRegions = countryIndex < (int)hasRegions.size() && hasRegions[countryIndex];
    if (!countryHasRegions && !countryEntryMade) {
      b->AddEntry(country, countryLength, nullptr, 0, b->cities);
      countryEntryMade = true;
    }
    CityEntry city = {nullptr, 0, 0, kNoTimeZone};
    city.name = b->AddText(q, (size_t)(nameEnd - q), nullptr, 0);
    const char* lat = nameEnd < line.end && *nameEnd == '\t' ? nameEnd + 1 : line.end;
    const char* latEnd = FieldEnd(lat, line.end);
    const char* lon = latEnd < line.end && *latEnd == '\t' ? latEnd + 1 : line.end;
    const char* lonEnd = FieldEnd(lon, line.end);
    bool placed = ParseCoordinate(lat, latEnd, 'N', 'S', &city.latitude) &&
                  ParseCoordinate(lon, lonEnd, 'E', 'W', &city.longitude);
    if (placed) {
      int32_t zone = kNoTimeZone;
      int read = ParseZone(lonEnd, line.end, &zone);
      if (read < 0) b->Damaged(line.number);
      city.timeZone = read > 0 ? zone : contextZone;
    } else {
      city.latitude = city.longitude = 0;
      city.timeZone = kNoTimeZone;
      b->Damaged(line.number);
    }
    if (b->fill) b->cityTable[b->cities] = city;
    ++b->cities;
  }
}

}  // namespace

void FreeCityList() {
  Free(CityList.block);
  CityList = CityListRecord{0, 0, nullptr, nullptr, nullptr, -1, -1, 0, 0};
}

// A file without a country, or one that cannot be held, leaves the list in force; its damaged
// lines are counted for the warning all the same.
int ParseCityList(const char* text, uint32_t size) {
  CityList.damagedLines = 0;
  CityList.firstDamagedLine = 0;
  if (!text || size == 0) return 0;
  // a first walk finds the countries with regions; the count and the fill know them
  std::vector<char> hasRegions, found;
  Builder first = {};
  WalkLines(text, size, hasRegions, &found, &first);
  hasRegions = found;
  Builder fill = {};
  Builder recount = {};
  WalkLines(text, size, hasRegions, nullptr, &recount);
  if (recount.countries == 0) {
    CityList.damagedLines = recount.damaged;
    CityList.firstDamagedLine = recount.firstDamaged;
    return 0;
  }
  size_t tables = sizeof(CountryEntry) * (size_t)(recount.countries + 1) +
                  sizeof(CityEntry) * (size_t)(recount.cities + 1);
  char* block = (char*)Allocate(tables + recount.textBytes);
  if (!block) return 0;
  FreeCityList();
  fill.fill = true;
  fill.countryTable = (CountryEntry*)block;
  fill.cityTable = (CityEntry*)(block + sizeof(CountryEntry) * (size_t)(recount.countries + 1));
  fill.text = block + tables;
  WalkLines(text, size, hasRegions, nullptr, &fill);
  fill.countryTable[fill.countries].name = nullptr;
  fill.countryTable[fill.countries].firstCity = (int16_t)fill.cities;
  CityList.block = block;
  CityList.countries = fill.countryTable;
  CityList.cities = fill.cityTable;
  CityList.countryCount = fill.countries;
  CityList.cityCount = fill.cities;
  CityList.currentCountry = CityList.currentCity = -1;
  CityList.damagedLines = fill.damaged;
  CityList.firstDamagedLine = fill.firstDamaged;
  return 1;
}

void LoadCityList() {
  MappedFile file = {};
  if (!MapFile(kCityFileName, GENERIC_READ, OPEN_EXISTING, &file)) {
    char beside[MAX_PATH + 16];
    snprintf(beside, sizeof beside, "%s%s", GetProgramFolder(), kCityFileName);
    if (!MapFile(beside, GENERIC_READ, OPEN_EXISTING, &file)) return;
  }
  DWORD high = 0;
  DWORD low = KX_CHECK_NOT(GetFileSize(file.file, &high), INVALID_FILE_SIZE);
  // the mapping ends with the file: every scan stops at its size
  if (low != INVALID_FILE_SIZE && high == 0) ParseCityList(file.data, low);
  UnmapFile(&file);
  if (CityList.damagedLines > 0)
    MessageByIdf(kMsgOk | kMsgIconWarning | kMsgTrace, kMsgCityCaption, kMsgCityDamaged, 'dd',
                 CityList.firstDamagedLine, CityList.damagedLines);
}

// ---- the combos --------------------------------------------------------------------------------

static bool Loaded() { return CityList.countryCount > 0; }

static int FirstCityOf(int entry) {
  return entry < 0 ? 0 : CityList.countries[entry].firstCity;
}

static int CityCountOf(int entry) {
  if (entry < 0) return CityList.cityCount;
  return CityList.countries[entry + 1].firstCity - CityList.countries[entry].firstCity;
}

// The city combo takes the cities of entry k (all of them for a negative k).
static void ChooseEntry(int k) {
  int previous = CityList.currentCountry;
  for (int i = CityCountOf(previous); i > 0; --i) DeleteComboString(kItemSunCities, 0, -1);
  CityList.currentCountry = k;
  int first = FirstCityOf(k), count = CityCountOf(k);
  for (int i = 0; i < count; ++i)
    InsertComboString(kItemSunCities, -1, CityList.cities[first + i].name);
  CityList.currentCity = -1;
  SetComboSelection(kItemSunCities, -1, "");
}

static void GiveEntry(int32_t id, ComboRequest* rq) {
  rq->status = 1;
  if (!Loaded()) return;
  if (id == kItemSunCountries) {
    if (rq->index == -1) rq->index = (int16_t)CityList.currentCountry;
    if (rq->index >= 0 && rq->index < CityList.countryCount) {
      rq->text = CityList.countries[rq->index].name;
      rq->status = 0;
    }
    return;
  }
  if (rq->index == -1) rq->index = (int16_t)CityList.currentCity;
  if (rq->index >= 0 && rq->index < CityCountOf(CityList.currentCountry)) {
    rq->text = CityList.cities[FirstCityOf(CityList.currentCountry) + rq->index].name;
    rq->status = 0;
  }
}

int32_t Proc_SunCombos(int32_t id, int32_t notification, intptr_t argument) {
  if (id != kItemSunCountries && id != kItemSunCities) return 0;
  switch (notification) {
    case kNotifyComboGet:
      if (argument) GiveEntry(id, (ComboRequest*)argument);
      return 0;
    case kNotifyComboSelected: {
      int k = (int)argument;
      if (!Loaded()) return 0;
      if (id == kItemSunCountries) {
        if (k != CityList.currentCountry && k < CityList.countryCount) ChooseEntry(k < 0 ? -1 : k);
        return 0;
      }
      if (k < 0 || k >= CityCountOf(CityList.currentCountry)) return 0;
      CityList.currentCity = k;
      const CityEntry& city = CityList.cities[FirstCityOf(CityList.currentCountry) + k];
      SelectCity(city.longitude, city.latitude,
                 city.timeZone == kNoTimeZone ? 0 : city.timeZone);
      return 0;
    }
    case kNotifyComboLines:
      if (argument) *(int32_t*)argument = 10;
      return 0;
    default: return 0;
  }
}

static float ToWholeMinutes(double value) {
  double sign = value < 0 ? -1 : 1;
  return (float)(sign * (double)(int)(fabs(value) * 60 + 0.5) / 60);
}

void ShowCityAt(double longitude, double latitude) {
  if (!Loaded() || !isfinite(longitude) || !isfinite(latitude)) return;
  float lon = ToWholeMinutes(longitude), lat = ToWholeMinutes(latitude);
  int found = -1;
  for (int i = 0; i < CityList.cityCount && found < 0; ++i)
    if (CityList.cities[i].longitude == lon && CityList.cities[i].latitude == lat) found = i;
  if (found < 0) {
    SetComboSelection(kItemSunCountries, -1, "");
    SetComboSelection(kItemSunCities, -1, "");
    CityList.currentCity = -1;
    return;
  }
  int entry = 0;
  while (entry + 1 < CityList.countryCount && CityList.countries[entry + 1].firstCity <= found)
    ++entry;
  if (entry != CityList.currentCountry) {
    ChooseEntry(entry);
    SetComboSelection(kItemSunCountries, entry, CityList.countries[entry].name);
  }
  CityList.currentCity = found - FirstCityOf(entry);
  SetComboSelection(kItemSunCities, CityList.currentCity, CityList.cities[found].name);
}
