// TQ3XSceneModelList: the scene model over a locked dictionary; every call is
// one operation of the dictionary under its lock.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XSceneModelList : public TQ3XWeakInterfacedObject, public IQ3XSceneModelList {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XSceneModelList)

 public:
  TQ3XSceneModelList();

  void AddSceneModel(const std::string& ASceneModelName, const IInterfacePtr& ASceneModel) override;
  IInterfacePtr GetSceneModel(const std::string& ASceneModelName) override;

 protected:
  ~TQ3XSceneModelList() override;

 private:
  IQ3XDictionaryPtr<std::string, IInterfacePtr> FSceneModelList;
};

}  // namespace q3x
