/*
 * Carries out the steps that create, fill, name and replace a file with POSIX calls relative to a
 * folder's descriptor, returning 0 or an errno value, or a reason code from writeAll. A NewFile
 * gets its descriptor from createNamelessAt or createExclusiveAt, and the later steps use it until
 * closeFile or the destructor gives it up. The interrupt functions share global buffers with
 * onTerminatingSignal, so the main code changes a buffer only while holdInterrupts blocks those
 * signals.
 */
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/messages.h"
#include "platform/file_extras.h"
#include "platform/new_file.h"

namespace garnovik {

const int kErrorNamelessUnsupported = EOPNOTSUPP;
const int kErrorNameTaken = EEXIST;
const int kErrorNameTooLong = ENAMETOOLONG;
const int kErrorAccessDenied = EACCES;

// These two mean the file system cannot sync such an object; others, such as EIO, are real
// failures.
bool isSyncUnsupported(int error) { return error == EINVAL || error == EOPNOTSUPP; }

// A POSIX rename replaces a name even while another process has the file open, so no error code
// means that.
bool isHeldByAnother(int) { return false; }

namespace {

int fdOf(intptr_t handle) { return static_cast<int>(handle); }

// What the signal handler needs, set up in advance: it may only make
// async-signal-safe calls.
constexpr size_t kNameRoom = 64 + 2 * (NAME_MAX + 1);
volatile sig_atomic_t gSignalDirectory = -1;  // the folder of the file to remove
char gSignalName[kNameRoom];                  // its name there
volatile sig_atomic_t gSignalArmed = 0;
char gSignalMessage[1024];  // the console bytes handed to keepInterruptTexts
volatile sig_atomic_t gSignalMessageLength = 0;
char gSignalReason[4200];  // the line on standard error
volatile sig_atomic_t gSignalReasonLength = 0;
int gHeld = 0;       // how many holds of the interrupts stand
sigset_t gUnheld;    // the mask before the first

// The file goes first, since a write to a stalled terminal or pipe may block. _exit skips
// destructors and stdio buffers, which are not async-signal-safe.
void onTerminatingSignal(int) {
  if (gSignalArmed) ::unlinkat(gSignalDirectory, gSignalName, 0);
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
// terminal, kill, a shell's timeout, a scheduler's limits). The program's
// own faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) are
// left alone.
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
  // SIGRTMIN may be a run-time value, as in glibc, so these cannot stand in the constexpr table.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
#endif
}

sigset_t terminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  forEachTerminatingSignal([&set](int sig) { sigaddset(&set, sig); });
  return set;
}

// The name as the calls take it from the folder's descriptor, without
// taking memory (the rename comes once the listing is complete).
using Spelled = char[kNameRoom];
bool spell(const Folder& folder, const char* name, Spelled& path) {
  const size_t through = folder.through.size();
  const size_t length = std::strlen(name);
  // The 1 is for the terminator: where NAME_MAX is 255 the room is 576 bytes, so prefix and name
  // together may take 575.
  if (through + length + 1 > sizeof path) return false;
  std::memcpy(path, folder.through.data(), through);
  std::memcpy(path + through, name, length + 1);
  return true;
}

}  // namespace

// Drops the result of close and leaves a named file in place; closeFile reports the error and
// removeAt removes the name.
NewFile::~NewFile() {
  if (handle >= 0) ::close(fdOf(handle));
}

int createNamelessAt(const Folder& folder, NewFile& file) {
  // openNamelessFile gets only the descriptor, so with a prefix to go through the file would
  // belong to the wrong folder.
  if (!folder.through.empty()) return kErrorNamelessUnsupported;
  int fd = openNamelessFile(fdOf(folder.handle));
  // A file system that cannot make one says so in its own ways.
  if (fd < 0) return errno == EINVAL || errno == EISDIR ? kErrorNamelessUnsupported : errno;
  file.handle = fd;
  return 0;
}

int nameNamelessAt(const NewFile& file, const Folder& folder, const char* name) {
  return linkNamelessFile(fdOf(file.handle), fdOf(folder.handle), name) ? 0 : errno;
}

int createExclusiveAt(const Folder& folder, const char* name, NewFile& file) {
  Spelled path;
  if (!spell(folder, name, path)) return ENAMETOOLONG;
  // O_EXCL refuses any existing name, even a dangling symbolic link, with EEXIST, which is
  // kErrorNameTaken. Mode 0600 keeps the file private until setFileMode.
  int fd = ::openat(fdOf(folder.handle), path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
  if (fd < 0) return errno;
  file.handle = fd;
  return 0;
}

int writeAll(NewFile& file, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fdOf(file.handle), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Going on after 0 could loop forever. A short write is normal: if 4 of 10 bytes are taken,
    // the next turn passes data + 4 and 6.
    if (n == 0) return kReasonNothingWritten;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

void startWriteback(NewFile& file, long long offset, long long size, long long& settled) {
  startWriteback(fdOf(file.handle), offset, size, settled);
}

// An id of -1 converts to the value that tells fchown to leave that id unchanged.
int setFileOwner(NewFile& file, long long owner, long long group) {
  return ::fchown(fdOf(file.handle), static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0
             ? 0
             : errno;
}

int setFileMode(NewFile& file, unsigned mode) {
  return ::fchmod(fdOf(file.handle), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int syncFile(NewFile& file) { return ::fsync(fdOf(file.handle)) == 0 ? 0 : errno; }

int closeFile(NewFile& file) {
  const int fd = fdOf(file.handle);
  // Cleared before the close, so that the destructor cannot close the same number again even when
  // close reports an error.
  file.handle = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

int renameAt(const Folder& folder, const char* from, const char* to) {
  const int fd = fdOf(folder.handle);
  Spelled a;
  Spelled b;
  if (!spell(folder, from, a) || !spell(folder, to, b)) return ENAMETOOLONG;
  return ::renameat(fd, a, fd, b) == 0 ? 0 : errno;
}

int removeAt(const Folder& folder, const char* name) {
  Spelled path;
  if (!spell(folder, name, path)) return ENAMETOOLONG;
  return ::unlinkat(fdOf(folder.handle), path, 0) == 0 ? 0 : errno;
}

int openFolderForChanges(const Folder& folder, Folder& opened) {
  if (!folder.through.empty()) return EACCES;
  // Opening "." gives a descriptor of its own with read access, which fsync accepts; a path-only
  // descriptor would fail there with EBADF.
  int fd = ::openat(fdOf(folder.handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  opened = Folder();
  opened.handle = fd;
  return 0;
}

int syncFolder(const Folder& folder) { return ::fsync(fdOf(folder.handle)) == 0 ? 0 : errno; }

unsigned newFileMode() {
  // umask can be read only by setting it, so the old value goes straight back. With a mask of 022
  // the result is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~static_cast<unsigned>(mask);
}

long currentProcessId() { return static_cast<long>(::getpid()); }

// Signal 0 only tests for the process. EPERM means that it exists but belongs to someone else, so
// only ESRCH counts as gone.
bool processGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

bool randomBytes(unsigned char* bytes, size_t n) { return systemRandomBytes(bytes, n); }

void pauseMilliseconds(int milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns. nanosleep puts the unslept time back into wait, so an
  // interrupted pause goes on instead of starting over.
  struct timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// With SIGPIPE and SIGXFSZ ignored, writeAll gets EPIPE or EFBIG as an ordinary error.
void installInterruptHandlers() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onTerminatingSignal;
  // The handler runs with every other terminating signal held.
  action.sa_mask = terminatingSignals();
  forEachTerminatingSignal([&action](int sig) {
    struct sigaction inherited;
    // The null action only asks for the current setting, so SIGHUP under nohup, for example,
    // remains ignored.
    if (::sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
    ::sigaction(sig, &action, nullptr);
  });
}

// Texts longer than their buffers are cut to 1024 and 4200 bytes. The hold keeps the handler from
// printing a new text with an old length.
void keepInterruptTexts(const char* message, size_t messageSize, const char* reason,
                        size_t reasonSize) {
  holdInterrupts();
  if (messageSize > sizeof gSignalMessage) messageSize = sizeof gSignalMessage;
  if (reasonSize > sizeof gSignalReason) reasonSize = sizeof gSignalReason;
  std::memcpy(gSignalMessage, message, messageSize);
  gSignalMessageLength = static_cast<sig_atomic_t>(messageSize);
  std::memcpy(gSignalReason, reason, reasonSize);
  gSignalReasonLength = static_cast<sig_atomic_t>(reasonSize);
  releaseInterrupts();
}

// Only the descriptor's number is kept, so the folder must stay open while this is armed. A name
// that does not fit returns false and leaves an earlier arming as it was.
bool armInterruptRemoval(const Folder& folder, const char* name) {
  Spelled path;
  if (!spell(folder, name, path)) return false;
  holdInterrupts();
  std::memcpy(gSignalName, path, sizeof path);
  gSignalDirectory = fdOf(folder.handle);
  gSignalArmed = 1;
  releaseInterrupts();
  return true;
}

void disarmInterruptRemoval() { gSignalArmed = 0; }

void holdInterrupts() {
  // Only the outermost hold saves the mask; a nested one would save the blocked mask, and the
  // signals would then stay blocked for good.
  if (gHeld++ > 0) return;
  sigset_t set = terminatingSignals();
  sigprocmask(SIG_BLOCK, &set, &gUnheld);
}

void releaseInterrupts() {
  // Calls nest: armInterruptRemoval inside a caller's hold takes the count from 1 to 2 and back to
  // 1, and the signals stay blocked. A release without a hold does nothing.
  if (gHeld == 0 || --gHeld > 0) return;
  sigprocmask(SIG_SETMASK, &gUnheld, nullptr);
}

}  // namespace garnovik
