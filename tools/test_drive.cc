/*
 * Lays out a board on a temporary drive, runs a binary there and watches a process for its
 * temporary file. Both constructors end in the HomeNode one, which writes the node and a catalogue
 * from the same file list. For the watching, waitForTemporaryFile polls holdsTemporaryFile, which
 * outside wine searches the process's open descriptors.
 */
#include "tools/test_drive.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace garnovik {

namespace {

HomeNode numberedNode(const std::string& listing, int areaCount, int filesPerArea) {
  HomeNode node;
  node.config = configFile("Board", "Y", "Y", "", "", listing, "Y");
  for (int a = 1; a <= areaCount; ++a) node.areas.push_back("Area number " + std::to_string(a));
  for (int a = 1; a <= areaCount; ++a) {
    // Names restart in each area: two areas of two files give F0.ZIP and F1.ZIP for area 1, then
    // the same names for area 2.
    for (int k = 0; k < filesPerArea; ++k) {
      FixtureFile f;
      f.name = "F" + std::to_string(k) + ".ZIP";
      f.description = "A file of area " + std::to_string(a);
      f.area = static_cast<uint16_t>(a);
      node.files.push_back(f);
    }
  }
  return node;
}

}  // namespace

TestDrive::TestDrive(const std::string& listing, int areaCount, int filesPerArea)
    : TestDrive(numberedNode(listing, areaCount, filesPerArea)) {}

TestDrive::TestDrive(HomeNode node) {
  // mkdir creates one level, so parents come first.
  makeDirectory(dir.path + "/WC");
  makeDirectory(dir.path + "/WC/Files");
  makeDirectory(home);
  node.catalogueDirectory = "C:\\WC\\FILES\\";
  node.catalogueFilePath = "";
  writeHomeNode(home, node);
  writeFile(catalogue, catalogueFile(node.files, node.slotLength));
}

ProcessResult TestDrive::run(const std::string& binary, ProcessOptions options) const {
  options.dir = home;
  return runGarnovik(binary, options);
}

bool isListing(const std::string& text) {
  return text.find("BOARD") != std::string::npos &&
         text.find("GARNOVIK Listing maker") != std::string::npos;
}

std::string temporaryFileDescriptor(pid_t pid, const std::string& dir) {
  if (testingUnderWine()) return std::string();
  std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
  // The scan skips the standard streams, 0 to 2, and ends at descriptor 63.
  for (int fd = 3; fd < 64; ++fd) {
    std::string link = fds + std::to_string(fd);
    char target[4096];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    // readlink adds no terminator, so the length comes from n.
    std::string text(target, static_cast<size_t>(n));
    // The added slash keeps dir /tmp/a from matching /tmp/ab/x.
    if (text.rfind(dir + "/", 0) == 0 && (text.find("(deleted)") != std::string::npos ||
                                          text.find("/.garnovik-") != std::string::npos)) {
      return link;
    }
  }
  return std::string();
}

bool holdsTemporaryFile(pid_t pid, const std::string& dir) {
  // Under wine a .tmp name in the directory is enough, and pid plays no part.
  if (testingUnderWine()) return listDirectory(dir).find(".tmp") != std::string::npos;
  return !temporaryFileDescriptor(pid, dir).empty();
}

ProcessOptions withFaultInjector(const std::string& library, std::vector<std::string> settings) {
  ProcessOptions options;
  settings.push_back("LD_PRELOAD=" + library);
  const char* asan = std::getenv("ASAN_OPTIONS");
  // An inherited detect_leaks=0 becomes detect_leaks=0:verify_asan_link_order=0, so settings
  // already in force are kept.
  settings.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                     ":verify_asan_link_order=0");
  options.environment = std::move(settings);
  return options;
}

bool waitForTemporaryFile(pid_t pid, const std::string& dir) {
  // 1000 pauses of 10 ms make the ten seconds; checking before sleeping returns at once if the
  // file is already open.
  for (int i = 0; i < 1000; ++i) {
    if (holdsTemporaryFile(pid, dir)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace garnovik
