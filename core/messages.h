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

// The usage that a lone --help, -h or /? prints, and the --version line.
inline constexpr char kUsageText[] =
    "Usage: garnovik [ARGUMENT]\n"
    "\n"
    "Writes the WC board's file listing. Run it in the host's home-node folder,\n"
    "where FILEAREA.DAT and MAKEWILD.DAT lie: it reads those, the catalogue\n"
    "ALLFILES.DAT in the folder that MAKEWILD.DAT names, and garnovik.cfg, and\n"
    "replaces the listing only once the new one is complete.\n"
    "\n"
    "garnovik.cfg holds seven lines, each a label, a colon and a value:\n"
    "  1  the listing's title\n"
    "  2  passwords: N leaves protected files out, O lists only them,\n"
    "     S and O show their passwords, Y shows them masked\n"
    "  3  layout: N the long layout, Y (any other letter) the short one\n"
    "  4  the areas to include, numbers separated by commas\n"
    "  5  the areas to leave out, when line 4 names none\n"
    "  6  the listing's DOS path, such as C:\\WC\\LISTS\\ALLFILES.TXT\n"
    "  7  offline files: N leaves them out, Y marks them OFFLINE\n"
    "A switch is the character right after the colon.\n"
    "\n"
    "With no argument every area is listed under its own heading. Any other\n"
    "argument, or more than one, makes one combined listing in name order.\n"
    "  garnovik --help, -h, /?  this text     garnovik --version  the version\n"
    "\n"
    "Why a run failed goes to standard error. The manual: man garnovik\n"
    "(Windows: garnovik.txt beside the program).\n";
inline constexpr char kVersionLine[] = "garnovik %s\n";

// The warning for an argument that looks like an option: every argument
// selects the combined listing.
inline constexpr char kOptionLikeArgument[] =
    "'%s' is no option of garnovik: any argument makes the combined listing of all areas (see "
    "garnovik --help)";

inline constexpr const char* kFailureMessages[] = {
    kCantOpenConfig,   kIncorrectConfig,  kCantOpenFileArea, kCantOpenMakewild,
    kNoMemoryForAreas, kNoMemoryForFiles, kCannotLocate,     kDamagedHeader,
    kCannotRead,       kCannotCreate,     kCannotWrite,
};
inline constexpr const char* kRunLines[] = {kReadingLine, kProcessingLine, kListingIsLine};

// Whether the console is a terminal, where a control byte in a text the
// program did not write itself (a name, a path) is shown as \xNN rather than
// acting on the screen; its own bells and line breaks stay. Set once as the
// run starts; off, the console keeps every byte.
void setConsoleEscapesControlBytes(bool escapes);
bool consoleEscapesControlBytes();

// The message with its directives ("%s", "%d", "%3d": text right-aligned in
// that width) replaced by the texts in order (escaped as above where the
// console is a terminal).
std::string fillMessage(std::string_view message, std::string_view text);
std::string fillMessage(std::string_view message, std::string_view first, std::string_view second);

// Why a run failed, for the line on standard error: the system's error codes
// (errno; Windows: GetLastError()) are positive, and these, the program's
// own where no system call failed, negative. platform's errorText renders
// either.
enum OwnReason : int {
  kReasonPlantedLink = -1,
  kReasonNotRegularFile = -2,
  kReasonListingIsInput = -3,
  kReasonOthersFile = -4,
  kReasonNamesFolder = -5,
  kReasonDamagedHeader = -6,
  kReasonInterrupted = -7,
  kReasonNothingWritten = -8,
  kReasonNoRandomName = -9,
  kReasonDanglingLink = -10,
  kReasonIsDirectory = -11,  // where the system has no code of its own for it
  kReasonUntrustedFolder = -12,
  kReasonUntrustedRoot = -13,
  kReasonNotRootHeld = -14,      // an input of a run that stays root, not root-held
  kReasonLinkNotRootHeld = -15,  // a link on the listing's path, for such a run
};

// The run's folder as the reasons name it (its absolute path where the
// system gives one), set once as the run starts; "." until then.
void setShownRunFolder(std::string_view path);
const std::string& shownRunFolder();

// path as the reasons name it: a relative one taken from the run's folder,
// with "." and ".." folded away, once that folder's absolute name is known;
// as it is until then. The walks climb ".." through the folder's real parent
// and replace every link they follow by its text, so folding the text names
// the folder that was reached.
std::string shownHostPath(std::string_view path);

// The fix a reason gives when a run that stays root meets what root alone
// does not hold.
std::string actAsBoardUserFix();

// text with every control byte (below 32, and 127) written as \xNN, as
// standard error shows texts the program did not write itself.
std::string escapedControlBytes(std::string_view text);

// The text of one of the program's own reasons; null for any other code.
const char* ownReasonText(int code);

// The standard error line of a memory failure, which must need no memory.
inline constexpr char kReasonNoMemory[] = "Cannot allocate memory";

// The parts of a message around its one directive.
struct MessageParts {
  std::string_view before;
  size_t width = 0;
  std::string_view after;
};
MessageParts splitMessage(std::string_view message);

}  // namespace garnovik

#endif  // GARNOVIK_CORE_MESSAGES_H_
