// Compiles the readable text source of the string file into the binary "Kormanex.str".
// Source lines:  # comment  |  @header "ccccc"  |  NUMBER "first text" ["second text"]
// Texts are quoted with the escapes \n \t \" \\ and \xHH; the five header characters are the
// centre mark, emphasis start and end marks, the line marker and the label separator.
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

struct StringEntry {
  int number;
  std::string first;
  std::string second;
};

// Parses the source; on failure returns false with a message naming the line.
bool ParseStringSource(const std::string& source, std::vector<StringEntry>& entries,
                       std::string& header, std::string& error);

// Lays out the binary file: 18-byte name, five separators, 7 unused bytes, the 10,000-entry
// index of 32-bit offsets at offset 30, then the records (first text, zero, second, zero).
std::vector<uint8_t> BuildStringFile(const std::vector<StringEntry>& entries,
                                     const std::string& header);
