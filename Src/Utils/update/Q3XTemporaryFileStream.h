// A stream over a fresh file of the system's temporary folder ($TMPDIR, else
// /tmp), created with a unique name readable by the user only; destroying
// the stream closes and deletes the file.
#pragma once

#include <string>

#include "Packages/Utils/Q3XStream.h"

namespace q3x {

class TQ3XTemporaryFileStream : public TStream {
 public:
  // ADirectory is not used: the file always goes to the temporary folder.
  // Raises EFCreateError when no file can be made.
  explicit TQ3XTemporaryFileStream(const std::string& ADirectory = {});
  ~TQ3XTemporaryFileStream() override;
  TQ3XTemporaryFileStream(const TQ3XTemporaryFileStream&) = delete;
  TQ3XTemporaryFileStream& operator=(const TQ3XTemporaryFileStream&) = delete;
  std::string ClassName() const override { return "TQ3XTemporaryFileStream"; }

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int32_t Seek(int32_t Offset, uint16_t Origin) override;
  void SetSize(int32_t NewSize) override;
  // The size becomes 0.
  void Clear() { SetSize(0); }
  const std::string& FileName() const { return FName; }

 private:
  std::string FName;
  int FHandle = -1;
};

}  // namespace q3x
