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

void failCannotRead(const std::string& displayName) { fail(fillMessage(kCannotRead, displayName)); }

}  // namespace garnovik
