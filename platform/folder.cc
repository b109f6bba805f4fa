/*
 * Moves handle ownership between Folders, leaving -1 behind so only one closes it.
 */
#include "platform/folder.h"

#include <utility>

namespace garnovik {

Folder::Folder(Folder&& other) noexcept : handle(other.handle), through(std::move(other.through)) {
  other.handle = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept {
  // Moving onto itself would otherwise close the handle still in use.
  if (this != &other) {
    closeFolderHandle(handle);
    handle = other.handle;
    through = std::move(other.through);
    other.handle = -1;
  }
  return *this;
}

Folder::~Folder() { closeFolderHandle(handle); }

}  // namespace garnovik
