/*
 * Turns stat records into the EntryFacts that othersMayWrite judges. The FUSE mounts go once into
 * a table that lasts for the process, filled by loadMountOwners or the first factsOf, and factsOf
 * looks each record's device up there. factsOfOpen adds what the ACL grants, and otherWriters
 * tells who else may write.
 */
#include "platform/trust_posix.h"

#include "platform/file_extras.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif

#include <cerrno>
#include <string>

namespace garnovik {
namespace {

// The FUSE mounts seen when the run started: device and mounting user.
struct MountOwner {
  // Packed by makedev, so that it compares directly with st_dev.
  unsigned long long device = 0;
  long long owner = -1;
};
constexpr int kMaxMounts = 64;
MountOwner gMounts[kMaxMounts];
int gMountCount = 0;
bool gMountsLoaded = false;

// Only kept here for runStaysRoot; no other function in this namespace block reads it.
bool gStaysRoot = false;

#if defined(__linux__)
// The FUSE mounts of mountinfo, read whole (it is small).
void readMountinfo() {
  int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  char chunk[8192];
  // One read may return only part of a /proc text, so it reads on until nothing more comes.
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
    FuseMount mount;
    if (parseFuseMount(std::string_view(text.data() + at, end - at), mount)) {
      gMounts[gMountCount].device =
          static_cast<unsigned long long>(makedev(mount.major, mount.minor));
      // A FUSE mount that does not say who mounted it counts as nobody's
      // trusted: an owner no run acts as.
      gMounts[gMountCount].owner = mount.owner >= 0 ? mount.owner : 0x7fffffffLL;
      ++gMountCount;
    }
    at = end + 1;
  }
}
#endif

}  // namespace

void loadMountOwners() {
  if (gMountsLoaded) return;
  gMountsLoaded = true;
#if defined(__linux__)
  readMountinfo();
#endif
}

EntryFacts factsOf(const struct stat& st) {
  loadMountOwners();
  EntryFacts facts;
  facts.owner = static_cast<long long>(st.st_uid);
  facts.group = static_cast<long long>(st.st_gid);
  // Drops the file type and keeps the rest: 0100644 becomes 0644.
  facts.mode = static_cast<unsigned>(st.st_mode & 07777);
  for (int i = 0; i < gMountCount; ++i) {
    if (gMounts[i].device == static_cast<unsigned long long>(st.st_dev)) {
      facts.owner = gMounts[i].owner;
      // The mounting user counts as a writer whatever mode the file system reports: 0444 becomes
      // 0644.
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

OtherWriters otherWriters(const EntryFacts& entry) {
  OtherWriters writers;
  if (!othersMayWrite(entry)) return writers;
  writers.any = true;
  writers.others = (entry.mode & kModeOtherWrite) != 0 || entry.extendedAcl;
  // The group is named only when it is the sole way in: 0664 without an ACL grant fills group,
  // while 0666 sets others and leaves group empty.
  if (!writers.others) {
    errno = 0;
    const group* named = ::getgrgid(static_cast<gid_t>(entry.group));
    writers.group = named != nullptr ? std::string(named->gr_name) : std::to_string(entry.group);
  }
  return writers;
}

bool runStaysRoot() { return gStaysRoot; }

void setRunStaysRoot(bool stays) { gStaysRoot = stays; }

}  // namespace garnovik
