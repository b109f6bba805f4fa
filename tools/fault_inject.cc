// Test support: a system-call fault injector, loaded into garnovik with
// LD_PRELOAD. It fails the N-th call (and the COUNT - 1 calls after it) of one
// function with a chosen errno:
//
//   GARNOVIK_FAULT=function:N:errno[:COUNT]
//
// write, fsync, fchmod, fchown and close count only calls on the listing's
// descriptors: those opened with O_CREAT or O_TMPFILE, and directories opened
// for reading (the listing's directory); openat counts only opens of those
// kinds; errno 0 makes a write report 0 bytes written. linkat, renameat,
// setuid, setgid, setgroups and initgroups count every call, and so does
// "random": getrandom and getentropy, the system's random bytes. GARNOVIK_FAULT_NO_TMPFILE=1
// refuses O_TMPFILE with EOPNOTSUPP, as a file system without it does, so the
// named temporary file is used on any file system.
// GARNOVIK_FAULT_SHORT_WRITES=1 lets each write on the listing's descriptors
// write at most 4093 bytes, as a slow pipe or a signal may.
// GARNOVIK_FAULT_SIGNAL_IN_RENAME=N raises signal N inside each renameat,
// before the rename itself.
// GARNOVIK_FAULT_FAKE=NAME[,NAME...] makes each of setuid, setgid,
// setgroups and initgroups so named report success and do nothing, as a
// faulty or hostile library would.
// GARNOVIK_FAULT_CATALOGUE=PATH with GARNOVIK_FAULT_CUT_AT_READ=N:SIZE cuts
// the file at PATH to SIZE bytes just before the N-th read of it (of the file
// that PATH names at the time); with GARNOVIK_FAULT_SWAP_AT_READ=N:FROM it
// puts a copy of FROM in its place instead, as a new file. Either happens
// again at every N-th read after, as a node that keeps rewriting it would.
// GARNOVIK_FAULT_SWAP_AT_OPEN=NAME, with GARNOVIK_FAULT_SWAP_FROM and _TO
// (absolute paths): the first open of a file named NAME first renames the
// folder FROM to TO and makes a new empty folder FROM, as someone swapping
// the home node under a run would.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <grp.h>
#include <unistd.h>

namespace {

constexpr int kMaxTracked = 4096;
bool gListingDescriptor[kMaxTracked];

struct Fault {
  bool parsed = false;
  char function[32] = {};
  long first = 0;
  long count = 1;
  int error = 0;
  long seen = 0;
  bool noTmpfile = false;
  bool shortWrites = false;
  int renameSignal = 0;
  const char* swapAtOpen = nullptr;
  bool swapped = false;
};
Fault gFault;

Fault& fault() {
  if (!gFault.parsed) {
    gFault.parsed = true;
    const char* spec = getenv("GARNOVIK_FAULT");
    if (spec != nullptr) {
      const char* colon = strchr(spec, ':');
      if (colon != nullptr && static_cast<size_t>(colon - spec) < sizeof gFault.function) {
        memcpy(gFault.function, spec, static_cast<size_t>(colon - spec));
        char* end = nullptr;
        gFault.first = strtol(colon + 1, &end, 10);
        if (end != nullptr && *end == ':')
          gFault.error = static_cast<int>(strtol(end + 1, &end, 10));
        if (end != nullptr && *end == ':') gFault.count = strtol(end + 1, &end, 10);
      }
    }
    const char* noTmpfile = getenv("GARNOVIK_FAULT_NO_TMPFILE");
    gFault.noTmpfile = noTmpfile != nullptr && *noTmpfile == '1';
    const char* shortWrites = getenv("GARNOVIK_FAULT_SHORT_WRITES");
    gFault.shortWrites = shortWrites != nullptr && *shortWrites == '1';
    const char* renameSignal = getenv("GARNOVIK_FAULT_SIGNAL_IN_RENAME");
    if (renameSignal != nullptr) gFault.renameSignal = atoi(renameSignal);
    gFault.swapAtOpen = getenv("GARNOVIK_FAULT_SWAP_AT_OPEN");
  }
  return gFault;
}

bool tracked(int fd) { return fd >= 0 && fd < kMaxTracked && gListingDescriptor[fd]; }

// Whether GARNOVIK_FAULT_FAKE names function.
bool faked(const char* function) {
  const char* list = getenv("GARNOVIK_FAULT_FAKE");
  if (list == nullptr) return false;
  const size_t n = strlen(function);
  for (const char* at = list; *at != '\0';) {
    const char* end = strchr(at, ',');
    if (end == nullptr) end = at + strlen(at);
    if (static_cast<size_t>(end - at) == n && strncmp(at, function, n) == 0) return true;
    at = *end == ',' ? end + 1 : end;
  }
  return false;
}

// The reads of the catalogue that GARNOVIK_FAULT_CATALOGUE names, and what
// happens at every N-th.
long gCatalogueReads = 0;

void copyOver(const char* from, const char* path) {
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.fault-copy", path);
  FILE* in = fopen(from, "rb");
  FILE* out = fopen(temp, "wb");
  if (in == nullptr || out == nullptr) {
    if (in != nullptr) fclose(in);
    if (out != nullptr) fclose(out);
    return;
  }
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) fwrite(buffer, 1, n, out);
  fclose(in);
  fclose(out);
  rename(temp, path);
}

void beforeRead(int fd) {
  const char* path = getenv("GARNOVIK_FAULT_CATALOGUE");
  if (path == nullptr) return;
  struct stat named;
  struct stat read;
  if (stat(path, &named) != 0 || fstat(fd, &read) != 0 || named.st_dev != read.st_dev ||
      named.st_ino != read.st_ino) {
    return;
  }
  ++gCatalogueReads;
  const char* cut = getenv("GARNOVIK_FAULT_CUT_AT_READ");
  const char* swap = getenv("GARNOVIK_FAULT_SWAP_AT_READ");
  const char* spec = cut != nullptr ? cut : swap;
  if (spec == nullptr) return;
  char* rest = nullptr;
  const long every = strtol(spec, &rest, 10);
  if (every <= 0 || rest == nullptr || *rest != ':' || gCatalogueReads % every != 0) return;
  if (cut != nullptr) {
    if (truncate(path, strtoll(rest + 1, nullptr, 10)) != 0) return;
  } else {
    copyOver(rest + 1, path);
  }
}

// Counts this call of function; true when it is to fail.
bool failNow(const char* function) {
  Fault& f = fault();
  if (f.function[0] == '\0' || strcmp(f.function, function) != 0) return false;
  ++f.seen;
  if (f.seen < f.first || f.seen >= f.first + f.count) return false;
  errno = f.error;
  return true;
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool isListingOpen(const char* path, int flags) {
  if ((flags & O_CREAT) != 0) return true;
  // The listing's folder is opened as "." from the walk's descriptor; the
  // walk's own folders never are.
  return (flags & O_DIRECTORY) != 0 && (flags & O_PATH) == 0 && strcmp(path, ".") == 0;  // O_TMPFILE included
}

using Openat = int (*)(int, const char*, int, ...);

// next is the C library's own function of the name the program called.
int interposedOpenat(Openat next, int dirfd, const char* path, int flags, mode_t mode) {
  if (fault().noTmpfile && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  Fault& f = fault();
  if (f.swapAtOpen != nullptr && !f.swapped) {
    const char* base = strrchr(path, '/');
    if (strcmp(base != nullptr ? base + 1 : path, f.swapAtOpen) == 0) {
      f.swapped = true;
      const char* from = getenv("GARNOVIK_FAULT_SWAP_FROM");
      const char* to = getenv("GARNOVIK_FAULT_SWAP_TO");
      if (from != nullptr && to != nullptr && rename(from, to) == 0) mkdir(from, 0755);
    }
  }
  bool listing = isListingOpen(path, flags);
  if (listing && failNow("openat")) return -1;
  int fd = next(dirfd, path, flags, mode);
  if (fd >= 0 && fd < kMaxTracked) gListingDescriptor[fd] = listing;
  return fd;
}

mode_t modeArgument(int flags, va_list args) {
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    return static_cast<mode_t>(va_arg(args, int));
  }
  return 0;
}

}  // namespace

// openat under both of its symbol names, each passed on to the C library's
// own: with 64-bit offsets on a 32-bit system the headers turn the program's
// openat into openat64, whose own version adds O_LARGEFILE. Named by their
// symbols, since the headers may have renamed openat itself.
#define GARNOVIK_INTERPOSE_OPENAT(function, symbol)                                     \
  extern "C" int function(int dirfd, const char* path, int flags, ...) __asm__(symbol); \
  extern "C" int function(int dirfd, const char* path, int flags, ...) {                \
    static Openat next = real<Openat>(symbol);                                          \
    va_list args;                                                                       \
    va_start(args, flags);                                                              \
    const mode_t mode = modeArgument(flags, args);                                      \
    va_end(args);                                                                       \
    return interposedOpenat(next, dirfd, path, flags, mode);                            \
  }
GARNOVIK_INTERPOSE_OPENAT(injectedOpenat, "openat")
GARNOVIK_INTERPOSE_OPENAT(injectedOpenat64, "openat64")

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
  static auto next = real<ssize_t (*)(int, void*, size_t)>("read");
  beforeRead(fd);
  return next(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  // errno 0: the write reports that it wrote nothing, as no system should.
  if (tracked(fd) && failNow("write")) return fault().error == 0 ? 0 : -1;
  if (tracked(fd) && fault().shortWrites && size > 4093) size = 4093;
  return next(fd, buffer, size);
}

int fsync(int fd) {
  static auto next = real<int (*)(int)>("fsync");
  if (tracked(fd) && failNow("fsync")) return -1;
  return next(fd);
}

int fchmod(int fd, mode_t mode) {
  static auto next = real<int (*)(int, mode_t)>("fchmod");
  if (tracked(fd) && failNow("fchmod")) return -1;
  return next(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  static auto next = real<int (*)(int, uid_t, gid_t)>("fchown");
  if (tracked(fd) && failNow("fchown")) return -1;
  return next(fd, owner, group);
}

// The system's random bytes, under the one name "random" for both calls.
ssize_t getrandom(void* buffer, size_t size, unsigned flags) {
  static auto next = real<ssize_t (*)(void*, size_t, unsigned)>("getrandom");
  if (failNow("random")) return -1;
  return next(buffer, size, flags);
}

int getentropy(void* buffer, size_t size) {
  static auto next = real<int (*)(void*, size_t)>("getentropy");
  if (failNow("random")) return -1;
  return next(buffer, size);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  static auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
  if (failNow("linkat")) return -1;
  return next(fromDir, from, toDir, to, flags);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  if (failNow("renameat")) return -1;
  if (fault().renameSignal != 0) raise(fault().renameSignal);
  return next(fromDir, from, toDir, to);
}

int setuid(uid_t uid) {
  static auto next = real<int (*)(uid_t)>("setuid");
  if (failNow("setuid")) return -1;
  if (faked("setuid")) return 0;
  return next(uid);
}

int setgid(gid_t gid) {
  static auto next = real<int (*)(gid_t)>("setgid");
  if (failNow("setgid")) return -1;
  if (faked("setgid")) return 0;
  return next(gid);
}

int setgroups(size_t size, const gid_t* list) {
  static auto next = real<int (*)(size_t, const gid_t*)>("setgroups");
  if (failNow("setgroups")) return -1;
  if (faked("setgroups")) return 0;
  return next(size, list);
}

int initgroups(const char* user, gid_t group) {
  static auto next = real<int (*)(const char*, gid_t)>("initgroups");
  if (failNow("initgroups")) return -1;
  if (faked("initgroups")) return 0;
  return next(user, group);
}

// The descriptor is closed whether or not the call reports a failure, as
// Linux does.
int close(int fd) {
  static auto next = real<int (*)(int)>("close");
  bool wasListing = tracked(fd);
  if (fd >= 0 && fd < kMaxTracked) gListingDescriptor[fd] = false;
  if (wasListing && failNow("close")) {
    int error = errno;
    next(fd);
    errno = error;
    return -1;
  }
  return next(fd);
}

}  // extern "C"
