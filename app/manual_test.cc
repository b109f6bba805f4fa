// The manual page names every message the program prints.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/messages.h"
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
      inSection = line.find("DIAGNOSTICS") != std::string::npos;
      continue;
    }
    if (!inSection) continue;
    std::string words = line;
    if (!line.empty() && line[0] == '.') {
      size_t space = line.find(' ');
      std::string macro =
          line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
      if (macro.find_first_not_of("BIR") != std::string::npos || space == std::string::npos) {
        text += ' ';
        continue;
      }
      words.clear();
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

std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\a' && c != '\t') out.push_back(c);
  }
  return out;
}

// The message as a pattern: its directives (%s, %d, %3d) stand for any text.
std::regex messagePattern(const std::string& message) {
  std::string flat = withoutBlanks(message);
  std::string pattern;
  for (size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == '%') {
      ++i;
      while (i < flat.size() && flat[i] >= '0' && flat[i] <= '9') ++i;
      pattern += ".*";
      continue;
    }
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

}  // namespace
}  // namespace garnovik
