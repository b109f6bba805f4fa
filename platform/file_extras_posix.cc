// The portable ways for the listing's file, where Linux's own calls are not
// taken.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_extras.h"

namespace garnovik {

// No nameless files: the temporary listing is named from the start.
int openNamelessFile(int) {
  errno = EOPNOTSUPP;
  return -1;
}

bool linkNamelessFile(int, int, const char*) {
  errno = EOPNOTSUPP;
  return false;
}

bool systemRandomBytes(unsigned char* bytes, size_t n) {
#if GARNOVIK_HAVE_GETENTROPY
  return ::getentropy(bytes, n) == 0;
#elif GARNOVIK_HAVE_ARC4RANDOM_BUF
  ::arc4random_buf(bytes, n);
  return true;
#else
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool got = ::read(fd, bytes, n) == static_cast<ssize_t>(n);
  ::close(fd);
  return got;
#endif
}

// The final sync writes the whole file.
void startWriteback(int, long long, long long, long long&) {}

bool aclGrantsWrite(int) { return false; }

}  // namespace garnovik
