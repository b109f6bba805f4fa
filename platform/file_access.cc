#include "platform/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"
#include "platform/messages.h"

namespace garnovik {

InputFile::~InputFile() { closeInput(*this); }

bool openInput(InputFile& file, const std::string& path, const std::string& displayName) {
  closeInput(file);
  file.displayName = displayName;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  file.fd = fd;
  return true;
}

size_t readInput(InputFile& file, uint8_t* buffer, size_t size) {
  size_t total = 0;
  while (total < size) {
    ssize_t n = ::read(file.fd, buffer + total, size - total);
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
  if (::lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) failCannotRead(file.displayName);
}

void closeInput(InputFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

std::string readWholeInput(InputFile& file) {
  std::string text;
  uint8_t chunk[4096];
  for (;;) {
    size_t n = readInput(file, chunk, sizeof chunk);
    if (n == 0) break;
    text.append(reinterpret_cast<const char*>(chunk), n);
  }
  return text;
}

void failCannotRead(const std::string& displayName) {
  fail(fillMessage(kCannotRead, displayName));
}

}  // namespace garnovik
