// Held folders and the entries in them: the few questions the walk over the
// host's names asks of the system, one implementation per system. Each call
// returns 0 or the system's error code (see errorText); none composes a
// message, and none follows a symbolic link: the walk reads a link's text and
// walks it itself.
//
// POSIX: a Folder is an open descriptor (O_PATH where Linux has it, so that
// a folder the run may search but not read, a drop box, can be held), and
// every name is resolved from it, whatever later happens to the names above.
// Where the system cannot open a folder only to search it, such a folder is
// held through its parent: the descriptor is the parent's and every name
// starts with "FOLDER/".
//
// Windows: a Folder is its path; entries carry no owner, and a reparse point
// counts as what it stands for.
#ifndef GARNOVIK_PLATFORM_FOLDER_H_
#define GARNOVIK_PLATFORM_FOLDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_access.h"
#include "platform/system.h"
#include "platform/trust.h"

namespace garnovik {

enum class EntryKind { kRegular, kDirectory, kLink, kOther };

struct EntryStatus {
  EntryKind type = EntryKind::kOther;
  EntryFacts facts;        // owner, group and mode as the trust rules see them (Windows: none)
  long long owner = -1;    // owner, group and permission bits as the system reports them
  long long group = -1;
  unsigned mode = 0;
  FileIdentity identity;   // device and inode (Windows: none)
  unsigned long long links = 0;
  long long modified = 0;  // seconds since 1970
};

struct Folder {
  intptr_t handle = -1;  // POSIX: the descriptor every name is resolved from
  std::string through;   // put before every name (see above)

  Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  ~Folder();
};

// Lets go of a Folder's handle (POSIX: closes the descriptor).
void closeFolderHandle(intptr_t handle);

// Holds the folder the run starts in, once: from then on every walk that
// starts there starts from it, whatever later happens to its name.
void holdRunFolder();

// The run's folder, the file system's root (Windows: the root of dosPath's
// drive, else of the run's), and another hold of a folder.
int openRunFolder(Folder& folder);
int openRootFolder(Folder& folder, std::string_view dosPath = std::string_view());
int copyFolder(const Folder& from, Folder& to);

// The folder above; kErrorNotFound at the file system's root.
int openParentFolder(const Folder& folder, Folder& parent);

// Whether both hold the same folder.
bool sameFolder(const Folder& a, const Folder& b);

int statFolder(const Folder& folder, EntryStatus& status);

// The entry name in folder, a link itself and not what it names.
int statAt(const Folder& folder, const std::string& name, EntryStatus& status);

// The folder name in folder, which must still be the entry seen. POSIX
// without a way to open a folder only to search it: a folder that may be
// searched but not opened is held through folder when throughParent allows.
int openFolderAt(const Folder& folder, const std::string& name, const EntryStatus& seen,
                 Folder& opened, bool throughParent = false);

// The text of the link name in folder.
int readLinkAt(const Folder& folder, const std::string& name, std::string& text);

// The names in folder, without "." and "..".
int listFolder(const Folder& folder, std::vector<std::string>& names);

// Opens the regular file name in folder for reading, without following a
// link or waiting for a FIFO; when seen is given it must still be that
// entry (kErrorNotFound otherwise). Sets file's identity, owner, group and
// mode; never opens what is not a regular file.
int openForReadingAt(const Folder& folder, const std::string& name, const EntryStatus* seen,
                     InputFile& file);

// The user whose entries the run trusts as its own (POSIX: the effective
// user; -1 on Windows).
long long runUserId();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_FOLDER_H_
