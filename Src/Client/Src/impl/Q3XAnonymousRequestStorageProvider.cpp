/*
 * Builds the function that hands out the join-request storage: it checks the context on each call,
 * loads the file at the first call that passes and returns the same object afterwards. Copies of
 * the function share that object through one shared pointer.
 */
#include <filesystem>
#include <memory>
#include <utility>

#include "Client/Src/impl/Q3XAnonymousRequestStorageProviderImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XPath.h"
#include "UI/Q3XAnonymousRequestStorageImpl.h"

namespace q3x {

TQ3XAnonymousRequestStorageProvider FileAnonymousRequestStorageProvider(std::string AConfigDir) {
  // Set once, kept until the end of the program and never reloaded.
  auto storage = std::make_shared<Ptr<IQ3XAnonymousRequestStorage>>();
  return [storage, dir = std::move(AConfigDir)](
             const Ptr<IQ3XApplicationContext>& AContext) -> Ptr<IQ3XAnonymousRequestStorage> {
    if (!AContext) return nullptr;
    auto* params =
        dynamic_cast<TQ3XClientLaunchParameters*>(AContext->GetContextObject(cCtxLaunchParameters));
    if (!params || params->SilentMode()) return nullptr;
    // If Load raises, the slot stays empty and the next call tries again. The default folder is
    // read here, not when the provider is made.
    if (!*storage) {
      const std::string folder = dir.empty() ? TQ3XPathManager::ConfigDir : dir;
      const std::string file = (std::filesystem::path(folder) / KAnonymousRequestStorageFileName).string();
      *storage = Ptr<IQ3XAnonymousRequestStorage>(
          TQ3XAnonymousRequestStorage::Load(file, CreateSecurePasswordStore()));
    }
    return *storage;
  };
}

}  // namespace q3x
