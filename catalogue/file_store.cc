#include "catalogue/file_store.h"

#include <cstring>
#include <new>

namespace garnovik {

FileEntry& entryAt(FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}

const FileEntry& entryAt(const FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}

uint32_t newFileEntry(FileStore& store) {
  if (store.entryCount >= kMaxEntries) throw std::bad_alloc();
  if (store.entryCount % kEntriesPerBlock == 0) {
    std::unique_ptr<EntryBlock> block(new EntryBlock);
    adviseHugePages(block.get(), sizeof(EntryBlock));
    store.entryBlocks.push_back(std::move(block));
  }
  uint32_t index = store.entryCount++;
  FileEntry& e = entryAt(store, index);
  std::memset(&e, 0, sizeof e);
  return index;
}

char* entryTextSpace(FileStore& store) {
  constexpr size_t kMost = kDescriptionCapacity + kPasswordCapacity;
  if (store.textBlocks.empty() || store.textUsed + kMost > kTextBlockSize) {
    // A text's place is a 32-bit offset.
    if (store.textBlocks.size() >= (uint64_t{1} << 32) / kTextBlockSize) throw std::bad_alloc();
    std::unique_ptr<TextBlock> block(new TextBlock);
    adviseHugePages(block.get(), sizeof(TextBlock));
    store.textBlocks.push_back(std::move(block));
    store.textUsed = 0;
  }
  return store.textBlocks.back()->bytes + store.textUsed;
}

void keepEntryTexts(FileStore& store, FileEntry& entry, size_t descriptionLength,
                    size_t passwordLength) {
  entry.text =
      static_cast<uint32_t>((store.textBlocks.size() - 1) * kTextBlockSize + store.textUsed);
  entry.descriptionLength = static_cast<uint8_t>(descriptionLength);
  entry.passwordLength = static_cast<uint8_t>(passwordLength);
  store.textUsed += descriptionLength + passwordLength;
}

void setEntryTexts(FileStore& store, FileEntry& entry, std::string_view description,
                   std::string_view password) {
  description = description.substr(0, kDescriptionCapacity);
  password = password.substr(0, kPasswordCapacity);
  char* at = entryTextSpace(store);
  std::memcpy(at, description.data(), description.size());
  std::memcpy(at + description.size(), password.data(), password.size());
  keepEntryTexts(store, entry, description.size(), password.size());
}

std::string_view entryDescription(const FileStore& store, const FileEntry& entry) {
  if (entry.descriptionLength == 0) return {};
  const char* block = store.textBlocks[entry.text / kTextBlockSize]->bytes;
  return std::string_view(block + entry.text % kTextBlockSize, entry.descriptionLength);
}

std::string_view entryPassword(const FileStore& store, const FileEntry& entry) {
  if (entry.passwordLength == 0) return {};
  const char* block = store.textBlocks[entry.text / kTextBlockSize]->bytes;
  return std::string_view(block + entry.text % kTextBlockSize + entry.descriptionLength,
                          entry.passwordLength);
}

}  // namespace garnovik
