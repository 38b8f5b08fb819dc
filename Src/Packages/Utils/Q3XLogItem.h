// One log record and the single text form of a log line that every sink
// writes:
//   2025-03-04T09:05:07.042Z INFO  - first
//                                    second
// time stamp, level name (coloured in the colour form), category, message;
// continuation lines are indented under the message's first character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XLogLevel.h"

namespace q3x {

// A plain object owned by whoever creates it; sinks get it borrowed and keep
// a copy from GetNewByCopy.
class TLogItem : public TObject {
 public:
  // aClass is the category: the sender's class name, or "-" without one.
  // aTimeStamp is the local wall-clock time.
  TLogItem(TQ3XLogLevel aType, std::string aClass, std::string aMessage, std::string aTag,
           TDateTime aTimeStamp, uint64_t aThreadID);

  static std::unique_ptr<TLogItem> GetNewByCopy(const TLogItem& ALogItem);

  const std::string& LogClass() const { return FClass; }
  TQ3XLogLevel LogType() const { return FType; }
  const std::string& LogMessage() const { return FMessage; }
  const std::string& LogTag() const { return FTag; }
  TDateTime TimeStamp() const { return FTimeStamp; }
  uint64_t ThreadID() const { return FThreadID; }

  // "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ" of the time stamp's own fields: the
  // local time is not converted, the "Z" is a fixed letter.
  std::string TimeStampAsText() const;

  // The log line, without a line end. Without colours every SGR sequence
  // (ESC "[" digits, ";"-separated, "m") is removed from the whole line,
  // the message's own sequences included.
  std::string ToString(bool AColors) const;

 private:
  std::string FClass;
  TQ3XLogLevel FType;
  std::string FMessage;
  std::string FTag;
  TDateTime FTimeStamp;
  uint64_t FThreadID;
};

}  // namespace q3x
