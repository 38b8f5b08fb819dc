// The identity of one meeting join request as a plain record (its JSON form
// and its storage belong to the stored join requests).
#pragma once

#include <string>

#include "UI/Q3XAnonymousRequestStorage.h"
#include "UI/Q3XMeetingConnectInfos.h"

namespace q3x {

class TQ3XJsonMeetingConnectInfos final : public TInterfacedObject, public IQ3XMeetingConnectInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectInfos)
  TQ3XJsonMeetingConnectInfos() = default;
  // The request of a signed-in user for the meeting AMeetingUID.
  static Ptr<IQ3XMeetingConnectInfos> Create(const std::string& AQMDSAddress,
                                             const std::string& AMeetingUID) {
    auto infos = Make<TQ3XJsonMeetingConnectInfos>();
    infos->FQMDSAddress = AQMDSAddress;
    infos->FMeetingUID = AMeetingUID;
    return Ptr<IQ3XMeetingConnectInfos>(infos);
  }
  // The request of an anonymous guest on the server AQMDSAddress.
  static Ptr<IQ3XMeetingConnectInfos> CreateAnonymous(const std::string& AQMDSAddress) {
    auto infos = Make<TQ3XJsonMeetingConnectInfos>();
    infos->FQMDSAddress = AQMDSAddress;
    infos->FIsAnonymous = true;
    return Ptr<IQ3XMeetingConnectInfos>(infos);
  }

  std::string GetQMDSAddress() override { return FQMDSAddress; }
  void SetQMDSAddress(const std::string& Value) override { FQMDSAddress = Value; }
  std::string GetMeetingUID() override { return FMeetingUID; }
  void SetMeetingUID(const std::string& Value) override { FMeetingUID = Value; }
  bool GetIsAnonymous() override { return FIsAnonymous; }
  void SetIsAnonymous(bool Value) override { FIsAnonymous = Value; }
  std::string GetFullname() override { return FFullname; }
  void SetFullname(const std::string& Value) override { FFullname = Value; }
  std::string GetRequestUID() override { return FRequestUID; }
  void SetRequestUID(const std::string& Value) override { FRequestUID = Value; }
  IQ3XUserTokenPtr GetUserToken() override { return FUserToken; }
  void SetUserToken(const IQ3XUserTokenPtr& Value) override { FUserToken = Value; }
  void Reset() override {
    FQMDSAddress.clear();
    FMeetingUID.clear();
    FFullname.clear();
    FRequestUID.clear();
    FIsAnonymous = false;
    FUserToken = nullptr;
  }
  void Assign(const Ptr<IQ3XMeetingConnectInfos>& Value) override {
    if (!Value) return;
    FQMDSAddress = Value->GetQMDSAddress();
    FMeetingUID = Value->GetMeetingUID();
    FIsAnonymous = Value->GetIsAnonymous();
    FFullname = Value->GetFullname();
    FRequestUID = Value->GetRequestUID();
    // A copy of the storage's own kind, so that the copy can be stored; the
    // remember-me token is not carried over.
    IQ3XUserTokenPtr token = Value->GetUserToken();
    FUserToken = token ? IQ3XUserTokenPtr(Make<TQ3XJsonUserToken>(token)) : nullptr;
  }

 private:
  std::string FQMDSAddress, FMeetingUID, FFullname, FRequestUID;
  bool FIsAnonymous = false;
  IQ3XUserTokenPtr FUserToken;
};

}  // namespace q3x
