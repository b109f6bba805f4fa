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

int run(const std::string& sourcePath, const std::string& dir) {
  std::ifstream source(sourcePath);
  if (!source) {
    std::cerr << "make_homenode: cannot read " << sourcePath << "\n";
    return 1;
  }
  HomeNode node;
  node.catalogueFilePath = "";
  std::string cataloguePath = "ALLFILES.DAT";
  std::string line;
  int lineNumber = 0;
  while (std::getline(source, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = split(line, 9);
    bool ok = true;
    if (f[0] == "area" && f.size() == 2) {
      node.areas.push_back(f[1]);
    } else if (f[0] == "catalogue" && f.size() == 3) {
      node.catalogueDirectory = f[1];
      cataloguePath = f[2];
    } else if (f[0] == "slot" && f.size() == 2) {
      node.slotLength = std::stoul(f[1]);
    } else if (f[0] == "file" && f.size() == 9) {
      FixtureFile file;
      file.area = static_cast<uint16_t>(std::stoi(f[1]));
      file.name = f[2];
      file.size = static_cast<int32_t>(std::stol(f[3]));
      int y = 0, m = 0, d = 0;
      ok = std::sscanf(f[4].c_str(), "%d-%d-%d", &y, &m, &d) == 3;
      file.date = static_cast<uint16_t>(daysSince1900(y, m, d));
      file.downloads = static_cast<int16_t>(std::stoi(f[5]));
      for (char c : f[6]) {
        if (c == 'P') file.flags |= kFixturePasswordFlag;
        if (c == 'O') file.flags |= kFixtureOfflineFlag;
        if (c == 'D') file.marker = 0xffffffffu;
      }
      file.password = f[7];
      file.description = f[8];
      node.files.push_back(file);
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << sourcePath << ":" << lineNumber << ": cannot read this line\n";
      return 1;
    }
  }
  writeFile(dir + "/filearea.dat", fileAreaFile(node.areas));
  writeFile(dir + "/makewild.dat", makewildFile(node.catalogueDirectory));
  writeFile(dir + "/" + cataloguePath, catalogueFile(node.files, node.slotLength));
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
