/*
 * Files scene models under a name and hands them back by that name, passing each call straight to
 * one string-keyed dictionary created with the object. Both calls check for an empty name before
 * they touch the dictionary.
 */
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

namespace {
// The source path the list's checks report.
constexpr const char* kSceneModelListImplSource = "Src/Packages/Utils/impl/Q3XSceneModelListImpl";
}  // namespace

TQ3XSceneModelList::TQ3XSceneModelList() : FSceneModelList(NewStringInterfaceDictionary()) {}

TQ3XSceneModelList::~TQ3XSceneModelList() = default;

void TQ3XSceneModelList::AddSceneModel(const std::string& ASceneModelName, const IInterfacePtr& ASceneModel) {
  // The code "smn2" marks a check that failed here, "smn1" one in GetSceneModel.
  if (ASceneModelName.empty()) AssertionFailed("smn2", kSceneModelListImplSource, __LINE__);
  FSceneModelList->AddOrSetValue(ASceneModelName, ASceneModel);
}

IInterfacePtr TQ3XSceneModelList::GetSceneModel(const std::string& ASceneModelName) {
  if (ASceneModelName.empty()) AssertionFailed("smn1", kSceneModelListImplSource, __LINE__);
  return FSceneModelList->GetValue(ASceneModelName);
}

}  // namespace q3x
