#include "catalogue/record_selection.h"

#include <algorithm>
#include <cstdint>

#include "core/cold_path.h"
#include "hostdata/catalogue_format.h"
#include "hostdata/length_prefixed.h"

namespace garnovik {

Selection makeSelection(const ConfigValues& config, const IncludeMap& include, bool combined,
                        AreaLists& lists, FileStore& store) {
  Selection selection;
  selection.passwords = passwordSwitch(config);
  selection.offline = offlineSwitch(config);
  selection.combined = combined;
  selection.shortLayout = !longLayout(config);
  selection.include = &include;
  selection.lists = &lists;
  selection.store = &store;
  return selection;
}

namespace {

// Every byte of word from its first zero byte (the most significant first)
// on: 0xff in those, 0 before.
uint64_t fromFirstZero(uint64_t word) {
  uint64_t zeros = zeroBytes(word);
  zeros |= zeros >> 8;
  zeros |= zeros >> 16;
  zeros |= zeros >> 32;
  return (zeros >> 7) * 0xff;
}

// What a name of n characters keeps of the key's two numbers.
constexpr NameMask kNameKeep[kNameCapacity + 1] = {
    nameMask(0), nameMask(1), nameMask(2), nameMask(3),  nameMask(4),  nameMask(5), nameMask(6),
    nameMask(7), nameMask(8), nameMask(9), nameMask(10), nameMask(11), nameMask(12)};

// A record too short for the whole name field: the name as the byte copy
// takes it.
GARNOVIK_COLD NameKey shortRecordNameKey(ByteRange record, uint32_t entry) {
  char name[kNameCapacity];
  size_t length = copyLengthPrefixed(record, kRecordNameOffset, name, kNameCapacity);
  return makeNameKey(std::string_view(name, length), entry);
}

}  // namespace

NameKey recordNameKey(ByteRange record, uint32_t entry) {
  constexpr size_t kField = 1 + kNameCapacity;  // the length byte and twelve characters
  if (record.size < kRecordNameOffset + kField) return shortRecordNameKey(record, entry);
  // The whole field stands in the record.
  const ByteRange field{record.data + kRecordNameOffset, kField};
  const int length = decodeI8(field, 0);
  const size_t n = length <= 0 ? 0 : std::min(static_cast<size_t>(length), kNameCapacity);
  const NameKey whole = packNameKey(field.data + 1, entry);
  // Cut after n characters: the bytes from n on become zeros, so that the
  // first zero byte is where the name ends, at n or at a NUL before it.
  uint64_t high = whole.high & kNameKeep[n].high;
  uint64_t low = uint64_t{whole.low & kNameKeep[n].low} << 32;  // bytes 8 to 11, as the top half
  const uint64_t highCut = fromFirstZero(high);
  high &= ~highCut;
  // A zero in the first eight leaves nothing of the last four: the cut's
  // last byte is 0xff then.
  low &= ~fromFirstZero(low | 0xffffffffull) & ((highCut & 1) - 1);
  return NameKey{high, static_cast<uint32_t>(low >> 32), whole.tag};
}

void selectRecord(Selection& s, ByteRange record) {
  if (decodeU32(record, kRecordMarkerOffset) != 0) return;
  uint16_t flags = decodeU16(record, kRecordFlagsOffset);
  bool passwordFlag = (flags & FLAG_PASSWORD_FILTER) != 0;
  if (passwordFlag && s.passwords == 'N') return;
  if (!passwordFlag && s.passwords == 'O') return;
  if ((flags & FLAG_OFFLINE) != 0 && s.offline == 'N') return;
  int area = decodeU16(record, kRecordAreaOffset);
  if (!isSelected(*s.include, area)) return;
  int target = s.combined ? 1 : area;
  if (target < 1 || target > s.lists->count) return;

  FileStore& store = *s.store;
  FileList& list = s.lists->list[static_cast<size_t>(target)];
  // Each list fills two stretches of its own (its entries with their texts,
  // and its keys), far more than the processor follows by itself: ask for
  // their next lines before they are written, or each new line waits for
  // memory.
  prefetchForWrite(list.keys.data() + list.keys.size(), 64);
  if (s.shortLayout) {
    const uint32_t index = newShortEntry(store, list.chain, decodeI32(record, kRecordSizeOffset));
    ShortEntry& e = shortEntryAt(store, index);
    // The description goes straight into the store.
    char* text = entryTextSpace(store, list.chain);
    prefetchForWrite(text, 128);
    keepShortEntryText(
        list.chain, e,
        copyLengthPrefixedField(record, kRecordDescriptionOffset, text, kDescriptionCapacity));
    insertSorted(list, recordNameKey(record, index));
    return;
  }
  uint32_t index = newFileEntry(store, list.chain);
  FileEntry& e = entryAt(store, index);
  e.date = decodeU16(record, kRecordDateOffset);
  e.flags = flags;
  e.downloads = decodeI16(record, kRecordDownloadsOffset);
  e.size = decodeI32(record, kRecordSizeOffset);
  // The texts go straight into the store, the description and then the
  // password.
  char* texts = entryTextSpace(store, list.chain);
  prefetchForWrite(texts, 128);
  size_t descriptionLength =
      copyLengthPrefixedField(record, kRecordDescriptionOffset, texts, kDescriptionCapacity);
  size_t passwordLength = copyLengthPrefixedField(record, kRecordPasswordOffset,
                                                  texts + descriptionLength, kPasswordCapacity);
  keepEntryTexts(list.chain, e, descriptionLength, passwordLength);
  insertSorted(list, recordNameKey(record, index));
}

void expectRecordsHandler(void* selection, size_t records) {
  Selection& s = *static_cast<Selection*>(selection);
  if (s.lists->count < 1) return;
  if (s.combined) {
    s.lists->list[1].keys.reserve(records);
    return;
  }
  // Only the selected areas' lists are filled: room for an even share each,
  // and an eighth more (areas of the same size differ by chance; a list that
  // outgrows its room grows as it must). The room is one stretch, faulted in
  // at once, not a page at a time as the lists fill it: it costs up to its 18
  // bytes a record even where records are passed over, and saves more than
  // that in time.
  int selected = 0;
  for (int a = 1; a <= s.lists->count; ++a) selected += isSelected(*s.include, a) ? 1 : 0;
  if (selected == 0) return;
  const size_t even = records / static_cast<size_t>(selected) + 1;
  const size_t share = even + even / 8;
  makeKeyRoom(s.lists->keyRoom, static_cast<size_t>(selected) * (share * sizeof(NameKey) + 64));
  for (int a = 1; a <= s.lists->count; ++a) {
    if (isSelected(*s.include, a)) s.lists->list[static_cast<size_t>(a)].keys.reserve(share);
  }
}

void selectRecordHandler(void* selection, ByteRange record) {
  selectRecord(*static_cast<Selection*>(selection), record);
}

}  // namespace garnovik
