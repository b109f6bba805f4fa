// Reads the file catalogue slot by slot and hands every record, in file order,
// to a handler.
#ifndef GARNOVIK_HOSTDATA_CATALOGUE_H_
#define GARNOVIK_HOSTDATA_CATALOGUE_H_

#include <string>

#include "hostdata/byte_range.h"
#include "dospath/dos_path.h"
#include "platform/file_access.h"

namespace garnovik {

// Called once per record with its bytes: the whole slot, or a short last slot
// of at least the minimum record length (bytes it lacks read as zero).
using RecordHandler = void (*)(void* context, ByteRange record);

// Reads the catalogue found at location; dosPath is the path as the host
// wrote it, which the messages show. A catalogue of 0 bytes holds no records.
// Throws "Cannot locate" when it is missing, "Cannot read ...: damaged header"
// when its header is cut short or its slot length cannot hold the fields, and
// "Cannot read" on a read error. The file is read in large blocks, streamed.
void scanCatalogue(const std::string& dosPath, const LocatedFile& location, RecordHandler handler,
                   void* context, InputIdentities* inputs = nullptr);

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_CATALOGUE_H_
