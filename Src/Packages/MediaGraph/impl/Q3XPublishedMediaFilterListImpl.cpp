#include <algorithm>
#include <charconv>

#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

bool IsBlankPublishedName(const std::string& AName) {
  return std::ranges::all_of(AName, [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool SiteOfPublishedName(const std::string& APublishedName, int32_t& ASite) {
  std::string base;
  TQ3XCommAddress address;
  try {
    TQ3XPublishedOutputNameManager().Decode(APublishedName, base, address);
  } catch (const std::exception&) {
    return false;
  }
  // A name without "_" decodes as a bare base name of address 0.
  if (base.empty() || base.size() >= APublishedName.size()) return false;
  ASite = address.SiteId();
  return true;
}

Ptr<IQ3XStreamServer> StreamServerOfFilter(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID) {
  Ptr<IQ3XMediaStreamsSource> source = Query<IQ3XMediaStreamsSource>(AMediaFilter);
  Q3X_ASSERT(source, "Not a stream source");
  Ptr<IQ3XStreamServer> server = Query<IQ3XStreamServer>(source->GetOuput(AOutputID));
  Q3X_ASSERT(server, "Not a stream server");
  return server;
}

bool TQ3XPublishedOutputNameManager::IsValid(const std::string& APublishedOutputName) {
  return APublishedOutputName.find('_') != std::string::npos;
}

std::string TQ3XPublishedOutputNameManager::Encode(const std::string& ABaseOutputName,
                                                   TQ3XCommAddress ACommAddress) {
  return ABaseOutputName + "_" + std::to_string(ACommAddress.Value);
}

void TQ3XPublishedOutputNameManager::Decode(const std::string& APublishedOutputName,
                                            std::string& ABaseOutputName, TQ3XCommAddress& ACommAddress) {
  const size_t at = APublishedOutputName.rfind('_');
  if (at == std::string::npos) {
    ABaseOutputName = APublishedOutputName;
    ACommAddress = 0;
    return;
  }
  const std::string_view digits = std::string_view(APublishedOutputName).substr(at + 1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    throw EConvertError("'" + std::string(digits) + "' is not a valid integer value");
  ABaseOutputName = APublishedOutputName.substr(0, at);
  ACommAddress = value;
}

std::string TQ3XPublishedMediaFilterListLocal::Publish(const IQ3XMediaFilterPtr& AMediaFilter,
                                                       int32_t AOutputID,
                                                       const std::string& APublishedOutputBaseName) {
  return Publish(StreamServerOfFilter(AMediaFilter, AOutputID), APublishedOutputBaseName);
}

std::string TQ3XPublishedMediaFilterListLocal::Publish(const Ptr<IQ3XStreamServer>& AOutput,
                                                       const std::string& APublishedOutputBaseName) {
  Q3X_ASSERT(!IsBlankPublishedName(APublishedOutputBaseName), "Empty name");
  Q3X_ASSERT(AOutput, "Output");
  {
    std::unique_lock g(FMapLock);
    Q3X_ASSERT(!FMediaFiltersMap.contains(APublishedOutputBaseName), "Name already published");
    FMediaFiltersMap.emplace(APublishedOutputBaseName, AOutput);
  }
  std::vector<Ptr<IQ3XMediaFilterPublicationListener>> listeners;
  {
    std::lock_guard g(FListenersLock);
    listeners = FListeners;
  }
  for (const auto& l : listeners) l->MediaFilterOutputPublished(APublishedOutputBaseName);
  return APublishedOutputBaseName;
}

bool TQ3XPublishedMediaFilterListLocal::UnPublish(const std::string& APublishedOutputName) {
  Q3X_ASSERT(!IsBlankPublishedName(APublishedOutputName), "Empty name");
  std::unique_lock g(FMapLock);
  return FMediaFiltersMap.erase(APublishedOutputName) > 0;
}

Ptr<IQ3XStreamServer> TQ3XPublishedMediaFilterListLocal::GetMediaFilterOutput(
    const std::string& APublishedOutputName) {
  Q3X_ASSERT(!IsBlankPublishedName(APublishedOutputName), "Empty name");
  std::shared_lock g(FMapLock);
  auto it = FMediaFiltersMap.find(APublishedOutputName);
  return it == FMediaFiltersMap.end() ? nullptr : it->second;
}

void TQ3XPublishedMediaFilterListLocal::AddPublishListener(
    const Ptr<IQ3XMediaFilterPublicationListener>& AListener) {
  std::lock_guard g(FListenersLock);
  FListeners.push_back(AListener);
}

void TQ3XPublishedMediaFilterListLocal::RemovePublishListener(
    const Ptr<IQ3XMediaFilterPublicationListener>& AListener) {
  std::lock_guard g(FListenersLock);
  const IInterfacePtr id = Identity(AListener);
  std::erase_if(FListeners, [&](const auto& l) { return Identity(l) == id; });
}

}  // namespace q3x
