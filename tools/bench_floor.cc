// The benchmark's floor: the least any listing run must do with the disk.
//
//   bench_floor CATALOGUE BYTES TARGET
//
// Reads CATALOGUE in 128 KiB blocks (as the scan does), then writes a file
// of BYTES bytes beside TARGET in 1 MiB writes (the listing's parts),
// starting each write's writeback at once, syncs it, renames it over TARGET
// and syncs the directory: what garnovik does around its own work.
//
// Both buffers are page-aligned, of the sizes the program's own are: the
// kernel copies between a page-aligned buffer and page-aligned file offsets
// several times faster than 16 bytes off (as a heap block of this size,
// served by mmap behind a header, would be), and a floor must not pay for
// that.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_floor CATALOGUE BYTES TARGET\n");
    return 2;
  }
  constexpr size_t kPage = 4096;
  constexpr size_t kBlock = 128 * 1024;
  constexpr size_t kPart = 1 << 20;
  char* block = static_cast<char*>(std::aligned_alloc(kPage, kBlock));
  char* part = static_cast<char*>(std::aligned_alloc(kPage, kPart));
  if (block == nullptr || part == nullptr) return 1;
  int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) return 1;
  unsigned long sum = 0;
  for (ssize_t n; (n = ::read(in, block, kBlock)) > 0;) {
    sum += static_cast<unsigned char>(block[static_cast<size_t>(n) - 1]);
  }
  ::close(in);

  const long long bytes = std::atoll(argv[2]);
  const std::string target = argv[3];
  const size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  const std::string temp = target + ".floor-tmp";
  int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return 1;
  std::memset(part, 'a' + static_cast<int>(sum % 26), kPart);
  for (long long written = 0; written < bytes;) {
    size_t size = static_cast<size_t>(std::min<long long>(bytes - written, kPart));
    if (::write(out, part, size) != static_cast<ssize_t>(size)) return 1;
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(out, written, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#endif
    written += static_cast<long long>(size);
  }
  if (::fsync(out) != 0 || ::close(out) != 0) return 1;
  if (::rename(temp.c_str(), target.c_str()) != 0) return 1;
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0 || ::fsync(d) != 0) return 1;
  ::close(d);
  std::free(block);
  std::free(part);
  return 0;
}
