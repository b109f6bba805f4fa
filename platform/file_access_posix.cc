#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_access.h"

namespace garnovik {

bool openInput(InputFile& file, const std::string& path, const std::string& displayName) {
  closeInput(file);
  file.displayName = displayName;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  file.handle = fd;
  return true;
}

size_t readInput(InputFile& file, uint8_t* buffer, size_t size) {
  size_t total = 0;
  while (total < size) {
    ssize_t n = ::read(static_cast<int>(file.handle), buffer + total, size - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      failCannotRead(file.displayName);
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

void seekInput(InputFile& file, int64_t offset) {
  if (::lseek(static_cast<int>(file.handle), static_cast<off_t>(offset), SEEK_SET) < 0) {
    failCannotRead(file.displayName);
  }
}

void closeInput(InputFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = -1;
}

}  // namespace garnovik
