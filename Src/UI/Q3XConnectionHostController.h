// The scene input of the connection host ("connectionHostScene"): the frame
// of the connection and join scenes, with an inner stage of its own, and the
// two builders of its scene model.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

enum class EQ3XBackButtonSetting : uint8_t {
  visible = 0,           // the back button is shown
  alwaysAccessible = 1,  // it works with one scene on the inner stage too, and then leaves the host
};

// A set of EQ3XBackButtonSetting, bit n standing for the value of ordinal n
// ({visible, alwaysAccessible} is 3).
class EQ3XBackButtonSettings {
 public:
  constexpr EQ3XBackButtonSettings() = default;
  constexpr EQ3XBackButtonSettings(std::initializer_list<EQ3XBackButtonSetting> AValues) {
    for (EQ3XBackButtonSetting v : AValues) FBits = static_cast<uint8_t>(FBits | Bit(v));
  }
  constexpr bool Contains(EQ3XBackButtonSetting AValue) const { return (FBits & Bit(AValue)) != 0; }
  constexpr uint8_t Value() const { return FBits; }
  friend constexpr bool operator==(EQ3XBackButtonSettings, EQ3XBackButtonSettings) = default;

 private:
  static constexpr uint8_t Bit(EQ3XBackButtonSetting AValue) {
    return static_cast<uint8_t>(1u << static_cast<uint8_t>(AValue));
  }
  uint8_t FBits = 0;
};

struct IQ3XConnectionHostSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectionHostSceneInfos, IInterface, "{72B6AC6A-DCA5-4C40-A230-7F92C33FBDCD}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual bool GetLogoVisible() = 0;
  virtual bool GetSettingsVisible() = 0;
  virtual EQ3XBackButtonSettings GetBackSettings() = 0;
  virtual void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos, bool ALogoVisible, bool ASettingsVisible,
                     EQ3XBackButtonSettings ABackSettings) = 0;
  // The host's inner stage: nil until the host controller sets it.
  virtual Ptr<IQ3XStageController> GetStageController() = 0;
  virtual void SetStageController(const Ptr<IQ3XStageController>& Value) = 0;
};

class TQ3XConnectionHostSceneInfos final : public TInterfacedObject, public IQ3XConnectionHostSceneInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectionHostSceneInfos)
  TQ3XConnectionHostSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos, bool ALogoVisible,
                               bool ASettingsVisible, EQ3XBackButtonSettings ABackSettings) {
    Setup(AConnectInfos, ALogoVisible, ASettingsVisible, ABackSettings);
  }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  bool GetLogoVisible() override { return FLogoVisible; }
  bool GetSettingsVisible() override { return FSettingsVisible; }
  EQ3XBackButtonSettings GetBackSettings() override { return FBackSettings; }
  void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos, bool ALogoVisible, bool ASettingsVisible,
             EQ3XBackButtonSettings ABackSettings) override {
    FConnectInfos = AConnectInfos;
    FLogoVisible = ALogoVisible;
    FSettingsVisible = ASettingsVisible;
    FBackSettings = ABackSettings;
  }
  Ptr<IQ3XStageController> GetStageController() override { return FStageController; }
  void SetStageController(const Ptr<IQ3XStageController>& Value) override { FStageController = Value; }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  bool FLogoVisible = false;
  bool FSettingsVisible = false;
  EQ3XBackButtonSettings FBackSettings;
  Ptr<IQ3XStageController> FStageController;
};

// Keys of the host's scene model.
inline constexpr const char* kConnectionHostInfosKey = "HostInfos";
inline constexpr const char* kConnectionHostSceneNameKey = "SceneName";
inline constexpr const char* kConnectionHostSceneModelKey = "SceneModel";

// A host model whose inner stage starts with ASceneName (its model
// ASceneModel): "HostInfos" (new host infos of the first four values),
// "SceneName" (a string box) and "SceneModel", in that order.
Ptr<IQ3XSceneModelList> CreateConnectionHostSceneModel(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                       bool ALogoVisible, bool ASettingsVisible,
                                                       EQ3XBackButtonSettings ABackSettings,
                                                       const std::string& ASceneName,
                                                       const IInterfacePtr& ASceneModel);
// The same with no first scene: "SceneName" is an empty string box and
// "SceneModel" empty. AHostInfos receives the host infos, through which the
// caller reaches the inner stage once the host is pushed.
Ptr<IQ3XSceneModelList> CreateEmptyConnectionHostSceneModel(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                            bool ALogoVisible, bool ASettingsVisible,
                                                            EQ3XBackButtonSettings ABackSettings,
                                                            Ptr<IQ3XConnectionHostSceneInfos>& AHostInfos);

}  // namespace q3x
