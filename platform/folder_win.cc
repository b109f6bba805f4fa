/*
 * Implements the folder operations for Windows, where a Folder holds no handle, just its path in
 * through, ending in a separator. Functions that yield a folder go through take, which keeps that
 * ending, so the others can append an entry's name directly. Paths are widened for the system
 * calls and what comes back is narrowed. Results are 0 or an error code.
 */
#include <windows.h>

#include <string>

#include "core/messages.h"
#include "platform/folder.h"
#include "platform/windows_text.h"

namespace garnovik {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

int lastError() { return static_cast<int>(GetLastError()); }

// A folder's path, ending in a separator.
int take(Folder& folder, std::string path) {
  // A separator added to an empty path would name the current drive's root.
  if (path.empty()) return kErrorNotFound;
  if (!isSeparator(path.back())) path.push_back('\\');
  folder = Folder();
  folder.through = std::move(path);
  return 0;
}

int attributesOf(const std::string& path, EntryStatus& status) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return lastError();
  const DWORD attributes = data.dwFileAttributes;
  status = EntryStatus();
  // The union joins the two 32-bit halves into one count: 116444736000000000 divides to
  // 11644473600 seconds, so modified becomes 0, the start of 1970.
  ULARGE_INTEGER written;
  written.LowPart = data.ftLastWriteTime.dwLowDateTime;
  written.HighPart = data.ftLastWriteTime.dwHighDateTime;
  // 100-nanosecond steps since 1601.
  status.modified = static_cast<long long>(written.QuadPart / 10000000) - 11644473600LL;
  // Links are not told apart here: a reparse point is typed by its directory attribute, never as
  // kLink.
  status.type = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::kDirectory
                : (attributes & FILE_ATTRIBUTE_DEVICE) != 0  ? EntryKind::kOther
                                                             : EntryKind::kRegular;
  // Stands unless the open below succeeds and gives the real count.
  status.links = 1;
  // Which file it is, whatever name reaches it: for the rule that the
  // listing never replaces an input. A device is never opened.
  if (status.type == EntryKind::kOther) return 0;
  // Access 0 asks for metadata alone, and a directory can be opened only with
  // FILE_FLAG_BACKUP_SEMANTICS.
  HANDLE h =
      CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A failed open is no error: the status is still returned, with the identity left at its
  // default.
  if (h != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info)) {
      status.identity.volume = info.dwVolumeSerialNumber;
      // Widened before the shift, which would be undefined on 32 bits: high 1 and low 2 give
      // 0x100000002.
      status.identity.index =
          (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
      status.links = info.nNumberOfLinks;
    }
    CloseHandle(h);
  }
  return 0;
}

}  // namespace

// A Folder is its path: nothing to let go of.
void closeFolderHandle(intptr_t) {}

void holdRunFolder() {}

int openRunFolder(Folder& folder) {
  // Without a buffer the call returns the size including the closing null; the second returns the
  // length without it, so resize cuts the null off.
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return lastError();
  std::wstring dir(n, L'\0');
  n = GetCurrentDirectoryW(n, dir.data());
  dir.resize(n);
  return take(folder, narrow(dir));
}

// The drive comes from dosPath, so "D:x" gives "D:\", else from the run folder; when that has no
// drive letter either, the root is "\".
int openRootFolder(Folder& folder, std::string_view dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    return take(folder, std::string(dosPath.substr(0, 2)) + "\\");
  }
  Folder run;
  if (int error = openRunFolder(run)) return error;
  if (run.through.size() >= 2 && run.through[1] == ':') {
    return take(folder, run.through.substr(0, 2) + "\\");
  }
  return take(folder, "\\");
}

int copyFolder(const Folder& from, Folder& to) { return take(to, from.through); }

// Works on the text alone: "C:\a\b\" loses its last separator, is cut after the one before b and
// gives "C:\a\". "C:\" shrinks to "C:" and, like "\", has no parent.
int openParentFolder(const Folder& folder, Folder& parent) {
  std::string p = folder.through;
  while (p.size() > 1 && isSeparator(p.back())) p.pop_back();
  if (p.size() == 2 && p[1] == ':') return kErrorNotFound;  // a drive's root
  size_t separator = p.find_last_of("\\/");
  if (separator == std::string::npos || p.size() <= 1) return kErrorNotFound;
  return take(parent, p.substr(0, separator + 1));
}

bool sameFolder(const Folder& a, const Folder& b) { return a.through == b.through; }

int statFolder(const Folder& folder, EntryStatus& status) {
  return attributesOf(folder.through, status);
}

int statAt(const Folder& folder, const std::string& name, EntryStatus& status) {
  return attributesOf(folder.through + name, status);
}

// Only builds the path, so 0 does not tell that the folder exists; a later call on it finds out.
int openFolderAt(const Folder& folder, const std::string& name, const EntryStatus&,
                 Folder& opened, bool) {
  return take(opened, folder.through + name);
}

int readLinkAt(const Folder&, const std::string&, std::string&) { return kErrorLinkLoop; }

int listFolder(const Folder& folder, std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(widen(folder.through + "*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return lastError();
  do {
    std::wstring_view name(found.cFileName);
    // Names are appended, so what the caller's list already holds stays.
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return 0;
}

int openForReadingAt(const Folder& folder, const std::string& name, const EntryStatus*,
                     InputFile& file) {
  closeInput(file);
  // Read only, denying nothing: the host's nodes go on reading, writing and
  // renaming the file meanwhile.
  HANDLE h = CreateFileW(widen(folder.through + name).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastError();
  // Only a file on disk: a pipe, a device or a directory counts as missing.
  BY_HANDLE_FILE_INFORMATION info;
  // The type is asked first, so file information is requested only for a disk handle.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(h);
    return kReasonNotRegularFile;
  }
  file.identity.volume = info.dwVolumeSerialNumber;
  file.identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  // From here file owns the handle; the failing path above closes it itself.
  file.handle = reinterpret_cast<intptr_t>(h);
  return 0;
}

long long runUserId() { return -1; }

}  // namespace garnovik
