#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/messages.h"
#include "platform/file_access.h"
#include "platform/path_walk_posix.h"
#include "platform/trust_posix.h"

// A catalogue may pass 2 GiB: the build sets 64-bit offsets everywhere.
static_assert(sizeof(off_t) >= 8, "64-bit file offsets (_FILE_OFFSET_BITS=64)");

namespace garnovik {

bool openInput(InputFile& file, const std::string& path, const std::string& displayName,
               const std::string& shownPath) {
  closeInput(file);
  file.displayName = displayName;
  file.shownPath = shownPath.empty() ? path : shownPath;
  file.foundPath = file.shownPath;
  file.error = 0;
  WalkedPath walked;
  // A run that stays root reads only what root alone holds.
  const WalkFor purpose = runStaysRoot() ? WalkFor::kRootHeldInput : WalkFor::kInput;
  const WalkStatus status = walkPath(path, walked, purpose);
  // Through a link, the reasons name where the file lies.
  if (walked.followedLink) file.shownPath = walked.shown;
  if (status != WalkStatus::kFound) {
    file.error = walked.error;
    if (walked.error == kReasonNotRootHeld && !walked.unheld.empty()) {
      file.shownPath = walked.unheld;
    }
    return false;
  }
  if (!walked.exists) {
    file.error = ENOENT;
    return false;
  }
  // What is not a regular file is refused from the entry's own status,
  // before anything opens it: opening a FIFO would release its writer.
  if (!S_ISREG(walked.entry.st_mode)) {
    file.error = S_ISDIR(walked.entry.st_mode) ? EISDIR : kReasonNotRegularFile;
    return false;
  }
  // The entry the walk holds, reopened for reading; where it holds none (or
  // /proc is not there), by name, without following a link or waiting, and
  // only when it is still the entry the walk looked at.
  int fd = -1;
  if (walked.handle.fd >= 0) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", walked.handle.fd);
    do {
      fd = ::open(proc, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != ENOENT) {
      file.error = errno;
      return false;
    }
  }
  if (fd < 0) {
    do {
      fd = ::openat(walked.directory.fd, walked.name.c_str(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) {
    file.error = errno;
    return false;
  }
  Descriptor opened(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    file.error = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    file.error = S_ISDIR(st.st_mode) ? EISDIR : kReasonNotRegularFile;
    return false;
  }
  if (st.st_dev != walked.entry.st_dev || st.st_ino != walked.entry.st_ino) {
    file.error = ENOENT;  // swapped since the walk: not the file it found
    return false;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    file.error = errno;
    return false;
  }
  file.identity.volume = static_cast<uint64_t>(st.st_dev);
  file.identity.index = static_cast<uint64_t>(st.st_ino);
  const EntryFacts facts = factsOfOpen(fd, st);
  file.owner = facts.owner;
  file.group = facts.group;
  file.mode = facts.mode;
  file.extendedAcl = facts.extendedAcl;
  file.handle = opened.release();
  return true;
}

int readInputBytes(InputFile& file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n = ::read(static_cast<int>(file.handle), buffer + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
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

OtherWriters whoElseMayWrite(const InputFile& file) {
  EntryFacts facts;
  facts.owner = file.owner;
  facts.group = file.group;
  facts.mode = file.mode;
  facts.extendedAcl = file.extendedAcl;
  return otherWriters(facts);
}

}  // namespace garnovik
