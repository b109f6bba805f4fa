/*
 * Opens, reads, seeks and closes input files through POSIX descriptors. openInput walks the path
 * first, opens the last name relative to the folder reached, then checks the open descriptor, so
 * the checks apply to the very file that will be read. The handle is stored only after every check
 * has passed; a failed open leaves it at -1 with the reason in file.error.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/messages.h"
#include "platform/file_access.h"
#include "platform/path_walk_posix.h"

// A catalogue may pass 2 GiB: the build sets 64-bit offsets everywhere.
static_assert(sizeof(off_t) >= 8, "64-bit file offsets (_FILE_OFFSET_BITS=64)");

namespace garnovik {

bool openInput(InputFile& file, const std::string& path, const std::string& displayName,
               const std::string& shownPath) {
  // The object may be reused, so a file it still holds is closed first.
  closeInput(file);
  file.displayName = displayName;
  file.shownPath = shownPath.empty() ? path : shownPath;
  file.error = 0;
  WalkedPath walked;
  if (walkPath(path, walked) != WalkStatus::kFound) {
    file.error = walked.error;
    return false;
  }
  if (!walked.exists) {
    file.error = ENOENT;
    return false;
  }
  // Non-blocking, so that a FIFO or a device swapped in after the walk cannot
  // hold the open; O_NOFOLLOW, so that a link swapped in is not followed.
  int fd;
  do {
    fd = ::openat(walked.directory.fd, walked.name.c_str(),
                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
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
  // O_NONBLOCK served only the open; it is cleared so that later reads wait for data.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    file.error = errno;
    return false;
  }
  file.identity.volume = static_cast<uint64_t>(st.st_dev);
  file.identity.index = static_cast<uint64_t>(st.st_ino);
  file.owner = static_cast<long long>(st.st_uid);
  file.group = static_cast<long long>(st.st_gid);
  file.handle = opened.release();
  return true;
}

size_t readInput(InputFile& file, uint8_t* buffer, size_t size) {
  size_t total = 0;
  // One read may return less than asked before the end, so only a result of 0 ends the loop early.
  while (total < size) {
    ssize_t n = ::read(static_cast<int>(file.handle), buffer + total, size - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      failCannotRead(file, errno);
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

void seekInput(InputFile& file, int64_t offset) {
  if (::lseek(static_cast<int>(file.handle), static_cast<off_t>(offset), SEEK_SET) < 0) {
    failCannotRead(file, errno);
  }
}

void closeInput(InputFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  // With the handle at -1, a second close, such as the destructor's, does nothing.
  file.handle = -1;
}

}  // namespace garnovik
