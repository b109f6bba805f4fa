// Read-only access to the host's files. The host's nodes keep these files open
// and write them while we read, so every open is read-only and denies nothing
// to other processes. A read error is never taken for the end of a file: it
// ends the run with "Cannot read" naming the file as the messages do.
#ifndef GARNOVIK_PLATFORM_FILE_ACCESS_H_
#define GARNOVIK_PLATFORM_FILE_ACCESS_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace garnovik {

struct InputFile {
  intptr_t handle = -1;     // the system's handle of the open file, -1 when closed
  std::string displayName;  // the name the messages show (GARNOVIK.CFG, a DOS path, ...)

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();
};

// Opens an existing file for reading in binary mode; false when it cannot be
// opened (missing, not permitted, ...).
bool openInput(InputFile& file, const std::string& path, const std::string& displayName);

// Opens a file of the current directory by its DOS name: the name as
// written, else the first regular file that equals it without regard to case.
bool openHomeNodeFile(InputFile& file, const char* dosName, const std::string& displayName);

// Reads up to size bytes, fewer only at the end of the file; 0 at the end.
// Throws the "Cannot read" failure on a read error.
size_t readInput(InputFile& file, uint8_t* buffer, size_t size);

// Moves to an absolute byte offset (beyond the end is allowed: the next read
// then returns 0). Throws the "Cannot read" failure when the seek fails.
void seekInput(InputFile& file, int64_t offset);

void closeInput(InputFile& file);

// Reads the whole of a small file (the configuration).
std::string readWholeInput(InputFile& file);

// "\n\nCannot read %s\n\n" with the display name.
[[noreturn]] void failCannotRead(const std::string& displayName);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_FILE_ACCESS_H_
