// Writing a new file in a held folder (platform/folder.h), and the calls
// that put it in place, one implementation per system. Each returns 0 or the
// system's error code; none composes a message, decides a name or retries:
// the replacement that uses them (listing/listing_output.h) does.
//
// A name is relative to the folder, as every name of platform/folder.h is.
#ifndef GARNOVIK_PLATFORM_NEW_FILE_H_
#define GARNOVIK_PLATFORM_NEW_FILE_H_

#include <cstddef>
#include <cstdint>

#include "platform/folder.h"

namespace garnovik {

// An open file being written; closed (never removed) when it goes.
struct NewFile {
  intptr_t handle = -1;
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();
};

// The system's codes that tell a folder or a name cannot take what is asked.
extern const int kErrorNamelessUnsupported;  // no nameless files here
extern const int kErrorNameTaken;            // the name exists already
extern const int kErrorNameTooLong;
// A folder the run may search and write but not read (a drop box).
extern const int kErrorAccessDenied;
// Whether error means that the file system cannot sync a folder at all.
bool isSyncUnsupported(int error);
// Whether error means that another process holds the file (Windows'
// sharing violations); such a rename may succeed when tried again.
bool isHeldByAnother(int error);

// A nameless file for writing in the folder, which nameNamelessAt can name
// once it is complete (Linux: O_TMPFILE); kErrorNamelessUnsupported, or
// EINVAL or EISDIR from a file system that cannot make one, elsewhere.
int createNamelessAt(const Folder& folder, NewFile& file);
int nameNamelessAt(const NewFile& file, const Folder& folder, const char* name);

// A new private file (mode 0600) of that name, never through a link: the
// open fails when anything stands there. Windows: shared for deletion only.
int createExclusiveAt(const Folder& folder, const char* name, NewFile& file);

// Writes every byte (a write interrupted, or shortened, goes on).
int writeAll(NewFile& file, const char* data, size_t size);

// After size bytes were written at offset: starts writing them to disk, so
// that the final sync finds little left; settled is how far the file is known
// to be on disk (Linux's sync_file_range; nothing elsewhere).
void startWriteback(NewFile& file, long long offset, long long size, long long& settled);

int setFileOwner(NewFile& file, long long owner, long long group);  // POSIX; 0 elsewhere
int setFileMode(NewFile& file, unsigned mode);                      // POSIX; 0 elsewhere
int syncFile(NewFile& file);
int closeFile(NewFile& file);

// Renames from over to (MoveFileExW with write-through on Windows), both in
// the folder.
int renameAt(const Folder& folder, const char* from, const char* to);
int removeAt(const Folder& folder, const char* name);

// The folder opened for reading its names and syncing it;
// kErrorAccessDenied for a folder the run may search and write but not read.
int openFolderForChanges(const Folder& folder, Folder& opened);
// Puts the folder's names on disk (a no-op where a rename is written
// through).
int syncFolder(const Folder& folder);

// The permission bits a new file takes (0666 less the umask; 0 on Windows).
unsigned newFileMode();

long currentProcessId();
// Whether no process of that id runs any more (one that may not be looked
// at counts as running).
bool processGone(long pid);

// n random bytes from the system; false when none came.
bool randomBytes(unsigned char* bytes, size_t n);

// Waits that long (for a file held by another).
void pauseMilliseconds(int milliseconds);

// Interrupts. Ignores SIGPIPE (a console piped into head must not stop the
// run) and SIGXFSZ (a write past the file-size limit then fails and is
// reported), and has every signal that would end the run (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGIO, SIGPWR and the real-time ones; Windows: the console's control
// events) remove the file armed below, write the texts kept, and end the run
// with status 1. A signal the run inherited as ignored stays ignored.
void installInterruptHandlers();
// Keeps the texts an interrupt prints (on standard output, on standard
// error), already as they are written.
void keepInterruptTexts(const char* message, size_t messageSize, const char* reason,
                        size_t reasonSize);
// The file name in folder is removed by an interrupt from now on, until
// disarmed; no memory is taken. False when the name is too long to keep.
bool armInterruptRemoval(const Folder& folder, const char* name);
void disarmInterruptRemoval();
// Interrupts wait while held: while a file and the record of it change
// together, and from the moment the listing is put in place to the end.
void holdInterrupts();
void releaseInterrupts();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_NEW_FILE_H_
