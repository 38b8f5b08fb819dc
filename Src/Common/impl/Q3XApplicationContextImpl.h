// The application context's class.
//
// One re-entrant lock serializes every registry and property operation
// except the two on the user connection type, which is a lone atomic byte.
// The interface registry has a lock of its own, always taken inside the
// context's. References the context drops (a removed interface entry, a
// replaced session list, roles list or text) are released after its lock is
// let go, so a service whose destruction uses the context finds it whole.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

class TQ3XApplicationContext : public TInterfacedObject, public IQ3XApplicationContext {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationContext)

 public:
  // Program kind pkServer, type ptHalvorn, edition eStandard, session id 0,
  // meeting kind cMkStandard, connection by classic authentication, an empty
  // dominating role; no message factory, session list or roles list.
  TQ3XApplicationContext();

  bool AddContextObject(const std::string& AObjectName, TObject* AObject) override;
  bool AddContextObject(const std::string& AObjectName, const IInterfacePtr& AObject) override;
  TObject* GetContextObject(const std::string& AObjectName) override;
  IInterfacePtr GetContextObjectIntf(const std::string& AObjectName) override;
  bool RemoveContextObject(const std::string& AObjectName) override;

  TQ3XProgramKind ProgramKind() override;
  void SetProgramKind(TQ3XProgramKind Value) override;
  TQ3XProgramType ProgramType() override;
  void SetProgramType(TQ3XProgramType Value) override;
  TQ3XEdition Edition() override;
  void SetEdition(TQ3XEdition Value) override;
  TQ3XSessionID LocalSessionID() override;
  void SetLocalSessionID(TQ3XSessionID Value) override;
  TQ3XMeetingKind MeetingKind() override;
  void SetMeetingKind(TQ3XMeetingKind Value) override;
  TQ3XUserConnectionType UserConnectionType() override;
  void SetUserConnectionType(TQ3XUserConnectionType Value) override;
  TObject* MessageFactory() override;
  void SetMessageFactory(TObject* Value) override;
  Ptr<IQ3XSessionList> SessionList() override;
  void SetSessionList(const Ptr<IQ3XSessionList>& Value) override;
  Ptr<IInterfaceList> RolesList() override;
  void SetRolesList(const Ptr<IInterfaceList>& Value) override;
  std::string DominatingRole() override;
  void SetDominatingRole(const std::string& Value) override;
  std::string ToString() override;

  // Shutdown: frees the object of every object entry, in registration order,
  // then drops every interface entry (released, not finalized). Meant for
  // the end of the program, when no other thread uses the context; the
  // entries are taken out under the lock and freed outside it.
  void Clear();

 protected:
  // Clear, then the registries go.
  ~TQ3XApplicationContext() override;

 private:
  using TObjectEntry = std::pair<std::string, TObject*>;
  using TInterfaceRegistry = IQ3XDictionaryPtr<std::string, IInterfacePtr>;

  // Position of the object entry named AObjectName in any letter case, or -1;
  // the caller holds the lock.
  int IndexOfObject(const std::string& AObjectName) const;
  // A field read or written under the lock.
  template <class T>
  T Read(const T& AField);
  template <class T>
  void Write(T& AField, const T& Value);

  std::recursive_mutex FLock;
  TQ3XProgramKind FProgramKind = pkServer;
  TQ3XProgramType FProgramType = ptHalvorn;
  TQ3XEdition FEdition = eStandard;
  TQ3XSessionID FLocalSessionID = 0;
  TObject* FMessageFactory = nullptr;
  Ptr<IQ3XSessionList> FSessionList;
  std::vector<TObjectEntry> FContextObjectList;
  TInterfaceRegistry FContextInterfaceList;
  Ptr<IInterfaceList> FRolesList;
  std::string FDominatingRole;
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  std::atomic<TQ3XUserConnectionType> FUserConnectionKind{UserConnectByClassicAuth};
};

}  // namespace q3x
