// Replacing the listing without ever damaging the last good one, in folders
// that other users may write to, over the system's primitives
// (platform/new_file.h), with the messages it ends in.
//
// The new text goes to a private temporary file in the listing's folder,
// which the walk found and holds: nameless where the system has that
// (Linux's O_TMPFILE), so that a killed run leaves nothing; else a named file
// of mode 0600, ".garnovik-<pid>-<16 random hex digits>.tmp", created
// exclusively. Every write is checked; then, in this order: the old
// listing's owner and group are given to it where the system allows
// (failures ignored), its final mode is set (the old listing's permission
// bits, never set-id or sticky bits, or 0666 less the umask for a new one),
// it is synced, named, renamed over the listing (tried again for two seconds
// while another process holds the listing, on Windows), and the folder is
// synced. Any failure before the rename removes the temporary file and
// leaves the old listing as it was ("Cannot write", or "Cannot create" when
// the file cannot be made); a failure after it says only that the new one
// may not survive a power loss. Interrupts wait from the naming to the end.
//
// Refused before any file is made: a listing that is one of the files the run
// read (by device and inode, through any name, case or link), and another
// user's existing listing in a shared sticky folder.
//
// Temporary files that an earlier run left (killed, or the power failed) are
// removed when they belong to the running user (on Windows, whoever's), their
// process no longer runs and they are at least an hour old.
//
// A folder the run may write and search but not read (a drop box, 0733) is
// kept as the walk holds it: it is not listed (no stale files removed), and
// since it cannot be synced, the new file is synced again after the rename,
// which commits its name on the common journalling file systems. A file
// system that cannot sync a folder at all leaves the listing as durable as it
// allows, and the run succeeds.
#ifndef GARNOVIK_LISTING_LISTING_OUTPUT_H_
#define GARNOVIK_LISTING_LISTING_OUTPUT_H_

#include <cstddef>
#include <string>

#include "dospath/walk.h"
#include "platform/file_access.h"
#include "platform/folder.h"
#include "platform/new_file.h"

namespace garnovik {

// A temporary file's name: ".garnovik-<pid>-<random hex digits>.tmp".
inline constexpr char kTempPrefix[] = ".garnovik-";
inline constexpr char kTempSuffix[] = ".tmp";
inline constexpr size_t kTempNameRoom = 64;
// A leftover of a run whose process is gone is removed once it is that many
// seconds old.
inline constexpr long long kStaleAge = 3600;

// The pid in one of our temporary names, or 0 when the name is not one.
long tempNamePid(const char* name);

struct ListingOutput {
  std::string displayName;  // the path as the configuration holds it
  std::string shownPath;    // the host path the reasons name
  Folder folder;            // the listing's folder
  std::string targetName;   // the listing's name in it
  NewFile file;             // the temporary file while it is open
  char tempName[kTempNameRoom] = {};  // its name while it has one
  bool nameless = false;    // named only when complete
  bool dropBox = false;     // a folder held without read access
  bool replacing = false;   // an old listing stands there
  // The new listing takes the old one's owner and group: it has one link
  // and is root's, the run user's or its folder owner's.
  bool keepOwner = false;
  unsigned mode = 0;        // the final permission bits
  long long owner = -1;     // the old listing's owner and group
  long long group = -1;
  long long written = 0;    // bytes written so far
  long long settled = 0;    // bytes known to be on disk before the final sync

  ListingOutput() = default;
  ListingOutput(const ListingOutput&) = delete;
  ListingOutput& operator=(const ListingOutput&) = delete;
  ~ListingOutput();  // removes a temporary file that was not committed
};

// From now on an interrupt also prints "Cannot write" naming displayName, and
// on standard error the reason naming shownPath. The texts are prepared here,
// so that the handler only writes them; called again once the listing's host
// path is known.
void prepareInterruptMessage(const std::string& displayName, const std::string& shownPath);

// Makes the temporary file for the listing where the walk found its place
// (the file found, or to create), which it takes. Throws "Cannot create"
// naming displayName, its reason naming the walk's path, when the walk
// refused the place, the existing listing is one of inputs, another user's
// file stands in the way, or the file cannot be made.
void openListing(ListingOutput& out, Walked& place, const std::string& displayName,
                 const InputIdentities& inputs);

// Writes the next part of the listing. Throws "Cannot write" (temporary file
// removed).
void writeToListing(ListingOutput& out, const char* data, size_t size);

// Gives the file its owner and mode, syncs it and renames it over the
// listing, then syncs the folder. Throws "Cannot write": before the rename
// with the temporary file removed and the old listing untouched; after it
// (the folder could not be synced) with the new listing standing.
void commitListing(ListingOutput& out);

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_LISTING_OUTPUT_H_
