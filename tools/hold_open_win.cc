// Test support, Windows only: holds a file open, sharing nothing, as a caller
// downloading the listing does.
//
//   hold_open FILE MILLISECONDS
//
// Creates FILE.held once the file is open, then waits and exits.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold_open FILE MILLISECONDS\n");
    return 2;
  }
  HANDLE held =
      CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  std::string marker = std::string(argv[1]) + ".held";
  HANDLE m = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m != INVALID_HANDLE_VALUE) CloseHandle(m);
  Sleep(static_cast<DWORD>(std::atoi(argv[2])));
  CloseHandle(held);
  DeleteFileA(marker.c_str());
  return 0;
}
