// A meeting's waiting room as its organizer sees it: the people who asked to
// enter, read from the server, let in or turned away one at a time, and kept
// current by the server's push events. It is also a remote list of
// IQ3XMeetingUser by user key (AsRemoteList<std::string, IQ3XMeetingUserPtr>).
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Meeting/Q3XRemoteList.h"
#include "WebServices/Q3XMeetingUser.h"

namespace q3x {

using IQ3XMeetingWaitingRemoteList = IQ3XRemoteList<std::string, IQ3XMeetingUserPtr>;
using IQ3XMeetingWaitingRemoteListView = IQ3XRemoteListView<std::string, IQ3XMeetingUserPtr>;

struct IQ3XMeetingWaitingList : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingWaitingList, IInterface, "{3D7B1C58-92E4-4A0F-8B6D-E15F2A9C7043}")
  // Reads the waiting people and replaces the content; a failure reaches
  // AExceptProc with the server's message and leaves the content.
  virtual void RequestItems(TQ3XRemoteListExceptProc AExceptProc) = 0;
  // Lets the person in by the id of the request; only a failure is
  // reported: the person leaves the list on the push event.
  virtual void Accept(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc AExceptProc) = 0;
  virtual void Refuse(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc AExceptProc) = 0;
};

}  // namespace q3x
