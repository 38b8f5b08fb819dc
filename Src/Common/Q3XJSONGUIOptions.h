// A few small preferences of the user interface, kept together as one JSON
// text inside the configuration (the "GUIOptions" value): the full name last
// typed into the meeting setup wizard and the choice not to show that wizard
// again.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XCloneable.h"

namespace q3x {

struct IQ3XGUIOptions : virtual IInterface {
  Q3X_INTERFACE(IQ3XGUIOptions, IInterface, "{8C1FD06E-95CD-4527-8AD0-74A29090C25D}")
  virtual std::string GetMeetingSetupFullname() = 0;
  virtual void SetMeetingSetupFullname(const std::string& AValue) = 0;
  virtual bool GetDontShowMeetingWizard() = 0;
  virtual void SetDontShowMeetingWizard(bool AValue) = 0;
};

class TQ3XJSonGUIOptions : public TInterfacedObject, public IQ3XCloneable, public IQ3XGUIOptions {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IQ3XGUIOptions)

  TQ3XJSonGUIOptions() = default;

  std::string GetMeetingSetupFullname() override { return FMeetingSetupFullname; }
  void SetMeetingSetupFullname(const std::string& AValue) override { FMeetingSetupFullname = AValue; }
  bool GetDontShowMeetingWizard() override { return FDontShowMeetingWizard; }
  void SetDontShowMeetingWizard(bool AValue) override { FDontShowMeetingWizard = AValue; }

  // Copies both options through ASource's getters; nothing without a source.
  void Assign(const Ptr<IQ3XGUIOptions>& ASource);
  // A new object read back from this one's JSON text.
  IInterfacePtr Clone() override;

  // The compact JSON text {"dontShowMeetingWizard":false,"wizardfullname":""}
  // of AValue, or of the defaults without one. EConvertError for an object of
  // another class.
  static std::string Serialize(const Ptr<IQ3XGUIOptions>& AValue = nullptr);
  // A new object from the text; the defaults for an empty text. Members that
  // are missing, of another JSON type or of another name leave the defaults.
  // EConvertError when the text is not JSON or its top level not an object.
  static Ptr<IQ3XGUIOptions> Deserialize(const std::string& AJSON);

 private:
  bool FDontShowMeetingWizard = false;
  std::string FMeetingSetupFullname;
};

}  // namespace q3x
