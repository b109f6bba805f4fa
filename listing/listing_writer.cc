#include "listing/listing_writer.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/name_order.h"
#include "core/byte_scan.h"
#include "core/cold_path.h"
#include "core/cpu.h"
#include "core/dos_text.h"
#include "listing/credit.h"
#include "listing/day_count.h"
#include "platform/memory.h"

namespace garnovik {
namespace {

constexpr int kTitleWidth = 64;
constexpr size_t kNameWidth = 12;

void appendSpaces(std::string& out, size_t n) { out.append(n, ' '); }

// Entries are formatted into a fixed buffer and appended at once: the
// listing's hot loop. An entry takes at most this much, every text doubled
// by line-feed conversion.
constexpr size_t kMaxEntryBytes = 512;

char* put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

char* putSpaces(char* p, size_t n) {
  std::memset(p, ' ', n);
  return p + n;
}

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A number below 10,000 right-aligned in at least width (at most 4)
// characters, without a loop: its four places are made at once from two
// pairs of digits, the leading zeros turned into blanks, and as many of the
// last places kept as the width and the digits take. Writes 4 bytes.
constexpr char* putSmallNumber(char* p, uint32_t value, size_t width) {
  const uint32_t digits = 1 + (value >= 10) + (value >= 100) + (value >= 1000);
  const uint32_t length = digits > width ? digits : static_cast<uint32_t>(width);
  const char* upper = kDigitPairs + 2 * (value / 100);
  const char* lower = kDigitPairs + 2 * (value % 100);
  // The places, the first in the lowest byte; blanks where the leading
  // zeros stand.
  uint32_t places = static_cast<uint32_t>(static_cast<unsigned char>(upper[0])) |
                    static_cast<uint32_t>(static_cast<unsigned char>(upper[1])) << 8 |
                    static_cast<uint32_t>(static_cast<unsigned char>(lower[0])) << 16 |
                    static_cast<uint32_t>(static_cast<unsigned char>(lower[1])) << 24;
  const auto leading =
      static_cast<uint32_t>(uint64_t{0xffffffff} >> (8 * digits));  // 4 - digits bytes
  places = (places & ~leading) | (0x20202020u & leading);
  places >>= 8 * (4 - length);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(places >> (8 * i));
  return p + length;
}

// The fixed widths the entries use, each right-aligned with blanks for the
// numbers that fit it, which is nearly every one: a place is a digit where
// the number reaches it, else a blank. Each writes exactly its width.
char* putWidth3(char* p, uint32_t value) {  // value below 1,000
  const char* pair = kDigitPairs + 2 * (value % 100);
  p[0] = value >= 100 ? static_cast<char>('0' + value / 100) : ' ';
  p[1] = value >= 10 ? pair[0] : ' ';
  p[2] = pair[1];
  return p + 3;
}

char* putWidth4(char* p, uint32_t value) {  // value below 10,000
  const char* upper = kDigitPairs + 2 * (value / 100);
  const char* lower = kDigitPairs + 2 * (value % 100);
  p[0] = value >= 1000 ? upper[0] : ' ';
  p[1] = value >= 100 ? upper[1] : ' ';
  p[2] = value >= 10 ? lower[0] : ' ';
  p[3] = lower[1];
  return p + 4;
}

// Four places, the leading zeros kept.
char* putFourDigits(char* p, uint32_t value) {  // value below 10,000
  std::memcpy(p, kDigitPairs + 2 * (value / 100), 2);
  std::memcpy(p + 2, kDigitPairs + 2 * (value % 100), 2);
  return p + 4;
}

char* putWidth7(char* p, uint32_t value) {  // value below 10,000,000
  const uint32_t upper = value / 10000;
  if (upper == 0) return putWidth4(putSpaces(p, 3), value);
  return putFourDigits(putWidth3(p, upper), value % 10000);
}

// printf's %*ld for any number: kept out of line, so that the common small
// numbers' path carries no buffer of its own.
GARNOVIK_COLD char* putAnyNumber(char* p, long long value, size_t width) {
  char digits[24];
  size_t n = 0;
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[n++] = '-';
  if (n < width) p = putSpaces(p, width - n);
  while (n > 0) *p++ = digits[--n];
  return p;
}

// printf's %*ld: the number right-aligned in at least width characters.
// Writes up to 4 bytes past its end.
char* putNumber(char* p, long long value, size_t width) {
  if (value >= 0 && value < 10000 && width <= 4) {
    return putSmallNumber(p, static_cast<uint32_t>(value), width);
  }
  return putAnyNumber(p, value, width);
}

void appendNumber(std::string& out, long long value, size_t width) {
  char digits[32];  // 24 for the longest number, and 4 written past it
  out.append(digits, static_cast<size_t>(putNumber(digits, value, width) - digits));
}

// %-12s: the name, then blanks up to twelve characters.
char* putName(char* p, std::string_view name) {
  p = putDosText(p, name);
  if (name.size() < kNameWidth) p = putSpaces(p, kNameWidth - name.size());
  return p;
}

GARNOVIK_COLD char* putKeyNameWithLineFeeds(char* p, const NameKey& key) {
  char bytes[kNameCapacity];
  return putName(p, std::string_view(bytes, keyName(key, bytes)));
}

// The bytes of word (4 or 8 bytes wide) at p, the most significant first:
// one byte swap and one store.
template <typename Word>
void putBigEndian(char* p, Word word) {
  static_assert(sizeof(Word) == 4 || sizeof(Word) == 8, "a word of four or eight bytes");
#if (defined(__GNUC__) || defined(__clang__)) && defined(__BYTE_ORDER__)
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if constexpr (sizeof(Word) == 8) {
    word = __builtin_bswap64(word);
  } else {
    word = __builtin_bswap32(word);
  }
#endif
  std::memcpy(p, &word, sizeof word);
#else
  for (size_t i = 0; i < sizeof(Word); ++i) {
    p[i] = static_cast<char>(word >> (8 * (sizeof(Word) - 1 - i)));
  }
#endif
}

// The key's name as %-12s. A key holds the name's bytes most significant
// first and zeros after them (names hold no NUL): while none of the twelve is
// a line feed, they are written as they stand, the zeros as blanks.
inline char* putKeyName(char* p, const NameKey& key) {
  // The key's first twelve bytes are the name's, in whatever order the
  // machine keeps a number's bytes: one search of them finds a line feed.
  static_assert(sizeof(NameKey) >= kNameWindow && offsetof(NameKey, tag) == kNameCapacity,
                "a key's first twelve bytes are its name");
  if (nameWindowHolds(&key, kNameCapacity, '\n')) return putKeyNameWithLineFeeds(p, key);
  // 0x80 in a zero byte, shifted to 0x01, times a blank.
  putBigEndian(p, key.high | (zeroBytes(key.high) >> 7) * ' ');
  putBigEndian(p + 8, key.low | static_cast<uint32_t>((zeroBytes(key.low) >> 7) * ' '));
  return p + kNameWidth;
}

// A description as DOS text. It stands in the store, with a whole scan
// window readable from its start: without a line feed it is copied as one.
inline char* putDescription(char* p, std::string_view description) {
  static_assert(kDescriptionCapacity <= kScanWindow, "a description fits a window");
  if (description.empty()) return p;
  // Most windows hold no line feed at all, in the text or past it: one test
  // of the whole window settles those.
  if (windowHolds(description.data(), '\n') &&
      findInWindow(description.data(), description.size(), '\n') != description.size()) {
    return putDosText(p, description);
  }
  std::memcpy(p, description.data(), kScanWindow);
  return p + description.size();
}

// An entry in the short layout, which shows only the name, K and the
// description.
char* putEntry(char* p, const NameKey& key, const ShortEntry& e, char, char) {
  p = putLineBreak(p);
  p = putKeyName(p, key);
  *p++ = ' ';
  p = e.sizeInThousands < 1000 ? putWidth3(p, e.sizeInThousands)
                               : putNumber(p, e.sizeInThousands, 3);
  p = put(p, "K ");
  return putDescription(p, entryDescription(e));
}

// An entry in the long layout.
char* putEntry(char* p, const NameKey& key, const FileEntry& e, char passwords, char offline) {
  p = putLineBreak(p);
  p = putKeyName(p, key);
  p = put(p, "  Size: ");
  p = e.size >= 0 && e.size < 10000000 ? putWidth7(p, static_cast<uint32_t>(e.size))
                                        : putNumber(p, e.size, 7);
  p = put(p, "  Date: ");
  p = putDayCount(p, e.date);
  p = put(p, "  D/L: ");
  p = e.downloads >= 0 && e.downloads < 10000 ? putWidth4(p, static_cast<uint32_t>(e.downloads))
                                              : putNumber(p, e.downloads, 4);
  std::string_view password = entryPassword(e);
  if (offline == 'Y' && (e.flags & FLAG_OFFLINE) != 0) {
    p = put(p, " OFFLINE");
  } else if (password.size() > 1) {
    if (passwords == 'S' || passwords == 'O') {
      p = put(p, " Password:");
      p = putDosText(p, password);
    } else if (passwords == 'Y') {
      p = put(p, " Password:*********");
    }
  }
  p = putLineBreak(p);
  p = putSpaces(p, 4);
  p = putDescription(p, entryDescription(e));
  return putLineBreak(p);
}

// The part of the listing not yet handed to the sink. Entries are formatted
// straight into it; it is handed over once it holds a part's size.
struct Part {
  static constexpr size_t kSlack = 4096;  // more than any entry, heading or title takes
  static_assert(kMaxEntryBytes + kScanWindow <= kSlack,
                "an entry, and a description's window past it, fit in the part's slack");
  std::unique_ptr<char[]> bytes{new char[kListingPartSize + kSlack]};
  size_t used = 0;
  ListingSink* sink = nullptr;

  char* end() { return bytes.get() + used; }
  void grewTo(char* p) {
    used = static_cast<size_t>(p - bytes.get());
    if (used >= kListingPartSize) handOver();
  }
  void add(std::string_view text) {
    while (!text.empty()) {
      size_t room = kListingPartSize + kSlack - used;
      size_t n = text.size() < room ? text.size() : room;
      std::memcpy(end(), text.data(), n);
      text.remove_prefix(n);
      grewTo(end() + n);
    }
  }
  void handOver() {
    sink->append(bytes.get(), used);
    used = 0;
  }
};

// Hands every entry of one list to the part in key order, as putEntry(p,
// key, entry index) formats it, each entry fetched ahead of its use. Kept out
// of writeListing, so that the loop holds its few values in registers.
template <typename PutEntry>
GARNOVIK_NOINLINE void putEntries(Part& part, const FileStore& store, const NameKey* key,
                                  size_t n, size_t descriptionEnd, PutEntry putEntry) {
  constexpr size_t kAhead = 16;
  // The part's end, kept here: the entries' bytes may be any object's to the
  // compiler, which would otherwise read the part back after each.
  const char* start = part.bytes.get();
  char* p = part.end();
  for (size_t k = 0; k < n; ++k) {
    // Name order is far from the order the entries were stored in: fetch
    // entries, with the description behind each, ahead of their use. The
    // two often take a second cache line.
    if (k + kAhead < n) {
      const char* ahead = entryPlace(store, keyEntry(key[k + kAhead]));
      prefetchForRead(ahead);
      prefetchForRead(ahead + descriptionEnd);
    }
    p = putEntry(p, key[k], keyEntry(key[k]));
    if (static_cast<size_t>(p - start) >= kListingPartSize) {
      part.grewTo(p);
      p = part.end();
    }
  }
  part.grewTo(p);
}

}  // namespace

void writeListing(const ListingJob& job, ListingSink& sink) {
  const ConfigValues& config = *job.config;
  const std::string& title = listingTitle(config);
  const char passwords = passwordSwitch(config);
  const char offline = offlineSwitch(config);
  Part part;
  part.sink = &sink;
  std::string text;  // a title, a heading or the closing lines

  if (title.size() < static_cast<size_t>(kTitleWidth)) {
    appendSpaces(text, (static_cast<size_t>(kTitleWidth) - title.size()) / 2);
  }
  appendDosText(text, title);
  appendSpaces(text, 5);
  appendNumber(text, job.today.month, 0);
  text.push_back('-');
  appendNumber(text, job.today.day, 0);
  text.push_back('-');
  appendNumber(text, job.today.year, 0);
  appendDosText(text, "\n                 --------------------------------------------");
  part.add(text);

  const FileStore& store = *job.store;
  for (int a = 1; a <= job.lists->count; ++a) {
    const AreaEntry& area = job.areas->slot[static_cast<size_t>(a)];
    const FileList& list = job.lists->list[static_cast<size_t>(a)];
    if (isEmpty(list)) continue;
    const NameKey* keys = orderAreaList(*job.lists, a);
    const size_t n = keyCount(list.keys);
    if (!job.combined) {
      text.clear();
      appendDosText(text, "\n\nArea ");
      appendNumber(text, a, 0);
      text.append(": ");
      appendDosText(text, areaName(area));
      appendLineBreak(text);
      text.append(33, '-');
      part.add(text);
    }
    if (job.progress != nullptr) job.progress(job.progressContext, a, areaName(area));
    // The store's entries are of the kind the layout keeps: the short
    // layout's show only what a ShortEntry holds.
    withStoreKind(store, [&](auto type) {
      using Entry = typename decltype(type)::Entry;
      // The last byte of an entry's description, at the most, from its start.
      constexpr size_t kDescriptionEnd = sizeof(Entry) + kDescriptionCapacity - 1;
      putEntries(part, store, keys, n, kDescriptionEnd,
                 [&store, type, passwords, offline](char* p, const NameKey& key, uint32_t entry) {
                   return putEntry(p, key, entryAt(store, entry, type), passwords, offline);
                 });
    });
  }
  text.clear();
  appendDosText(text,
                "\n\n          ------------------------------------------------------------\n");
  appendDosText(text, "\n                       ");
  text += kProgramName;
  text.push_back(' ');
  text += kAuthorsNotice;
  part.add(text);
  if (part.used > 0) part.handOver();
  sink.flush();
}

}  // namespace garnovik
