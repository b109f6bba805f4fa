/*
 * Reads, seeks, sizes and closes an InputFile through its descriptor; closeInput leaves -1 behind,
 * so closing twice is harmless.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/messages.h"
#include "platform/file_access.h"
#include "platform/trust_posix.h"


namespace garnovik {

int readInputBytes(InputFile& file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n = ::read(static_cast<int>(file.handle), buffer + got, size - got);
    if (n < 0) {
      // A signal interrupted the read before any byte came, so the same read is repeated.
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    // A short read just loops: 300 of 1000 bytes leaves 700 to ask for.
    got += static_cast<size_t>(n);
  }
  return 0;
}

int seekInputTo(InputFile& file, int64_t offset) {
  if (::lseek(static_cast<int>(file.handle), static_cast<off_t>(offset), SEEK_SET) < 0) {
    return errno;
  }
  return 0;
}

int64_t inputSize(const InputFile& file) {
  struct stat st;
  if (file.handle < 0 || ::fstat(static_cast<int>(file.handle), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

void closeInput(InputFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = -1;
}

}  // namespace garnovik

namespace garnovik {

// Judges the owner, group and mode kept in file, with no new fstat.
OtherWriters whoElseMayWrite(const InputFile& file) {
  EntryFacts facts;
  facts.owner = file.owner;
  facts.group = file.group;
  facts.mode = file.mode;
  facts.extendedAcl = file.extendedAcl;
  return otherWriters(facts);
}

}  // namespace garnovik
