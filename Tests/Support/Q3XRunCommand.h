// Runs a shell command for a test and gives its standard output.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace q3x::test {

// Standard output of `sh -c ACommand`; AExitCode gets its exit status.
inline std::string RunCommand(const std::string& ACommand, int* AExitCode = nullptr) {
  std::string out;
  FILE* p = ::popen(ACommand.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = ::pclose(p);
  if (AExitCode) *AExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Single-quoted for the shell.
inline std::string ShellQuote(const std::string& AText) {
  std::string r = "'";
  for (char c : AText) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// The canonical form (C14N) of an XML file by xmllint, which also checks it
// is well-formed: empty when it is not.
inline std::string CanonicalXml(const std::string& AFile) {
  return RunCommand("xmllint --nonet --c14n " + ShellQuote(AFile) + " 2>/dev/null");
}

// The value of an XPath expression over an XML file by xmllint, without the
// line feed xmllint ends it with.
inline std::string XmlXPath(const std::string& AFile, const std::string& AExpr) {
  std::string out =
      RunCommand("xmllint --nonet --xpath " + ShellQuote(AExpr) + " " + ShellQuote(AFile) + " 2>/dev/null");
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace q3x::test
