// Windows only: the host's single-byte names go to the system's wide
// interfaces through the ANSI code page, and come back the same way.
#ifndef GARNOVIK_PLATFORM_WINDOWS_TEXT_H_
#define GARNOVIK_PLATFORM_WINDOWS_TEXT_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace garnovik {

inline std::wstring widen(std::string_view text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

inline std::string narrow(std::wstring_view text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_WINDOWS_TEXT_H_
