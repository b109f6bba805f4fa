// The few calls the listing's replacement takes from Linux alone, each with
// what a system without it does instead (the memory hints stand in
// memory_linux.cc beside memory_posix.cc). linux_calls_linux.cc has Linux's (each
// where the system's headers have it); linux_calls_posix.cc has the portable
// ways, built on the BSDs and macOS, and with GARNOVIK_PORTABLE_POSIX.
#ifndef GARNOVIK_PLATFORM_LINUX_CALLS_H_
#define GARNOVIK_PLATFORM_LINUX_CALLS_H_

#include <cstddef>

namespace garnovik {

// A nameless temporary file in the folder, for writing, that linkNamelessFile
// can name once it is complete (Linux's O_TMPFILE, named through /proc or
// with AT_EMPTY_PATH); -1 with errno EOPNOTSUPP where there is none, or the
// system's error.
int openNamelessFile(int dirFd);

// Gives the nameless file fd the name in the folder; false with errno set.
bool linkNamelessFile(int fd, int dirFd, const char* name);

// n random bytes from the system (getrandom; elsewhere getentropy,
// arc4random_buf or /dev/urandom); false when none came.
bool systemRandomBytes(unsigned char* bytes, size_t n);

// After size bytes were written at offset: starts writing them to disk, and
// waits for what was started a few megabytes ago, so that the final sync
// finds little left (Linux's sync_file_range); settled is how far the file is
// known to be on disk. Nothing elsewhere: the final sync does it all.
void startWriteback(int fd, long long offset, long long size, long long& settled);

// Whom the process is: whether it holds any capability (Linux: a non-empty
// permitted, effective or ambient set; false elsewhere), and how to give
// them all up (true when none is left).
bool holdsCapabilities();
bool dropCapabilities();

// No core dump and no tracing by the user it now acts as (Linux's
// PR_SET_DUMPABLE); true where the system has no such switch.
bool markUndumpable();

// Whether an ACL beyond the mode grants others the write on the open entry
// fd (a path descriptor too): a named user's or group's entry with the
// write bit in Linux's POSIX ACL, or any NFSv4 ACL; false elsewhere.
bool aclGrantsWrite(int fd);

// The real, effective and saved user and group ids (getresuid and
// getresgid); false where the system cannot tell them.
struct ProcessIds {
  long long user[3] = {-1, -1, -1};
  long long group[3] = {-1, -1, -1};
};
bool processIds(ProcessIds& ids);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_LINUX_CALLS_H_
