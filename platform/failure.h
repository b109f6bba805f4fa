// The one way a stage ends the run: it throws a Failure carrying the exact
// console text of its message (bells, leading blanks and all, with plain line
// feeds that the console turns into CR LF). Only the program entry catches it,
// prints it and returns exit status 1, so no later stage runs.
#ifndef GARNOVIK_PLATFORM_FAILURE_H_
#define GARNOVIK_PLATFORM_FAILURE_H_

#include <string>
#include <utility>

namespace garnovik {

struct Failure {
  std::string message;
};

[[noreturn]] inline void fail(std::string message) { throw Failure{std::move(message)}; }

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_FAILURE_H_
