// The one walk over the host's names: every name a run uses (garnovik.cfg,
// FILEAREA.DAT, MAKEWILD.DAT, the catalogue, the listing) is resolved here,
// one component at a time from held folders, and what the walk chose is
// what the caller opens or creates, relative to the folder it holds.
//
// A DOS component is matched without regard to case (ASCII letters only,
// names handled as bytes) among the entries of the wanted kind, a folder on
// the way and a regular file at its end, a link counting as what it leads
// to: a trusted entry first, then the name exactly as written, then the
// first in byte order of names. A link is followed by walking its text,
// whose components are matched exactly ("/" restarts at the root, ".." is the
// physical parent), at most 40 links in all.
//
// Trust (platform/trust.h) is carried down: in a folder that others may
// write, only root's, the run user's and the folder owner's entries are
// trusted, and an entry reached through an untrusted one is untrusted too.
// An untrusted link is never followed; the listing's walk enters only
// trusted folders; a run that stays root reads only inputs that root holds
// all the way, and follows a link on the listing's path only when root holds
// it. Where such a rule refuses an entry, the walk still finds out whether
// the rest of the path names something, so that the reason tells of the
// file as written.
#ifndef GARNOVIK_DOSPATH_WALK_H_
#define GARNOVIK_DOSPATH_WALK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/folder.h"

namespace garnovik {

enum class WalkFor {
  kInput,    // folders entered whoever owns them, trusted names first
  kConfig,   // as an input, but only a trusted file is taken
  kListing,  // only trusted folders; the last name may be new
};

struct Walked {
  // 0 when the entry was found (for the listing: or is to be created), else
  // why not (see errorText).
  int error = 0;
  // Every component named an entry of its kind; error may still refuse it.
  bool matched = false;
  size_t matchedComponents = 0;  // the components found before a failure

  Folder folder;      // the folder holding the entry, held
  std::string name;   // its name there; never a link
  bool exists = false;
  // When it exists: its status, and the folder's own.
  EntryStatus entry;
  EntryStatus parent;

  // The host path the reasons name, from the walk's start: where a link was
  // followed, the place it led to, else the names as chosen.
  std::string shown;
  std::string chosen;  // the names as chosen, links not replaced
  bool trusted = false;  // it exists, and it and every folder on its way are trusted
  // When it exists: every entry named before it is root's, in a folder only
  // root may write (root-held); unheld is the first entry, the entry itself
  // included, that is not.
  bool wayHeld = true;
  std::string unheld;
};

// folder and name joined as the reasons show host paths: the system's
// separator between them, none after one that ends in a separator, and the
// bare name in the walk's start ("" or ".").
std::string joinShown(const std::string& folder, const std::string& name);

// Walks the DOS components from start (shown as shownStart; startTrusted
// tells whether the way to it counts as trusted): the inner ones as folders,
// the last as a regular file.
void walkDos(const Folder& start, const std::string& shownStart, bool startTrusted,
             const std::vector<std::string>& components, WalkFor purpose, Walked& out);

// Walks a host path whose components are matched exactly (an absolute one
// from the root, a relative one from the run's folder), as an input.
void walkHostPath(const std::string& path, Walked& out);

}  // namespace garnovik

#endif  // GARNOVIK_DOSPATH_WALK_H_
