#pragma once

#include <cstddef>
#include <string>

#include "Platform/linux64/Q3XInterProcessFileMapping.h"

namespace q3x {

class TQ3XInterProcessFileMapping : public TInterfacedObject, public IQ3XInterProcessFileMapping {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterProcessFileMapping)
  TQ3XInterProcessFileMapping() = default;
  ~TQ3XInterProcessFileMapping() override;

  bool Open(const std::string& AFileName, bool ACreate, void*& ABuf, uint32_t ASize) override;
  void Close() override;

 private:
  // Opens (ACreate: creates) the descriptor and checks owner and size.
  bool OpenObject(bool ACreate);

  int FFileMap = -1;  // descriptor of the object; -1 when closed
  void* FMemoryMap = nullptr;
  std::string FFileName;
  size_t FSize = 0;
};

}  // namespace q3x
