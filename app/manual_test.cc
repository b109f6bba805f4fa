// The manual page names every message the program prints.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/messages.h"
#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// The DIAGNOSTICS section as plain text: macro lines give their arguments
// (fonts alternate with no blank between them), escapes are undone.
std::string diagnosticsText(const std::string& page) {
  std::istringstream in(page);
  std::string line;
  std::string text;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) {
      // Every .SH line switches the section on or off, so the text ends at the next heading. A .SS
      // line is not one and stays within the section, though its own words are dropped below.
      inSection = line.find("DIAGNOSTICS") != std::string::npos;
      continue;
    }
    if (!inSection) continue;
    std::string words = line;
    if (!line.empty() && line[0] == '.') {
      size_t space = line.find(' ');
      // The macro's letters lie between the dot and the first blank: in ".BR name" the blank is at
      // 3, so two characters from 1 give BR.
      std::string macro =
          line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
      if (macro.find_first_not_of("BIR") != std::string::npos || space == std::string::npos) {
        text += ' ';
        continue;
      }
      words.clear();
      // Unquoted blanks part arguments and vanish, quoted ones are text: .BR "Cannot open" X gives
      // Cannot openX.
      bool quoted = false;
      for (char c : line.substr(space + 1)) {
        if (c == '"') {
          quoted = !quoted;
        } else if (c != ' ' || quoted) {
          words.push_back(c);
        }
      }
    }
    for (size_t at; (at = words.find("\\e")) != std::string::npos;) words.replace(at, 2, "\\");
    for (size_t at; (at = words.find("\\-")) != std::string::npos;) words.replace(at, 2, "-");
    text += words + ' ';
  }
  return text;
}

// Message and page are compared without blanks, line feeds, tabs and bells, so it does not matter
// where the page breaks its lines or that it does not show a bell.
std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\a' && c != '\t') out.push_back(c);
  }
  return out;
}

// The message as a pattern: its directives (%s, %d, %3d) stand for any text.
std::regex messagePattern(const std::string& message) {
  // Blanks go first, then the directives are replaced: "Area %3d of" becomes "Area%3dof" and then
  // the pattern "Area.*of".
  std::string flat = withoutBlanks(message);
  std::string pattern;
  for (size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == '%') {
      // Steps over the percent sign and any width; the loop's own ++i then steps over the letter
      // that ends the directive.
      ++i;
      while (i < flat.size() && flat[i] >= '0' && flat[i] <= '9') ++i;
      pattern += ".*";
      continue;
    }
    // Characters with a meaning in a regular expression are escaped, so that the dot in "CFG."
    // matches a dot and nothing else.
    if (std::string("\\^$.|?*+()[]{}").find(flat[i]) != std::string::npos) pattern += '\\';
    pattern += flat[i];
  }
  return std::regex(pattern);
}

TEST(ManualPage, DiagnosticsNameEveryMessage) {
  std::string page = readFile(std::string(GARNOVIK_SOURCE_DIR) + "/garnovik.1");
  std::string diagnostics = withoutBlanks(diagnosticsText(page));
  ASSERT_FALSE(diagnostics.empty());
  std::vector<const char*> messages(std::begin(kFailureMessages), std::end(kFailureMessages));
  messages.insert(messages.end(), std::begin(kRunLines), std::end(kRunLines));
  for (const char* message : messages) {
    EXPECT_TRUE(std::regex_search(diagnostics, messagePattern(message)))
        << "not in DIAGNOSTICS: " << message;
  }
}

// The scheduling examples shipped beside the manual are the ones it shows.
TEST(ManualPage, ExamplesAreTheShippedFiles) {
  std::string page = readFile(std::string(GARNOVIK_SOURCE_DIR) + "/garnovik.1");
  for (size_t at; (at = page.find("\\e")) != std::string::npos;) page.replace(at, 2, "\\");
  for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
  for (const char* name :
       {"garnovik.cron", "garnovik-nightly.cron", "garnovik.service", "garnovik.timer",
        "garnovik-task.txt"}) {
    std::istringstream file(
        readFile(std::string(GARNOVIK_SOURCE_DIR) + "/packaging/examples/" + name));
    std::string line;
    // Counts the lines compared. Without it a file that is empty or holds only comments would
    // pass.
    int shown = 0;
    while (std::getline(file, line)) {
      // Comments and prose around a command are the file's own.
      if (line.empty() || line[0] == '#' ||
          (line.find("schtasks") == std::string::npos &&
           std::string(name) == "garnovik-task.txt")) {
        continue;
      }
      // The line feeds on both sides demand a whole line of the page, not a part of one; the order
      // of the lines is not checked.
      EXPECT_NE(page.find("\n" + line + "\n"), std::string::npos) << name << ": " << line;
      ++shown;
    }
    EXPECT_GT(shown, 0) << name;
  }
}

// The sections an operator looks for.
TEST(ManualPage, HasTheSectionsOfAManualPage) {
  std::string page = readFile(std::string(GARNOVIK_SOURCE_DIR) + "/garnovik.1");
  for (const char* section :
       {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SS \"Standard error\"",
        ".SH CONFIGURATION", ".SH FILES", ".SH ENVIRONMENT", ".SH \"EXIT STATUS\"",
        ".SH DIAGNOSTICS", ".SH EXAMPLES", ".SS \"An emulator's board, step by step\"",
        ".SS Schedules", ".SH \"WHO MAY STEER A RUN\"", ".SH UPGRADING", ".SH \"CHARACTER SETS\"", ".SH CAVEATS",
        ".SH \"SEE ALSO\""}) {
    // The whole line has to match, so a longer heading that merely begins with these words does
    // not count.
    EXPECT_NE(page.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
}

// The page's text between two marks, escapes undone.
std::string between(const std::string& page, const std::string& from, const std::string& to) {
  // Both marks are looked for in the page as given, before escapes are undone. Without the first
  // the result is empty; without the second it runs to the end of the page.
  size_t start = page.find(from);
  if (start == std::string::npos) return std::string();
  start += from.size();
  size_t end = page.find(to, start);
  std::string text = page.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (size_t at; (at = text.find("\\e")) != std::string::npos;) text.replace(at, 2, "\\");
  for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  return text;
}

// The worked emulator example, followed as the page says: the drive folder,
// the home node, MAKEWILD.DAT as the FILES entry describes it (a length byte
// at 95, the folder from 96), the listing's folder made first, the page's
// configuration; the listing lands where the page says.
TEST(ManualPage, WorkedEmulatorExampleWorks) {
  GARNOVIK_POSIX_ONLY("the Linux example");
  std::string page = readFile(std::string(GARNOVIK_SOURCE_DIR) + "/garnovik.1");
  std::string example = between(page, ".SS \"An emulator's board, step by step\"", ".SS Schedules");
  std::string config = between(example, "its line 6 the listing's DOS path:\n.RS\n.nf\n", ".fi\n");
  // These are fatal checks because the folders made below copy the page's by hand: if its text
  // changed, the run would test a different example.
  ASSERT_NE(config.find("Listing file:C:\\WC\\LISTS\\ALLFILES.TXT\n"), std::string::npos) << config;
  ASSERT_NE(example.find("mkdir /srv/dosemu/c/WC/LISTS\n"), std::string::npos);
  ASSERT_NE(example.find("/srv/dosemu/c/WC/LISTS/ALLFILES.TXT"), std::string::npos);
  std::string files = between(page, ".B MAKEWILD.DAT\nThe host setup", ".TP");
  // MAKEWILD.DAT comes from the fixture builder rather than from the page, so the page's words
  // about its layout are checked on their own.
  ASSERT_NE(files.find("at offset 95 a length byte"), std::string::npos) << files;
  ASSERT_NE(files.find("from offset 96"), std::string::npos) << files;

  TempDir dir;
  // The page's /srv/dosemu/c is rebuilt inside the temporary folder and stands for drive C:, so
  // C:\WC\LISTS\ALLFILES.TXT has to land in WC/LISTS below it.
  const std::string drive = dir.path + "/srv/dosemu/c";
  makeDirectory(dir.path + "/srv");
  makeDirectory(dir.path + "/srv/dosemu");
  makeDirectory(drive);
  makeDirectory(drive + "/WC");
  makeDirectory(drive + "/WC/FILES");
  HomeNode node;
  node.config = config;
  node.areas = {"Uploads"};
  node.catalogueDirectory = "C:\\WC\\FILES\\";
  node.catalogueFilePath = "FILES/ALLFILES.DAT";
  FixtureFile f;
  f.name = "PKZ204G.EXE";
  node.files = {f};
  writeHomeNode(drive + "/WC", node);
  // The program does not make a missing listing folder: the run would end with status 1 and
  // "Cannot create".
  makeDirectory(drive + "/WC/LISTS");
  ProcessOptions options;
  options.dir = drive + "/WC";
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
  // An empty standard error shows that the page's configuration draws no warning either.
  EXPECT_EQ(result.err, "");
  EXPECT_NE(readFile(drive + "/WC/LISTS/ALLFILES.TXT").find("PKZ204G.EXE"), std::string::npos);
}

// The rows of each table (.TS to .TE) in the page: its cells, escapes undone.
std::vector<std::vector<std::vector<std::string>>> tables(const std::string& page) {
  std::vector<std::vector<std::vector<std::string>>> found;
  std::istringstream in(page);
  std::string line;
  bool inTable = false;
  bool inRows = false;
  while (std::getline(in, line)) {
    if (line == ".TS") {
      inTable = true;
      inRows = false;
      found.emplace_back();
      continue;
    }
    if (line == ".TE") inTable = false;
    if (!inTable) continue;
    if (line == "_") {
      inRows = true;  // the header is above the rule
      continue;
    }
    if (!inRows) continue;
    for (size_t at; (at = line.find("\\e")) != std::string::npos;) line.replace(at, 2, "\\");
    for (size_t at; (at = line.find("\\&")) != std::string::npos;) line.replace(at, 2, "");
    std::vector<std::string> cells;
    std::istringstream row(line);
    // Cells are split at semicolons; "a;b;" gives two cells, as nothing follows the last one.
    for (std::string cell; std::getline(row, cell, ';');) cells.push_back(cell);
    found.back().push_back(cells);
  }
  return found;
}

// The tables of where a path lands say what the program does, on Linux.
TEST(ManualPage, PathTablesHoldEndToEnd) {
  GARNOVIK_POSIX_ONLY("the Linux column");
  std::string page = readFile(std::string(GARNOVIK_SOURCE_DIR) + "/garnovik.1");
  auto found = tables(page);
  ASSERT_EQ(found.size(), 2u);
  const char* catalogueFolders[] = {"C:\\WC\\FILES\\", "FILES\\"};
  for (size_t t = 0; t < 2; ++t) {
    ASSERT_EQ(found[t].size(), 6u);
    for (const std::vector<std::string>& row : found[t]) {
      ASSERT_EQ(row.size(), 3u);
      SCOPED_TRACE(std::string(catalogueFolders[t]) + " " + row[0]);
      // Every row gets its own folder, so a listing left by an earlier row cannot pass for this
      // one's.
      TempDir dir;
      const std::string home = dir.path + "/drive_c/WC";
      makeDirectory(dir.path + "/drive_c");
      makeDirectory(home);
      makeDirectory(home + "/FILES");
      if (t == 1) makeDirectory(home + "/WC");  // the folder the first row needs
      HomeNode node;
      node.config = configFile("Board", "Y", "Y", "", "", row[0], "Y");
      node.areas = {"Uploads"};
      node.catalogueDirectory = catalogueFolders[t];
      node.catalogueFilePath = "FILES/ALLFILES.DAT";
      node.files = {FixtureFile{}};
      writeHomeNode(home, node);
      ProcessOptions options;
      options.dir = home;
      ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
      EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
      // The cell starts with the path; what follows its first blank is not part of it.
      // "drive_c/WC/A.TXT here" gives drive_c/WC/A.TXT, and a cell without a blank is taken whole.
      std::string written = row[1].substr(0, row[1].find(' '));
      EXPECT_TRUE(fileExists(dir.path + "/" + written)) << written;
    }
  }
  // Without the WC folder inside the home node the first row cannot be made.
  TempDir dir;
  makeDirectory(dir.path + "/WC");
  HomeNode node;
  // The first cell of the second table's first row, which must be C:\WC\ALLFILES.TXT for the
  // message below. That the home node is itself called WC is not enough: a WC folder within it is
  // wanted.
  node.config = configFile("Board", "Y", "Y", "", "", found[1][0][0], "Y");
  node.areas = {"Uploads"};
  node.catalogueDirectory = "FILES\\";
  node.catalogueFilePath = "FILES/ALLFILES.DAT";
  makeDirectory(dir.path + "/WC/FILES");
  writeHomeNode(dir.path + "/WC", node);
  ProcessOptions options;
  options.dir = dir.path + "/WC";
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("Cannot create C:\\WC\\ALLFILES.TXT"), std::string::npos);
}

}  // namespace
}  // namespace garnovik
