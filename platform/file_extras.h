// What the listing's file takes from the system beyond POSIX: nameless
// files, early writeback, ACL write grants and random bytes for temporary
// names, each with what a system without it does instead.
// file_extras_linux.cc has Linux's calls (each where the system's headers
// have it); file_extras_posix.cc has the portable ways, built on the BSDs
// and macOS, and with GARNOVIK_PORTABLE_POSIX.
#ifndef GARNOVIK_PLATFORM_FILE_EXTRAS_H_
#define GARNOVIK_PLATFORM_FILE_EXTRAS_H_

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

// Whether an ACL beyond the mode grants others the write on the open entry
// fd (a path descriptor too): a named user's or group's entry with the
// write bit in Linux's POSIX ACL, or any NFSv4 ACL; false elsewhere.
bool aclGrantsWrite(int fd);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_FILE_EXTRAS_H_
