// The root exception class and the error kinds of the run-time library that
// the program raises and catches by kind. Each keeps the class name that logs
// and bug reports print ("EListError", "EAbort", ...).
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

class Exception : public TObject, public std::exception {
 public:
  explicit Exception(std::string msg) : FMessage(std::move(msg)) {}
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 protected:
  void SetMessage(std::string msg) { FMessage = std::move(msg); }

 private:
  std::string FMessage;
};

#define Q3X_DECLARE_ERROR(NAME, BASE) \
  class NAME : public BASE {          \
   public:                            \
    using BASE::BASE;                 \
  };

Q3X_DECLARE_ERROR(EListError, Exception)  // "List index out of bounds (%d)", ...
Q3X_DECLARE_ERROR(EArgumentException, Exception)
Q3X_DECLARE_ERROR(EArgumentOutOfRangeException, EArgumentException)  // "Argument out of range"
Q3X_DECLARE_ERROR(EIntfCastError, Exception)                         // "Interface not supported"
Q3X_DECLARE_ERROR(EInvalidCast, Exception)                           // "Invalid class typecast"
Q3X_DECLARE_ERROR(EConvertError, Exception)                          // conversions and Format
Q3X_DECLARE_ERROR(EInvalidPointer, Exception)                        // "Invalid pointer operation"
Q3X_DECLARE_ERROR(EStreamError, Exception)
Q3X_DECLARE_ERROR(EReadError, EStreamError)  // "Stream read error"
// "Cannot open file "%s". %s": a file to read is missing or unreadable.
Q3X_DECLARE_ERROR(EFOpenError, EStreamError)
// "Cannot create file "%s". %s": a file to write cannot be made or written.
Q3X_DECLARE_ERROR(EFCreateError, EStreamError)
Q3X_DECLARE_ERROR(EWriteError, EStreamError)  // "Stream write error"
Q3X_DECLARE_ERROR(EOSError, Exception)
Q3X_DECLARE_ERROR(EInvalidOperation, Exception)
Q3X_DECLARE_ERROR(ENotSupportedException, Exception)

// The silent abort: unwinds the current operation without any message to the
// user. Dispatch boundaries (main queue, pools, scheduler, UI handlers) catch
// and drop it.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
};

// "List index out of bounds (%d)": the text every list's index error starts
// with.
std::string ListIndexOutOfBoundsText(int32_t AIndex);

// Class name of whatever an exception handler caught.
std::string ExceptionClassName(const std::exception& e);

}  // namespace q3x
