// The contracts of "MfFileReceiverFilter": the owner's setters and the
// callback of one download. FileFullPath of a newly named file is called
// on the delivering thread; everything else on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XFileReceiverMediaFilterCallBack : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileReceiverMediaFilterCallBack, IInterface, "{B9DF00D2-9C7C-4EF2-A325-35E5EFC18115}")
  // Where the file is written, or the identical file already there.
  virtual void FileFullPath(const std::string& AFileFullPath) = 0;
  virtual void DownloadProgress(int32_t APercent, int32_t AByteRatePerS) = 0;
  virtual void DownloadComplete() = 0;
  virtual void DownloadAlreadyExists() = 0;
  // The translated text of the error.
  virtual void DownloadFailed(const std::string& AError) = 0;
};

struct IQ3XFileReceiverMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileReceiverMediaFilter, IInterface, "{8D3AB98D-91CC-4D3C-A607-78179E5C6D7E}")
  virtual void SetFileReceiverMediaFilterCallback(
      const Ptr<IQ3XFileReceiverMediaFilterCallBack>& AFileReceiverMediaFilterCallBack) = 0;
  virtual void SetOutPutDirectory(const std::string& AOutputDirectory) = 0;
  // The size the offer announced, which the user accepted: a stream that
  // announces another size fails, and no byte past it is written. 0 (the
  // default): the stream's own announcement is the limit.
  virtual void SetFileSizeLimit(int64_t ASize) = 0;
};

}  // namespace q3x
