#include <windows.h>

#include "core/messages.h"
#include "platform/file_access.h"
#include "platform/windows_text.h"

namespace garnovik {
namespace {

HANDLE handleOf(const InputFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

}  // namespace

bool openInput(InputFile& file, const std::string& path, const std::string& displayName,
               const std::string& shownPath) {
  closeInput(file);
  file.displayName = displayName;
  file.shownPath = shownPath.empty() ? path : shownPath;
  file.foundPath = file.shownPath;
  file.error = 0;
  // Read only, denying nothing: the host's nodes go on reading, writing and
  // renaming the file meanwhile.
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    file.error = static_cast<int>(GetLastError());
    return false;
  }
  // Only a file on disk: a pipe, a device or a directory counts as missing.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    file.error = kReasonNotRegularFile;
    CloseHandle(h);
    return false;
  }
  file.identity.volume = info.dwVolumeSerialNumber;
  file.identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  file.handle = reinterpret_cast<intptr_t>(h);
  return true;
}

int readInputBytes(InputFile& file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    size_t want = size - got;
    DWORD chunk = want > (1u << 30) ? (1u << 30) : static_cast<DWORD>(want);
    DWORD n = 0;
    if (!ReadFile(handleOf(file), buffer + got, chunk, &n, nullptr)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return static_cast<int>(GetLastError());
    }
    if (n == 0) break;
    got += n;
  }
  return 0;
}

int seekInputTo(InputFile& file, int64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(handleOf(file), to, nullptr, FILE_BEGIN)
             ? 0
             : static_cast<int>(GetLastError());
}

int64_t inputSize(const InputFile& file) {
  LARGE_INTEGER size;
  if (file.handle == -1 || !GetFileSizeEx(handleOf(file), &size)) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

void closeInput(InputFile& file) {
  if (file.handle != -1) CloseHandle(handleOf(file));
  file.handle = -1;
}

// Windows: no entry is refused for its owner or its mode.
OtherWriters whoElseMayWrite(const InputFile&) { return OtherWriters{}; }

}  // namespace garnovik
