#include "platform/trust_posix.h"

#include "platform/linux_calls.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif

#include <stdexcept>
#include <string>

namespace garnovik {
namespace {

// The FUSE mounts seen when the run started: device and mounting user.
struct MountOwner {
  unsigned long long device = 0;
  long long owner = -1;
};
constexpr int kMaxMounts = 64;
MountOwner gMounts[kMaxMounts];
int gMountCount = 0;
bool gMountsLoaded = false;

enum class StaysRoot { kUnsettled, kYes, kNo };
StaysRoot gStaysRoot = StaysRoot::kUnsettled;

#if defined(__linux__)
// The FUSE lines of mountinfo, read whole (it is small), each device once.
void readMountinfo() {
  int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  char chunk[8192];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  size_t at = 0;
  while (at < text.size() && gMountCount < kMaxMounts) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.find(" - fuse") == std::string_view::npos) continue;
    // ID PARENT MAJOR:MINOR ...
    size_t first = line.find(' ');
    size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) continue;
    size_t third = line.find(' ', second + 1);
    std::string_view device = line.substr(second + 1, third - second - 1);
    size_t colon = device.find(':');
    if (colon == std::string_view::npos) continue;
    unsigned long major = std::stoul(std::string(device.substr(0, colon)));
    unsigned long minor = std::stoul(std::string(device.substr(colon + 1)));
    long long owner = fuseMountOwner(line, major, minor);
    gMounts[gMountCount].device = static_cast<unsigned long long>(makedev(major, minor));
    // A FUSE mount that does not say who mounted it counts as nobody's
    // trusted: an owner no run acts as.
    gMounts[gMountCount].owner = owner >= 0 ? owner : 0x7fffffffLL;
    ++gMountCount;
  }
}
#endif

}  // namespace

void loadMountOwners() {
  if (gMountsLoaded) return;
  gMountsLoaded = true;
#if defined(__linux__)
  try {
    readMountinfo();
  } catch (const std::invalid_argument&) {
    // A line that is not as the kernel writes it: the owners read so far.
  } catch (const std::out_of_range&) {
  }
#endif
}

EntryFacts factsOf(const struct stat& st) {
  loadMountOwners();
  EntryFacts facts;
  facts.owner = static_cast<long long>(st.st_uid);
  facts.group = static_cast<long long>(st.st_gid);
  facts.mode = static_cast<unsigned>(st.st_mode & 07777);
  for (int i = 0; i < gMountCount; ++i) {
    if (gMounts[i].device == static_cast<unsigned long long>(st.st_dev)) {
      facts.owner = gMounts[i].owner;
      facts.mode |= 0200;
      break;
    }
  }
  return facts;
}

EntryFacts factsOfOpen(int fd, const struct stat& st) {
  EntryFacts facts = factsOf(st);
  facts.extendedAcl = aclGrantsWrite(fd);
  return facts;
}

bool isSharedFolder(const struct stat& folder) { return isSharedFolder(factsOf(folder)); }

bool isTrustedEntry(const struct stat& folder, const struct stat& entry) {
  return isTrustedEntry(factsOf(folder), factsOf(entry), static_cast<long long>(::geteuid()));
}

bool isTrustedDriveFolder(const struct stat& above, const struct stat& folder) {
  return isTrustedDriveFolder(factsOf(above), factsOf(folder), static_cast<long long>(::geteuid()));
}

bool runStaysRoot() {
  return gStaysRoot == StaysRoot::kYes;
}

void setRunStaysRoot(bool stays) { gStaysRoot = stays ? StaysRoot::kYes : StaysRoot::kNo; }

}  // namespace garnovik
