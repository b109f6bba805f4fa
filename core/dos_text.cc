#include "core/dos_text.h"

#include <cstring>

namespace garnovik {

void appendDosText(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const void* hit = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (hit == nullptr) {
      out.append(p, static_cast<size_t>(end - p));
      return;
    }
    const char* lf = static_cast<const char*>(hit);
    out.append(p, static_cast<size_t>(lf - p));
    appendLineBreak(out);
    p = lf + 1;
  }
}

char* putDosText(char* p, std::string_view text) {
  if (text.empty()) return p;  // an empty view may hold no pointer at all
  // Text without a line feed goes out in one copy; only text that holds one takes the byte loop.
  if (std::memchr(text.data(), '\n', text.size()) == nullptr) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }
  for (char c : text) {
    if (c == '\n') {
      p = putLineBreak(p);
    } else {
      *p++ = c;
    }
  }
  return p;
}

size_t putDosTextInto(std::string_view& text, char* out, size_t room) {
  size_t used = 0;
  size_t taken = 0;
  for (; taken < text.size(); ++taken) {
    const char c = text[taken];
    const size_t width = c == '\n' ? 2 : 1;
    // Checked before writing: "ab\ncd" with room 3 stops at used 2 and leaves the line feed in
    // text for the next call.
    if (used + width > room) break;
    if (c == '\n') {
      putLineBreak(out + used);
    } else {
      out[used] = c;
    }
    used += width;
  }
  text.remove_prefix(taken);
  return used;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

char* putEscapedByte(char* p, unsigned char byte) {
  static const char kHex[] = "0123456789abcdef";
  p[0] = '\\';
  p[1] = 'x';
  p[2] = kHex[byte >> 4];
  p[3] = kHex[byte & 15];
  return p + 4;
}

}  // namespace garnovik
