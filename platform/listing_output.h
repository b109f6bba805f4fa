// Writing the listing without ever damaging the last good one, in folders
// that other users may write to. Callers download the listing while the host
// runs, and a full disk or a killed run must not destroy it.
//
// POSIX: the listing's path is walked one component at a time from open
// directory descriptors, ending with the listing's own directory held open;
// every later step is relative to that descriptor. The new text goes to a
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
// Refused with "Cannot create": a listing that is one of the files the run
// read (by device and inode, through any name, case or link); an untrusted
// link or folder on the way or at the end (platform/trust_posix.h); and
// another user's existing listing in a shared sticky folder.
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
#ifndef GARNOVIK_PLATFORM_LISTING_OUTPUT_H_
#define GARNOVIK_PLATFORM_LISTING_OUTPUT_H_

#include <cstdint>
#include <string>

#include "platform/file_access.h"

namespace garnovik {

struct ListingOutput {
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
  std::string displayName;  // the path as the configuration holds it
  std::string shownPath;    // the host path the reasons name
  long long written = 0;    // bytes written so far
  long long settled = 0;    // POSIX: bytes known to be on disk before the final sync

  ListingOutput() = default;
  ListingOutput(const ListingOutput&) = delete;
  ListingOutput& operator=(const ListingOutput&) = delete;
  ~ListingOutput();  // removes a temporary file that was not committed
};

// Ignores SIGPIPE (a console piped into head must not stop the listing) and
// SIGXFSZ (a write past the file-size limit then fails and is reported), and
// has every signal that would end the run (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR and
// the real-time ones) remove the temporary file and end the run with status
// 1. A signal the run inherited as ignored stays ignored.
void installListingSignalHandlers();

// From now on an interrupt also prints "Cannot write" naming displayName, and
// on standard error the reason naming shownPath. The texts are prepared here,
// so that the handler only writes them; called again once the listing's host
// path is known.
void prepareInterruptMessage(const std::string& displayName, const std::string& shownPath);

// Makes the temporary file for the listing at path (the file found, or to
// create). Throws "Cannot create" naming displayName, its reason naming
// shownPath, when the existing listing is one of inputs, a planted link or
// file stands in the way, or the file cannot be made.
void openListing(ListingOutput& out, const std::string& path, const std::string& displayName,
                 const std::string& shownPath, const InputIdentities& inputs);

// Writes the next part of the listing. Throws "Cannot write" (temporary file
// removed).
void writeToListing(ListingOutput& out, const char* data, size_t size);

// Gives the file its owner and mode, syncs it and renames it
// over the listing, then syncs the directory. Throws "Cannot write": before
// the rename with the temporary file removed and the old listing untouched;
// after it (the directory could not be synced) with the new listing standing.
// Interrupts stay blocked from the naming to the end of the run.
void commitListing(ListingOutput& out);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_LISTING_OUTPUT_H_
