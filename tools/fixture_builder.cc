/*
 * Assembles binary fixtures in memory and writes them out as a small directory of files. Records
 * start zero-filled, and the put helpers overwrite fields at fixed offsets, numbers low byte
 * first, so bytes no field covers stay zero. File builders join the records, and only
 * writeHomeNode writes to disk.
 */
#include "tools/fixture_builder.h"

#include <algorithm>

#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// The string must already reach past at + 1, since indexing never grows it; 0x0140 is stored as 40
// 01.
void put16(std::string& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<char>(v & 0xff);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The width includes the length byte, so 13 keeps at most 12 characters. Replacing exactly as many
// bytes as the field has leaves later offsets unmoved.
void putText(std::string& bytes, size_t at, size_t width, const std::string& text) {
  std::string field = lengthPrefixed(text.substr(0, width - 1));
  bytes.replace(at, field.size(), field);
}

}  // namespace

std::string lengthPrefixed(const std::string& text, int lengthByte) {
  std::string cut = text.substr(0, 255);
  // An explicit lengthByte does not change the text, so the stored length can disagree with what
  // follows.
  std::string out(1,
                  static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(cut.size())));
  return out + cut;
}

std::string fileAreaRecord(const std::string& name) {
  std::string record(303, '\0');
  std::string field = lengthPrefixed(name);
  record.replace(0, std::min(field.size(), record.size()), field.substr(0, record.size()));
  return record;
}

std::string fileAreaFile(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& name : names) bytes += fileAreaRecord(name);
  return bytes;
}

std::string makewildFile(const std::string& catalogueDirectory) {
  std::string bytes(96, '\0');
  bytes[95] = static_cast<char>(catalogueDirectory.size());
  bytes += catalogueDirectory;
  bytes += std::string(64, '\0');  // the rest of the setup record
  return bytes;
}

std::string catalogueRecord(const FixtureFile& file, size_t slotLength) {
  // The area field ends at byte 144, so a shorter slot is built at 145 bytes and cut afterwards; a
  // slotLength of 140 loses downloads' second byte and the area.
  std::string record(std::max<size_t>(slotLength, 145), '\0');
  put32(record, 0, file.marker);
  put32(record, 4, static_cast<uint32_t>(file.size));
  putText(record, 8, 13, file.name);
  putText(record, 21, 15, file.password);
  put16(record, 36, file.date);
  putText(record, 74, 63, file.description);
  put16(record, 137, file.flags);
  put16(record, 139, static_cast<uint16_t>(file.downloads));
  put16(record, 143, file.area);
  record.resize(slotLength);
  return record;
}

std::string catalogueHeader(uint16_t slotLength, size_t headerBytes) {
  // Fourteen bytes hold the text and slot length; the final resize may cut into them, giving a
  // truncated header.
  std::string header(std::max<size_t>(headerBytes, 14), '\0');
  header.replace(0, 12, "WC FILES 4.0");
  put16(header, 12, slotLength);
  header.resize(headerBytes);
  return header;
}

std::string catalogueFile(const std::vector<FixtureFile>& files, size_t slotLength) {
  // The header fills one whole slot, so with 160-byte slots the first record starts at 160 and the
  // second at 320.
  std::string bytes = catalogueHeader(static_cast<uint16_t>(slotLength), slotLength);
  for (const FixtureFile& file : files) bytes += catalogueRecord(file, slotLength);
  return bytes;
}

std::string configFile(const std::string& title, const std::string& passwords,
                       const std::string& layout, const std::string& include,
                       const std::string& exclude, const std::string& listing,
                       const std::string& offline) {
  return "Title:" + title + "\nPasswords:" + passwords + "\nShort layout:" + layout +
         "\nInclude areas:" + include + "\nExclude areas:" + exclude + "\nListing:" + listing +
         "\nOffline files:" + offline + "\n";
}

void writeHomeNode(const std::string& dir, const HomeNode& node) {
  writeFile(dir + "/garnovik.cfg", node.config);
  writeFile(dir + "/filearea.dat", fileAreaFile(node.areas));
  writeFile(dir + "/makewild.dat", makewildFile(node.catalogueDirectory));
  // With an empty path no catalogue is written, though makewild.dat still names its directory.
  if (!node.catalogueFilePath.empty()) {
    writeFile(dir + "/" + node.catalogueFilePath, catalogueFile(node.files, node.slotLength));
  }
}

}  // namespace garnovik
