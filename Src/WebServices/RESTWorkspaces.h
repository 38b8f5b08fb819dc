// The JSON model of workspaces: the unread counters, one workspace, its
// meeting, one member (also a full user and contact infos), the cursor
// pages of workspaces and of members, and the holder of a workspace's
// messages. The classes are in impl/RESTWorkspacesImpl.h.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/RESTCommon.h"

namespace q3x {

struct IWorkspacesInformations : virtual IInterface {
  Q3X_INTERFACE(IWorkspacesInformations, IInterface, "{2E7B4C19-8D35-4A60-9F1E-3C5A7B9D0E12}")
  virtual int64_t GetTotalUnreadMessages() = 0;
};

struct IWorkspace : virtual IInterface {
  Q3X_INTERFACE(IWorkspace, IInterface, "{A4C81E37-5B92-4F06-8D3A-1E6F2B7C9D40}")
  virtual std::string GetWorkspaceUID() = 0;
  virtual std::string GetName() = 0;
  virtual void SetName(const std::string& AValue) = 0;
  virtual int32_t GetConnectedMembersCount() = 0;
  virtual int32_t GetMembersCount() = 0;
  virtual std::string GetTopic() = 0;
  virtual void SetTopic(const std::string& AValue) = 0;
  virtual std::string GetMeetingUID() = 0;
  virtual int64_t GetUnreadMessagesCount() = 0;
  virtual int64_t GetConversationID() = 0;
};

struct IWorkspaceMeeting : virtual IInterface {
  Q3X_INTERFACE(IWorkspaceMeeting, IInterface, "{5D0F3A82-7C14-4E9B-A6D2-9B1E4F8C3A75}")
  virtual std::string GetUniqueMeetingID() = 0;
  virtual std::string GetServerAddress() = 0;
  virtual std::string GetServerRelayAddress() = 0;
  virtual int64_t GetMeetingID() = 0;
  virtual std::string GetMeetingCreator() = 0;
  virtual bool GetLoggedUserIsOrganizer() = 0;
  virtual bool GetIsCall() = 0;
  virtual bool GetAudioOnly() = 0;
  virtual std::string GetName() = 0;
};

// GetFirstName, GetLastName and GetEmail are the same operations as those
// of the user infos the member also is.
struct IWorkspaceMember : virtual IInterface {
  Q3X_INTERFACE(IWorkspaceMember, IInterface, "{C93E6B10-2F48-4D7A-B05C-7A8D1E3F6B29}")
  // The e-mail address.
  virtual std::string GetLogin() = 0;
  virtual std::string GetFirstName() = 0;
  virtual std::string GetLastName() = 0;
  virtual std::string GetEmail() = 0;
  virtual bool GetIsModerator() = 0;
  virtual bool GetIsConnected() = 0;
};

struct IWorkspaceList : virtual ICursorList {
  Q3X_INTERFACE(IWorkspaceList, ICursorList, "{7B2D9F46-1A83-4C5E-9E07-4F6B3D8A2C51}")
  // This page's items followed by AList's; the cursor stays. AList must be
  // a page of the same class (else EInvalidCast, nothing changed).
  virtual void Append(const Ptr<IWorkspaceList>& AList) = 0;
};

struct IWorkspaceMembers : virtual ICursorList {
  Q3X_INTERFACE(IWorkspaceMembers, ICursorList, "{E1A64C8D-3B57-4F92-8C1D-6D2F9A0B7E38}")
  virtual void Append(const Ptr<IWorkspaceMembers>& AList) = 0;
};

struct IWorkspaceMessages : virtual IInterface {
  Q3X_INTERFACE(IWorkspaceMessages, IInterface, "{3F8C5A21-6E94-4B07-A2D3-8E1B7C4F9D62}")
  virtual Ptr<IQ3XInterfaceList> GetMessages() = 0;
  virtual void SetMessages(const Ptr<IQ3XInterfaceList>& AValue) = 0;
};

}  // namespace q3x
