// Times a command for the benchmark:
//
//   bench_run [-n] RUNS DIR COMMAND [ARG...]
//
// Runs COMMAND in DIR once to warm up (not with -n, for rounds that warmed
// up before), then RUNS times, and prints the median wall-clock seconds and
// the largest peak resident memory (KiB) of the timed runs. Fails when any
// run exits with a status other than 0.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  bool warmUp = true;
  if (argc > 1 && std::string(argv[1]) == "-n") {
    warmUp = false;
    ++argv;
    --argc;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_run [-n] RUNS DIR COMMAND [ARG...]\n");
    return 2;
  }
  int runs = std::atoi(argv[1]);
  const char* dir = argv[2];
  std::vector<double> seconds;
  long peakKb = 0;
  for (int i = warmUp ? 0 : 1; i <= runs; ++i) {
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
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.4f %ld\n", seconds[seconds.size() / 2], peakKb);
  return 0;
}
