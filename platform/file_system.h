// The few questions about the file system that finding DOS names needs, one
// implementation per operating system. Paths are byte strings as the system
// takes them.
#ifndef GARNOVIK_PLATFORM_FILE_SYSTEM_H_
#define GARNOVIK_PLATFORM_FILE_SYSTEM_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace garnovik {

enum class EntryKind { kRegularFile, kDirectory };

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

// Whether DOS paths are this system's own, so that a path is first tried as
// the host wrote it.
extern const bool kDosPathsAreNative;

// path names an entry of that kind. POSIX follows symbolic links to what they
// name; Windows takes the entry itself (a reparse point is not followed).
bool isEntryOfKind(const std::string& path, EntryKind kind);

// 0 when path names an entry of that kind, else why not: the system's error
// (not found, permission denied, ...), kErrorIsDirectory, kErrorNotDirectory,
// or kReasonNotRegularFile for anything else (a FIFO, a device).
int entryKindError(const std::string& path, EntryKind kind);

// Whether name, an entry of dir, is trusted: in a folder that users other
// than its owner and root may write, only root's, the run's user's and the
// folder owner's entries are (POSIX; on Windows every entry is).
bool isTrustedIn(const std::string& dir, std::string_view name);

// Whether the folder at path is trusted in the folder above it, on the way
// to a drive root: as isTrustedIn, and root's or the run user's own (the
// file system's root is).
bool isTrustedFolder(const std::string& path);

// path names an entry of any kind, a link pointing nowhere included.
bool entryExists(const std::string& path);

// The names in dir ("" is the current directory), without "." and "..";
// false when it cannot be read.
bool listNames(const std::string& dir, std::vector<std::string>& names);

// Holds the folder the run starts in, once: from then on every relative path
// is resolved from it, whatever later happens to its name (POSIX; Windows
// resolves from the current directory).
void holdRunFolder();

// The run's folder as paths start from it: "" (POSIX: every path is relative
// to the held folder, never rebuilt from a name the system reports), or the
// current directory's absolute path (Windows).
std::string currentDirectory();

// dir and name joined by the system's separator; the bare name in the
// current directory ("" or ".").
std::string joinPath(const std::string& dir, std::string_view name);

// The directory above path; empty at the root. POSIX: a relative path gets
// one more "..", and the file system's root is found by its identity.
std::optional<std::string> parentDirectory(const std::string& path);

// Where DOS paths are native: the root of the drive an absolute DOS path lies
// on ("C:\" for "C:\WC\X", the current drive's root for "\WC\X").
std::string nativeDriveRoot(std::string_view dosPath, const std::string& cwd);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_FILE_SYSTEM_H_
