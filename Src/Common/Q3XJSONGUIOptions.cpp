#include "Common/Q3XJSONGUIOptions.h"

#include <nlohmann/json.hpp>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::json_gui_options_detail {

constexpr const char* kDontShowMeetingWizard = "dontShowMeetingWizard";
constexpr const char* kWizardFullname = "wizardfullname";

}  // namespace q3x::json_gui_options_detail

namespace q3x {

namespace json_gui_options_ns = json_gui_options_detail;

void TQ3XJSonGUIOptions::Assign(const Ptr<IQ3XGUIOptions>& ASource) {
  if (!ASource) return;
  FDontShowMeetingWizard = ASource->GetDontShowMeetingWizard();
  FMeetingSetupFullname = ASource->GetMeetingSetupFullname();
}

IInterfacePtr TQ3XJSonGUIOptions::Clone() { return Deserialize(Serialize(Ptr<IQ3XGUIOptions>(this))); }

std::string TQ3XJSonGUIOptions::Serialize(const Ptr<IQ3XGUIOptions>& AValue) {
  Ptr<TQ3XJSonGUIOptions> own = Make<TQ3XJSonGUIOptions>();
  const TQ3XJSonGUIOptions* value = own.get();
  if (AValue) {
    value = dynamic_cast<const TQ3XJSonGUIOptions*>(AValue.get());
    if (!value) throw EConvertError("Invalid class typecast");
  }
  // Members in a fixed order, no whitespace between tokens.
  nlohmann::ordered_json j;
  j[json_gui_options_ns::kDontShowMeetingWizard] = value->FDontShowMeetingWizard;
  j[json_gui_options_ns::kWizardFullname] = value->FMeetingSetupFullname;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Ptr<IQ3XGUIOptions> TQ3XJSonGUIOptions::Deserialize(const std::string& AJSON) {
  Ptr<TQ3XJSonGUIOptions> result = Make<TQ3XJSonGUIOptions>();
  if (AJSON.empty()) return result;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(AJSON);
  } catch (const nlohmann::json::exception& e) {
    throw EConvertError(e.what());
  }
  if (!j.is_object()) throw EConvertError("GUI options: the JSON text is not an object");
  if (auto it = j.find(json_gui_options_ns::kDontShowMeetingWizard); it != j.end() && it->is_boolean())
    result->FDontShowMeetingWizard = it->get<bool>();
  if (auto it = j.find(json_gui_options_ns::kWizardFullname); it != j.end() && it->is_string())
    result->FMeetingSetupFullname = it->get<std::string>();
  return result;
}

}  // namespace q3x
