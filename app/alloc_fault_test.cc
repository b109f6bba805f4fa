// Memory running out at every point of a run: a replacement operator new that,
// once armed, fails every allocation after the first k, or only the k-th one.
// Each k must give a complete listing or the right message with status 1:
// never a crash, a leak, a partial listing or a temporary file left behind. A
// single failure that later allocations would hide (one swallowed somewhere)
// must still end the run with the message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/run.h"
#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"

// The replacements below pair malloc with free by design.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long> gAllowed{-1};      // allocations left before failing; -1: not armed
std::atomic<bool> gOnlyOnce{false};  // fail the allocation after the first k only
std::atomic<long> gMade{0};

bool mayAllocate() {
  if (gAllowed.load() < 0) return true;
  if (gMade.load() == gAllowed.load()) {
    if (gOnlyOnce.load()) gAllowed = -1;  // every later allocation succeeds
    return false;
  }
  ++gMade;
  return true;
}

void* allocate(std::size_t size) {
  return mayAllocate() ? std::malloc(size == 0 ? 1 : size) : nullptr;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  if (!mayAllocate()) return nullptr;
  std::size_t a = static_cast<std::size_t>(alignment);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  void* p = allocateAligned(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  void* p = allocateAligned(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace garnovik {
namespace {

const char kOld[] = "old listing\r\n";
const char kError159[] = "\r\n\r\n Cannot allocate enough memory. Error 159";
const char kError203[] = "\r\n\r\n Cannot allocate enough memory...error 203";

struct Outcome {
  int status = -1;
  std::string console;
};

// Runs the program in the current directory with allocations limited to k
// (-1: unlimited), its console captured in a file.
Outcome runLimited(long k, bool combined, bool onlyOnce = false) {
  std::fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  int capture = ::open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(capture, STDOUT_FILENO);
  ::close(capture);
  char program[] = "garnovik";
  char argument[] = "combined";
  char* argv[] = {program, argument, nullptr};
  gMade = 0;
  gOnlyOnce = onlyOnce;
  gAllowed = k;
  Outcome outcome;
  outcome.status = runProgram(combined ? 2 : 1, argv);
  gAllowed = -1;
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  outcome.console = readFile("console.out");
  ::unlink("console.out");
  return outcome;
}

TEST(AllocationFailure, EveryCutGivesACompleteListingOrTheRightMessage) {
  GARNOVIK_NATIVE_ONLY("the sweep runs thousands of whole runs, too slow emulated");
  TempDir dir;
  HomeNode node;
  node.config = configFile("Board", "Y", "N", "", "", "LIST.TXT", "Y");
  node.areas = {"Uploads", "Games", "Docs"};
  for (int k = 0; k < 30; ++k) {
    FixtureFile f;
    f.name = "F" + std::to_string((k * 7) % 11) + ".ZIP";
    f.description = "Description of file " + std::to_string(k);
    f.password = k % 4 == 0 ? "PASS" : "";
    f.area = static_cast<uint16_t>(1 + k % 3);
    node.files.push_back(f);
  }
  writeHomeNode(dir.path, node);
  ScopedChdir enter(dir.path);

  for (bool combined : {false, true}) {
    writeFile("LIST.TXT", kOld);
    Outcome reference = runLimited(-1, combined);
    ASSERT_EQ(reference.status, 0) << reference.console;
    const std::string listing = readFile("LIST.TXT");
    // Enough to reach every allocation of a run.
    Outcome counting = runLimited(1 << 30, combined);
    const long total = gMade.load();
    ASSERT_EQ(counting.status, 0);
    ASSERT_GT(total, 10);

    bool saw159 = false;
    bool saw203 = false;
    for (long k = 0; k <= total; ++k) {
      writeFile("LIST.TXT", kOld);
      Outcome outcome = runLimited(k, combined);
      if (outcome.status == 0) {
        EXPECT_EQ(k, total) << "a run that lacked memory reported success";
        EXPECT_EQ(outcome.console, reference.console);
        EXPECT_EQ(readFile("LIST.TXT"), listing);
        continue;
      }
      ASSERT_EQ(outcome.status, 1) << k;
      bool is159 = endsWith(outcome.console, kError159);
      bool is203 = endsWith(outcome.console, kError203);
      EXPECT_TRUE(is159 || is203) << "k=" << k << ": " << outcome.console;
      saw159 = saw159 || is159;
      saw203 = saw203 || is203;
      EXPECT_EQ(readFile("LIST.TXT"), kOld) << k;
      EXPECT_EQ(listDirectory("."), "ALLFILES.DAT LIST.TXT filearea.dat garnovik.cfg makewild.dat")
          << k;
    }
    EXPECT_TRUE(saw159);
    EXPECT_TRUE(saw203);

    // Only the allocation after the first k fails; later ones succeed.
    for (long k = 0; k < total; ++k) {
      writeFile("LIST.TXT", kOld);
      Outcome outcome = runLimited(k, combined, true);
      ASSERT_EQ(outcome.status, 1) << "k=" << k << ": a failed allocation was swallowed";
      EXPECT_TRUE(endsWith(outcome.console, kError159) || endsWith(outcome.console, kError203))
          << "k=" << k << ": " << outcome.console;
      EXPECT_EQ(readFile("LIST.TXT"), kOld) << k;
      EXPECT_EQ(listDirectory("."), "ALLFILES.DAT LIST.TXT filearea.dat garnovik.cfg makewild.dat")
          << k;
    }
  }
}

}  // namespace
}  // namespace garnovik
