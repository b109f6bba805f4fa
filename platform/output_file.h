// The listing's file on the system: the steps that replace it without ever
// damaging the last good one, in folders that other users may write to,
// taken in order by the replacement (listing/listing_output.h). A step
// returns 0 when it succeeded, else the error code that errorText names;
// none composes or prints a message.
//
// The listing's place comes from the walk (dospath/walk.h): its folder, held,
// and its name there; every step is relative to that folder. The new text goes to a
// private temporary file in that directory: nameless (O_TMPFILE) where the
// system has it, so a killed run leaves nothing; else a named file of mode
// 0600, ".garnovik-<pid>-<random>.tmp". Every write is checked; then, in this
// order: the old listing's owner and group are given to it where the system
// allows (failures ignored), its final mode is set (the old listing's
// permission bits, never set-id or sticky bits, or 0666 less the umask for a
// new one), it is synced, named, renamed over the listing, and the directory
// is synced. Any failure before the rename removes the temporary file and
// leaves the old listing as it was.
//
// Refused before any file is made: a listing that is one of the files the run
// read (by device and inode, through any name, case or link), and another
// user's existing listing in a shared sticky folder.
//
// Temporary files that an earlier run left (killed, or the power failed) are
// removed when they belong to the running user, their process no longer runs
// and they are at least an hour old.
//
// A folder the run may write and search but not read (a drop box, 0733) is
// held by a path descriptor: it is not listed (no stale files removed), and
// since it cannot be synced, the new file is synced again after the rename,
// which commits its name on the common journalling file systems. A file
// system that cannot sync a folder at all (EINVAL, EOPNOTSUPP) leaves the
// listing as durable as it allows, and the run succeeds.
//
// Windows: the same steps with random temporary names, the temporary file
// open with FILE_SHARE_DELETE so that the interrupt handler can remove it, and
// the replacement retried while a caller holds the listing open.
#ifndef GARNOVIK_PLATFORM_OUTPUT_FILE_H_
#define GARNOVIK_PLATFORM_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_access.h"
#include "platform/folder.h"

namespace garnovik {

struct OutputFile {
  intptr_t handle = -1;     // the temporary file while it is open, -1 otherwise
  intptr_t directory = -1;  // POSIX: the listing's directory, held open
  std::string tempName;     // the temporary file's name while it has one (Windows: its path)
  std::string targetName;   // the listing's name in that directory (Windows: its path)
  bool nameless = false;    // POSIX: made with O_TMPFILE, named only when complete
  bool unreadableDirectory = false;  // POSIX: a drop box, held without read access
  bool replacing = false;   // an old listing stands there
  // The new listing takes the old one's owner and group: it has one link
  // and is root's, the run user's or its folder owner's.
  bool keepOwner = false;
  uint32_t mode = 0;        // the final permission bits
  int64_t owner = -1;       // the old listing's owner and group
  int64_t group = -1;
  long long written = 0;    // bytes written so far
  long long settled = 0;    // POSIX: bytes known to be on disk before the final sync

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes a temporary file that was not committed
};

// Ignores SIGPIPE (a console piped into head must not stop the listing) and
// SIGXFSZ (a write past the file-size limit then fails and is reported), and
// has every signal that would end the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR and
// the real-time ones) remove the temporary file and end the run with status
// 1. A signal the run inherited as ignored stays ignored.
void installListingSignalHandlers();

// Where the listing goes: its folder, held, its name there, and the entry
// that stands there now, if any.
struct ListingPlace {
  Folder folder;
  std::string name;
  bool exists = false;
  EntryStatus entry;
  EntryStatus parent;
};

// Takes the listing's place (refusing one of inputs, and what may not be
// replaced), records the old listing's mode, owner and group, and makes the
// private temporary file in its folder.
int makeListingTemp(OutputFile& out, ListingPlace& place, const InputIdentities& inputs);

// Writes the bytes to the temporary file, all of them.
int writeListingBytes(OutputFile& out, const char* data, size_t size);

// Gives the temporary file the old listing's owner and group where the
// system allows; failures are ignored.
void giveListingOwner(OutputFile& out);

// Gives the temporary file its final permission bits.
int setListingMode(OutputFile& out);

// Puts the temporary file's data on disk.
int syncListing(OutputFile& out);

// From here to the end of the run an interrupt waits: the listing is being
// put in place.
void holdInterruptsToTheEnd();

// Gives a nameless temporary file its temporary name.
int nameListingTemp(OutputFile& out);

// Closes the temporary file where it need not stay open.
int closeListingTemp(OutputFile& out);

// Renames the temporary file over the listing.
int replaceWithListing(OutputFile& out);

// Makes the rename durable: what remains after it. A file system that cannot
// do that for a folder is no failure.
int settleListing(OutputFile& out);

// Closes and removes the temporary file, if any.
void removeListingTemp(OutputFile& out);

// A named temporary file is ".garnovik-<pid>-<random hex digits>.tmp": the
// pid in such a name, or 0 when the name is not one of ours. A leftover of a
// run whose process is gone is removed once it is kStaleAge seconds old.
inline constexpr char kTempPrefix[] = ".garnovik-";
inline constexpr char kTempSuffix[] = ".tmp";
inline constexpr long long kStaleAge = 3600;
long tempNamePid(const char* name);

// Keeps the texts an interrupt prints (message on standard output, reason
// on standard error), already as they are written.
void keepInterruptTexts(const char* message, size_t messageSize, const char* reason,
                        size_t reasonSize);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_OUTPUT_FILE_H_
