// A session: the record of one connected user on a connection (session id,
// login, nickname) with a small keyed store of data objects that other
// components attach to it. The transports' connection objects derive from
// TQ3XSession.
#pragma once

#include <string>

#include "Packages/Utils/Q3XSessionID.h"
#include "Packages/Utils/Q3XThreadObjects.h"

namespace q3x {

// Identifier (sorted, compared with letter case, unique) to data object. The
// list owns its objects: destroying it frees them.
class TQ3XSessionDataList {
 public:
  TQ3XSessionDataList();
  ~TQ3XSessionDataList();
  TQ3XSessionDataList(const TQ3XSessionDataList&) = delete;
  TQ3XSessionDataList& operator=(const TQ3XSessionDataList&) = delete;

  // Takes ownership of AData. An empty identifier raises EQ3XException
  // "S = ''", one already present the string list's duplicate error; the
  // list is then unchanged and AData stays the caller's.
  void Add(const std::string& AIdentifier, TQ3XThreadObject* AData);
  bool Find(const std::string& AIdentifier, TQ3XThreadObject*& AObject);
  // Takes the entry out; the object is not freed.
  void Remove(const std::string& AIdentifier);
  TStringItems& LockList();
  void UnlockList();

 private:
  TQ3XThreadStringList FList;
};

struct IQ3XSession : virtual IInterface {
  Q3X_INTERFACE(IQ3XSession, IInterface, "{4A0E74E8-4C08-4823-8DC1-FB9F7696A6A6}")
  // The data object, or nil when absent.
  virtual TQ3XThreadObject* GetMyData(const std::string& AIdentifier) = 0;
  // The session owns AData from then on (see TQ3XSessionDataList::Add).
  virtual void SetMyData(const std::string& AIdentifier, TQ3XThreadObject* AData) = 0;
  // Removes and frees the object; an unknown identifier does nothing.
  virtual void RemoveMyData(const std::string& AIdentifier) = 0;
  virtual std::string GetUserNickname() = 0;
  virtual void SetUserNickname(const std::string& AValue) = 0;
  virtual std::string GetLogin() = 0;
  virtual void SetLogin(const std::string& AValue) = 0;
  virtual TQ3XSessionID GetID() = 0;
  virtual void SetID(TQ3XSessionID AValue) = 0;
  // The list itself: lock it with LockList for longer work.
  virtual TQ3XSessionDataList& GetDataList() = 0;
};

class TQ3XSession : public TQ3XThreadInterfacedObject, public virtual IQ3XSession {
 public:
  Q3X_IMPLEMENTS(TQ3XThreadInterfacedObject, IQ3XSession)
  TQ3XSession();
  ~TQ3XSession() override;
  TQ3XThreadObject* GetMyData(const std::string& AIdentifier) override;
  void SetMyData(const std::string& AIdentifier, TQ3XThreadObject* AData) override;
  void RemoveMyData(const std::string& AIdentifier) override;
  std::string GetUserNickname() override;
  void SetUserNickname(const std::string& AValue) override;
  std::string GetLogin() override;
  void SetLogin(const std::string& AValue) override;
  TQ3XSessionID GetID() override;
  // Derived classes may override the id writer.
  void SetID(TQ3XSessionID AValue) override;
  TQ3XSessionDataList& GetDataList() override;

 private:
  TQ3XSessionID FSessionID = 0;
  TQ3XSessionDataList* FDataList;
  std::string FLogin;
  std::string FUserNickname;
};

}  // namespace q3x
