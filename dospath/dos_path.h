// Finding the host's DOS names on a file system where case matters.
//
// Names are single-byte text, handled as bytes and never re-encoded; "without
// regard to case" means the ASCII letters only. A name is looked up as written
// first; otherwise the first directory entry, in byte order of names, that
// equals it without regard to case wins.
//
// A DOS path ("C:\WC\FILES\ALLFILES.DAT") is split into components: a drive
// letter and colon at its start are dropped, backslash and slash both separate,
// empty components and "." are skipped, and ".." goes back one component, as
// DOS does it: over the text of the path, whether or not the folder it leaves
// exists, never through a link's target. A relative path (also a
// drive-relative one, "C:FILES\") starts in the current directory (physical,
// as getcwd gives it), and its leading ".." climb above it, one directory
// each, but never above the drive root where one is known, else never above
// the file system's root. An absolute path lies below the root of a DOS drive,
// which here is a folder of the host's emulator: the current directory is
// tried as that root, then each ancestor, nearest first; the first under which
// the path names an existing file becomes the run's drive root. The listing is
// written under that root; ".." never climbs above it.
#ifndef GARNOVIK_DOSPATH_DOS_PATH_H_
#define GARNOVIK_DOSPATH_DOS_PATH_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_access.h"
#include "platform/file_system.h"

namespace garnovik {

// Where a look-up by DOS names ended. shown is the host path the reasons
// name: relative to the folder the run started in (each climb above it a
// "..", never a path the system reported), as far as the look-up got, the
// rest as written. error tells why it failed (see errorText); 0 when found.
struct Lookup {
  bool found = false;
  std::string path;  // the platform path of what was found
  std::string shown;
  int error = 0;
  size_t matched = 0;     // components found before the failure
  bool trusted = false;   // what was found, and every folder on its way, is trusted
};

// How trust (platform/file_system.h: isTrustedIn) chooses among the names that
// match: a trusted one always comes first; kTrustedOnly passes over the
// others as if they were absent, for what could steer a write.
enum class LookupTrust { kPreferTrusted, kTrustedOnly };

// Looks up one name in dir, shown as shownDir: among the entries of the
// wanted kind that match, the trusted before the untrusted, and among
// equals the exact name, else the first in byte order. In a folder that is
// not trusted itself (dirTrusted false) no entry is.
Lookup lookUpEntry(const std::string& dir, const std::string& shownDir, std::string_view name,
                   EntryKind kind, LookupTrust trust = LookupTrust::kPreferTrusted,
                   bool dirTrusted = true);

// Opens a file of the current directory by its DOS name: the name as
// written, else the first regular file that equals it without regard to case.
// On failure file.error and file.shownPath tell which name was tried and why.
bool openHomeNodeFile(InputFile& file, const char* dosName, const std::string& displayName,
                      LookupTrust trust = LookupTrust::kPreferTrusted);

struct DosPath {
  bool absolute = false;         // began with a separator after any drive prefix
  bool endsInSeparator = false;  // the last character was a separator
  int parentSteps = 0;           // a relative path's ".." that climb above its start
  std::vector<std::string> components;
};

DosPath splitDosPath(std::string_view dosPath);

// Where a relative path's walk starts: parentSteps directories above dir
// (by the text of the path), stopping at floor when there is one, and at the
// file system's root in any case. climbed, when given, receives the number
// of directories climbed.
std::string climbFrom(const std::string& dir, int parentSteps,
                      const std::optional<std::string>& floor, int* climbed = nullptr);

// The shown form of a folder that many levels above the run's folder: "",
// "..", "../..", ...
std::string shownAncestor(int levels);

// Resolves the components under root (shown as shownRoot): the inner ones as
// directories, the last as a regular file, each folder entered whoever owns
// it, trusted names first.
Lookup resolveUnder(const std::string& root, const std::string& shownRoot,
                    const std::vector<std::string>& components, bool rootTrusted = true);

struct LocatedFile {
  bool found = false;
  // The drive root was found only through untrusted folders: it serves the
  // catalogue, never the listing.
  bool untrustedRoot = false;
  std::string path;       // the platform path of the file
  // Set when an absolute path was found under it ("" is the run's folder).
  std::optional<std::string> driveRoot;
  std::string shownDriveRoot;
  std::string shown;      // the host path the reasons name: the file, or the try that got furthest
  int error = 0;          // why it was not found
};

// Finds an existing regular file named by a DOS path, searching ancestors of
// cwd for the drive root when the path is absolute. The nearest root reached
// through trusted folders only (the folders above cwd up to it, and those
// from it to the file) wins; failing one, the nearest that is itself reached
// through trusted folders (the catalogue's own folders are entered whoever
// owns them); failing that, the nearest under which the file exists at all,
// marked untrustedRoot: it serves the catalogue, never the listing. When it
// is not found, shown and error tell of the try that matched the most
// components.
LocatedFile locateDosFile(std::string_view dosPath, const std::string& cwd);

enum class OutputStatus { kExisting, kNew, kCannotCreate };

struct OutputLocation {
  OutputStatus status = OutputStatus::kCannotCreate;
  // The file found (a link stays a link: it is followed when opened), or to create.
  std::string path;
  std::string shown;  // the host path the reasons name
  int error = 0;      // why it cannot be created
};

// Finds where a file named by a DOS path is to be written, through trusted
// folders only (an untrusted one counts as absent): from cwd when the
// path is relative (its ".." stopping at driveRoot, or at the file system's
// root when there is none), under driveRoot (cwd when there is none) when it
// is absolute, never in other ancestors. Blanks and tabs around the path are not
// part of it. The directories must exist; the last component names the regular
// file that matches it, or a new file with the name as written. A path that
// ends in a separator, whose name is taken by something that is not a regular
// file, or that names a link pointing nowhere, cannot be created.
OutputLocation locateDosOutput(std::string_view dosPath, const std::string& cwd,
                               const std::optional<std::string>& driveRoot,
                               const std::string& shownDriveRoot = std::string(),
                               bool untrustedRoot = false);

}  // namespace garnovik

#endif  // GARNOVIK_DOSPATH_DOS_PATH_H_
