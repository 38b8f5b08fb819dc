// The contact list scene's contracts: the signed-in user's contacts with
// the directory search, the waiting contact requests and the actions on
// one contact.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XSceneKitModels.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

inline constexpr const char* kContactListSceneName = "contactListScene";
inline constexpr const char* kContactListItemStyle = "contact_shortcut_listboxitemstyle";
inline constexpr const char* kDirectoryContactSearchFeature = "DirectoryContactSearch";
inline constexpr const char* kInviteContactFeature = "InviteContact";
// At most this many directory results are asked for.
inline constexpr int32_t kDirectorySearchCount = 100;
// A search text longer than this goes to the directory too.
inline constexpr size_t kDirectorySearchMinLength = 2;
inline constexpr int kDirectorySearchDelayMs = 500;

struct IQ3XContactListController : virtual IInterface {
  Q3X_INTERFACE(IQ3XContactListController, IInterface, "{2D8F4B61-9A3C-4E70-B5D2-7C1E6F3A8B94}")
  // Opens the add contact scene.
  virtual void AddContact() = 0;
  // Adds a directory user as a contact.
  virtual void AddContact(const IQ3XUserInfosPtr& AUser) = 0;
  virtual void ContactRequests() = 0;
  virtual void ShowContactInfos(const IQ3XContactInfosPtr& AContact) = 0;
  virtual void SendTextMessageToContact(const IQ3XContactInfosPtr& AContact) = 0;
  virtual void CallContact(bool AAudioOnly, const IQ3XContactInfosPtr& AContact) = 0;
  // Every entry made a registered user with its e-mail trimmed and in lower
  // case.
  virtual void Base32DecodeSpecialContacts(const Ptr<IQ3XInterfaceList>& AContacts) = 0;
  // Shows the last contact list again and searches the directory.
  virtual void GetContactList(const std::string& AFilter) = 0;
};

struct IQ3XContactListView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XContactListView, IQ3XSceneView, "{7B3E9C24-1F6D-4A85-9E02-D4C8B7A16F53}")
  virtual void UpdateList(const Ptr<IQ3XInterfaceList>& AContactList) = 0;
  // The request button shows the count; hidden at 0.
  virtual void SetContactRequest(int32_t ANumber) = 0;
  // The error panel shows the message; hidden when empty.
  virtual void SetErrorMessage(const std::string& AMessage) = 0;
  virtual void SetContactListHelper(const IQ3XItemListFmxSceneHelperPtr& AHelper) = 0;
  virtual void GiveFocus() = 0;
  // The contacts matching AFilter and the directory results together.
  virtual void UpdateDirectoryContacts(const std::string& AFilter, TContactType AContactType,
                                       const Ptr<IQ3XInterfaceList>& ADirectoryContacts) = 0;
  // The search text, trimmed.
  virtual std::string GetSearchValue() = 0;
};

}  // namespace q3x
