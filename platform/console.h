// The console is DOS text on standard output.
#ifndef GARNOVIK_PLATFORM_CONSOLE_H_
#define GARNOVIK_PLATFORM_CONSOLE_H_

#include <string_view>

namespace garnovik {

// The first thing a run does: a standard descriptor that is closed (cron,
// a daemon) gets the null device, so that no file the run opens later takes
// its number and receives console text. Windows: the console is reached only
// through the standard output handle, which is never a file's handle.
void ensureStandardDescriptors();

// Writes text to standard output with every line feed as CR LF, and flushes,
// so progress shows as it happens and nothing waits in a buffer at exit.
void consoleWrite(std::string_view text);

// Writes the program's own text (the usage, the version) to standard output
// with its line feeds ended as the system's own text is (LF; Windows: CR
// LF): it is this program's, not the board's console.
void consoleWriteOwnText(std::string_view text);

// Writes a message with its one "%s" filled with text, allocating nothing:
// it reports the end of a run that must not fail any more.
void consoleWriteMessage(std::string_view message, std::string_view text);

// Writes "garnovik: " and the text as one line on standard error, ending as
// the system's own text does (LF; Windows: CR LF), allocating nothing: the
// reason a run failed, or a warning. Every control byte in the text (below
// 32, and 127) is written as \xNN. Standard output never sees it.
void consoleError(std::string_view text);

// Whether standard output is a terminal (Windows: a console).
bool consoleIsTerminal();

// Clears the screen when standard output is a terminal (ESC [ H ESC [ 2 J);
// writes nothing to a pipe or a file, so redirected output holds exactly the
// program's own text.
void consoleClearScreen();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_CONSOLE_H_
