/*
 * Carries out the same file steps with Win32 calls, which take a full path built by pathOf instead
 * of a folder handle, and return 0, a Win32 error code or writeAll's reason code. There are no
 * nameless files here, so a file starts with createExclusiveAt. The console handler runs on its
 * own thread and cannot be held back, so the interrupt functions share their buffers with it
 * through interlocked flags and lengths. _CRT_RAND_S must be defined before stdlib.h, which
 * declares rand_s only then.
 */
#define _CRT_RAND_S
#include <stdlib.h>
#include <windows.h>

#include <cstring>

#include "core/messages.h"
#include "platform/new_file.h"
#include "platform/windows_text.h"

namespace garnovik {

const int kErrorNamelessUnsupported = ERROR_NOT_SUPPORTED;
const int kErrorNameTaken = ERROR_FILE_EXISTS;
const int kErrorNameTooLong = ERROR_FILENAME_EXCED_RANGE;
const int kErrorAccessDenied = ERROR_ACCESS_DENIED;

bool isSyncUnsupported(int) { return false; }

// ERROR_ACCESS_DENIED is ambiguous: replacing a file that someone has open can give it, and so can
// a plain lack of permission. True therefore means that the file may be held, not that it is.
bool isHeldByAnother(int error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

namespace {

// What the console control handler needs, set up in advance: it runs on a
// thread of its own while the main thread may be writing.
wchar_t gHandlerPath[32768];
volatile LONG gHandlerArmed = 0;
char gHandlerMessage[1024];
volatile LONG gHandlerMessageLength = 0;
char gHandlerReason[4200];
volatile LONG gHandlerReasonLength = 0;

BOOL WINAPI onConsoleControl(DWORD) {
  // Exchanging 0 for 0 changes nothing and serves as an atomic read with a full barrier, so the
  // path stored before the flag was set is visible here.
  if (InterlockedCompareExchange(&gHandlerArmed, 0, 0) != 0) DeleteFileW(gHandlerPath);
  LONG length = InterlockedCompareExchange(&gHandlerMessageLength, 0, 0);
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetStdHandle gives null when the process has no such stream and INVALID_HANDLE_VALUE when it
  // fails.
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
  // Ends the process here for every control event, so no later handler gets a turn.
  ExitProcess(1);
}

HANDLE handleOf(const NewFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

// Must come right after the failed call, since another API call may overwrite the thread's error
// code.
int lastError() { return static_cast<int>(GetLastError()); }

std::wstring pathOf(const Folder& folder, const char* name) { return widen(folder.through + name); }

}  // namespace

NewFile::~NewFile() {
  // INVALID_HANDLE_VALUE is -1 as an integer, so the same mark serves for no file.
  if (handle != -1) CloseHandle(handleOf(*this));
}

int createNamelessAt(const Folder&, NewFile&) { return kErrorNamelessUnsupported; }

int nameNamelessAt(const NewFile&, const Folder&, const char*) { return kErrorNamelessUnsupported; }

int createExclusiveAt(const Folder& folder, const char* name, NewFile& file) {
  // Shared for deletion only, so that the interrupt handler can remove it
  // while the main thread holds it.
  HANDLE h = CreateFileW(pathOf(folder, name).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const int error = lastError();
    // Both codes mean that the name exists; they are folded into one so that a comparison with
    // kErrorNameTaken is enough.
    return error == ERROR_ALREADY_EXISTS ? kErrorNameTaken : error;
  }
  file.handle = reinterpret_cast<intptr_t>(h);
  return 0;
}

int writeAll(NewFile& file, const char* data, size_t size) {
  while (size > 0) {
    // WriteFile takes a 32-bit count, so larger sizes go in pieces of at most 1 GiB. Without the
    // limit, a size of exactly 4 GiB would be cast to 0.
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handleOf(file), data, chunk, &written, nullptr)) return lastError();
    if (written == 0) return kReasonNothingWritten;
    data += written;
    size -= written;
  }
  return 0;
}

void startWriteback(NewFile&, long long, long long, long long&) {}

// The new file keeps the owner and the attributes it was made with.
int setFileOwner(NewFile&, long long, long long) { return 0; }
int setFileMode(NewFile&, unsigned) { return 0; }

// FlushFileBuffers needs a handle with write access, which createExclusiveAt asks for.
int syncFile(NewFile& file) { return FlushFileBuffers(handleOf(file)) ? 0 : lastError(); }

int closeFile(NewFile& file) {
  HANDLE h = handleOf(file);
  // Cleared first, so that the destructor does not close the handle a second time.
  file.handle = -1;
  return CloseHandle(h) ? 0 : lastError();
}

int renameAt(const Folder& folder, const char* from, const char* to) {
  // MOVEFILE_WRITE_THROUGH returns once the move is on disk.
  return MoveFileExW(pathOf(folder, from).c_str(), pathOf(folder, to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : lastError();
}

int removeAt(const Folder& folder, const char* name) {
  return DeleteFileW(pathOf(folder, name).c_str()) ? 0 : lastError();
}

int openFolderForChanges(const Folder& folder, Folder& opened) { return copyFolder(folder, opened); }

// The move was written through.
int syncFolder(const Folder&) { return 0; }

// setFileMode ignores its argument here, so the value has no effect on the file.
unsigned newFileMode() { return 0; }

long currentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool processGone(long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // ERROR_INVALID_PARAMETER is the answer for an id that no process has. Other failures, such as
  // denied access, count as still running.
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  // An ended process can still be opened while someone keeps a handle to it. The wait of 0 ms
  // returns at once and tells whether it has ended.
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

bool randomBytes(unsigned char* bytes, size_t n) {
  for (size_t i = 0; i < n; i += 4) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return false;
    // Each draw gives four bytes, lowest first. For n = 6 the second draw fills bytes 4 and 5, and
    // the rest of it is dropped.
    for (size_t j = 0; j < 4 && i + j < n; ++j) bytes[i + j] = static_cast<unsigned char>(value >> (8 * j));
  }
  return true;
}

void pauseMilliseconds(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

void installInterruptHandlers() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

void keepInterruptTexts(const char* message, size_t messageSize, const char* reason,
                        size_t reasonSize) {
  if (messageSize > sizeof gHandlerMessage) messageSize = sizeof gHandlerMessage;
  if (reasonSize > sizeof gHandlerReason) reasonSize = sizeof gHandlerReason;
  // Each length is 0 while its buffer changes, so a handler that reads it in between skips that
  // text. The real length is stored only after the copy.
  InterlockedExchange(&gHandlerReasonLength, 0);
  std::memcpy(gHandlerReason, reason, reasonSize);
  InterlockedExchange(&gHandlerReasonLength, static_cast<LONG>(reasonSize));
  InterlockedExchange(&gHandlerMessageLength, 0);
  std::memcpy(gHandlerMessage, message, messageSize);
  InterlockedExchange(&gHandlerMessageLength, static_cast<LONG>(messageSize));
}

bool armInterruptRemoval(const Folder& folder, const char* name) {
  const std::wstring wide = pathOf(folder, name);
  // The buffer holds 32768 characters with the terminator, so the longest path accepted has 32767.
  // A longer one leaves an earlier arming untouched.
  if (wide.size() >= sizeof gHandlerPath / sizeof gHandlerPath[0]) return false;
  // Disarmed during the copy, so that a handler checking the flag then does not delete by a
  // half-written path.
  InterlockedExchange(&gHandlerArmed, 0);
  std::memcpy(gHandlerPath, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  InterlockedExchange(&gHandlerArmed, 1);
  return true;
}

void disarmInterruptRemoval() { InterlockedExchange(&gHandlerArmed, 0); }

// The console handler removes the file only while it is armed.
void holdInterrupts() {}
void releaseInterrupts() {}

}  // namespace garnovik
