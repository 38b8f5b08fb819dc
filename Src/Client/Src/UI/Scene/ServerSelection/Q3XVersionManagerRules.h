// The small rules of the version manager: the list of the versions server
// hosts require, the meeting link of a started build, the archive's
// address, the version log line, the download percents, and the code
// address of a method in an older build's program file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Packages/Utils/Q3XProgramVersion.h"

namespace q3x {

// "QMDS_versions.txt": one "host:version" line per server host, sorted,
// host names compared without regard to case. A line is split at its last
// ":", so a host written as an IPv6 literal keeps its colons.
class TQ3XServerVersionList {
 public:
  // Lines without ":" and lines of a blank host are dropped.
  void LoadFromText(const std::string& AText);
  std::string SaveToText() const;
  void SetVersion(const std::string& AHost, const std::string& AVersion);
  std::vector<std::string> Versions() const;
  size_t Count() const { return FLines.size(); }

 private:
  // Sorted by "host:version" without case.
  void Sort();
  std::vector<std::pair<std::string, std::string>> FLines;
};

// The meeting link of a started build: "q3x" and the part of AQMDSAddress
// from its "://" on, then, when AUniqueMeetingId is not empty, "?umi=" and
// it, "&sumi=" with the short id and "&pinCode=" with the PIN when these
// are not empty. Each value is percent-encoded, so that a value cannot add
// query keys.
std::string QVMMeetingLink(const std::string& AQMDSAddress, const std::string& AUniqueMeetingId,
                           const std::string& AShortMeetingId, const std::string& APinCode);

// The archive's address: AInstallerUrl cut after its last "/", then
// AArchiveName.
std::string QVMArchiveAddress(const std::string& AInstallerUrl, const std::string& AArchiveName);

// The first log line of a version answer, the client version coloured by
// how it compares with the server's.
std::string QVMVersionLogText(const TQ3XProtocolVersion& AClient, const TQ3XProtocolVersion& AServer,
                              const std::string& AServerName);

// The percents of one download: 0 at its start, the bytes so far over the
// announced count rounded half away from zero, 100 at its end; a percent is
// passed on only when it differs from the last one.
class TQ3XDownloadPercent {
 public:
  explicit TQ3XDownloadPercent(std::function<void(uint8_t)> AOnProgress)
      : FOnProgress(std::move(AOnProgress)) {}
  void WorkBegin(int64_t AWorkCountMax);
  void Work(int64_t AWorkCount);
  void WorkEnd();

 private:
  void Report(uint8_t APercent);
  std::function<void(uint8_t)> FOnProgress;
  int64_t FWorkCountMax = 0;
  uint8_t FPercent = 255;
};

// The code address of a method in a program file that carries the
// run-time type information of its classes (see MethodAddress).
struct TQ3XExePlorer {
  // AMethodName: "Class.Method" (or a bare method name). The entries of a
  // class follow its name as a length-prefixed string; each entry is a
  // 2-byte length, the 8-byte little-endian code address and the method
  // name as a length-prefixed string. 0 when the file, the class or the
  // method is not found, or the name is empty.
  static uint64_t MethodAddress(const std::string& AFileName, const std::string& AMethodName);
  // The offset of the first occurrence of APattern at or after AFrom, read
  // in blocks of 4096 bytes, also across block borders; -1 when none.
  static int64_t Find(int AFd, const std::string& APattern, int64_t AFrom);
};

}  // namespace q3x
