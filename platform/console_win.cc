#include <windows.h>

#include "platform/console.h"
#include "platform/console_system.h"

namespace garnovik {

namespace {

// The standard handles are written as bytes, with no text-mode translation,
// so the program's own CR LF does not become CR CR LF.
void writeAll(DWORD which, const char* data, size_t size) {
  HANDLE out = GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  while (size > 0) {
    DWORD chunk = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(out, data, chunk, &written, nullptr) || written == 0) return;
    data += written;
    size -= written;
  }
}

}  // namespace

const char kSystemLineEnd[] = "\r\n";

bool standardStreamsShared() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  if (out == err) return true;
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  return GetFileInformationByHandle(out, &a) && GetFileInformationByHandle(err, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

void writeStandardOutput(const char* data, size_t size) { writeAll(STD_OUTPUT_HANDLE, data, size); }

void writeStandardError(const char* data, size_t size) { writeAll(STD_ERROR_HANDLE, data, size); }

void ensureStandardDescriptors() {
  // Nothing to do: the listing's handle comes from CreateFileW and the
  // console is written only through GetStdHandle, which a missing standard
  // handle leaves null.
}

bool consoleIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void consoleClearScreen() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return;  // not a console
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD home = {0, 0};
  DWORD done = 0;
  FillConsoleOutputCharacterA(out, ' ', cells, home, &done);
  FillConsoleOutputAttribute(out, info.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(out, home);
}

}  // namespace garnovik
