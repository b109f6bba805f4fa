// Which catalogue records are listed, and under which area.
#ifndef GARNOVIK_CATALOGUE_RECORD_SELECTION_H_
#define GARNOVIK_CATALOGUE_RECORD_SELECTION_H_

#include "catalogue/area_lists.h"
#include "config/area_selection.h"
#include "config/config.h"
#include "hostdata/catalogue.h"
#include "hostdata/catalogue_record.h"

namespace garnovik {

struct Selection {
  char passwords = '\0';  // first character of value 2
  char offline = '\0';    // first character of value 7
  bool combined = false;
  bool shortLayout = false;  // not the long layout: the entries are short entries
  const IncludeMap* include = nullptr;
  AreaLists* lists = nullptr;
  FileStore* store = nullptr;
};

// Also sets the kind of entries the store holds: short ones unless the
// listing is in the long layout.
Selection makeSelection(const ConfigValues& config, const IncludeMap& include, bool combined,
                        AreaLists& lists, FileStore& store);

// Drops the record, or files it in its area's list (area 1's in combined
// mode), as a ShortEntry in the short layout, else as a FileEntry. A record
// is passed over when its slot marker is not zero; when the password switch
// is N and it carries the password flag, or the switch is O and it does not;
// when the offline switch is N and it is offline; when its own area is not
// selected or lies above 999; and when the target area has no list (area 0
// or above the area count; in combined mode, no area defined at all). Throws
// std::bad_alloc when memory runs out.
void selectRecord(Selection& selection, CatalogueRecord record);

// The key of the record's file name for the entry: the same as the key of
// the name that copyLengthPrefixed takes from the record, made without
// copying it.
NameKey recordNameKey(CatalogueRecord record, uint32_t entry);

// selectRecord for every record of a block, in the catalogue scan's handler
// form.
void selectRecordsHandler(void* selection, const RecordBlock& block);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_RECORD_SELECTION_H_
