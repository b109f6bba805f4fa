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
// written under that root; ".." never climbs above it. Every name is resolved
// by the one walk (dospath/walk.h).
#ifndef GARNOVIK_DOSPATH_DOS_PATH_H_
#define GARNOVIK_DOSPATH_DOS_PATH_H_

#include <string>
#include <string_view>
#include <vector>

#include "dospath/walk.h"
#include "platform/file_access.h"
#include "platform/folder.h"
#include "platform/identity.h"

namespace garnovik {

struct DosPath {
  bool absolute = false;         // began with a separator after any drive prefix
  bool endsInSeparator = false;  // the last character was a separator
  int parentSteps = 0;           // a relative path's ".." that climb above its start
  std::vector<std::string> components;
};

DosPath splitDosPath(std::string_view dosPath);

// The shown form of a folder that many levels above the run's folder: "",
// "..", "../..", ...
std::string shownAncestor(int levels);

// Opens what a walk found for reading: false, with file.error and
// file.shownPath telling why, when the walk failed or refused it or what it
// found is no longer there.
bool openWalked(InputFile& file, const Walked& walked, const std::string& displayName);

// Opens a file of the run's folder by its DOS name (for garnovik.cfg with
// WalkFor::kConfig: only a trusted one). On failure file.error and
// file.shownPath tell which name was tried and why.
bool openNodeFile(InputFile& file, const char* dosName, const std::string& displayName,
                  WalkFor purpose = WalkFor::kInput);

// Opens a host path, its components matched exactly (tests, tools).
bool openHostPath(InputFile& file, const std::string& path, const std::string& displayName);

struct LocatedFile {
  // Where it was found (walked.matched: every component named an entry, and
  // walked.error may still refuse it); else walked.shown and walked.error
  // tell of the try that matched the most components.
  Walked walked;
  // The drive root was found only through untrusted folders: it serves the
  // catalogue, never the listing.
  bool untrustedRoot = false;
  bool hasDriveRoot = false;  // an absolute path was found under driveRoot
  Folder driveRoot;
  std::string shownDriveRoot;
};

// Finds an existing regular file named by a DOS path, searching the run's
// folder and its ancestors for the drive root when the path is absolute.
// The nearest root reached through trusted folders only (the folders above
// the run's up to it, and those from it to the file) wins; failing one, the
// nearest that is itself reached through trusted folders (the catalogue's
// own folders are entered whoever owns them); failing that, the nearest
// under which the file exists at all, marked untrustedRoot: it serves the
// catalogue, never the listing. A run that stays root takes the nearest
// under which it exists at all.
LocatedFile locateDosFile(std::string_view dosPath);

// Finds where a file named by a DOS path is to be written, through trusted
// folders only (an untrusted one counts as absent): from the run's folder
// when the path is relative (its ".." stopping at the catalogue's drive
// root, or at the file system's root when there is none), under that drive
// root (the run's folder when there is none) when it is absolute, never in
// other ancestors. Blanks and tabs around the path are not part of it. The
// folders must exist; the last component names the regular file that
// matches it (a trusted link followed), or a new file with the name as
// written. A path that ends in a separator, whose name is taken by something
// that is not a regular file, or that names a link pointing nowhere, cannot
// be created: walked.error says why.
Walked locateDosOutput(std::string_view dosPath, const LocatedFile& catalogue);

// Settles whom the run acts as, once the run folder is held and before
// anything else of the node is opened (the rule is platform/identity.h's).
// Where the run folder is root's and nobody else may write it, the walk to
// garnovik.cfg decides: the exact name first, then its case variants in byte
// order, the first that leads to a regular file, nothing opened but folders.
// False, with outcome saying what stopped it, when the run must not go on.
bool settleIdentity(IdentityOutcome& outcome);

}  // namespace garnovik

#endif  // GARNOVIK_DOSPATH_DOS_PATH_H_
