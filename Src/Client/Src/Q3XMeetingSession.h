// The running meeting seen two ways at once: who is connected (the
// meeting's connected user list) and who is invited (the meeting's record
// on the management server). A moderator invites a login into the meeting
// or removes it, optionally waiting, with the user interface kept alive,
// until the change is seen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Q3XInMeetingRights.h"
#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XProcessMessagesCallback.h"

namespace q3x {

struct IQ3XMeetingSession;

struct IQ3XMeetingSessionListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingSessionListener, IInterface, "{6B0E2D94-3C71-4A58-9E2F-D15A8C7B4E03}")
  // The meeting's record arrived from the management server.
  virtual void OnStarted(const Ptr<IQ3XMeetingSession>& ASender) = 0;
  // Something changed: an answer, a user, a right.
  virtual void OnChanged(const Ptr<IQ3XMeetingSession>& ASender) = 0;
  // AAttendee joined the meeting.
  virtual void OnConnected(const Ptr<IQ3XMeetingSession>& ASender, const Ptr<IQ3XAttendee>& AAttendee) = 0;
};

struct IQ3XMeetingSession : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingSession, IInterface, "{A3F71C28-5D94-4E06-B8A1-7C2E9F0D3B65}")
  virtual int64_t GetMeetingId() = 0;
  // The local attendee's login; empty without one.
  virtual std::string GetMyLogin() = 0;
  // The local user holds the moderation right.
  virtual bool CanModerate() = 0;
  // An attendee has this login, ASCII letter case ignored.
  virtual bool IsConnected(const std::string& ALogin) = 0;
  // The meeting's record is known and lists an attendee with this e-mail,
  // ASCII letter case ignored.
  virtual bool IsInvited(const std::string& ALogin) = 0;
  // A moderator adds ALogin to the meeting's record and sends it; with a
  // callback, waits (at most about 5 s) until it is seen.
  virtual void Invite(const std::string& ALogin, const TProcessMessagesCallback& AProcessMessages) = 0;
  // A moderator puts ALogin out of the meeting when connected and takes it
  // off the record when invited; with a callback, waits for each (about
  // 2 s and 5 s at most).
  virtual void Remove(const std::string& ALogin, const TProcessMessagesCallback& AProcessMessages) = 0;
  virtual void SetRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) = 0;
  // The listener rules: each listener is in the list at most once; adding
  // or inserting one already there moves it; a freed entry stays empty in
  // its place and is skipped by the notifications.
  virtual void InsertListener(int32_t AIndex, const Ptr<IQ3XMeetingSessionListener>& AListener) = 0;
  virtual void AddListener(const Ptr<IQ3XMeetingSessionListener>& AListener) = 0;
  virtual void FreeListener(int32_t AIndex) = 0;
  virtual void RemoveListener(const Ptr<IQ3XMeetingSessionListener>& AListener) = 0;
};

// An ordered list of listeners held strongly, each at most once.
template <class I>
class TQ3XOrderedListeners {
 public:
  // Takes AListener out when present, then puts it at AIndex (clamped to
  // the list); nothing is put in for an empty listener.
  void Insert(int32_t AIndex, const Ptr<I>& AListener) {
    Remove(AListener);
    if (!AListener) return;
    const size_t at = AIndex < 0 ? 0 : std::min(static_cast<size_t>(AIndex), FItems.size());
    FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), AListener);
  }
  // Takes AListener out when present, then appends it.
  void Add(const Ptr<I>& AListener) { Insert(static_cast<int32_t>(FItems.size()), AListener); }
  // Empties the entry at AIndex; the entry keeps its place.
  void Free(int32_t AIndex) {
    if (AIndex >= 0 && static_cast<size_t>(AIndex) < FItems.size())
      FItems[static_cast<size_t>(AIndex)].reset();
  }
  void Remove(const Ptr<I>& AListener) {
    if (!AListener) return;
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
      if (SameObject(*it, AListener)) {
        FItems.erase(it);
        return;
      }
  }
  void Clear() { FItems.clear(); }
  // AProc for each entry not empty, in order. The entries present when the
  // pass began are visited; one freed or removed meanwhile is skipped.
  template <class F>
  void ForEach(F&& AProc) {
    const std::vector<Ptr<I>> snapshot = FItems;
    for (const Ptr<I>& listener : snapshot) {
      if (!listener || !Contains(listener)) continue;
      AProc(listener);
    }
  }
  size_t Size() const { return FItems.size(); }
  const std::vector<Ptr<I>>& Items() const { return FItems; }

 private:
  bool Contains(const Ptr<I>& AListener) const {
    for (const Ptr<I>& l : FItems)
      if (l && SameObject(l, AListener)) return true;
    return false;
  }
  std::vector<Ptr<I>> FItems;
};

}  // namespace q3x
