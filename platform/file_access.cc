#include "platform/file_access.h"

#include <optional>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/messages.h"

namespace garnovik {

InputFile::~InputFile() { closeInput(*this); }

bool openHomeNodeFile(InputFile& file, const char* dosName, const std::string& displayName) {
  std::optional<std::string> path = findEntry(".", dosName, EntryKind::kRegularFile);
  return path && openInput(file, *path, displayName);
}

std::string readWholeInput(InputFile& file) {
  std::string text;
  uint8_t chunk[4096];
  for (;;) {
    size_t n = readInput(file, chunk, sizeof chunk);
    if (n == 0) break;
    text.append(reinterpret_cast<const char*>(chunk), n);
  }
  return text;
}

void failCannotRead(const std::string& displayName) { fail(fillMessage(kCannotRead, displayName)); }

}  // namespace garnovik
