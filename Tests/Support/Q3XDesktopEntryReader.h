// Reads a desktop entry's Exec value the way a desktop session does: the
// string escapes of the file format first, then the quoting of the
// arguments ("%%" is a literal percent sign).
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace q3x::test {

inline std::vector<std::string> ExecArguments(const std::string& AValue) {
  std::string text;
  for (size_t i = 0; i < AValue.size(); ++i) {
    if (AValue[i] != '\\' || i + 1 == AValue.size()) {
      text += AValue[i];
      continue;
    }
    const char next = AValue[++i];
    text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
  }
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool doubledPercent = c == '%' && i + 1 < text.size() && text[i + 1] == '%';
    if (quoted && c == '"') {
      quoted = false;
    } else if (quoted && c == '\\' && i + 1 < text.size()) {
      current += text[++i];
    } else if (!quoted && c == ' ') {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else if (!quoted && c == '"') {
      quoted = inArgument = true;
    } else {
      current += c;
      inArgument = true;
      if (doubledPercent) ++i;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

// The Exec value of the "[Desktop Entry]" group of the file AText; empty
// when there is none.
inline std::string ExecValue(const std::string& AText) {
  std::istringstream lines(AText);
  bool mainGroup = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("[")) mainGroup = line == "[Desktop Entry]";
    if (mainGroup && line.starts_with("Exec=")) return line.substr(5);
  }
  return {};
}

inline std::string ReadDesktopEntry(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace q3x::test
