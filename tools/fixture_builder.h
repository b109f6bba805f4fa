// Builds the host's files from fields, for tests, the sample home node and the
// benchmark. It writes the layouts from its own table of the host's formats,
// independent of the readers' constants, so a wrong offset in a reader shows.
//
//   FILEAREA.DAT  records of 303 bytes; the area name, length-prefixed, at 0.
//   MAKEWILD.DAT  the catalogue directory: length at 95, text from 96.
//   ALLFILES.DAT  slot length R (16-bit) at 12 in the first slot; records from
//                 offset R: marker 0 (4), size 4 (4), name 8 (1+12),
//                 password 21 (1+14), date 36 (2), description 74 (1+62),
//                 flags 137 (2), downloads 139 (2), area 143 (2).
#ifndef GARNOVIK_TOOLS_FIXTURE_BUILDER_H_
#define GARNOVIK_TOOLS_FIXTURE_BUILDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dos_text.h"

namespace garnovik {

// Bit values of the catalogue's flags word.
constexpr uint16_t kFixturePasswordFlag = 0x0008;
constexpr uint16_t kFixtureOfflineFlag = 0x0040;

struct FixtureFile {
  uint32_t marker = 0;
  int32_t size = 0;
  std::string name;
  std::string password;
  uint16_t date = 0;
  std::string description;
  uint16_t flags = 0;
  int16_t downloads = 0;
  uint16_t area = 1;
};

// A length byte and the text; a text longer than 255 is cut. The length byte
// is the text's size unless lengthByte is given.
// Text with every line feed as CR LF, as the program writes it.
inline std::string dosText(std::string_view text) {
  std::string out;
  appendDosText(out, text);
  return out;
}

std::string lengthPrefixed(const std::string& text, int lengthByte = -1);

std::string fileAreaRecord(const std::string& name);
std::string fileAreaFile(const std::vector<std::string>& names);
std::string makewildFile(const std::string& catalogueDirectory);

// One slot of R bytes (at least 145).
std::string catalogueRecord(const FixtureFile& file, size_t slotLength = 160);
// The header slot followed by one slot per file.
std::string catalogueFile(const std::vector<FixtureFile>& files, size_t slotLength = 160);
// Just the header slot with slot length R (any 16-bit value), of headerBytes bytes.
std::string catalogueHeader(uint16_t slotLength, size_t headerBytes);

// A home node in dir: garnovik.cfg, filearea.dat, makewild.dat naming the
// catalogue directory, and the catalogue at catalogueFilePath (relative to
// dir, platform form) when it is not empty.
struct HomeNode {
  std::string config;  // the whole garnovik.cfg
  std::vector<std::string> areas;
  std::string catalogueDirectory = "";  // DOS text stored in MAKEWILD.DAT
  std::string catalogueFilePath = "ALLFILES.DAT";
  std::vector<FixtureFile> files;
  size_t slotLength = 160;
};

// The configuration file from its seven values, labelled.
std::string configFile(const std::string& title, const std::string& passwords,
                       const std::string& layout, const std::string& include,
                       const std::string& exclude, const std::string& listing,
                       const std::string& offline);

void writeHomeNode(const std::string& dir, const HomeNode& node);

}  // namespace garnovik

#endif  // GARNOVIK_TOOLS_FIXTURE_BUILDER_H_
