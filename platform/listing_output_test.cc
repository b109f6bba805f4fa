#include "platform/listing_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tools/temp_dir.h"

namespace garnovik {
namespace {

constexpr size_t kListingSize = 4 << 20;
constexpr long kTmpfsMagic = 0x01021994;  // a file system of cached pages only

std::string listingBytes() {
  std::string bytes(kListingSize, ' ');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 26);
  return bytes;
}

// Writes the listing, settles it on disk and reads it back, so that all of
// it stands in the cache.
void writeCachedListing(const std::string& path) {
  writeFile(path, listingBytes());
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fsync(fd), 0);
  ::close(fd);
  ASSERT_EQ(readFile(path).size(), kListingSize);
}

// The share of the file's pages in the cache, seen through a mapping of it.
double cachedShare(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  void* map = ::mmap(nullptr, kListingSize, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return -1;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((kListingSize + page - 1) / page);
  double share = -1;
  if (::mincore(map, kListingSize, resident.data()) == 0) {
    size_t in = 0;
    for (unsigned char r : resident) in += r & 1;
    share = static_cast<double>(in) / static_cast<double>(resident.size());
  }
  ::munmap(map, kListingSize);
  return share;
}

bool cacheOnly(const std::string& dir) {
  struct statfs fs {};
  return ::statfs(dir.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == kTmpfsMagic;
}

FileIdentity identityOfPath(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The listing about to be replaced gives back its cached pages, and keeps
// every byte; one that the run reads, and so will refuse to replace, keeps
// its pages too.
TEST(ReleaseReplacedListing, DropsTheCachedPagesOfTheListingOnly) {
  TempDir dir;
  if (cacheOnly(dir.path)) GTEST_SKIP() << "the temporary folder's files live in the cache only";
  const std::string listing = dir.path + "/ALLFILES.TXT";
  const std::string input = dir.path + "/INPUT.TXT";
  writeCachedListing(listing);
  writeCachedListing(input);
  ASSERT_GT(cachedShare(listing), 0.9);
  ASSERT_GT(cachedShare(input), 0.9);

  InputIdentities inputs;
  recordInput(&inputs, identityOfPath(input));
  releaseReplacedListing(listing, inputs);
  releaseReplacedListing(input, inputs);
  EXPECT_LT(cachedShare(listing), 0.1);
  EXPECT_GT(cachedShare(input), 0.9);
  EXPECT_EQ(readFile(listing), listingBytes());
}

// Whatever stands at the path, the hint returns at once and changes nothing:
// a reader-less pipe is not opened, a directory or a missing file not
// touched.
TEST(ReleaseReplacedListing, LeavesWhatIsNoListingAlone) {
  TempDir dir;
  const std::string fifo = dir.path + "/FIFO.TXT";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  makeDirectory(dir.path + "/FOLDER.TXT");
  const std::string before = listDirectory(dir.path);
  for (const char* name : {"/FIFO.TXT", "/FOLDER.TXT", "/MISSING.TXT", "/NO/SUCH.TXT"}) {
    releaseReplacedListing(dir.path + name, InputIdentities{});
  }
  EXPECT_EQ(listDirectory(dir.path), before);
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace garnovik
