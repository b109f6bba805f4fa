// Test support: an emulator's drive C: in a fresh temporary directory, with
// the home node at C:\WC\NODE and the catalogue at C:\WC\FILES (stored in
// MAKEWILD.DAT as "C:\WC\FILES\", on disk as WC/Files/AllFiles.Dat), and a
// way to run the garnovik under test there.
#ifndef GARNOVIK_TOOLS_TEST_DRIVE_H_
#define GARNOVIK_TOOLS_TEST_DRIVE_H_

#include <sys/types.h>

#include <string>

#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"

namespace garnovik {

struct TestDrive {
  TempDir dir;
  std::string home = dir.path + "/WC/NODE";
  std::string catalogue = dir.path + "/WC/Files/AllFiles.Dat";

  // One file per area and per k, areaCount areas named "Area number N".
  explicit TestDrive(const std::string& listing, int areaCount = 1, int filesPerArea = 1);

  // The node given, its catalogue at C:\WC\FILES (stored as "C:\WC\FILES\").
  explicit TestDrive(HomeNode node);

  // Runs binary (the garnovik under test) in the home node.
  ProcessResult run(const std::string& binary, ProcessOptions options = {}) const;
};

// The text is a whole listing of the drive's board.
bool isListing(const std::string& text);

// Whether the process holds a temporary listing of dir open: a nameless one
// ("dir/#123 (deleted)") or a named ".garnovik-" file.
bool holdsTemporaryFile(pid_t pid, const std::string& dir);

// "/proc/PID/fd/N" of that temporary listing, through which it can be
// examined; empty when the process holds none (and under wine).
std::string temporaryFileDescriptor(pid_t pid, const std::string& dir);

// Options that load the system-call fault injector (library) into the child,
// with its settings ("GARNOVIK_FAULT=...", "GARNOVIK_FAULT_NO_TMPFILE=1"). A
// sanitized child is told to accept a library loaded before its runtime.
ProcessOptions withFaultInjector(const std::string& library, std::vector<std::string> settings);

// Waits (up to ten seconds) until the process holds its temporary listing of
// dir open; false when it never did.
bool waitForTemporaryFile(pid_t pid, const std::string& dir);

}  // namespace garnovik

#endif  // GARNOVIK_TOOLS_TEST_DRIVE_H_
