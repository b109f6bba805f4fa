#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/messages.h"
#include "platform/date.h"
#include "platform/file_extras.h"
#include "platform/output_file.h"
#include "platform/trust_posix.h"

namespace garnovik {
namespace {

// What the signal handler needs, set up in advance: it may only make
// async-signal-safe calls.
// Room for a temporary file's name, with the folder's name before it when the
// directory is held through its parent.
constexpr size_t kTempNameRoom = 64 + NAME_MAX + 1;

volatile sig_atomic_t gSignalDirectory = -1;  // the listing's directory
char gSignalTempName[kTempNameRoom];          // a named temporary file in it
volatile sig_atomic_t gSignalTempArmed = 0;
char gSignalMessage[1024];  // the console bytes handed to keepInterruptTexts
volatile sig_atomic_t gSignalMessageLength = 0;
char gSignalReason[4200];  // the line on standard error
volatile sig_atomic_t gSignalReasonLength = 0;

void onTerminatingSignal(int) {
  if (gSignalTempArmed) ::unlinkat(gSignalDirectory, gSignalTempName, 0);
  if (gSignalMessageLength > 0) {
    ssize_t ignored =
        ::write(STDOUT_FILENO, gSignalMessage, static_cast<size_t>(gSignalMessageLength));
    (void)ignored;
  }
  if (gSignalReasonLength > 0) {
    ssize_t ignored =
        ::write(STDERR_FILENO, gSignalReason, static_cast<size_t>(gSignalReasonLength));
    (void)ignored;
  }
  ::_exit(1);
}

// The signals that end a run by default and that someone may send it (a
// terminal, kill, a shell's timeout, a scheduler's limits): each removes the
// temporary file and ends the run with status 1. The program's own faults
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) are left alone.
constexpr int kTerminatingSignals[] = {
    SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

template <typename Each>
void forEachTerminatingSignal(Each each) {
  for (int sig : kTerminatingSignals) each(sig);
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
#endif
}

sigset_t terminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  forEachTerminatingSignal([&set](int sig) { sigaddset(&set, sig); });
  return set;
}

// Holds the terminating signals back while the temporary file's existence
// and the handler's record of it change together.
struct SignalsHeld {
  sigset_t previous;
  SignalsHeld() {
    sigset_t set = terminatingSignals();
    sigprocmask(SIG_BLOCK, &set, &previous);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

int descriptor(intptr_t handle) { return static_cast<int>(handle); }

constexpr int kNameTries = 100;

using TempName = char[kTempNameRoom];

// ".garnovik-<pid>-<16 hex digits>.tmp", after folder (empty, or a folder's
// name and a slash), made without allocating, since it is also made after
// the file is complete; false when no random bytes came.
bool randomTempName(TempName& name, std::string_view folder = {}) {
  unsigned char bytes[8];
  if (folder.size() > NAME_MAX + 1) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (!systemRandomBytes(bytes, sizeof bytes)) {
    errno = kReasonNoRandomName;
    return false;
  }
  if (!folder.empty()) std::memcpy(name, folder.data(), folder.size());
  int n = static_cast<int>(folder.size());
  n += std::snprintf(name + n, sizeof name - static_cast<size_t>(n), "%s%ld-", kTempPrefix,
                     static_cast<long>(::getpid()));
  for (unsigned char b : bytes)
    n += std::snprintf(name + n, sizeof name - static_cast<size_t>(n), "%02x", b);
  std::snprintf(name + n, sizeof name - static_cast<size_t>(n), "%s", kTempSuffix);
  return true;
}

// Removes what killed runs left: our temporary files of the running user,
// at least an hour old, whose process is gone.
void removeStaleTemps(int dirFd) {
  int listFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);  // the reading moves its offset
  if (listFd < 0) return;
  DIR* d = ::fdopendir(listFd);
  if (d == nullptr) {
    ::close(listFd);
    return;
  }
  const long long now = clockSeconds();
  while (dirent* e = ::readdir(d)) {
    long pid = tempNamePid(e->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    struct stat st;
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        now - static_cast<long long>(st.st_mtime) < kStaleAge)
      continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(dirFd, e->d_name, 0);
  }
  ::closedir(d);
}

// Gives the nameless file a fresh temporary name. False with errno set.
bool nameTemp(OutputFile& out) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    TempName name;
    if (!randomTempName(name)) return false;
    if (linkNamelessFile(descriptor(out.handle), descriptor(out.directory), name)) {
      std::memcpy(gSignalTempName, name, sizeof name);
      gSignalTempArmed = 1;
      out.tempName = name;  // within the capacity reserved at the start
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

void removeListingTemp(OutputFile& out) {
  SignalsHeld held;
  gSignalTempArmed = 0;
  if (out.handle >= 0) ::close(descriptor(out.handle));
  out.handle = -1;
  if (!out.tempName.empty()) ::unlinkat(descriptor(out.directory), out.tempName.c_str(), 0);
  out.tempName.clear();
}

OutputFile::~OutputFile() {
  if (handle >= 0 || !tempName.empty()) removeListingTemp(*this);
  if (directory >= 0) ::close(descriptor(directory));
  directory = -1;
}

void installListingSignalHandlers() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onTerminatingSignal;
  // The handler runs with every other terminating signal held.
  action.sa_mask = terminatingSignals();
  forEachTerminatingSignal([&action](int sig) {
    struct sigaction inherited;
    if (::sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
    ::sigaction(sig, &action, nullptr);
  });
}

void keepInterruptTexts(const char* message, size_t messageSize, const char* reason,
                        size_t reasonSize) {
  SignalsHeld held;
  if (messageSize > sizeof gSignalMessage) messageSize = sizeof gSignalMessage;
  if (reasonSize > sizeof gSignalReason) reasonSize = sizeof gSignalReason;
  std::memcpy(gSignalMessage, message, messageSize);
  gSignalMessageLength = static_cast<sig_atomic_t>(messageSize);
  std::memcpy(gSignalReason, reason, reasonSize);
  gSignalReasonLength = static_cast<sig_atomic_t>(reasonSize);
}

namespace {

// Whether the existing entry that the walk found may be replaced: a regular
// file, none of the run's inputs, and, when another user's in a shared
// folder, not in a sticky one (where the rename could not replace it
// anyway). 0 when it may, else why not.
int replaceError(const ListingPlace& place, const InputIdentities& inputs) {
  if (place.entry.type != EntryKind::kRegular) {
    return place.entry.type == EntryKind::kDirectory ? EISDIR : kReasonNotRegularFile;
  }
  for (int i = 0; i < inputs.count; ++i) {
    if (inputs.file[i] == place.entry.identity) return kReasonListingIsInput;
  }
  if (isTrustedEntry(place.parent.facts, place.entry.facts, runUserId())) return 0;
  return (place.parent.mode & S_ISVTX) != 0 ? kReasonOthersFile : 0;
}

}  // namespace

int makeListingTemp(OutputFile& out, ListingPlace& place, const InputIdentities& inputs) {
  if (place.exists) {
    if (int error = replaceError(place, inputs)) return error;
    out.replacing = true;
    out.mode = place.entry.mode & 0777;
    out.owner = place.entry.owner;
    out.group = place.entry.group;
    // Another user's file, or one with other names, does not hand its
    // owner to the run's output.
    out.keepOwner = place.entry.links == 1 &&
                    (place.entry.owner == 0 || place.entry.owner == runUserId() ||
                     place.entry.owner == place.parent.owner);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    out.mode = 0666 & ~mask;
  }

  // Every later step is relative to the listing's directory, held open; a
  // drop box that may not be read is held by the walk's path descriptor, or
  // else through its parent: the names then begin with the folder's.
  out.targetName = place.folder.through + place.name;
  const std::string_view folder =
      std::string_view(out.targetName).substr(0, out.targetName.rfind('/') + 1);
  int dirFd = -1;
  if (folder.empty()) {
    dirFd = ::openat(static_cast<int>(place.folder.handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (!folder.empty() || (dirFd < 0 && errno == EACCES)) {
    dirFd = static_cast<int>(place.folder.release());
    out.unreadableDirectory = true;
  }
  if (dirFd < 0) return errno;
  out.directory = dirFd;
  gSignalDirectory = dirFd;
  out.tempName.reserve(sizeof(TempName));
  if (!out.unreadableDirectory) removeStaleTemps(dirFd);

  if (folder.empty()) {
    int fd = openNamelessFile(dirFd);
    if (fd >= 0) {
      out.handle = fd;
      out.nameless = true;
      return 0;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }

  // No nameless files here: a private named one from the start.
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    TempName name;
    if (!randomTempName(name, folder)) return errno;
    SignalsHeld held;
    int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    out.handle = fd;
    out.tempName = name;
    std::memcpy(gSignalTempName, name, sizeof name);
    gSignalTempArmed = 1;
    return 0;
  }
  return EEXIST;
}

int writeListingBytes(OutputFile& out, const char* data, size_t size) {
  const char* p = data;
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(descriptor(out.handle), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return kReasonNothingWritten;
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Start writing this part to disk now, so that the fsync at the end has
  // little left to wait for and dirty pages never pile up.
  startWriteback(descriptor(out.handle), out.written, static_cast<long long>(size), out.settled);
  return 0;
}

void giveListingOwner(OutputFile& out) {
  const int fd = descriptor(out.handle);
  if (::fchown(fd, static_cast<uid_t>(out.owner), static_cast<gid_t>(out.group)) != 0) {
    int ignored = ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(out.group));
    (void)ignored;
  }
}

int setListingMode(OutputFile& out) {
  return ::fchmod(descriptor(out.handle), static_cast<mode_t>(out.mode)) == 0 ? 0 : errno;
}

int syncListing(OutputFile& out) { return ::fsync(descriptor(out.handle)) == 0 ? 0 : errno; }

void holdInterruptsToTheEnd() {
  sigset_t set = terminatingSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

int nameListingTemp(OutputFile& out) {
  if (!out.nameless || nameTemp(out)) return 0;
  return errno;
}

int closeListingTemp(OutputFile& out) {
  // A drop box's name is made durable through the file itself, after the
  // rename; it stays open until then.
  if (out.unreadableDirectory) return 0;
  const int fd = descriptor(out.handle);
  out.handle = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

int replaceWithListing(OutputFile& out) {
  const int dirFd = descriptor(out.directory);
  if (::renameat(dirFd, out.tempName.c_str(), dirFd, out.targetName.c_str()) != 0) return errno;
  gSignalTempArmed = 0;
  out.tempName.clear();
  return 0;
}

int settleListing(OutputFile& out) {
  // The rename survives a power loss only once the directory is on disk. A
  // file system that cannot sync a directory keeps the listing as well as it
  // can: that is no failure.
  int error = 0;
  if (out.unreadableDirectory) {
    const int fd = descriptor(out.handle);
    if (::fsync(fd) != 0) error = errno;
    out.handle = -1;
    ::close(fd);  // its data and name are on disk, or error says why not
  } else if (::fsync(descriptor(out.directory)) != 0) {
    error = errno;
  }
  return error == EINVAL || error == EOPNOTSUPP ? 0 : error;
}

}  // namespace garnovik
