// The meeting value classes. AssignTo copies into an object of the same
// class or a derived one, each class its parent's fields first; Clone builds
// an empty object of the same class (NewEmpty) and assigns this one to it.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// Holds the values common to the listing, editing and full infos. It does not offer IQ3XCloneable
// itself; the derived classes do, through the protected CloneByAssign. A new field here has to be
// added to AssignTo as well, or clones will lose it, and to Equals if it should count in
// comparisons.
class TQ3XMeetingBaseInfos : public TInterfacedObject, public virtual IQ3XMeetingBaseInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingBaseInfos)

  TQ3XMeetingBaseInfos() = default;

  // Raises EInvalidCast when ADest is not of this object's class.
  virtual void AssignTo(TQ3XMeetingBaseInfos& ADest) const;
  // An empty object of this object's class.
  virtual Ptr<TQ3XMeetingBaseInfos> NewEmpty() const;
  // Asks for a duration, start date and meeting id that are not negative and for a creator email
  // that is not blank. Derived classes call this first and add their own conditions.
  bool Validate() override;

  int32_t GetDuration() override { return FDuration; }
  void SetDuration(int32_t AValue) override { FDuration = AValue; }
  int64_t GetMeetingId() override { return FMeetingId; }
  void SetMeetingId(int64_t AValue) override { FMeetingId = AValue; }
  bool GetMustSendEmails() override { return FMustSendEmails; }
  void SetMustSendEmails(bool AValue) override { FMustSendEmails = AValue; }
  std::string GetCreatorEmail() override { return FCreatorEmail; }
  // Trims and lowercases the value, so GetCreatorEmail can return something other than what was
  // set.
  void SetCreatorEmail(const std::string& AValue) override;
  TDateTime GetStartDate() override { return FStartDate; }
  void SetStartDate(TDateTime AValue) override { FStartDate = AValue; }
  std::string GetTimeZone() override { return FTimeZone; }
  void SetTimeZone(const std::string& AValue) override { FTimeZone = AValue; }
  bool GetStarted() override { return FStarted; }
  void SetStarted(bool AValue) override { FStarted = AValue; }
  bool GetStrictDuration() override { return FStrictDuration; }
  void SetStrictDuration(bool AValue) override { FStrictDuration = AValue; }
  std::string GetSubject() override { return FSubject; }
  void SetSubject(const std::string& AValue) override { FSubject = AValue; }
  // The organizers' emails are kept exactly as given, without the trimming and lowercasing done
  // for the creator's.
  void SetOrganizersEmails(const std::vector<std::string>& AValue) override { FOrganizersEmails = AValue; }
  std::vector<std::string> GetOrganizersEmails() override { return FOrganizersEmails; }
  bool GetCall() override { return FCall; }
  void SetCall(bool AValue) override { FCall = AValue; }
  bool GetAudioOnly() override { return FAudioOnly; }
  void SetAudioOnly(bool AValue) override { FAudioOnly = AValue; }
  MeetingState GetState() override { return FState; }
  void SetState(MeetingState AValue) override { FState = AValue; }
  void SetMeetingMode(MeetingMode AValue) override { FMeetingMode = AValue; }
  MeetingMode GetMeetingMode() override { return FMeetingMode; }
  void SetMeetingType(MeetingType AValue) override { FMeetingType = AValue; }
  MeetingType GetMeetingType() override { return FMeetingType; }
  void SetMeetingOptions(const ArrayOfMeetingOption& AValue) override { FMeetingOptions = AValue; }
  ArrayOfMeetingOption GetMeetingOptions() override { return FMeetingOptions; }
  void SetAllowPINCode(bool AValue) override { FAllowPINCode = AValue; }
  bool GetAllowPINCode() override { return FAllowPINCode; }
  void SetAllowWebRTC(bool AValue) override { FAllowWebRTC = AValue; }
  bool GetAllowWebRTC() override { return FAllowWebRTC; }
  void SetAllowPhone(bool AValue) override { FAllowPhone = AValue; }
  bool GetAllowPhone() override { return FAllowPhone; }
  void SetAllowMeetingRoom(bool AValue) override { FAllowMeetingRoom = AValue; }
  bool GetAllowMeetingRoom() override { return FAllowMeetingRoom; }
  // "Subject=%s MeetingId=%d CreatorEmail=%s Start=%s Duration=%d".
  std::string ToString() override;
  // False for null. Derived classes do not extend it, so it compares base fields even when both
  // objects are, say, full infos.
  bool Equals(const IQ3XMeetingBaseInfosPtr& AValue) override;

 protected:
  // The copy behind Clone: a new object of this class with this one's values.
  IInterfacePtr CloneByAssign() const;

 private:
  std::vector<std::string> FOrganizersEmails;
  int32_t FDuration = 0;
  // Zero is the starting value and passes the base Validate, but listing and full infos need an id
  // above 0.
  int64_t FMeetingId = 0;
  // The one flag here that starts as true: a meeting built without touching it asks for emails to
  // be sent.
  bool FMustSendEmails = true;
  // Written only through SetCreatorEmail, even in AssignTo, so it is trimmed and in lower case at
  // any time. Equals relies on this, so keep new code from assigning it directly.
  std::string FCreatorEmail;
  // Equals compares the raw Value, so two dates that print alike but differ by a few milliseconds
  // are not equal.
  TDateTime FStartDate;
  bool FStarted = false;
  std::string FTimeZone;
  bool FStrictDuration = false;
  std::string FSubject;
  // Without further calls a new object is a scheduled, opened meeting in MEETING mode.
  MeetingState FState = MeetingState::SCHEDULED;
  bool FCall = false;
  bool FAudioOnly = false;
  MeetingMode FMeetingMode = MeetingMode::MEETING;
  MeetingType FMeetingType = MeetingType::OPENED;
  // Copied by AssignTo but left out of Equals, and not set by ListingInfosFromSOAP.
  bool FAllowPINCode = false, FAllowWebRTC = false, FAllowPhone = false, FAllowMeetingRoom = false;
  ArrayOfMeetingOption FMeetingOptions;
};

// Declared only by name, which is enough for the reference parameter below; the implementation
// reads its fields and needs the full type.
struct MeetingListingInfos;

// A meeting as shown in a list, with the server details needed once it has started. It is a
// sibling of the editing infos, so neither can be assigned to the other: AssignTo throws
// EInvalidCast.
class TQ3XMeetingListingInfosImpl : public TQ3XMeetingBaseInfos,
                                    public virtual IQ3XMeetingListingInfos,
                                    public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TQ3XMeetingBaseInfos, IQ3XMeetingListingInfos, IQ3XCloneable)

  TQ3XMeetingListingInfosImpl() = default;

  // Listing infos from a meeting service answer, not validated.
  static IQ3XMeetingListingInfosPtr ListingInfosFromSOAP(const MeetingListingInfos& ASoap);

  void AssignTo(TQ3XMeetingBaseInfos& ADest) const override;
  Ptr<TQ3XMeetingBaseInfos> NewEmpty() const override;
  // Adds to the base conditions an id other than 0, a subject and a unique id that are not blank,
  // and a server address if the meeting has started.
  bool Validate() override;
  // The fields that this class adds are strings and a number, so changing them in the clone leaves
  // the original alone.
  IInterfacePtr Clone() override { return CloneByAssign(); }

  std::string GetServerAddress() override { return FServerAddress; }
  void SetServerAddress(const std::string& AValue) override { FServerAddress = AValue; }
  std::string GetServerRelayAddress() override { return FServerRelayAddress; }
  void SetServerRelayAddress(const std::string& AValue) override { FServerRelayAddress = AValue; }
  std::string GetPresenterName() override { return FPresenterName; }
  // ListingInfosFromSOAP does not supply this name; whoever needs it has to set it afterwards.
  void SetPresenterName(const std::string& AValue) override { FPresenterName = AValue; }
  int64_t GetRemainingTime() override { return FRemainingTime; }
  void SetRemainingTime(int64_t AValue) override { FRemainingTime = AValue; }
  std::string GetUniqueMeetingId() override { return FUniqueMeetingId; }
  void SetUniqueMeetingId(const std::string& AValue) override { FUniqueMeetingId = AValue; }

 private:
  std::string FServerAddress, FServerRelayAddress, FPresenterName;
  int64_t FRemainingTime = 0;
  std::string FUniqueMeetingId;
};

// A meeting with its attendees, calendar uid and recurrence. The attendee list is held by pointer,
// and that decides how far a clone is independent of its source.
class TQ3XMeetingEditingInfos : public TQ3XMeetingBaseInfos,
                                public virtual IQ3XMeetingEditingInfos,
                                public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TQ3XMeetingBaseInfos, IQ3XMeetingEditingInfos, IQ3XCloneable)

  TQ3XMeetingEditingInfos() = default;

  void AssignTo(TQ3XMeetingBaseInfos& ADest) const override;
  Ptr<TQ3XMeetingBaseInfos> NewEmpty() const override;
  // The base conditions and an attendee list (possibly empty).
  bool Validate() override;
  // The base text, then " Attendees=%s iCalendarUid=%s".
  std::string ToString() override;
  // The clone is a new object but refers to the same attendee list as this one.
  IInterfacePtr Clone() override { return CloneByAssign(); }

  Ptr<IQ3XInterfaceList> GetAttendees() override { return FAttendees; }
  // Keeps the given list itself, so later changes made to it by the caller show up here.
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AValue) override { FAttendees = AValue; }
  std::string GetiCalendarUid() override { return FiCalendarUid; }
  void SetiCalendarUid(const std::string& AValue) override { FiCalendarUid = AValue; }
  std::string GetRecurrence() override { return FRecurrence; }
  void SetRecurrence(const std::string& AValue) override { FRecurrence = AValue; }
  // Removes at most one attendee and tells whether it did; a missing list gives false. As the list
  // may be shared with clones, the removal is seen there too.
  bool RemoveAttendeeByEmail(const std::string& AEmail) override;

 private:
  // Null until SetAttendees is called. Validate then fails, while ToString and
  // RemoveAttendeeByEmail accept the null.
  Ptr<IQ3XInterfaceList> FAttendees;
  std::string FiCalendarUid, FRecurrence;
};

// The editing infos plus a conference call and a unique id. Clone is inherited unchanged and still
// yields full infos, because it goes through the NewEmpty and AssignTo overridden here.
class TQ3XMeetingFullInfos : public TQ3XMeetingEditingInfos, public virtual IQ3XMeetingFullInfos {
 public:
  // IQ3XCloneable is not named again, since the parent class already lists it.
  Q3X_IMPLEMENTS(TQ3XMeetingEditingInfos, IQ3XMeetingFullInfos)

  TQ3XMeetingFullInfos() = default;

  // Runs up through the editing infos to the base, then adds the two fields of this class. The
  // destination must itself be full infos, so these cannot be reduced to plain editing infos this
  // way.
  void AssignTo(TQ3XMeetingBaseInfos& ADest) const override;
  Ptr<TQ3XMeetingBaseInfos> NewEmpty() const override;
  // The editing conditions, a meeting id, a subject and a unique id.
  bool Validate() override;

  IQ3XConfCallInfosPtr GetConfCall() override { return FConfCall; }
  void SetConfCall(const IQ3XConfCallInfosPtr& AValue) override { FConfCall = AValue; }
  std::string GetUniqueMeetingId() override { return FUniqueMeetingId; }
  void SetUniqueMeetingId(const std::string& AValue) override { FUniqueMeetingId = AValue; }

 private:
  // May stay null: Validate does not ask for a conference call.
  IQ3XConfCallInfosPtr FConfCall;
  // Separate from the field of the same name in the listing infos, as the two classes share only
  // the base.
  std::string FUniqueMeetingId;
};

// The values are fixed at construction, as there are no setters. The provider list is the
// exception: it is held by pointer, so its content can still change through GetSipProviders.
class TQ3XConfCallInfos : public TInterfacedObject, public virtual IQ3XConfCallInfos, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConfCallInfos, IQ3XCloneable)

  TQ3XConfCallInfos(int32_t AAccessCode, int64_t AConfCallId, Ptr<IQ3XInterfaceList> ASipProviders,
                    bool AStarted)
      : FAccessCode(AAccessCode),
        FConfCallId(AConfCallId),
        FSipProviders(std::move(ASipProviders)),
        FStarted(AStarted) {}

  // The same values, sharing the provider list.
  IInterfacePtr Clone() override;
  int32_t GetAccessCode() override { return FAccessCode; }
  int64_t GetConfCallId() override { return FConfCallId; }
  Ptr<IQ3XInterfaceList> GetSipProviders() override { return FSipProviders; }
  bool GetStarted() override { return FStarted; }
  // Code and id start at 1, so 0 is refused. The provider list must exist, but its content is not
  // looked at and an empty one passes.
  bool Validate() override { return FAccessCode >= 1 && FConfCallId >= 1 && FSipProviders; }

 private:
  int32_t FAccessCode;
  int64_t FConfCallId;
  Ptr<IQ3XInterfaceList> FSipProviders;
  bool FStarted;
};

// One provider's call number, country, name and price, fixed at construction. Every field is a
// string or a number, so a clone shares nothing with its source.
class TQ3XSipProviderInfos : public TInterfacedObject,
                             public virtual IQ3XSipProviderInfos,
                             public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSipProviderInfos, IQ3XCloneable)

  TQ3XSipProviderInfos(std::string ACallNumber, std::string ACountryCode, std::string AName_,
                       std::string APrice, int64_t ASipProviderId)
      : FCallNumber(std::move(ACallNumber)),
        FCountryCode(std::move(ACountryCode)),
        FName_(std::move(AName_)),
        FPrice(std::move(APrice)),
        FSipProviderId(ASipProviderId) {}

  IInterfacePtr Clone() override;
  std::string GetCallNumber() override { return FCallNumber; }
  std::string GetCountryCode() override { return FCountryCode; }
  std::string GetName_() override { return FName_; }
  std::string GetPrice() override { return FPrice; }
  int64_t GetSipProviderId() override { return FSipProviderId; }
  // Number, country, name and price not blank, and an id above 0.
  bool Validate() override;

 private:
  std::string FCallNumber, FCountryCode, FName_, FPrice;
  int64_t FSipProviderId;
};

// A past meeting in short form. It does not derive from TQ3XMeetingBaseInfos, so it has no
// AssignTo or Validate, and a field added here must also be copied by hand in Clone.
class TQ3XMeetingHistoryInfosImpl : public TInterfacedObject,
                                    public virtual IQ3XMeetingHistoryInfos,
                                    public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingHistoryInfos, IQ3XCloneable)

  TQ3XMeetingHistoryInfosImpl() = default;
  IInterfacePtr Clone() override;

  int32_t GetcountAttachments() override { return FCountAttachments; }
  void SetCountAttachments(int32_t AValue) override { FCountAttachments = AValue; }
  std::string GetCreatorEmail() override { return FCreatorEmail; }
  // Stored as given, so compare it with a creator email from the meeting classes only after
  // bringing both to the same form.
  void SetCreatorEmail(const std::string& AValue) override { FCreatorEmail = AValue; }
  int32_t GetDuration() override { return FDuration; }
  void SetDuration(int32_t AValue) override { FDuration = AValue; }
  int64_t GetMeetingId() override { return FMeetingId; }
  void SetMeetingId(int64_t AValue) override { FMeetingId = AValue; }
  std::string GetUniqueId() override { return FUniqueId; }
  void SetUniqueId(const std::string& AValue) override { FUniqueId = AValue; }
  TDateTime GetStartDateTime() override { return FStartDateTime; }
  void SetStartDateTime(TDateTime AValue) override { FStartDateTime = AValue; }
  std::string GetSubject() override { return FSubject; }
  void SetSubject(const std::string& AValue) override { FSubject = AValue; }

 private:
  int32_t FCountAttachments = 0;
  std::string FCreatorEmail;
  int32_t FDuration = 0;
  int64_t FMeetingId = 0;
  std::string FUniqueId;
  TDateTime FStartDateTime;
  std::string FSubject;
};

// One page of a longer result: its items with a first index and a count. The three are stored
// independently, and nothing here checks that they agree.
class TQ3XPaginedList : public TInterfacedObject, public virtual IQ3XPaginedList, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPaginedList, IQ3XCloneable)

  TQ3XPaginedList();
  // A page with the same index and count sharing this page's item list.
  IInterfacePtr Clone() override;

  int32_t GetFirstIndex() override { return FFirstIndex; }
  void SetFirstIndex(int32_t AValue) override { FFirstIndex = AValue; }
  // Returns the number that was set, not the length of the item list; after adding two items to a
  // new page it is still 0.
  int32_t GetCount() override { return FCount; }
  void SetCount(int32_t AValue) override { FCount = AValue; }
  Ptr<IQ3XInterfaceList> GetItems() override { return FItems; }
  // Replaces the list without touching the index or the count, which the caller has to set
  // separately. A null is stored too, and GetItems then returns it.
  void SetItems(const Ptr<IQ3XInterfaceList>& AValue) override { FItems = AValue; }

 private:
  int32_t FFirstIndex = 0;
  int32_t FCount = 0;
  // Created by the constructor and shared with clones, so adding an item to a cloned page adds it
  // to the original as well.
  Ptr<IQ3XInterfaceList> FItems;
};

}  // namespace q3x
