// MAKEWILD.DAT: the host's setup file, of which only the catalogue's folder
// is read.
#ifndef GARNOVIK_HOSTDATA_MAKEWILD_H_
#define GARNOVIK_HOSTDATA_MAKEWILD_H_

#include <string>

#include "hostdata/byte_range.h"
#include "platform/file_access.h"

namespace garnovik {

// The catalogue's DOS path from the bytes at the folder's length byte on
// (as many as were read): the folder text followed directly by ALLFILES.DAT.
std::string decodeCataloguePath(ByteRange field);

// Reads it from the open MAKEWILD.DAT. Throws "Cannot read" on a read error.
std::string readCataloguePath(InputFile& file);

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_MAKEWILD_H_
