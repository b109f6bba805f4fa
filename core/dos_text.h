// DOS text: every line break goes out as carriage return and line feed. Sources
// hold plain line feeds; these helpers are the only place that writes CR LF.
#ifndef GARNOVIK_CORE_DOS_TEXT_H_
#define GARNOVIK_CORE_DOS_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace garnovik {

// Appends a DOS line break.
inline void appendLineBreak(std::string& out) {
  out.push_back('\r');
  out.push_back('\n');
}

// The same for a writer that formats into a raw buffer: writes at p and
// returns the end. A line break takes 2 bytes; text up to twice its size.
inline char* putLineBreak(char* p) {
  p[0] = '\r';
  p[1] = '\n';
  return p + 2;
}
char* putDosText(char* p, std::string_view text);

// Converts the start of text into out, as much as fits in room bytes (a line
// break is never split), removes what it converted from text and returns the
// bytes written. Needs no memory: for the console and for texts a signal
// handler writes.
size_t putDosTextInto(std::string_view& text, char* out, size_t room);

// Appends text with each line feed turned into CR LF; a lone CR, or one
// already standing before a line feed, is copied as it is.
void appendDosText(std::string& out, std::string_view text);

// Whether two names are equal without regard to case, as DOS compares them:
// the ASCII letters only.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// A control byte (below 32, and 127) in a text the program did not write
// itself is shown as \xNN wherever it could act on a terminal or split a
// line; bytes from 128 up are the board's code page and stay.
inline bool isControlByte(unsigned char byte) { return byte < 32 || byte == 127; }

// Writes the 4 bytes "\xNN" of byte at p and returns their end.
char* putEscapedByte(char* p, unsigned char byte);

}  // namespace garnovik

#endif  // GARNOVIK_CORE_DOS_TEXT_H_
