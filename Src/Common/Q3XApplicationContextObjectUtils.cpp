#include "Common/Q3XApplicationContextObjectUtils.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace {
constexpr const char* kApplicationContextObjectUtilsSource = "Src/Common/Q3XApplicationContextObjectUtils";
constexpr int kContextLine = 93;
}  // namespace

bool TryGetContextObject(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AObjectName,
                         const TGUID& AIID, void** AIntf) {
  if (!AContext) AssertionFailed("c", kApplicationContextObjectUtilsSource, kContextLine);
  *AIntf = nullptr;
  IInterfacePtr entry = AContext->GetContextObjectIntf(AObjectName);
  if (!entry) return false;
  if (entry->QueryInterface(AIID, AIntf) == S_OK) return true;
  *AIntf = nullptr;
  return false;
}

}  // namespace q3x
