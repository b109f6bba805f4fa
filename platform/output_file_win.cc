#define _CRT_RAND_S
#include <stdlib.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "platform/date.h"
#include "platform/output_file.h"
#include "platform/windows_text.h"

namespace garnovik {
namespace {

// What the console control handler needs, set up in advance: it runs on a
// thread of its own while the main thread may be writing.
wchar_t gHandlerTempPath[32768];
volatile LONG gHandlerTempArmed = 0;
char gHandlerMessage[1024];
volatile LONG gHandlerMessageLength = 0;
char gHandlerReason[4200];
volatile LONG gHandlerReasonLength = 0;

BOOL WINAPI onConsoleControl(DWORD) {
  if (InterlockedCompareExchange(&gHandlerTempArmed, 0, 0) != 0) DeleteFileW(gHandlerTempPath);
  LONG length = InterlockedCompareExchange(&gHandlerMessageLength, 0, 0);
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  if (length > 0 && console != nullptr && console != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(console, gHandlerMessage, static_cast<DWORD>(length), &written, nullptr);
  }
  LONG reasonLength = InterlockedCompareExchange(&gHandlerReasonLength, 0, 0);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (reasonLength > 0 && error != nullptr && error != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(error, gHandlerReason, static_cast<DWORD>(reasonLength), &written, nullptr);
  }
  ExitProcess(1);
}

HANDLE handleOf(const OutputFile& out) { return reinterpret_cast<HANDLE>(out.handle); }

std::string directoryOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator + 1);
}

int lastError() { return static_cast<int>(GetLastError()); }

bool isSharingFailure(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// ".garnovik-<pid>-<16 hex digits>.tmp"; false when no random numbers came.
bool randomTempName(std::string& name) {
  char hex[17];
  for (int half = 0; half < 2; ++half) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return false;
    std::snprintf(hex + 8 * half, 9, "%08x", value);
  }
  name = ".garnovik-" + std::to_string(GetCurrentProcessId()) + "-" + hex + ".tmp";
  return true;
}

// The identity of the file at path, links followed; false when there is none.
bool identityOf(const std::string& path, FileIdentity& identity) {
  HANDLE h =
      CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

// Whether the process with this id has ended: it cannot be opened as no
// process at all, or it has exited. A process we may not look at counts as
// running.
bool processGone(long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// Removes what killed runs left in dir: our temporary files, at least an
// hour old, whose process is gone.
void removeStaleTemps(const std::string& dir) {
  const std::string folder = dir == "." ? std::string() : dir;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(widen(folder + kTempPrefix + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  const long long now = clockSeconds();
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    // Our names are plain ASCII.
    char name[MAX_PATH];
    size_t length = 0;
    bool ascii = true;
    for (; found.cFileName[length] != 0 && length + 1 < sizeof name; ++length) {
      if (found.cFileName[length] >= 128) ascii = false;
      name[length] = static_cast<char>(found.cFileName[length]);
    }
    name[length] = '\0';
    const long pid = ascii ? tempNamePid(name) : 0;
    if (pid <= 0 || static_cast<DWORD>(pid) == GetCurrentProcessId()) continue;
    ULARGE_INTEGER written;
    written.LowPart = found.ftLastWriteTime.dwLowDateTime;
    written.HighPart = found.ftLastWriteTime.dwHighDateTime;
    // 100-nanosecond steps since 1601.
    const long long seconds = static_cast<long long>(written.QuadPart / 10000000) - 11644473600LL;
    if (now - seconds < kStaleAge || !processGone(pid)) continue;
    DeleteFileW(widen(folder + name).c_str());
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

}  // namespace

void removeListingTemp(OutputFile& out) {
  InterlockedExchange(&gHandlerTempArmed, 0);
  if (out.handle != -1) CloseHandle(handleOf(out));
  out.handle = -1;
  if (!out.tempName.empty()) DeleteFileW(widen(out.tempName).c_str());
  out.tempName.clear();
}

OutputFile::~OutputFile() {
  if (handle != -1 || !tempName.empty()) removeListingTemp(*this);
}

void installListingSignalHandlers() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

void keepInterruptTexts(const char* message, size_t messageSize, const char* reason,
                        size_t reasonSize) {
  if (messageSize > sizeof gHandlerMessage) messageSize = sizeof gHandlerMessage;
  if (reasonSize > sizeof gHandlerReason) reasonSize = sizeof gHandlerReason;
  InterlockedExchange(&gHandlerReasonLength, 0);
  std::memcpy(gHandlerReason, reason, reasonSize);
  InterlockedExchange(&gHandlerReasonLength, static_cast<LONG>(reasonSize));
  InterlockedExchange(&gHandlerMessageLength, 0);
  std::memcpy(gHandlerMessage, message, messageSize);
  InterlockedExchange(&gHandlerMessageLength, static_cast<LONG>(messageSize));
}

int makeListingTemp(OutputFile& out, ListingPlace& place, const InputIdentities& inputs) {
  const std::string path = place.folder.through + place.name;
  out.targetName = path;
  FileIdentity existing;
  if (identityOf(path, existing)) {
    for (int i = 0; i < inputs.count; ++i) {
      if (inputs.file[i] == existing) return kReasonListingIsInput;
    }
    out.replacing = true;
  }
  std::string dir = directoryOf(path);
  removeStaleTemps(dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name;
    if (!randomTempName(name)) return kReasonNoRandomName;
    std::string temp = (dir == "." ? std::string() : dir) + name;
    std::wstring wide = widen(temp);
    if (wide.size() >= sizeof gHandlerTempPath / sizeof gHandlerTempPath[0]) {
      return ERROR_FILENAME_EXCED_RANGE;
    }
    out.tempName = temp;  // known before the file exists
    std::memcpy(gHandlerTempPath, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    InterlockedExchange(&gHandlerTempArmed, 1);
    // Shared for deletion only, so that the interrupt handler can remove it
    // while the main thread holds it.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      InterlockedExchange(&gHandlerTempArmed, 0);
      out.tempName.clear();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return static_cast<int>(error);
    }
    out.handle = reinterpret_cast<intptr_t>(h);
    return 0;
  }
  return ERROR_FILE_EXISTS;
}

int writeListingBytes(OutputFile& out, const char* data, size_t size) {
  const char* p = data;
  size_t left = size;
  while (left > 0) {
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(handleOf(out), p, chunk, &written, nullptr)) return lastError();
    if (written == 0) return kReasonNothingWritten;
    p += written;
    left -= written;
  }
  return 0;
}

// The new file keeps the owner and the attributes it was made with.
void giveListingOwner(OutputFile&) {}
int setListingMode(OutputFile&) { return 0; }

int syncListing(OutputFile& out) { return FlushFileBuffers(handleOf(out)) ? 0 : lastError(); }

// The console handler removes the temporary file only while it is armed,
// which the rename ends.
void holdInterruptsToTheEnd() {}

// The temporary file has its name from the start.
int nameListingTemp(OutputFile&) { return 0; }

int closeListingTemp(OutputFile& out) {
  HANDLE h = handleOf(out);
  out.handle = -1;
  return CloseHandle(h) ? 0 : lastError();
}

int replaceWithListing(OutputFile& out) {
  std::wstring from = widen(out.tempName);
  std::wstring to = widen(out.targetName);
  // A caller downloading the listing holds it open: try again for a while.
  // MOVEFILE_WRITE_THROUGH returns once the move is on disk.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      break;
    }
    DWORD error = GetLastError();
    if (attempt >= 40 || !isSharingFailure(error)) return static_cast<int>(error);
    Sleep(50);
  }
  InterlockedExchange(&gHandlerTempArmed, 0);
  out.tempName.clear();
  return 0;
}

// The move was written through.
int settleListing(OutputFile&) { return 0; }

}  // namespace garnovik
