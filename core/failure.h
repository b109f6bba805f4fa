// The one way a stage ends the run: it throws a Failure carrying the exact
// console text of its message (bells, leading blanks and all, with plain line
// feeds that the console turns into CR LF). Only the program entry catches it,
// prints it and returns exit status 1, so no later stage runs.
//
// A fixed message is held as a pointer to static text, so that reporting that
// memory ran out needs no memory.
#ifndef GARNOVIK_CORE_FAILURE_H_
#define GARNOVIK_CORE_FAILURE_H_

#include <string>
#include <string_view>
#include <utility>

namespace garnovik {

struct Failure {
  const char* fixedMessage = nullptr;  // static text, or null when message holds it
  std::string message;
};

inline std::string_view failureText(const Failure& failure) {
  return failure.fixedMessage != nullptr ? std::string_view(failure.fixedMessage)
                                         : std::string_view(failure.message);
}

[[noreturn]] inline void fail(const char* fixedMessage) { throw Failure{fixedMessage, {}}; }
[[noreturn]] inline void fail(std::string message) { throw Failure{nullptr, std::move(message)}; }

}  // namespace garnovik

#endif  // GARNOVIK_CORE_FAILURE_H_
