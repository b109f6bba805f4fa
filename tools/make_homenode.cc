// Writes the binary host files of a home node from a readable text source:
//
//   make_homenode SOURCE DIR
//
// SOURCE holds one item a line ('#' starts a comment line):
//   area|NAME                      the next area of FILEAREA.DAT
//   catalogue|DOS-DIRECTORY|PATH   the directory text for MAKEWILD.DAT, and
//                                  where below DIR the catalogue is written
//   slot|R                         the catalogue's slot length (default 160)
//   file|AREA|NAME|SIZE|YYYY-MM-DD|DOWNLOADS|FLAGS|PASSWORD|DESCRIPTION
//                                  FLAGS: '-' or letters: P password filter,
//                                  O offline, D a freed slot (marker not zero)
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/fixture_builder.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// Splits at '|' into at most max fields; the last takes the rest of the line.
std::vector<std::string> split(const std::string& line, size_t max) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (fields.size() + 1 < max) {
    size_t bar = line.find('|', start);
    if (bar == std::string::npos) break;
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// Days from 1 January 1900 to the date (Gregorian).
long daysSince1900(int year, int month, int day) {
  auto civil = [](long y, long m, long d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
  };
  return civil(year, month, day) - civil(1900, 1, 1);
}

// A line that cannot be read: the source's name, the line's number and what
// is wrong, as "homenode.txt:12: size 'x' is not a number".
struct SourceError {
  std::string text;
};

[[noreturn]] void wrong(const std::string& source, int line, const std::string& what) {
  throw SourceError{source + ":" + std::to_string(line) + ": " + what};
}

long number(const std::string& source, int line, const char* what, const std::string& field,
            long min, long max) {
  char* end = nullptr;
  errno = 0;
  long value = field.empty() ? 0 : std::strtol(field.c_str(), &end, 10);
  if (field.empty() || end == nullptr || *end != '\0' || errno == ERANGE) {
    wrong(source, line, std::string(what) + " '" + field + "' is not a number");
  }
  if (value < min || value > max) {
    wrong(source, line,
          std::string(what) + " '" + field + "' is not between " + std::to_string(min) + " and " +
              std::to_string(max));
  }
  return value;
}

// The whole source read into a home node; nothing is written before it all
// reads well. Throws SourceError.
HomeNode readSource(const std::string& sourcePath, std::istream& source,
                    std::string& cataloguePath) {
  HomeNode node;
  node.catalogueFilePath = "";
  std::string line;
  int n = 0;
  while (std::getline(source, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = split(line, 9);
    const std::string& item = f[0];
    auto expect = [&](size_t fields) {
      if (f.size() != fields) {
        wrong(sourcePath, n,
              "a " + item + " line has " + std::to_string(fields) + " fields, this one " +
                  std::to_string(f.size()));
      }
    };
    if (item == "area") {
      expect(2);
      node.areas.push_back(f[1]);
    } else if (item == "catalogue") {
      expect(3);
      if (f[2].empty()) wrong(sourcePath, n, "the catalogue's place is empty");
      node.catalogueDirectory = f[1];
      cataloguePath = f[2];
    } else if (item == "slot") {
      expect(2);
      node.slotLength = static_cast<size_t>(number(sourcePath, n, "slot length", f[1], 145, 32767));
    } else if (item == "file") {
      expect(9);
      FixtureFile file;
      file.area = static_cast<uint16_t>(number(sourcePath, n, "area", f[1], 0, 65535));
      file.name = f[2];
      file.size = static_cast<int32_t>(number(sourcePath, n, "size", f[3], INT32_MIN, INT32_MAX));
      int y = 0, m = 0, d = 0;
      char rest = 0;
      if (std::sscanf(f[4].c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3 || m < 1 || m > 12 ||
          d < 1 || d > 31 || y < 1900) {
        wrong(sourcePath, n, "date '" + f[4] + "' is not a date (YYYY-MM-DD, from 1900)");
      }
      long days = daysSince1900(y, m, d);
      if (days > 65535) wrong(sourcePath, n, "date '" + f[4] + "' is past 2079-06-06");
      file.date = static_cast<uint16_t>(days);
      file.downloads =
          static_cast<int16_t>(number(sourcePath, n, "downloads", f[5], -32768, 32767));
      if (f[6] != "-") {
        for (char c : f[6]) {
          if (c == 'P') {
            file.flags |= kFixturePasswordFlag;
          } else if (c == 'O') {
            file.flags |= kFixtureOfflineFlag;
          } else if (c == 'D') {
            file.marker = 0xffffffffu;
          } else {
            wrong(sourcePath, n,
                  "flags '" + f[6] + "': '" + std::string(1, c) +
                      "' is none of P, O, D (or '-' for none)");
          }
        }
      }
      file.password = f[7];
      file.description = f[8];
      node.files.push_back(file);
    } else {
      wrong(sourcePath, n, "'" + item + "' is none of area, catalogue, slot, file");
    }
  }
  return node;
}

// Creates dir and every folder above it that is missing.
void makeDirectories(const std::string& dir) {
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at == dir.size() || dir[at] == '/') {
      std::string part = dir.substr(0, at);
      if (!fileExists(part)) makeDirectory(part);
    }
  }
}

int run(const std::string& sourcePath, const std::string& dir) {
  std::ifstream source(sourcePath);
  if (!source) {
    std::cerr << "make_homenode: cannot read " << sourcePath << "\n";
    return 1;
  }
  std::string cataloguePath = "ALLFILES.DAT";
  HomeNode node;
  try {
    node = readSource(sourcePath, source, cataloguePath);
  } catch (const SourceError& error) {
    std::cerr << error.text << "\n";
    return 1;
  }
  const std::string catalogue = dir + "/" + cataloguePath;
  makeDirectories(dir);
  makeDirectories(catalogue.substr(0, catalogue.find_last_of('/')));
  writeFile(dir + "/filearea.dat", fileAreaFile(node.areas));
  writeFile(dir + "/makewild.dat", makewildFile(node.catalogueDirectory));
  writeFile(catalogue, catalogueFile(node.files, node.slotLength));
  return 0;
}

}  // namespace
}  // namespace garnovik

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_homenode SOURCE DIR\n";
    return 2;
  }
  try {
    return garnovik::run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "make_homenode: " << e.what() << "\n";
    return 1;
  }
}
