/*
 * Writes catalogues built in memory to a temporary folder, locates and opens them as DOS paths,
 * and compares the records the scan hands out with the bytes that went in. Each scan ends in a
 * list of records and a failure text, so good and damaged files are checked the same way. The
 * cases centre on the header, on files cut at any length and on block edges.
 */
#include "hostdata/catalogue.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "dospath/dos_path.h"
#include "tools/fixture_builder.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// An empty failure means the scan ran to its end; records gathered before a failure stay in the
// list.
struct Scanned {
  std::vector<std::string> records;
  std::string failure;
};

void collect(void* context, const RecordBlock& block) {
  forEachRecord(block, [context](CatalogueRecord record) {
    // Copied, because the scan reads the next block into the same buffer.
    static_cast<Scanned*>(context)->records.emplace_back(
        std::string(reinterpret_cast<const char*>(record.bytes.data), record.bytes.size));
  });
}

// Scans what dosPath names under dir; the messages show C:\WC\ALLFILES.DAT.
Scanned scanAt(const std::string& dosPath, const std::string& dir) {
  Scanned scanned;
  try {
    ScopedChdir enter(dir);
    const LocatedFile location = locateDosFile(dosPath);
    InputFile file;
    // The scan needs an open file, so a catalogue that is not found or does not open is reported
    // here, in the same field as a thrown Failure.
    if (!location.walked.matched || !openWalked(file, location.walked, "C:\\WC\\ALLFILES.DAT")) {
      scanned.failure = "\n\nCannot locate C:\\WC\\ALLFILES.DAT\n\n";
      return scanned;
    }
    scanCatalogue(file, "C:\\WC\\ALLFILES.DAT", collect, &scanned);
  } catch (const Failure& f) {
    scanned.failure = std::string(failureText(f));
  }
  return scanned;
}

Scanned scanBytes(const std::string& bytes) {
  TempDir dir;
  // The name differs in case from the path asked for, so every scan also depends on the lookup
  // matching names without regard to case.
  writeFile(dir.path + "/AllFiles.Dat", bytes);
  return scanAt("\\ALLFILES.DAT", dir.path);
}

std::vector<FixtureFile> someFiles(int n) {
  std::vector<FixtureFile> files;
  for (int k = 0; k < n; ++k) {
    FixtureFile f;
    f.name = "FILE" + std::to_string(k) + ".ZIP";
    f.size = 1000 * k + 7;
    f.description = "File number " + std::to_string(k);
    f.area = static_cast<uint16_t>(1 + k % 3);
    files.push_back(f);
  }
  return files;
}

const char kDamaged[] = "\n\nCannot read C:\\WC\\ALLFILES.DAT: damaged header\n\n";

TEST(ScanCatalogue, SlotsFromTheSlotLengthOn) {
  std::string three = catalogueFile(someFiles(2), 160);  // 480 bytes: header slot and two
  Scanned scanned = scanBytes(three);
  ASSERT_EQ(scanned.failure, "");
  ASSERT_EQ(scanned.records.size(), 2u);
  EXPECT_EQ(scanned.records[0], three.substr(160, kMinRecordLength));
  EXPECT_EQ(scanned.records[1], three.substr(320, kMinRecordLength));
}

TEST(ScanCatalogue, HeaderAndSlotLength) {
  // A slot length below 14 would cut the header itself; padding it to 14 bytes makes such a case
  // fail for its slot length and not for a short header.
  auto withHeader = [](uint16_t r, size_t recordSlot) {
    std::string bytes = catalogueHeader(r, r < 14 ? 14 : r);
    return bytes + catalogueRecord(someFiles(1)[0], recordSlot);
  };
  // The damaged cases stand beside their nearest good ones: 13 bytes of header against 14, slot
  // length 144 against 145. A header alone is no damage, since the read after it finds nothing.
  struct Case {
    const char* name;
    std::string bytes;
    size_t records;
    std::string failure;
  } cases[] = {
      {"empty file", "", 0, ""},
      {"header only", catalogueHeader(160, 14), 0, ""},
      {"first slot only", catalogueHeader(160, 160), 0, ""},
      {"13 bytes", catalogueHeader(160, 13), 0, kDamaged},
      {"1 byte", catalogueHeader(160, 1), 0, kDamaged},
      {"slot length 144", withHeader(144, 144), 0, kDamaged},
      {"slot length 0", withHeader(0, 145), 0, kDamaged},
      {"slot length 32768 is negative", catalogueHeader(32768, 14), 0, kDamaged},
      {"slot length 145", withHeader(145, 145), 1, ""},
      {"slot length 400, above the old buffer", withHeader(400, 400), 1, ""},
      {"header's other bytes have no effect",
       std::string(12, '\xff') + catalogueFile(someFiles(1), 160).substr(12), 1, ""},
  };
  for (const Case& c : cases) {
    Scanned scanned = scanBytes(c.bytes);
    EXPECT_EQ(scanned.failure, c.failure) << c.name;
    EXPECT_EQ(scanned.records.size(), c.records) << c.name;
  }
}

TEST(ScanCatalogue, CutAtEveryLengthInventsNothing) {
  const size_t slot = 160;
  std::string full = catalogueFile(someFiles(4), slot);
  for (size_t length = 0; length <= full.size(); ++length) {
    Scanned scanned = scanBytes(full.substr(0, length));
    // Length 0 is an empty catalogue and 1 to 13 a cut header; from 14 to 160 the header is whole
    // and no record follows.
    if (length >= 1 && length < 14) {
      EXPECT_EQ(scanned.failure, kDamaged) << length;
      continue;
    }
    ASSERT_EQ(scanned.failure, "") << length;
    size_t body = length > slot ? length - slot : 0;
    // At length 465 the body is 305 bytes: one whole slot and 145 left over, enough for a second
    // record. At 464 the remainder is 144 and only one record counts.
    size_t expected = body / slot + (body % slot >= 145 ? 1 : 0);
    ASSERT_EQ(scanned.records.size(), expected) << length;
    for (size_t k = 0; k < expected; ++k) {
      size_t at = slot * (k + 1);
      EXPECT_EQ(scanned.records[k], full.substr(at, kMinRecordLength)) << length;
    }
  }
}

TEST(ScanCatalogue, StreamsAcrossBlocks) {
  // At 819 slots to a block, 20000 records take 25 blocks, the last one partly filled. The count
  // catches a record lost or doubled at an edge; the samples, 997 apart, fall at differing places
  // within their blocks.
  std::vector<FixtureFile> files = someFiles(20000);
  std::string bytes = catalogueFile(files, 160);
  Scanned scanned = scanBytes(bytes);
  ASSERT_EQ(scanned.records.size(), files.size());
  for (size_t k = 0; k < files.size(); k += 997) {
    EXPECT_EQ(scanned.records[k], bytes.substr(160 * (k + 1), kMinRecordLength)) << k;
  }
}

// Calls the decoder without a file, where a refused header shows as 0 and not as a Failure.
TEST(CatalogueDecoder, SlotLengthFromTheHeader) {
  struct Case {
    std::string header;
    size_t slot;  // 0: damaged
  } cases[] = {
      {catalogueHeader(160, 14), 160},  {catalogueHeader(145, 14), 145},
      {catalogueHeader(144, 14), 0},     // cannot hold the fields
      {catalogueHeader(0x8000, 14), 0},  // negative as a signed 16-bit number
      {catalogueHeader(160, 13), 0},     // cut short
  };
  for (const Case& c : cases) {
    ByteRange bytes{reinterpret_cast<const uint8_t*>(c.header.data()), c.header.size()};
    EXPECT_EQ(decodeSlotLength(bytes), c.slot) << c.header.size();
  }
}

}  // namespace
}  // namespace garnovik
