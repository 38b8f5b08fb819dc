// The passive remote rooms: remote rooms known by their login and title
// from config.ini that a moderator can invite into the running meeting or
// remove from it, each seen as disconnected, invited or connected.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XProcessMessagesCallback.h"

namespace q3x {

enum class EPassiveRemoteRoomState { disconnected, invited, connected };

struct IQ3XPassiveRemoteRoom;

struct IQ3XPassiveRemoteRoomListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XPassiveRemoteRoomListener, IInterface, "{2C84E1B7-9A63-4F05-8D2E-B7134F6A0C98}")
  // The state of the room at AIndex changed.
  virtual void StateChanged(const Ptr<IQ3XPassiveRemoteRoom>& ASender, int32_t AIndex) = 0;
};

struct IQ3XPassiveRemoteRoom : virtual IInterface {
  Q3X_INTERFACE(IQ3XPassiveRemoteRoom, IInterface, "{9E4C2A17-6B8D-4F31-A5E9-0C7D3B1F6A82}")
  // The local user moderates the running meeting.
  virtual bool CanModerate() = 0;
  virtual int32_t GetItemsCount() = 0;
  // Empty text for an index out of the list.
  virtual std::string GetLogin(int32_t AIndex) = 0;
  // The first room with this login, ASCII letter case ignored; -1 when none.
  virtual int32_t GetLoginIndex(const std::string& ALogin) = 0;
  virtual std::string GetTitle(int32_t AIndex) = 0;
  // The room may be offered: it has a login, and during a meeting that
  // login is not the local user's own.
  virtual bool IsAvailable(int32_t AIndex) = 0;
  // disconnected for an index out of the list.
  virtual EPassiveRemoteRoomState GetState(int32_t AIndex) = 0;
  // Through the running meeting's session; nothing outside a meeting.
  virtual void Invite(int32_t AIndex, const TProcessMessagesCallback& AProcessMessages) = 0;
  virtual void Remove(int32_t AIndex, const TProcessMessagesCallback& AProcessMessages) = 0;
  // Asks the meeting to remove every room, AProcessMessages keeping the
  // user interface alive meanwhile; nothing without a meeting.
  virtual void RemoveAll(const TProcessMessagesCallback& AProcessMessages) = 0;
  // Each listener at most once; adding or inserting one already there
  // moves it; a freed entry stays empty and is skipped.
  virtual void InsertListener(int32_t AIndex, const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) = 0;
  virtual void AddListener(const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) = 0;
  virtual void FreeListener(int32_t AIndex) = 0;
  virtual void RemoveListener(const Ptr<IQ3XPassiveRemoteRoomListener>& AListener) = 0;
};

}  // namespace q3x
