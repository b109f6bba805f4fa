#include "catalogue/record_selection.h"

#include <cstdint>

#include "core/cpu.h"
#include "hostdata/catalogue_record.h"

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

// The key of the record's name (see recordNameKey): the name's bytes as
// they stand, the bytes from its end on cleared.
inline NameKey nameKeyOf(CatalogueRecord record, uint32_t entry) {
  uint8_t spare[kNameWindow];
  const RecordName name = recordName(record, spare);
  const NameKey whole = packNameKey(name.bytes, entry);
  const NameMask keep = kNameKeep[name.length];
  return NameKey{whole.high & keep.high, whole.low & keep.low, whole.tag};
}

// selectRecord's work, inline so that it joins the scan's loop.
inline void selectOne(Selection& s, CatalogueRecord record) {
  if (!recordInUse(record)) return;
  uint16_t flags = recordFlags(record);
  bool passwordFlag = (flags & FLAG_PASSWORD_FILTER) != 0;
  if (passwordFlag && s.passwords == 'N') return;
  if (!passwordFlag && s.passwords == 'O') return;
  if ((flags & FLAG_OFFLINE) != 0 && s.offline == 'N') return;
  int area = recordArea(record);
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
    const auto k = static_cast<uint32_t>(sizeInThousands(recordSize(record)));
    // The description goes straight into the store.
    char* text = room.at + sizeof(ShortEntry);
    prefetchForWrite(text, 128);
    const size_t length = copyRecordDescription(record, text);
    keepShortEntryText(list.chain, *new (room.at) ShortEntry{k, 0}, length);
    insertSorted(list, key);
    return;
  }
  const EntryRoom room = takeEntryRoom(store, list.chain, sizeof(FileEntry));
  const NameKey key = nameKeyOf(record, room.index);
  FileEntry& e = *new (room.at) FileEntry{};
  e.date = recordDate(record);
  e.flags = flags;
  e.downloads = recordDownloads(record);
  e.size = recordSize(record);
  // The texts go straight into the store, the description and then the
  // password.
  char* texts = room.at + sizeof(FileEntry);
  prefetchForWrite(texts, 128);
  const size_t descriptionLength = copyRecordDescription(record, texts);
  const size_t passwordLength = copyRecordPassword(record, texts + descriptionLength);
  keepEntryTexts(list.chain, e, descriptionLength, passwordLength);
  insertSorted(list, key);
}

}  // namespace

NameKey recordNameKey(CatalogueRecord record, uint32_t entry) { return nameKeyOf(record, entry); }

void selectRecord(Selection& s, CatalogueRecord record) { selectOne(s, record); }

void selectRecordsHandler(void* selection, const RecordBlock& block) {
  // A copy of its own, which no store into the tables can touch: its fields
  // are read once a block, not once a record.
  Selection s = *static_cast<Selection*>(selection);
  forEachRecord(block, [&s](CatalogueRecord record) { selectOne(s, record); });
}

}  // namespace garnovik
