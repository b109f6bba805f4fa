#include "catalogue/record_selection.h"

#include "hostdata/catalogue_format.h"
#include "hostdata/length_prefixed.h"

namespace garnovik {

Selection makeSelection(const ConfigValues& config, const IncludeMap& include, bool combined,
                        AreaLists& lists, FileStore& store) {
  Selection selection;
  selection.passwords = passwordSwitch(config);
  selection.offline = offlineSwitch(config);
  selection.combined = combined;
  selection.include = &include;
  selection.lists = &lists;
  selection.store = &store;
  return selection;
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
  uint32_t index = newFileEntry(store, list.chain);
  FileEntry& e = entryAt(store, index);
  char name[kNameCapacity];
  size_t nameLength = copyLengthPrefixed(record, kRecordNameOffset, name, kNameCapacity);
  e.date = decodeU16(record, kRecordDateOffset);
  e.flags = flags;
  e.downloads = decodeI16(record, kRecordDownloadsOffset);
  e.size = decodeI32(record, kRecordSizeOffset);
  // The texts go straight into the store, the description and then the
  // password.
  char* texts = entryTextSpace(store, list.chain);
  size_t descriptionLength =
      copyLengthPrefixed(record, kRecordDescriptionOffset, texts, kDescriptionCapacity);
  size_t passwordLength = copyLengthPrefixed(record, kRecordPasswordOffset,
                                             texts + descriptionLength, kPasswordCapacity);
  keepEntryTexts(list.chain, e, descriptionLength, passwordLength);
  insertSorted(list, index, std::string_view(name, nameLength));
}

void expectRecordsHandler(void* selection, size_t records) {
  Selection& s = *static_cast<Selection*>(selection);
  if (s.lists->count < 1) return;
  if (s.combined) {
    s.lists->list[1].keys.reserve(records);
    return;
  }
  // Only the selected areas' lists are filled: room for an even share each,
  // and an eighth more (areas of the same size differ by chance, and a list
  // that outgrows its room is copied; one that outgrows it grows as it must).
  // The room is faulted in at once, not a page at a time as the list fills
  // it: it costs up to the room's 18 bytes a record even where records are
  // passed over, and saves more than that in time.
  int selected = 0;
  for (int a = 1; a <= s.lists->count; ++a) selected += isSelected(*s.include, a) ? 1 : 0;
  if (selected == 0) return;
  const size_t even = records / static_cast<size_t>(selected) + 1;
  const size_t share = even + even / 8;
  for (int a = 1; a <= s.lists->count; ++a) {
    if (!isSelected(*s.include, a)) continue;
    KeyArray& keys = s.lists->list[static_cast<size_t>(a)].keys;
    keys.reserve(share);
    prefaultMemory(keys.data(), keys.capacity() * sizeof(NameKey));
  }
}

void selectRecordHandler(void* selection, ByteRange record) {
  selectRecord(*static_cast<Selection*>(selection), record);
}

}  // namespace garnovik
