#include <windows.h>

#include <cstring>

#include "platform/failure.h"
#include "platform/listing_output.h"
#include "platform/messages.h"
#include "platform/windows_text.h"

namespace garnovik {
namespace {

// The temporary file's path for the console control handler, which runs on a
// thread of its own while the main thread may be writing.
wchar_t gHandlerTempPath[32768];
volatile LONG gHandlerTempArmed = 0;

BOOL WINAPI onConsoleControl(DWORD) {
  if (InterlockedCompareExchange(&gHandlerTempArmed, 0, 0) != 0) DeleteFileW(gHandlerTempPath);
  ExitProcess(1);
}

HANDLE handleOf(const ListingOutput& out) { return reinterpret_cast<HANDLE>(out.handle); }

std::string directoryOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator + 1);
}

void removeTemp(ListingOutput& out) {
  InterlockedExchange(&gHandlerTempArmed, 0);
  if (out.handle != -1) CloseHandle(handleOf(out));
  out.handle = -1;
  if (!out.tempPath.empty()) DeleteFileW(widen(out.tempPath).c_str());
  out.tempPath.clear();
}

[[noreturn]] void failWrite(ListingOutput& out) {
  removeTemp(out);
  fail(fillMessage(kCannotWrite, out.displayName));
}

[[noreturn]] void failCreate(const std::string& displayName) {
  fail(fillMessage(kCannotCreate, displayName));
}

bool isSharingFailure(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

}  // namespace

ListingOutput::~ListingOutput() {
  if (handle != -1 || !tempPath.empty()) removeTemp(*this);
}

void installListingSignalHandlers() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

void openListing(ListingOutput& out, const OutputLocation& location,
                 const std::string& displayName) {
  out.displayName = displayName;
  if (location.status == OutputStatus::kCannotCreate) failCreate(displayName);
  out.targetPath = location.path;
  std::string dir = directoryOf(location.path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = (dir == "." ? std::string() : dir) + ".garnovik-" +
                       std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) +
                       ".tmp";
    std::wstring wide = widen(temp);
    if (wide.size() >= sizeof gHandlerTempPath / sizeof gHandlerTempPath[0])
      failCreate(displayName);
    out.tempPath = temp;  // known before the file exists
    std::memcpy(gHandlerTempPath, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    InterlockedExchange(&gHandlerTempArmed, 1);
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      InterlockedExchange(&gHandlerTempArmed, 0);
      out.tempPath.clear();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      failCreate(displayName);
    }
    out.handle = reinterpret_cast<intptr_t>(h);
    return;
  }
  failCreate(displayName);
}

void flushListing(ListingOutput& out) {
  const char* p = out.buffer.data();
  size_t left = out.buffer.size();
  while (left > 0) {
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(handleOf(out), p, chunk, &written, nullptr) || written == 0) failWrite(out);
    p += written;
    left -= written;
  }
  out.written += static_cast<long long>(out.buffer.size());
  out.buffer.clear();
}

void commitListing(ListingOutput& out) {
  flushListing(out);
  if (!FlushFileBuffers(handleOf(out))) failWrite(out);
  HANDLE h = handleOf(out);
  out.handle = -1;
  if (!CloseHandle(h)) failWrite(out);
  std::wstring from = widen(out.tempPath);
  std::wstring to = widen(out.targetPath);
  // A caller downloading the listing holds it open: try again for a while.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      break;
    }
    if (attempt >= 40 || !isSharingFailure(GetLastError())) failWrite(out);
    Sleep(50);
  }
  InterlockedExchange(&gHandlerTempArmed, 0);
  out.tempPath.clear();
}

}  // namespace garnovik
