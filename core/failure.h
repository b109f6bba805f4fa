// The one way a stage ends the run: it throws a Failure carrying the exact
// console text of its message (bells, leading blanks and all, with plain line
// feeds that the console turns into CR LF) and the reason that the program
// adds on standard error ("PATH: REASON", or "garnovik.cfg:LINE: WHAT").
// Only the program entry catches it, prints both and returns exit status 1,
// so no later stage runs.
//
// A fixed message or reason is held as a pointer to static text, so that
// reporting that memory ran out needs no memory.
#ifndef GARNOVIK_CORE_FAILURE_H_
#define GARNOVIK_CORE_FAILURE_H_

#include <string>
#include <string_view>
#include <utility>

#include "core/messages.h"

namespace garnovik {

struct Failure {
  const char* fixedMessage = nullptr;  // static text, or null when message holds it
  std::string message;
  const char* fixedReason = nullptr;  // static text, or null when reason holds it
  std::string reason;                 // the standard error line without "garnovik: "
};

inline std::string_view failureText(const Failure& failure) {
  return failure.fixedMessage != nullptr ? std::string_view(failure.fixedMessage)
                                         : std::string_view(failure.message);
}

inline std::string_view failureReason(const Failure& failure) {
  return failure.fixedReason != nullptr ? std::string_view(failure.fixedReason)
                                        : std::string_view(failure.reason);
}

[[noreturn]] inline void fail(const char* fixedMessage, const char* fixedReason) {
  throw Failure{fixedMessage, {}, fixedReason, {}};
}
[[noreturn]] inline void fail(const char* fixedMessage, std::string reason) {
  throw Failure{fixedMessage, {}, nullptr, std::move(reason)};
}
[[noreturn]] inline void fail(std::string message, std::string reason) {
  throw Failure{nullptr, std::move(message), nullptr, std::move(reason)};
}

// "PATH: REASON", the reason of a failure that met a file, PATH named as
// shownHostPath names it.
inline std::string fileReason(std::string_view path, std::string_view why) {
  std::string text = shownHostPath(path);
  text.append(": ");
  text.append(why);
  return text;
}

}  // namespace garnovik

#endif  // GARNOVIK_CORE_FAILURE_H_
