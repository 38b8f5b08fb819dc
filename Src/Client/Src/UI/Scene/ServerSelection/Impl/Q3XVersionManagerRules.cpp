#include "Client/Src/UI/Scene/ServerSelection/Q3XVersionManagerRules.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_map>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

namespace {

constexpr const char* kVersionRulesTag = "VEXLO VERSION MANAGER";

std::string QvmQueryValueEncode(const std::string& AValue) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string r;
  for (const char ch : AValue) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      r += ch;
    } else {
      r += '%';
      r += kHex[c >> 4];
      r += kHex[c & 15];
    }
  }
  return r;
}

// The name as a length-prefixed string: one length byte, then the bytes.
std::string QvmLengthPrefixed(const std::string& AName) {
  return std::string(1, static_cast<char>(static_cast<uint8_t>(AName.size()))) + AName;
}

}  // namespace

// --- small rules ----------------------------------------------------------------------------

void TQ3XServerVersionList::LoadFromText(const std::string& AText) {
  // One pass and one sort: a long file must not cost a search and a sort
  // per line. A host met again (compared without case) takes the later
  // version and keeps its first spelling, as SetVersion does.
  FLines.clear();
  std::unordered_map<std::string, size_t> index;
  std::istringstream in(AText);
  std::string line;
  while (std::getline(in, line)) {
    // Every CR of a CR LF end (also one doubled by an editor), so that a
    // line reads back the same after a save.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::string host = line.substr(0, colon);
    const auto [at, added] = index.emplace(AsciiLowerCopy(host), FLines.size());
    if (added)
      FLines.emplace_back(std::move(host), line.substr(colon + 1));
    else
      FLines[at->second].second = line.substr(colon + 1);
  }
  Sort();
}

std::string TQ3XServerVersionList::SaveToText() const {
  std::string r;
  for (const auto& [host, version] : FLines) r += host + ":" + version + "\n";
  return r;
}

void TQ3XServerVersionList::SetVersion(const std::string& AHost, const std::string& AVersion) {
  if (AHost.empty()) return;
  auto it = std::find_if(FLines.begin(), FLines.end(),
                         [&AHost](const auto& ALine) { return SameTextAscii(ALine.first, AHost); });
  if (it != FLines.end()) {
    it->second = AVersion;
  } else {
    FLines.emplace_back(AHost, AVersion);
  }
  Sort();
}

void TQ3XServerVersionList::Sort() {
  std::stable_sort(FLines.begin(), FLines.end(), [](const auto& A, const auto& B) {
    return CompareTextAscii(A.first + ":" + A.second, B.first + ":" + B.second) < 0;
  });
}

std::vector<std::string> TQ3XServerVersionList::Versions() const {
  std::vector<std::string> r;
  for (const auto& line : FLines) r.push_back(line.second);
  return r;
}

std::string QVMMeetingLink(const std::string& AQMDSAddress, const std::string& AUniqueMeetingId,
                           const std::string& AShortMeetingId, const std::string& APinCode) {
  const size_t scheme = AQMDSAddress.find("://");
  std::string link =
      "q3x" + (scheme == std::string::npos ? "://" + AQMDSAddress : AQMDSAddress.substr(scheme));
  if (!AUniqueMeetingId.empty()) {
    link += "?umi=" + QvmQueryValueEncode(AUniqueMeetingId);
    if (!AShortMeetingId.empty()) link += "&sumi=" + QvmQueryValueEncode(AShortMeetingId);
    if (!APinCode.empty()) link += "&pinCode=" + QvmQueryValueEncode(APinCode);
  }
  return link;
}

std::string QVMArchiveAddress(const std::string& AInstallerUrl, const std::string& AArchiveName) {
  const size_t slash = AInstallerUrl.rfind('/');
  return (slash == std::string::npos ? std::string() : AInstallerUrl.substr(0, slash + 1)) + AArchiveName;
}

std::string QVMVersionLogText(const TQ3XProtocolVersion& AClient, const TQ3XProtocolVersion& AServer,
                              const std::string& AServerName) {
  const int colour = !AClient.IsCompatible(AServer) ? 9 : AClient == AServer ? 10 : 214;
  const std::string client =
      FormatArgs("\x1b[38;5;%dm", {TFormatArg(colour)}) + AClient.ToString(true) + "\x1b[0m";
  return FormatArgs("[%s]\nClient: %s\nServer: %s (%s)",
                    {TFormatArg(kVersionRulesTag), TFormatArg(client), TFormatArg(AServer.ToString(true)),
                     TFormatArg(AServerName)});
}

void TQ3XDownloadPercent::WorkBegin(int64_t AWorkCountMax) {
  FWorkCountMax = AWorkCountMax;
  FPercent = 255;
  Report(0);
}

void TQ3XDownloadPercent::Work(int64_t AWorkCount) {
  if (FWorkCountMax <= 0) return;
  const long p = std::lround(static_cast<double>(AWorkCount) / static_cast<double>(FWorkCountMax) * 100.0);
  Report(static_cast<uint8_t>(std::clamp<long>(p, 0, 100)));
}

void TQ3XDownloadPercent::WorkEnd() { Report(100); }

void TQ3XDownloadPercent::Report(uint8_t APercent) {
  if (APercent == FPercent) return;
  FPercent = APercent;
  if (FOnProgress) FOnProgress(APercent);
}

// --- method addresses ------------------------------------------------------------------------------

int64_t TQ3XExePlorer::Find(int AFd, const std::string& APattern, int64_t AFrom) {
  if (APattern.empty()) return -1;
  constexpr size_t kBlock = 4096;
  std::string window;
  int64_t windowStart = AFrom;
  char block[kBlock];
  for (;;) {
    const ssize_t n = pread(AFd, block, kBlock, static_cast<off_t>(windowStart + window.size()));
    if (n <= 0) return -1;
    window.append(block, static_cast<size_t>(n));
    const size_t at = window.find(APattern);
    if (at != std::string::npos) return windowStart + static_cast<int64_t>(at);
    // Only the pattern's length less one byte may still start a match.
    const size_t keep = std::min(window.size(), APattern.size() - 1);
    windowStart += static_cast<int64_t>(window.size() - keep);
    window.erase(0, window.size() - keep);
  }
}

uint64_t TQ3XExePlorer::MethodAddress(const std::string& AFileName, const std::string& AMethodName) {
  if (AMethodName.empty()) return 0;
  const int fd = open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const size_t dot = AMethodName.find('.');
  const std::string className = dot == std::string::npos ? std::string() : AMethodName.substr(0, dot);
  const std::string method = dot == std::string::npos ? AMethodName : AMethodName.substr(dot + 1);
  uint64_t result = 0;
  int64_t from = 0;
  bool found = true;
  if (!className.empty() && className.size() < 256) {
    from = Find(fd, QvmLengthPrefixed(className), 0);
    found = from >= 0;
  } else if (!className.empty()) {
    found = false;
  }
  if (found && !method.empty() && method.size() < 256) {
    const int64_t p = Find(fd, QvmLengthPrefixed(method), from);
    uint8_t bytes[8];
    if (p >= 8 && pread(fd, bytes, 8, static_cast<off_t>(p - 8)) == 8)
      for (int i = 7; i >= 0; --i) result = result << 8 | bytes[i];
  }
  close(fd);
  return result;
}

}  // namespace q3x
