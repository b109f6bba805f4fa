// Writes a large synthetic home node for the benchmark:
//
//   make_bench_node RECORDS DIR
//
// RECORDS catalogue records (slot length 160) over 50 areas, every one
// selected by the garnovik.cfg written beside them (empty include list,
// password switch Y, offline switch Y, short layout). Names are 8.3 names
// drawn from a pool a quarter the size of the catalogue, so they repeat
// across areas; descriptions have 20 to 60 characters, dates lie in 1990 to
// 2026 and sizes reach a few MB. DIR/reference.txt gets the short-layout line
// of every record ("%-12s %3dK %s" and CR LF) in catalogue order: the input
// of the benchmark's reference sort.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/fixture_builder.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

struct Random {
  uint64_t state;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

const char* const kExtensions[] = {"ZIP", "ARJ", "LZH", "EXE", "TXT", "DOC", "GIF", "ARC"};
const char* const kWords[] = {"the",    "best",   "game",      "utility", "for",    "DOS", "with",
                              "source", "docs",   "shareware", "version", "update", "new", "fast",
                              "disk",   "editor", "viewer",    "modem",   "door",   "BBS", "fixed",
                              "demo",   "sound",  "graphics",  "archive", "tool"};

std::string randomName(Random& r) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
  std::string name;
  size_t length = 3 + r.below(6);
  for (size_t i = 0; i < length; ++i) name.push_back(kChars[r.below(i == 0 ? 26 : 38)]);
  return name + "." + kExtensions[r.below(8)];
}

std::string randomDescription(Random& r) {
  size_t target = 20 + r.below(41);
  std::string text;
  while (text.size() < target) {
    if (!text.empty()) text.push_back(' ');
    text += kWords[r.below(sizeof kWords / sizeof kWords[0])];
  }
  text.resize(target);
  return text;
}

void appendShortLine(std::string& out, const FixtureFile& f) {
  char line[128];
  int32_t k = f.size / 1000;
  if (k < 1) k = 1;
  int n = std::snprintf(line, sizeof line, "%-12s %3dK ", f.name.c_str(), k);
  out.append(line, static_cast<size_t>(n));
  out += f.description;
  out += "\r\n";
}

int run(long records, const std::string& dir) {
  Random r{0x9e3779b97f4a7c15ull};
  std::vector<std::string> pool(static_cast<size_t>(records / 4 + 1));
  for (std::string& name : pool) name = randomName(r);

  std::vector<std::string> areas;
  for (int a = 1; a <= 50; ++a) areas.push_back("Benchmark area " + std::to_string(a));
  const size_t slot = 160;
  std::string catalogue = catalogueHeader(slot, slot);
  catalogue.reserve(slot * static_cast<size_t>(records + 1));
  std::string reference;
  reference.reserve(static_cast<size_t>(records) * 64);
  for (long i = 0; i < records; ++i) {
    FixtureFile f;
    f.name = pool[r.below(static_cast<uint32_t>(pool.size()))];
    f.size = static_cast<int32_t>(r.below(4000000));
    f.date = static_cast<uint16_t>(32873 + r.below(13514));  // 1990 to 2026
    f.description = randomDescription(r);
    f.downloads = static_cast<int16_t>(r.below(5000));
    f.area = static_cast<uint16_t>(1 + r.below(50));
    if (r.below(20) == 0) {
      f.flags = kFixturePasswordFlag;
      f.password = "PASS" + std::to_string(r.below(1000));
    }
    if (r.below(50) == 0) f.flags |= kFixtureOfflineFlag;
    catalogue += catalogueRecord(f, slot);
    appendShortLine(reference, f);
  }
  writeFile(dir + "/filearea.dat", fileAreaFile(areas));
  writeFile(dir + "/makewild.dat", makewildFile(""));
  writeFile(dir + "/ALLFILES.DAT", catalogue);
  writeFile(dir + "/reference.txt", reference);
  writeFile(dir + "/garnovik.cfg", configFile("Benchmark", "Y", "Y", "", "", "LISTING.TXT", "Y"));
  return 0;
}

}  // namespace
}  // namespace garnovik

int main(int argc, char** argv) {
  if (argc != 3 || std::atol(argv[1]) < 0) {
    std::fprintf(stderr, "usage: make_bench_node RECORDS DIR\n");
    return 2;
  }
  return garnovik::run(std::atol(argv[1]), argv[2]);
}
