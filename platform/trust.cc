/*
 * Judges from an entry's facts whether others may write it, and finds in mountinfo text who
 * mounted a FUSE device. fuseMountOwner hands the text line by line to parseFuseMount, which walks
 * the fields with nextField; the position they share moves on with each call, so the order of the
 * calls picks the field.
 */
#include "platform/trust.h"

#include <string>

namespace garnovik {

bool othersMayWrite(const EntryFacts& entry) {
  return (entry.mode & (kModeGroupWrite | kModeOtherWrite)) != 0 || entry.extendedAcl;
}

namespace {

// The next blank-separated field of line, from at on; empty at the end.
std::string_view nextField(std::string_view line, size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  size_t start = at;
  while (at < line.size() && line[at] != ' ') ++at;
  return line.substr(start, at - start);
}

bool parseNumber(std::string_view text, unsigned long long& value) {
  // At most 19 digits: 9999999999999999999 still fits in 64 bits, so value cannot overflow below.
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  return true;
}

// user_id=N among the comma-separated super options; -1 when absent.
long long userIdOption(std::string_view options) {
  size_t at = 0;
  // at may equal size(), for an empty text or after a final comma: the option is then empty, and
  // at moves on to size() + 1, which ends the loop.
  while (at <= options.size()) {
    size_t end = options.find(',', at);
    if (end == std::string_view::npos) end = options.size();
    std::string_view option = options.substr(at, end - at);
    constexpr std::string_view kKey = "user_id=";
    unsigned long long value = 0;
    if (option.substr(0, kKey.size()) == kKey && parseNumber(option.substr(kKey.size()), value)) {
      return static_cast<long long>(value);
    }
    at = end + 1;
  }
  return -1;
}

}  // namespace

bool parseFuseMount(std::string_view line, FuseMount& mount) {
  // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER
  size_t at = 0;
  nextField(line, at);
  nextField(line, at);
  const std::string_view device = nextField(line, at);
  const size_t colon = device.find(':');
  unsigned long long major = 0;
  unsigned long long minor = 0;
  if (colon == std::string_view::npos || !parseNumber(device.substr(0, colon), major) ||
      !parseNumber(device.substr(colon + 1), minor)) {
    return false;
  }
  std::string_view field;
  // The number of tags varies, so fields are skipped up to the lone "-"; a line that ends before
  // it leaves field empty.
  do {
    field = nextField(line, at);
  } while (!field.empty() && field != "-");
  if (field.empty()) return false;
  const std::string_view type = nextField(line, at);
  nextField(line, at);
  const std::string_view super = nextField(line, at);
  // The dot belongs to the prefix: fuse.sshfs passes, fusectl does not.
  if (type != "fuse" && type != "fuseblk" && type.substr(0, 5) != "fuse.") return false;
  // mount is written only here, so a false return leaves it as it was.
  mount.major = static_cast<unsigned long>(major);
  mount.minor = static_cast<unsigned long>(minor);
  mount.owner = userIdOption(super);
  return true;
}

long long fuseMountOwner(std::string_view mountinfo, unsigned long major, unsigned long minor) {
  size_t lineStart = 0;
  while (lineStart < mountinfo.size()) {
    size_t lineEnd = mountinfo.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = mountinfo.size();
    FuseMount mount;
    // The first FUSE line of the device decides, even when its owner is -1.
    if (parseFuseMount(mountinfo.substr(lineStart, lineEnd - lineStart), mount) &&
        mount.major == major && mount.minor == minor) {
      return mount.owner;
    }
    lineStart = lineEnd + 1;
  }
  return -1;
}

}  // namespace garnovik
