// The system's error codes and path conventions, one implementation per
// system.
#ifndef GARNOVIK_PLATFORM_SYSTEM_H_
#define GARNOVIK_PLATFORM_SYSTEM_H_

#include <string>

namespace garnovik {

// The system's code of the error the last failing call met (errno; Windows:
// GetLastError()).
int lastSystemError();

// The text of a reason: the system's own message for a system error code
// (strerror; Windows: FormatMessage, without its final full stop), the
// program's own for one of its OwnReason codes.
std::string errorText(int code);

// The system's codes for the reasons a look-up by name meets.
extern const int kErrorNotFound;      // no entry of that name
extern const int kErrorIsDirectory;   // a folder where a file is wanted
extern const int kErrorNotDirectory;  // a file where a folder is wanted
extern const int kErrorLinkLoop;      // too many links, or a link that names a folder

// Whether DOS paths are this system's own, so that a path is first tried as
// the host wrote it.
extern const bool kDosPathsAreNative;

// The separator of the system's paths.
extern const char kPathSeparator;

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_SYSTEM_H_
