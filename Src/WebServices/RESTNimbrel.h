// The data objects of the outside cloud-storage service's REST API: the
// listing of items (files and folders), the request creating a share link
// and its answer, and four schemas of the same API that no call sends or
// receives. Unlike the conferencing server's objects, the fields are public
// and named as the JSON keys, and each interface has a Get/Set pair per key
// (Get first). Keys are listed below in field order as
// X(kind, field, class of a nested object or list element). Kinds besides
// those of RESTQCL.h:
//   OLISTD  a list of objects under "$" + field ("$collection", "$items");
//   CLS     an object of class T<class>, owned by its holder and freed with
//           it; Get returns the held object, Set hands one over;
//   FLAG    a plain Boolean, false in a new object and always written;
//   SIZE    the boxed "size" of an item, reached by GetSize/SetSize on the
//           class only;
//   BOXC, VLISTC  a boxed value or list whose Get/Set are on the class only;
//   BOXS    a boxed value whose Set only is on the interface.
#pragma once

#include "WebServices/Q3XJX2.h"

namespace q3x::rest {

class TNBCreateShareCreator;
class TNBCreateShareOptionsReq;

#define Q3X_NB_KEYS_TNBItems(X) X(OLISTD, collection, NBItem)
#define Q3X_NB_KEYS_TNBItemCreator(X) \
  X(BOX, type, )                      \
  X(BOX, uuid, )
#define Q3X_NB_KEYS_TNBItem(X)    \
  X(BOX, id, )                    \
  X(BOX, name, )                  \
  X(BOX, creationDate, )          \
  X(BOX, lastModificationDate, )  \
  X(BOX, contentType, )           \
  X(BOX, childFileCount, )        \
  X(BOX, childFolderCount, )      \
  X(BOX, ownerId, )               \
  X(BOX, creatorId, )             \
  X(BOX, isDir, )                 \
  X(BOX, isInfected, )            \
  X(BOX, isComplete, )            \
  X(BOX, isOwnedByMe, )           \
  X(BOX, isFavorite, )            \
  X(BOX, isMine, )                \
  X(SIZE, size, )                 \
  X(BOX, memoCount, )             \
  X(VLIST, permissions, )         \
  X(VLIST, actions, )             \
  X(VLIST, allowedSharingTypes, ) \
  X(OBJ, creator, NBItemCreator)
#define Q3X_NB_KEYS_TNBCreateShareOptions(X) \
  X(BOX, ownerNotificationRate, )            \
  X(BOX, hasSharingEndDate, )                \
  X(BOX, sharingEndDate, )                   \
  X(BOX, expirationReminder, )               \
  X(BOX, hasPassword, )                      \
  X(BOX, password, )                         \
  X(BOX, hasMaxDownload, )                   \
  X(BOX, mwxDownload, )                      \
  X(BOX, hasWatermark, )
#define Q3X_NB_KEYS_TNBCreateShareReq(X) \
  X(BOX, mode, )                         \
  X(BOX, type, )                         \
  X(FLAG, isActive, )                    \
  X(BOX, isMine, )                       \
  X(VLIST, itemIds, )                    \
  X(OBJ, options, NBCreateShareOptions)
#define Q3X_NB_KEYS_TNBCreateShareOptionsReq(X) \
  X(BOX, autoDelete, )                          \
  X(BOX, collapseLinkRecipients, )              \
  X(BOX, hasMaxDownload, )                      \
  X(BOX, hasPassword, )                         \
  X(BOX, hasSharingEndDate, )                   \
  X(BOX, itemsVisibleBetweenContacts, )         \
  X(BOX, notify, )                              \
  X(BOX, notifyOnUpload, )                      \
  X(BOX, notifyOwner, )                         \
  X(BOX, ownerNotificationRate, )               \
  X(BOX, sharingEndDate, )                      \
  X(BOX, showRecipients, )
#define Q3X_NB_KEYS_TNBCreateShareCreator(X) \
  X(BOX, type, )                             \
  X(BOX, uuid, )
#define Q3X_NB_KEYS_TNBCreateShareItems(X) \
  X(VLISTC, actions, )                     \
  X(VLISTC, allowedSharingTypes, )         \
  X(BOXC, contentType, )                   \
  X(BOXS, creationDate, )                  \
  X(CLS, creator, NBCreateShareCreator)    \
  X(BOX, creatorId, )                      \
  X(BOX, id, )                             \
  X(BOX, isComplete, )                     \
  X(BOX, isDir, )                          \
  X(BOX, isFavorite, )                     \
  X(BOX, isInfected, )                     \
  X(BOX, isMine, )                         \
  X(BOX, isOwnedByMe, )                    \
  X(BOX, lastModificationDate, )           \
  X(BOX, md5, )                            \
  X(BOX, memoCount, )                      \
  X(BOX, name, )                           \
  X(BOX, ownerId, )                        \
  X(BOX, parentId, )                       \
  X(VLIST, permissions, )                  \
  X(BOX, sha1, )                           \
  X(BOX, sha256, )                         \
  X(BOX, size, )
#define Q3X_NB_KEYS_TNBCreateShareRes(X)   \
  X(BOX, mode, )                           \
  X(BOX, type, )                           \
  X(BOX, name, )                           \
  X(BOX, creationDate, )                   \
  X(BOX, creationId, )                     \
  X(BOX, id, )                             \
  X(BOX, invitationSent, )                 \
  X(BOX, isActive, )                       \
  X(BOX, isMine, )                         \
  X(BOX, itemCount, )                      \
  X(BOX, link, )                           \
  X(BOX, overallDownloads, )               \
  X(BOX, recipientCount, )                 \
  X(VLIST, recipients, )                   \
  X(VLIST, actions, )                      \
  X(CLS, options, NBCreateShareOptionsReq) \
  X(OLISTD, items, NBCreateShareItems)
// OAuth 2.0 access-token answer parameters (RFC 6749).
#define Q3X_NB_KEYS_TNBGetUserToken(X) \
  X(BOX, access_token, )               \
  X(BOX, token_type, )                 \
  X(BOX, refresh_token, )              \
  X(BOX, expires_in, )                 \
  X(BOX, scope, )
#define Q3X_NB_KEYS_TNBGetItems(X) X(VLIST, ids, )
#define Q3X_NB_KEYS_TNBGetGFoldersTree(X) \
  X(BOX, accessId, )                      \
  X(BOX, id, )
#define Q3X_NB_KEYS_TNBGetFolderChildren(X) X(BOX, id, )

// Field types by kind.
#define Q3X_NB_TYPE_BOX(C) ::q3x::TValue
#define Q3X_NB_TYPE_BOXC(C) ::q3x::TValue
#define Q3X_NB_TYPE_BOXS(C) ::q3x::TValue
#define Q3X_NB_TYPE_SIZE(C) ::q3x::TValue
#define Q3X_NB_TYPE_FLAG(C) bool
#define Q3X_NB_TYPE_VLIST(C) ::q3x::Ptr<::q3x::IJX2ValueList>
#define Q3X_NB_TYPE_VLISTC(C) ::q3x::Ptr<::q3x::IJX2ValueList>
#define Q3X_NB_TYPE_OLISTD(C) ::q3x::Ptr<::q3x::IJX2ObjList>
#define Q3X_NB_TYPE_OBJ(C) ::q3x::Ptr<I##C>
#define Q3X_NB_TYPE_CLS(C) ::q3x::Ptr<T##C>

// Interface operations by kind: Get, then Set.
#define Q3X_NB_INTF_GET(K, k, C) virtual Q3X_NB_TYPE_##K(C) Get##k() = 0;
#define Q3X_NB_INTF_SET(K, k, C) virtual void Set##k(const Q3X_NB_TYPE_##K(C) & Value) = 0;
#define Q3X_NB_INTF_BOTH(K, k, C) Q3X_NB_INTF_GET(K, k, C) Q3X_NB_INTF_SET(K, k, C)
#define Q3X_NB_INTF_BOX(k, C) Q3X_NB_INTF_BOTH(BOX, k, C)
#define Q3X_NB_INTF_FLAG(k, C) Q3X_NB_INTF_BOTH(FLAG, k, C)
#define Q3X_NB_INTF_VLIST(k, C) Q3X_NB_INTF_BOTH(VLIST, k, C)
#define Q3X_NB_INTF_OLISTD(k, C) Q3X_NB_INTF_BOTH(OLISTD, k, C)
#define Q3X_NB_INTF_OBJ(k, C) Q3X_NB_INTF_BOTH(OBJ, k, C)
#define Q3X_NB_INTF_CLS(k, C) Q3X_NB_INTF_BOTH(CLS, k, C)
#define Q3X_NB_INTF_BOXS(k, C) Q3X_NB_INTF_SET(BOXS, k, C)
#define Q3X_NB_INTF_BOXC(k, C)
#define Q3X_NB_INTF_VLISTC(k, C)
#define Q3X_NB_INTF_SIZE(k, C)
#define Q3X_NB_INTF_OP(K, k, C) Q3X_NB_INTF_##K(k, C)

// The interface I<NAME> of class T<NAME>.
#define Q3X_NB_INTERFACE(NAME, GUIDTEXT)          \
  struct I##NAME : virtual ::q3x::IJX2 {          \
    Q3X_INTERFACE(I##NAME, ::q3x::IJX2, GUIDTEXT) \
    Q3X_NB_KEYS_T##NAME(Q3X_NB_INTF_OP)           \
  };

Q3X_NB_INTERFACE(NBItemCreator, "{9E2A2B0B-0A49-4161-A491-3C34DC95AA63}")
Q3X_NB_INTERFACE(NBItem, "{6AB80F15-086A-4424-BF64-A29A09816B19}")
Q3X_NB_INTERFACE(NBItems, "{0CE9CFDB-BB9E-437B-9744-B3DBA189B8AC}")
Q3X_NB_INTERFACE(NBCreateShareOptions, "{B3712C89-EAAF-4DC2-B2A4-3A96738E2B47}")
Q3X_NB_INTERFACE(NBCreateShareReq, "{0E969AE9-EF15-4F57-8B64-C89EDE2E3F32}")
Q3X_NB_INTERFACE(NBCreateShareOptionsReq, "{983093D8-A50E-43B2-83DC-7662761BD88B}")
Q3X_NB_INTERFACE(NBCreateShareCreator, "{68A05A02-2931-4050-A9DD-31DBCF359B74}")
Q3X_NB_INTERFACE(NBCreateShareItems, "{53AB8471-A356-4680-A959-C39D26464846}")
Q3X_NB_INTERFACE(NBCreateShareRes, "{BD94A00E-CB37-4E93-A1B6-641BBAF9A76C}")
Q3X_NB_INTERFACE(NBGetUserToken, "{D8D38FFE-9838-49F9-A6B8-1F1CA9E8D206}")
Q3X_NB_INTERFACE(NBGetItems, "{CFCFBD40-DB51-43DE-BBBF-B44326CFFD8C}")
Q3X_NB_INTERFACE(NBGetGFoldersTree, "{A6C0EB65-CFF9-40F7-827C-68FAFFB5F331}")
Q3X_NB_INTERFACE(NBGetFolderChildren, "{81D57E3B-A55D-4891-9673-9C8FECE68736}")

}  // namespace q3x::rest
