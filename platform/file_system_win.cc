/*
 * Answers the run's questions about files and folders through Win32 calls. Paths are held as
 * narrow strings, widened for each call, and the names that come back are narrowed again. Failures
 * travel as int codes, either the system's or the program's own reasons, and errorText turns both
 * kinds into words. The trust checks accept everything here, and holdRunFolder does nothing.
 */
#include <windows.h>

#include <string>

#include "core/messages.h"
#include "platform/file_system.h"
#include "platform/windows_text.h"

namespace garnovik {

const bool kDosPathsAreNative = true;
const int kErrorNotFound = ERROR_FILE_NOT_FOUND;
const int kErrorIsDirectory = kReasonIsDirectory;
const int kErrorNotDirectory = ERROR_DIRECTORY;

int lastSystemError() { return static_cast<int>(GetLastError()); }

std::string errorText(int code) {
  // Own reasons are looked up first; only a code without one is put to the system.
  if (const char* own = ownReasonText(code)) return own;
  char buffer[512];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                           buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  // System messages usually end in a full stop and CR LF, which would break a longer line. A
  // failed lookup gives n = 0, hence empty text and the bare number below.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int entryKindError(const std::string& path, EntryKind kind) {
  DWORD attributes = GetFileAttributesW(widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (kind == EntryKind::kDirectory) return directory ? 0 : kErrorNotDirectory;
  if (directory) return kErrorIsDirectory;
  return (attributes & FILE_ATTRIBUTE_DEVICE) == 0 ? 0 : kReasonNotRegularFile;
}

bool isEntryOfKind(const std::string& path, EntryKind kind) {
  return entryKindError(path, kind) == 0;
}

bool isTrustedIn(const std::string&, std::string_view) { return true; }

bool isTrustedFolder(const std::string&) { return true; }

bool entryExists(const std::string& path) {
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Appends to names without clearing it; false when the search cannot start.
bool listNames(const std::string& dir, std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  // An empty dir becomes ".", which joinPath drops, so the pattern is plain "*".
  HANDLE h = FindFirstFileW(widen(joinPath(dir.empty() ? "." : dir, "*")).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  do {
    std::wstring_view name(found.cFileName);
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return true;
}

void holdRunFolder() {}

std::string currentDirectory() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return ".";
  std::wstring dir(n, L'\0');
  // The first call's count includes the terminating null, this one's does not; the resize cuts it
  // off.
  n = GetCurrentDirectoryW(n, dir.data());
  dir.resize(n);
  return narrow(dir);
}

std::string joinPath(const std::string& dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  std::string path = dir;
  if (!isSeparator(path.back())) path.push_back('\\');
  path.append(name);
  return path;
}

std::optional<std::string> parentDirectory(const std::string& path) {
  auto isRoot = [](const std::string& p) {
    return p.empty() || p == "\\" || p == "/" || (p.size() >= 2 && p.size() <= 3 && p[1] == ':');
  };
  if (isRoot(path)) return std::nullopt;
  std::string p = path;
  while (p.size() > 1 && isSeparator(p.back())) p.pop_back();
  size_t separator = p.find_last_of("\\/");
  if (separator == std::string::npos) return std::nullopt;
  std::string parent = p.substr(0, separator);
  // "C:\logs" leaves "C:", which alone would mean the drive's current folder, so the backslash
  // goes back on. "\logs" leaves nothing and gives "\", while a bare "logs" has no parent.
  if (parent.size() == 2 && parent[1] == ':') return parent + "\\";
  if (parent.empty()) return std::string("\\");
  return parent;
}

std::string nativeDriveRoot(std::string_view dosPath, const std::string& cwd) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') return std::string(dosPath.substr(0, 2)) + "\\";
  // A path without a drive takes the current folder's: "\logs" with cwd "D:\bbs" gives "D:\".
  if (cwd.size() >= 2 && cwd[1] == ':') return cwd.substr(0, 2) + "\\";
  return "\\";
}

}  // namespace garnovik
