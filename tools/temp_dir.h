// Test support: a fresh directory under the system's temporary folder, removed
// with everything in it when the object goes; and a guard that enters a
// directory and returns to the previous one.
#ifndef GARNOVIK_TOOLS_TEMP_DIR_H_
#define GARNOVIK_TOOLS_TEMP_DIR_H_

#include <string>

namespace garnovik {

struct TempDir {
  std::string path;  // physical, absolute
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
};

struct ScopedChdir {
  std::string previous;
  explicit ScopedChdir(const std::string& dir);
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;
  ~ScopedChdir();
};

// Small file helpers for tests and fixtures.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
void makeDirectory(const std::string& path);
// Names in a directory, sorted, without "." and "..".
std::string listDirectory(const std::string& dir);

}  // namespace garnovik

#endif  // GARNOVIK_TOOLS_TEMP_DIR_H_
