// Every text the program prints on the console, in one place: the failure
// messages of each stage and the lines of a run. Plain line feeds (the
// console writes CR LF); \a is the bell. "%s" stands for a path or a name and
// "%d" for a number; fillMessage puts the text in, never as a printf format.
#ifndef GARNOVIK_CORE_MESSAGES_H_
#define GARNOVIK_CORE_MESSAGES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace garnovik {

inline constexpr char kCantOpenConfig[] = "\n\aCan't open GARNOVIK.CFG\n";
inline constexpr char kIncorrectConfig[] = "\n\aIncorrect GARNOVIK.CFG file.  Please recheck it.";
inline constexpr char kCantOpenFileArea[] =
    "\a\n\nCannot open FILEAREA.DAT.\nRun from WC Home Node.";
inline constexpr char kCantOpenMakewild[] =
    "\a\n\nCannot open MAKEWILD.DAT.\nRun from WC Home Node.";
inline constexpr char kNoMemoryForAreas[] = "\n\n Cannot allocate enough memory. Error 159";
inline constexpr char kNoMemoryForFiles[] = "\n\n Cannot allocate enough memory...error 203";
inline constexpr char kCannotLocate[] = "\n\nCannot locate %s\n\n";
inline constexpr char kDamagedHeader[] = "\n\nCannot read %s: damaged header\n\n";
inline constexpr char kCannotRead[] = "\n\nCannot read %s\n\n";
inline constexpr char kCannotCreate[] = "\n\nCannot create %s\n\n";
inline constexpr char kCannotWrite[] = "\n\nCannot write %s\n\n";

// The lines of a run that succeeds, after the banner.
inline constexpr char kReadingLine[] = "\n\nReading %s\n";
inline constexpr char kProcessingLine[] = "\nProcessing Area %3d, %s";
inline constexpr char kListingIsLine[] = "\n\nListing is: %s";

inline constexpr const char* kFailureMessages[] = {
    kCantOpenConfig,   kIncorrectConfig,  kCantOpenFileArea, kCantOpenMakewild,
    kNoMemoryForAreas, kNoMemoryForFiles, kCannotLocate,     kDamagedHeader,
    kCannotRead,       kCannotCreate,     kCannotWrite,
};
inline constexpr const char* kRunLines[] = {kReadingLine, kProcessingLine, kListingIsLine};

// The message with its directives ("%s", "%d", "%3d": text right-aligned in
// that width) replaced by the texts in order.
std::string fillMessage(std::string_view message, std::string_view text);
std::string fillMessage(std::string_view message, std::string_view first, std::string_view second);

// The parts of a message around its one directive.
struct MessageParts {
  std::string_view before;
  size_t width = 0;
  std::string_view after;
};
MessageParts splitMessage(std::string_view message);

}  // namespace garnovik

#endif  // GARNOVIK_CORE_MESSAGES_H_
