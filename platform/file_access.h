// Read-only access to the host's files. The host's nodes keep these files open
// and write them while we read, so every open is read-only and denies nothing
// to other processes. A read error is never taken for the end of a file: the
// read returns its error code, and the caller decides what it means.
#ifndef GARNOVIK_PLATFORM_FILE_ACCESS_H_
#define GARNOVIK_PLATFORM_FILE_ACCESS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/trust.h"

namespace garnovik {

// Which file an open handle is, whatever name it was reached by: device and
// inode (Windows: volume serial number and file index).
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

// The files a run has read, so that the listing never replaces one of them.
struct InputIdentities {
  static constexpr int kCapacity = 8;
  FileIdentity file[kCapacity];
  int count = 0;
};

inline void recordInput(InputIdentities* inputs, const FileIdentity& identity) {
  if (inputs != nullptr && inputs->count < InputIdentities::kCapacity) {
    inputs->file[inputs->count++] = identity;
  }
}

struct InputFile {
  intptr_t handle = -1;     // the system's handle of the open file, -1 when closed
  std::string displayName;  // the name the messages show (GARNOVIK.CFG, a DOS path, ...)
  std::string shownPath;    // the host path the reasons show: where the file lies
  std::string foundPath;    // the path as the look-up chose it, before any link
  FileIdentity identity;    // set once the file is open
  int error = 0;            // why the last open or read failed (see errorText)
  long long owner = -1;     // POSIX: the open file's owner and group; -1 elsewhere
  long long group = -1;
  unsigned mode = 0;        // POSIX: its permission bits
  bool extendedAcl = false;  // POSIX: an ACL grants others the write

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
};

// Reads up to size bytes into buffer, fewer only at the end of the file
// (none at the end); got tells how many. 0, or the system's error code.
int readInputBytes(InputFile& file, uint8_t* buffer, size_t size, size_t& got);

// Moves to an absolute byte offset (beyond the end is allowed: the next read
// then gives nothing). 0, or the system's error code.
int seekInputTo(InputFile& file, int64_t offset);

void closeInput(InputFile& file);

// The open file's size now; -1 when the system cannot tell.
int64_t inputSize(const InputFile& file);

// Who besides the open file's owner and root may write it (POSIX; nobody on
// Windows).
OtherWriters whoElseMayWrite(const InputFile& file);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_FILE_ACCESS_H_
