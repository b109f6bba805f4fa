/*
 * Keeps a HANDLE in InputFile's integer field, with -1 for closed, and reports failures as
 * GetLastError codes, or -1 for a size.
 */
#include <windows.h>

#include "core/messages.h"
#include "platform/file_access.h"
#include "platform/windows_text.h"

namespace garnovik {
namespace {

HANDLE handleOf(const InputFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

}  // namespace

int readInputBytes(InputFile& file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    size_t want = size - got;
    // ReadFile counts in 32 bits, so a 3 GiB request is split into reads of at most 1 GiB.
    DWORD chunk = want > (1u << 30) ? (1u << 30) : static_cast<DWORD>(want);
    DWORD n = 0;
    if (!ReadFile(handleOf(file), buffer + got, chunk, &n, nullptr)) {
      // An end reported as an error counts like a zero-byte read: the result is 0 and got stays
      // short.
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
  // The destructor calls this again; -1 keeps CloseHandle from running twice.
  file.handle = -1;
}

// Windows: no entry is refused for its owner or its mode.
OtherWriters whoElseMayWrite(const InputFile&) { return OtherWriters{}; }

}  // namespace garnovik
