#include "core/messages.h"

#include <vector>

#include "core/dos_text.h"

namespace garnovik {
namespace {

std::string& runFolderText() {
  static std::string text = ".";
  return text;
}

}  // namespace

void setShownRunFolder(std::string_view path) { runFolderText() = std::string(path); }

const std::string& shownRunFolder() { return runFolderText(); }

namespace {

// An absolute path's fixed head and separator: "/..." (POSIX: no head, '/')
// or "X:\..." (Windows: "X:", '\\'); rest is what follows the head's
// separator. False for any other path.
struct PathRoot {
  std::string_view head;
  char separator = '/';
  std::string_view rest;
};

bool rootOf(std::string_view path, PathRoot& root) {
  if (!path.empty() && path[0] == '/') {
    root = {std::string_view(), '/', path.substr(1)};
    return true;
  }
  const bool letter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') ||
                                           (path[0] >= 'a' && path[0] <= 'z'));
  if (letter && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
    root = {path.substr(0, 2), '\\', path.substr(3)};
    return true;
  }
  return false;
}

// Appends the components of path, split at separators, to parts, "."
// skipped and ".." taking one back (never past the head).
void fold(std::string_view path, const char* separators, std::vector<std::string_view>& parts) {
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find_first_of(separators, at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
}

}  // namespace

std::string shownHostPath(std::string_view path) {
  PathRoot base;
  if (!rootOf(shownRunFolder(), base)) return std::string(path);
  // Windows takes both separators; on POSIX a backslash is part of a name.
  const char* separators = base.separator == '/' ? "/" : "/\\";
  std::vector<std::string_view> parts;
  PathRoot own;
  if (rootOf(path, own)) {
    base = own;
    fold(own.rest, separators, parts);
  } else if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    fold(path, separators, parts);  // the root of the run folder's drive
  } else {
    fold(base.rest, separators, parts);
    fold(path, separators, parts);
  }
  std::string text(base.head);
  for (std::string_view part : parts) {
    text += base.separator;
    text += part;
  }
  if (parts.empty()) text += base.separator;
  return text;
}

std::string actAsBoardUserFix() {
  return "`chown USER " + shownRunFolder() + " " + shownRunFolder() +
         "/garnovik.cfg`, so the run acts as USER";
}

const char* ownReasonText(int code) {
  static std::string notRootHeld;
  switch (code) {
    case kReasonNotRootHeld:
      notRootHeld = "not root's in a folder only root may write, which a run that stays root "
                    "reads nothing but: " + actAsBoardUserFix();
      return notRootHeld.c_str();
    case kReasonLinkNotRootHeld:
      return "a link that root alone does not hold, which a run that stays root does not follow";
    case kReasonPlantedLink: return "a link that belongs to another user";
    case kReasonNotRegularFile: return "not a regular file";
    case kReasonListingIsInput: return "the listing would replace a file that the run reads";
    case kReasonOthersFile:
      return "a file of another user in a folder that others may write";
    case kReasonNamesFolder: return "the path names a folder, not a file";
    case kReasonDamagedHeader:
      return "damaged header: it gives no slot length that holds a record";
    case kReasonInterrupted: return "interrupted by a signal; the listing was not replaced";
    case kReasonNothingWritten: return "the system wrote nothing";
    case kReasonNoRandomName: return "no random bytes for a temporary name";
    case kReasonDanglingLink: return "a link that points nowhere";
    case kReasonIsDirectory: return "Is a directory";
    case kReasonUntrustedFolder:
      return "a folder of another user in a folder that others may write";
    case kReasonUntrustedRoot:
      return "the drive root was found only through a folder of another user";
    default: return nullptr;
  }
}

std::string escapedControlBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isControlByte(byte)) {
      char escaped[4];
      out.append(escaped, static_cast<size_t>(putEscapedByte(escaped, byte) - escaped));
    } else {
      out += c;
    }
  }
  return out;
}

MessageParts splitMessage(std::string_view message) {
  MessageParts parts;
  size_t at = message.find('%');
  if (at == std::string_view::npos) {
    parts.before = message;
    return parts;
  }
  // The digits after the percent sign give the width: "%3d" yields 3, "%s" leaves 0. One more
  // character, the letter, is skipped unread.
  size_t end = at + 1;
  while (end < message.size() && message[end] >= '0' && message[end] <= '9') {
    parts.width = parts.width * 10 + static_cast<size_t>(message[end] - '0');
    ++end;
  }
  parts.before = message.substr(0, at);
  parts.after = message.substr(end < message.size() ? end + 1 : end);
  return parts;
}

namespace {
bool gConsoleEscapes = false;
}  // namespace

void setConsoleEscapesControlBytes(bool escapes) { gConsoleEscapes = escapes; }

bool consoleEscapesControlBytes() { return gConsoleEscapes; }

std::string fillMessage(std::string_view message, std::string_view given) {
  const std::string escaped = gConsoleEscapes ? escapedControlBytes(given) : std::string();
  const std::string_view text = gConsoleEscapes ? std::string_view(escaped) : given;
  MessageParts parts = splitMessage(message);
  std::string filled(parts.before);
  if (text.size() < parts.width) filled.append(parts.width - text.size(), ' ');
  filled.append(text);
  filled.append(parts.after);
  return filled;
}

std::string fillMessage(std::string_view message, std::string_view first, std::string_view second) {
  MessageParts parts = splitMessage(message);
  // The head is cut just after the first directive, so the second text can only meet the second
  // one: "%3d, %s" splits into "%3d" and ", %s".
  std::string filled = fillMessage(message.substr(0, message.size() - parts.after.size()), first);
  return filled + fillMessage(parts.after, second);
}

}  // namespace garnovik
