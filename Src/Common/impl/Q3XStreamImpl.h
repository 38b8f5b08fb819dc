// The adapter of a stream object to IQ3XStream; it owns the stream and
// frees it with itself.
#pragma once

#include <memory>

#include "Common/Q3XStreamIntf.h"

namespace q3x {

class TQ3XStream : public TInterfacedObject, public IQ3XStream, public IQ3XStreamImplementor {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStream, IQ3XStreamImplementor)
  // A nil stream fails the assertion "s".
  explicit TQ3XStream(std::unique_ptr<TStream> AStream);
  std::string ClassName() const override { return "TQ3XStream"; }

  void ReadBuffer(void* ABuffer, int32_t ACount) override;
  void WriteBuffer(const void* ABuffer, int32_t ACount) override;
  int64_t Size() override;
  int64_t Position() override;
  void SetPosition(int64_t AValue) override;
  // A negative result fails the assertion "Remaining".
  int64_t Remaining() override;
  TStream* GetStream() override { return FStream.get(); }

 private:
  std::unique_ptr<TStream> FStream;
};

}  // namespace q3x
