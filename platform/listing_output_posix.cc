#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/listing_output.h"
#include "platform/messages.h"

namespace garnovik {
namespace {

// The temporary file's path for the signal handler, which may only make
// async-signal-safe calls.
char gSignalTempPath[4096];
volatile sig_atomic_t gSignalTempArmed = 0;

void onTerminatingSignal(int) {
  if (gSignalTempArmed) ::unlink(gSignalTempPath);
  ::_exit(1);
}

// Holds SIGINT, SIGTERM and SIGHUP back while the temporary file's existence
// and the handler's record of it change together.
struct SignalsHeld {
  sigset_t previous;
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, &previous);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

int descriptor(const ListingOutput& out) { return static_cast<int>(out.handle); }

std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void removeTemp(ListingOutput& out) {
  SignalsHeld held;
  if (out.handle >= 0) ::close(descriptor(out));
  out.handle = -1;
  if (!out.tempPath.empty()) ::unlink(out.tempPath.c_str());
  out.tempPath.clear();
  gSignalTempArmed = 0;
}

[[noreturn]] void failWrite(ListingOutput& out) {
  removeTemp(out);
  fail(fillMessage(kCannotWrite, out.displayName));
}

[[noreturn]] void failCreate(const std::string& displayName) {
  fail(fillMessage(kCannotCreate, displayName));
}

}  // namespace

ListingOutput::~ListingOutput() {
  if (handle >= 0 || !tempPath.empty()) removeTemp(*this);
}

void installListingSignalHandlers() {
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onTerminatingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

void openListing(ListingOutput& out, const OutputLocation& location,
                 const std::string& displayName) {
  out.displayName = displayName;
  if (location.status == OutputStatus::kCannotCreate) failCreate(displayName);
  out.targetPath = location.path;
  mode_t keepMode = 0;
  bool keep = false;
  if (location.status == OutputStatus::kExisting) {
    struct stat st;
    if (::stat(location.path.c_str(), &st) != 0) failCreate(displayName);
    keepMode = st.st_mode & 07777;
    keep = true;
  }
  std::string dir = directoryOf(location.path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp =
        dir + "/.garnovik-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    if (temp.size() >= sizeof gSignalTempPath) failCreate(displayName);
    out.tempPath = temp;  // copied before the file exists, so it is always known
    SignalsHeld held;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      out.tempPath.clear();
      if (errno == EEXIST) continue;
      failCreate(displayName);
    }
    out.handle = fd;
    std::memcpy(gSignalTempPath, temp.c_str(), temp.size() + 1);
    gSignalTempArmed = 1;
    break;
  }
  if (out.handle < 0) failCreate(displayName);
  if (keep && ::fchmod(descriptor(out), keepMode) != 0) {
    removeTemp(out);
    failCreate(displayName);
  }
}

void flushListing(ListingOutput& out) {
  const char* p = out.buffer.data();
  size_t left = out.buffer.size();
  while (left > 0) {
    ssize_t n = ::write(descriptor(out), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failWrite(out);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
#ifdef SYNC_FILE_RANGE_WRITE
  // Start writing this part to disk now, so that the fsync at the end has
  // little left to wait for. Errors surface there.
  ::sync_file_range(descriptor(out), out.written, static_cast<off_t>(out.buffer.size()),
                    SYNC_FILE_RANGE_WRITE);
#endif
  out.written += static_cast<long long>(out.buffer.size());
  out.buffer.clear();
}

void commitListing(ListingOutput& out) {
  flushListing(out);
  if (::fsync(descriptor(out)) != 0) failWrite(out);
  int fd = descriptor(out);
  out.handle = -1;
  if (::close(fd) != 0) failWrite(out);
  SignalsHeld held;
  if (::rename(out.tempPath.c_str(), out.targetPath.c_str()) != 0) failWrite(out);
  out.tempPath.clear();
  gSignalTempArmed = 0;
}

}  // namespace garnovik
