// The statistics record class and the converter of its measurements.
#pragma once

#include <string_view>

#include "WebServices/RESTStatistics.h"

namespace q3x {

// The measurements as a JSON object, one member per entry in the
// dictionary's order, each written by TNumberConv; reading takes the
// members in object order, an object that names a member twice fails, and
// any other JSON value gives an empty dictionary.
struct TTNumberDictionaryConv {
  static TJson ToJSON(const TTNumberDictionary& AValue);
  static TTNumberDictionary FromJSON(const TJson& AJson);
};

class TStatistics : public TInterfacedObject, public IStatistics {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IStatistics)
  static Ptr<IStatistics> Deserialize(std::string_view AJSON);

  std::string GetMeetingId() override { return FMeetingId; }
  void SetMeetingId(const std::string& AValue) override { FMeetingId = AValue; }
  TDateTime GetTimestamp() override { return FTimestamp; }
  void SetTimestamp(TDateTime AValue) override { FTimestamp = AValue; }
  std::string GetQsvFqdn() override { return FQsvFqdn; }
  void SetQsvFqdn(const std::string& AValue) override { FQsvFqdn = AValue; }
  std::string GetUserEmail() override { return FUserEmail; }
  void SetUserEmail(const std::string& AValue) override { FUserEmail = AValue; }
  std::string GetSessionId() override { return FSessionId; }
  void SetSessionId(const std::string& AValue) override { FSessionId = AValue; }
  TTNumberDictionary& GetValues() override { return FValues; }
  TJson AsJSON() override;

  static auto JsonFields() {
    using T = TStatistics;
    return std::tuple{
        JsonKey("meetingId", &T::FMeetingId), JsonKey<TTimestampConv>("timestamp", &T::FTimestamp),
        JsonKey("qsvFqdn", &T::FQsvFqdn),     JsonKey("userEmail", &T::FUserEmail),
        JsonKey("sessionId", &T::FSessionId), JsonKey<TTNumberDictionaryConv>("values", &T::FValues)};
  }

 private:
  std::string FMeetingId;
  TDateTime FTimestamp{0};
  std::string FQsvFqdn;
  std::string FUserEmail;
  std::string FSessionId;
  TTNumberDictionary FValues;
};

}  // namespace q3x
