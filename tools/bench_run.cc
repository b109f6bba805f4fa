// Times a command for the benchmark:
//
//   bench_run [-n] [-w MIB] RUNS DIR COMMAND [ARG...]
//
// Runs COMMAND in DIR once to warm up (not with -n, for rounds that warmed
// up before), then RUNS times, and prints the median wall-clock seconds, the
// largest peak resident memory (KiB) and the median user-time seconds of the
// timed runs. Fails when any run exits with a status other than 0.
//
// With -w, before each run (outside its time) MIB MiB of memory are made, in
// huge pages where the system gives them, and freed again, so that the run
// finds memory as it does right after another run. A virtual machine that
// hands freed memory back to its host a few seconds after it is freed makes
// the pages of a run that comes after a pause slowly, and how slowly depends
// on what the commands before it freed: without -w that history decides a
// run's time as much as the run does.
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Makes every page of mib MiB and frees them.
bool makeAndFree(long mib) {
  const size_t bytes = static_cast<size_t>(mib) << 20;
  void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
  madvise(at, bytes, MADV_HUGEPAGE);
#endif
  auto* p = static_cast<volatile unsigned char*>(at);
  const long page = sysconf(_SC_PAGESIZE);
  for (size_t i = 0; i < bytes; i += static_cast<size_t>(page)) p[i] = 1;
  munmap(at, bytes);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool warmUp = true;
  long warmMib = 0;
  while (argc > 1 && argv[1][0] == '-') {
    const std::string option = argv[1];
    if (option == "-n") {
      warmUp = false;
    } else if (option == "-w" && argc > 2) {
      warmMib = std::atol(argv[2]);
      ++argv;
      --argc;
    } else {
      break;
    }
    ++argv;
    --argc;
  }
  const int runs = argc < 4 ? 0 : std::atoi(argv[1]);
  if (runs < 1 || warmMib < 0) {
    std::fprintf(stderr, "usage: bench_run [-n] [-w MIB] RUNS DIR COMMAND [ARG...]\n");
    return 2;
  }
  const char* dir = argv[2];
  std::vector<double> seconds;
  std::vector<double> userSeconds;
  long peakKb = 0;
  for (int i = warmUp ? 0 : 1; i <= runs; ++i) {
    if (warmMib > 0 && !makeAndFree(warmMib)) {
      std::fprintf(stderr, "bench_run: cannot make %ld MiB\n", warmMib);
      return 1;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir) != 0) _exit(126);
      if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
      execvp(argv[3], argv + 3);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "bench_run: %s failed\n", argv[3]);
      return 1;
    }
    if (i == 0) continue;  // the warm-up
    seconds.push_back(std::chrono::duration<double>(end - start).count());
    peakKb = std::max(peakKb, usage.ru_maxrss);
    userSeconds.push_back(static_cast<double>(usage.ru_utime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec) / 1e6);
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(userSeconds.begin(), userSeconds.end());
  std::printf("%.4f %ld %.4f\n", seconds[seconds.size() / 2], peakKb,
              userSeconds[userSeconds.size() / 2]);
  return 0;
}
