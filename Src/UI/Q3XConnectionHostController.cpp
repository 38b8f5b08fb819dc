#include "UI/Q3XConnectionHostController.h"

#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x {

namespace {
Ptr<IQ3XSceneModelList> HostSceneModel(const Ptr<IQ3XConnectionHostSceneInfos>& AHostInfos,
                                       const std::string& ASceneName, const IInterfacePtr& ASceneModel) {
  Ptr<IQ3XSceneModelList> model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kConnectionHostInfosKey, AHostInfos);
  model->AddSceneModel(kConnectionHostSceneNameKey, MakeAs<IQ3XString, TQ3XString>(ASceneName));
  model->AddSceneModel(kConnectionHostSceneModelKey, ASceneModel);
  return model;
}
}  // namespace

Ptr<IQ3XSceneModelList> CreateConnectionHostSceneModel(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                       bool ALogoVisible, bool ASettingsVisible,
                                                       EQ3XBackButtonSettings ABackSettings,
                                                       const std::string& ASceneName,
                                                       const IInterfacePtr& ASceneModel) {
  return HostSceneModel(MakeAs<IQ3XConnectionHostSceneInfos, TQ3XConnectionHostSceneInfos>(
                            AConnectInfos, ALogoVisible, ASettingsVisible, ABackSettings),
                        ASceneName, ASceneModel);
}

Ptr<IQ3XSceneModelList> CreateEmptyConnectionHostSceneModel(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                            bool ALogoVisible, bool ASettingsVisible,
                                                            EQ3XBackButtonSettings ABackSettings,
                                                            Ptr<IQ3XConnectionHostSceneInfos>& AHostInfos) {
  AHostInfos = MakeAs<IQ3XConnectionHostSceneInfos, TQ3XConnectionHostSceneInfos>(
      AConnectInfos, ALogoVisible, ASettingsVisible, ABackSettings);
  return HostSceneModel(AHostInfos, "", nullptr);
}

}  // namespace q3x
