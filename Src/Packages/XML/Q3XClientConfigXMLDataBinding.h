// The typed views over the XML client configuration, Config.xml.
//
// Every value lives in the document; a view only knows which names to look up
// and how to convert their text. A plain read of an absent value creates it
// empty (an element appended as the last child, an attribute with an empty
// value), so a document built from nothing lists its elements in the order in
// which they are first touched; reading an empty Boolean or number then fails.
// Guarded reads ("Song", "ConfSendAudio", "ConfSendVideo", "ToolbarAtBottom"
// and the "BFilter" values) answer their default instead and never change the
// document. Every failure is an EXMLBindingError (or the parser's error on
// load). A document and its views are used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

Q3X_DECLARE_ERROR(EXMLBindingError, Exception)

// The generic node under every view.
struct IXMLNode : virtual IInterface {
  Q3X_INTERFACE(IXMLNode, IInterface, "{3F1C2B64-8E0A-4D7B-9C55-1A6E2F9B7D30}")
  virtual std::string NodeName() = 0;
  // Whether a child element of that name exists (the lookup creates nothing).
  virtual bool HasChildNode(const std::string& AName) = 0;
  virtual bool HasAttribute(const std::string& AName) = 0;
  virtual int32_t ChildNodeCount() = 0;
  virtual int32_t AttributeCount() = 0;
  // The element and its content as XML text.
  virtual std::string XML() = 0;
};

struct IXMLNodeCollection : virtual IXMLNode {
  Q3X_INTERFACE(IXMLNodeCollection, IXMLNode, "{9B0E7D1A-3C42-4F86-A1D8-52E6C0B4F917}")
  virtual int32_t Count() = 0;
  virtual void Clear() = 0;
  // Removes the index-th item; EXMLBindingError outside 0 to Count() - 1.
  virtual void Delete(int32_t AIndex) = 0;
};

// Value lists of the views: name, type, and for the guarded values the
// default (V: plain, G: guarded).
#define Q3X_XML_AVATAR_VALUES(V, G) \
  V(Name, std::string)              \
  V(Selected, bool)                 \
  V(Head, std::string)              \
  V(Body, std::string)

#define Q3X_XML_RSSERVER_VALUES(V, G) \
  V(Address, std::string)             \
  V(Login, std::string)               \
  V(Password, std::string)

#define Q3X_XML_PROXY_VALUES(V, G) \
  V(UseSystemConfig, bool)         \
  V(UseProxy, bool)                \
  V(UseConfigScript, bool)         \
  V(ConfigScript, std::string)     \
  V(ProxyHost, std::string)        \
  V(ProxyPort, int32_t)            \
  V(ProxyUser, std::string)        \
  V(ProxyPwd, std::string)

#define Q3X_XML_CONFERENCING_VALUES(V, G)           \
  V(VideoDevice, std::string)                       \
  V(AudioDevice, std::string)                       \
  V(SpeakerDevice, std::string)                     \
  G(ConfSendAudio, bool, false)                     \
  G(ConfSendVideo, bool, false)                     \
  V(VideoQuality, int32_t)                          \
  V(VideoHighMotion, bool)                          \
  V(Denoise, bool)                                  \
  V(AEC, bool)                                      \
  V(TL, uint32_t)                                   \
  V(FQRN, uint32_t)                                 \
  V(FQRD, uint32_t)                                 \
  V(AGC, bool)                                      \
  V(AGCLevel, int32_t)                              \
  V(CaptureSamplerate, int32_t)                     \
  V(PlaybackSamplerate, int32_t)                    \
  V(AutoStart, bool)                                \
  G(ToolbarAtBottom, bool, false)                   \
  G(BFilterActif, bool, false)                      \
  G(BFilterBlurringMode, bool, false)               \
  G(BFilterRadius, int32_t, 3)                      \
  G(BFilterBackground, std::string, "")             \
  G(BFilterMinUserValue, int32_t, 255)              \
  G(BFilterMAxBackgroundValue, int32_t, 0)          \
  G(BFilterMinUserValueLightBlurring, int32_t, 255) \
  G(BFilterMAxBackgroundValueLightBlurring, int32_t, 0)

#define Q3X_XML_SKINLANG_VALUES(V, G) \
  V(SkinName, std::string)            \
  V(Language, int32_t)

#define Q3X_XML_X3D_VALUES(V, G) \
  V(TexComp, int32_t)            \
  V(CadSpeed, int32_t)           \
  V(CompatibilityMode, bool)

#define Q3X_XML_NOTIFICATION_VALUES(V, G) G(Song, bool, true)

#define Q3X_XML_DECLARE_VALUE(NAME, TYPE) \
  virtual TYPE Get##NAME() = 0;           \
  virtual void Set##NAME(const TYPE& AValue) = 0;
#define Q3X_XML_DECLARE_GUARDED(NAME, TYPE, DEFAULT) Q3X_XML_DECLARE_VALUE(NAME, TYPE)

struct IXMLAvatarType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLAvatarType, IXMLNode, "{8B3CEB6C-3DAE-4DF4-864E-1B767F34FB56}")
  Q3X_XML_AVATAR_VALUES(Q3X_XML_DECLARE_VALUE, Q3X_XML_DECLARE_GUARDED)
};

struct IXMLRSServerType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLRSServerType, IXMLNode, "{2D818490-4D52-4147-B554-B6ABB194B45B}")
  // The attribute "IsPublic".
  virtual bool GetIsPublic() = 0;
  virtual void SetIsPublic(const bool& AValue) = 0;
  Q3X_XML_RSSERVER_VALUES(Q3X_XML_DECLARE_VALUE, Q3X_XML_DECLARE_GUARDED)
};

// The server list: the "RSServer" children, in document order.
struct IXMLRSServersType : virtual IXMLNodeCollection {
  Q3X_INTERFACE(IXMLRSServersType, IXMLNodeCollection, "{5173D89C-22AE-4BED-8B80-4B6EA1D1E9F4}")
  // The attributes "UsePublicServer" and "RememberMe".
  virtual bool GetUsePublicServer() = 0;
  virtual bool GetRememberMe() = 0;
  // The index-th item; EXMLBindingError outside 0 to Count() - 1.
  virtual Ptr<IXMLRSServerType> GetRSServer(int32_t AIndex) = 0;
  virtual void SetUsePublicServer(const bool& AValue) = 0;
  virtual void SetRememberMe(const bool& AValue) = 0;
  // A new empty item, last / at that position among the items.
  virtual Ptr<IXMLRSServerType> Add() = 0;
  virtual Ptr<IXMLRSServerType> Insert(int32_t AIndex) = 0;
};

struct IXMLProxyType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLProxyType, IXMLNode, "{176FEC42-6269-491E-A0F3-A1BF6EB7A102}")
  Q3X_XML_PROXY_VALUES(Q3X_XML_DECLARE_VALUE, Q3X_XML_DECLARE_GUARDED)
};

struct IXMLConferencingType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLConferencingType, IXMLNode, "{FA7D08D7-E793-4B61-B37F-3CAEA8CAAC44}")
  Q3X_XML_CONFERENCING_VALUES(Q3X_XML_DECLARE_VALUE, Q3X_XML_DECLARE_GUARDED)
};

struct IXMLSkinLangType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLSkinLangType, IXMLNode, "{FCFD9E4B-6ED6-481B-A106-79961B879965}")
  Q3X_XML_SKINLANG_VALUES(Q3X_XML_DECLARE_VALUE, Q3X_XML_DECLARE_GUARDED)
};

struct IXMLX3DType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLX3DType, IXMLNode, "{58C99274-72B0-41EF-88EA-EF5DB96BF899}")
  Q3X_XML_X3D_VALUES(Q3X_XML_DECLARE_VALUE, Q3X_XML_DECLARE_GUARDED)
};

struct IXMLNotificationType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLNotificationType, IXMLNode, "{605088EC-EA8A-47CE-AEFB-FF78377C6787}")
  Q3X_XML_NOTIFICATION_VALUES(Q3X_XML_DECLARE_VALUE, Q3X_XML_DECLARE_GUARDED)
};

#undef Q3X_XML_DECLARE_GUARDED
#undef Q3X_XML_DECLARE_VALUE

// The root "Config"; it keeps its document alive.
struct IXMLConfigType : virtual IXMLNode {
  Q3X_INTERFACE(IXMLConfigType, IXMLNode, "{FD063601-257C-41C8-9270-33909BE41D81}")
  // The attribute "version".
  virtual std::string GetVersion() = 0;
  virtual Ptr<IXMLAvatarType> GetAvatar() = 0;
  virtual Ptr<IXMLRSServersType> GetRSServers() = 0;
  virtual Ptr<IXMLProxyType> GetProxy() = 0;
  virtual Ptr<IXMLConferencingType> GetConferencing() = 0;
  virtual Ptr<IXMLSkinLangType> GetSkinLang() = 0;
  virtual Ptr<IXMLX3DType> GetX3D() = 0;
  virtual Ptr<IXMLNotificationType> GetNotification() = 0;
  virtual void SetVersion(const std::string& AValue) = 0;
  // The attributes "GUIOptions" (one JSON text) and "InstallUUID".
  virtual std::string GetGUIOptions() = 0;
  virtual void SetGUIOptions(const std::string& AValue) = 0;
  virtual std::string GetInstallUUID() = 0;
  virtual void SetInstallUUID(const std::string& AValue) = 0;

  // The whole document as XML text (UTF-8, indented).
  virtual std::string DocumentXML() = 0;
  // Writes the document to the file (UTF-8, indented), replacing it at once
  // (EFCreateError when it cannot be written).
  virtual void SaveToFile(const std::string& AFileName) = 0;
};

// The root view of the parsed file. The parser reads no network resource,
// substitutes no entity and loads no DTD. A missing, unreadable or ill-formed
// file, or a root other than "Config", raises EXMLBindingError.
Ptr<IXMLConfigType> LoadConfig(const std::string& AFileName);
// The root view of a new document (XML 1.0) with an empty "Config" root.
Ptr<IXMLConfigType> NewConfig();

}  // namespace q3x
