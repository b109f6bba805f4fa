// Test support: the held-folder seam (platform/folder.h) over a file system
// in memory, linked in place of the system's, so that the walk and the trust
// rules can meet a third user's entries, a run user who is not root, and a
// primitive that fails, without a real kernel.
//
// Paths given here are "/"-separated and absolute ("/" is the root, the run
// folder is set by runIn). Every entry has an owner, a group and a mode;
// each added entry gets a new identity.
#ifndef GARNOVIK_TOOLS_FAKE_FOLDER_H_
#define GARNOVIK_TOOLS_FAKE_FOLDER_H_

#include <string>

namespace garnovik {
namespace fake {

// Forgets every entry but the root (root's, 0755), every failure and the
// run's settings: the run user is root, in "/", not staying root.
void reset();

void folder(const std::string& path, long long owner, unsigned mode);
void file(const std::string& path, long long owner, unsigned mode = 0644);
void link(const std::string& path, const std::string& text, long long owner);
void other(const std::string& path, long long owner);  // a FIFO, a device

void runIn(const std::string& path);
void runAs(long long user);
void staysRoot(bool stays);

// The named primitive ("statAt", "openFolderAt", "readLinkAt", "listFolder",
// "openParentFolder", "openForReadingAt") fails with error on the entry at
// path (for listFolder and openParentFolder: the folder at path).
void failOn(const std::string& primitive, const std::string& path, int error);

// The path of the entry or folder a walk ended at ("" when none).
std::string pathOfIdentity(unsigned long long index);

}  // namespace fake
}  // namespace garnovik

#endif  // GARNOVIK_TOOLS_FAKE_FOLDER_H_
