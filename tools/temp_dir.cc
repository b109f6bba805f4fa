/*
 * Makes and deletes scratch directories, switches the working directory for a scope, and wraps
 * basic file operations. What a constructor sets up, its destructor undoes. Failed setup throws
 * std::runtime_error, whereas deletion ignores errors, since it runs from a destructor.
 */
#include "tools/temp_dir.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace garnovik {
namespace {

void removeTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  // lstat does not follow symbolic links, so a link to a directory is unlinked and its target
  // stays. The chmod lets a directory without permissions be listed and emptied.
  if (S_ISDIR(st.st_mode)) {
    ::chmod(path.c_str(), 0700);
    if (DIR* d = ::opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(d);
      // Recursing after closedir keeps one directory stream open at a time, however deep the tree.
      for (const std::string& name : names) removeTree(path + "/" + name);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/garnovik-test-XXXXXX";
  // mkdtemp overwrites the X characters in place, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  char real[PATH_MAX];
  // With links resolved, the path can be matched against kernel-reported ones, as
  // temporaryFileDescriptor does.
  if (::realpath(buffer.data(), real) == nullptr) throw std::runtime_error("realpath failed");
  path = real;
}

TempDir::~TempDir() { removeTree(path); }

ScopedChdir::ScopedChdir(const std::string& dir) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) throw std::runtime_error("getcwd failed");
  previous = buffer;
  if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed: " + dir);
}

ScopedChdir::~ScopedChdir() {
  // A destructor must not throw, and continuing in the wrong directory would misdirect relative
  // paths.
  if (::chdir(previous.c_str()) != 0) std::abort();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("mkdir failed: " + path);
}

std::string listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::string out;
  // Names b and a give "a b"; a directory that cannot be opened gives an empty string, like an
  // empty one.
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

}  // namespace garnovik
