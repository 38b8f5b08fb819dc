#include "Packages/Utils/Q3XInvokeRegistry.h"

#include <mutex>
#include <vector>

namespace q3x {

namespace {

class TInvokeRegistry final : public IQ3XInvokeRegistry {
 public:
  void RegisterInterface(const TInterfaceTypeInfo& ATypeInfo) override {
    std::lock_guard g(FLock);
    FInfos.push_back(ATypeInfo);
  }
  bool GetInterfaceTypeInfo(const TGUID& AGuid, TInterfaceTypeInfo& AInfo) const override {
    std::lock_guard g(FLock);
    for (auto it = FInfos.rbegin(); it != FInfos.rend(); ++it)
      if (it->Guid == AGuid) {
        AInfo = *it;
        return true;
      }
    return false;
  }

 private:
  mutable std::mutex FLock;
  std::vector<TInterfaceTypeInfo> FInfos;
};

}  // namespace

IQ3XInvokeRegistry& InvokeRegistry() {
  static TInvokeRegistry registry;
  return registry;
}

}  // namespace q3x
