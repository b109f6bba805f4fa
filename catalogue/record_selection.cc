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
  // The entries keep what the layout shows; the writer reads them by the
  // kind the store records.
  store.kind = longLayout(config) ? StoreKind::kFile : StoreKind::kShort;
  selection.shortLayout = store.kind == StoreKind::kShort;
  selection.include = &include;
  selection.lists = &lists;
  selection.store = &store;
  return selection;
}

namespace {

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

// The key of the record's name (see recordNameKey). Inline, so that a
// record whose size is a constant to the compiler needs no bound checks.
inline NameKey nameKeyOf(ByteRange record, uint32_t entry) {
  constexpr size_t kField = 1 + kNameWindow;  // the length byte and a name's window
  if (record.size < kRecordNameOffset + kField) return shortRecordNameKey(record, entry);
  // The field's length byte and a whole window after it stand in the record.
  const ByteRange field{record.data + kRecordNameOffset, kField};
  const int length = decodeI8(field, 0);
  const size_t n = length <= 0 ? 0 : std::min(static_cast<size_t>(length), kNameCapacity);
  // The name ends at n or at a NUL before it; the bytes from there on
  // become the key's zero padding.
  const NameKey whole = packNameKey(field.data + 1, entry);
  const NameMask keep = kNameKeep[findInNameWindow(field.data + 1, n, 0)];
  return NameKey{whole.high & keep.high, whole.low & keep.low, whole.tag};
}

// selectRecord's work, inline for the same reason.
inline void selectFields(Selection& s, ByteRange record) {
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
  prefetchForWrite(list.keys.next, 64);
  if (s.shortLayout) {
    const EntryRoom room = takeEntryRoom(store, list.chain, sizeof(ShortEntry));
    // The key first: the stores into the store below may be any object's
    // bytes to the compiler.
    const NameKey key = nameKeyOf(record, room.index);
    const auto k = static_cast<uint32_t>(sizeInThousands(decodeI32(record, kRecordSizeOffset)));
    // The description goes straight into the store.
    char* text = room.at + sizeof(ShortEntry);
    prefetchForWrite(text, 128);
    const size_t length =
        copyLengthPrefixedField(record, kRecordDescriptionOffset, text, kDescriptionCapacity);
    keepShortEntryText(list.chain, *new (room.at) ShortEntry{k, 0}, length);
    insertSorted(list, key);
    return;
  }
  const EntryRoom room = takeEntryRoom(store, list.chain, sizeof(FileEntry));
  const NameKey key = nameKeyOf(record, room.index);
  FileEntry& e = *new (room.at) FileEntry{};
  e.date = decodeU16(record, kRecordDateOffset);
  e.flags = flags;
  e.downloads = decodeI16(record, kRecordDownloadsOffset);
  e.size = decodeI32(record, kRecordSizeOffset);
  // The texts go straight into the store, the description and then the
  // password.
  char* texts = room.at + sizeof(FileEntry);
  prefetchForWrite(texts, 128);
  size_t descriptionLength =
      copyLengthPrefixedField(record, kRecordDescriptionOffset, texts, kDescriptionCapacity);
  size_t passwordLength = copyLengthPrefixedField(record, kRecordPasswordOffset,
                                                  texts + descriptionLength, kPasswordCapacity);
  keepEntryTexts(list.chain, e, descriptionLength, passwordLength);
  insertSorted(list, key);
}

inline void selectOne(Selection& s, ByteRange record) {
  // The scan hands over records of at least kMinRecordLength bytes, which
  // hold every field read. Cut to that many, the record's size is a constant
  // to the compiler, which settles the decoders' bound checks at once.
  if (record.size >= kMinRecordLength) {
    selectFields(s, ByteRange{record.data, kMinRecordLength});
  } else {
    selectFields(s, record);
  }
}

}  // namespace

NameKey recordNameKey(ByteRange record, uint32_t entry) { return nameKeyOf(record, entry); }

void selectRecord(Selection& s, ByteRange record) { selectOne(s, record); }

void selectRecordsHandler(void* selection, const RecordBlock& block) {
  // A copy of its own, which no store into the tables can touch: its fields
  // are read once a block, not once a record.
  Selection s = *static_cast<Selection*>(selection);
  forEachRecord(block, [&s](ByteRange record) { selectOne(s, record); });
}

}  // namespace garnovik
