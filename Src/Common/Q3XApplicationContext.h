// The application context: the process-wide registry of named shared
// services, and a few process-wide facts (program kind, type and edition,
// the local session id, the meeting kind, how the user connected).
//
// Services are registered in one of two forms. An object entry (a plain
// object) stays its owner's until the context's Clear frees it; its name is
// found without regard to letter case. An interface entry is held by one
// counted reference; its name is found exactly, letter case included. A name
// already taken in a form is refused in that form and the first entry stays.
#pragma once

#include <cstdint>
#include <string>

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Packages/Utils/Q3XSessionID.h"
#include "Packages/Utils/Q3XSessionList.h"

namespace q3x {

enum class TQ3XProgramType : uint8_t { ptHalvorn = 0, ptTolvane = 1, ptVexlo = 2 };
using enum TQ3XProgramType;

enum class TQ3XEdition : uint8_t { eStandard = 0, eProfessional = 1, eEnterprise = 2, eNone = 3 };
using enum TQ3XEdition;

enum class TQ3XUserConnectionType : uint8_t { UserConnectByClassicAuth = 0, UserConnectByPinCode = 1 };
using enum TQ3XUserConnectionType;

struct IQ3XApplicationContext : virtual IInterface {
  Q3X_INTERFACE(IQ3XApplicationContext, IInterface, "{5528FD11-5704-44B3-93CD-CF5E014B04CD}")

  // Registers a plain object under AObjectName: true when the name (in any
  // letter case) was free, false when taken (nothing changes and the caller
  // keeps the object). An empty name or a nil object fails an assertion.
  virtual bool AddContextObject(const std::string& AObjectName, TObject* AObject) = 0;
  // Registers an interface under AObjectName (exact case): true when the name
  // was free, false when taken (the earlier entry stays). An empty name or a
  // nil interface fails an assertion.
  virtual bool AddContextObject(const std::string& AObjectName, const IInterfacePtr& AObject) = 0;
  // The object registered under the name in any letter case; nil when none.
  virtual TObject* GetContextObject(const std::string& AObjectName) = 0;
  // The interface registered under exactly that name; nil when none.
  virtual IInterfacePtr GetContextObjectIntf(const std::string& AObjectName) = 0;
  // Delists the object entry of that name (without freeing the object) and
  // drops the interface entry of that name. Answers true, also for a name
  // that was never registered.
  virtual bool RemoveContextObject(const std::string& AObjectName) = 0;

  virtual TQ3XProgramKind ProgramKind() = 0;
  virtual void SetProgramKind(TQ3XProgramKind Value) = 0;
  virtual TQ3XProgramType ProgramType() = 0;
  virtual void SetProgramType(TQ3XProgramType Value) = 0;
  virtual TQ3XEdition Edition() = 0;
  virtual void SetEdition(TQ3XEdition Value) = 0;
  // Written by the client communicator when the server assigns the id.
  virtual TQ3XSessionID LocalSessionID() = 0;
  virtual void SetLocalSessionID(TQ3XSessionID Value) = 0;
  virtual TQ3XMeetingKind MeetingKind() = 0;
  virtual void SetMeetingKind(TQ3XMeetingKind Value) = 0;
  virtual TQ3XUserConnectionType UserConnectionType() = 0;
  virtual void SetUserConnectionType(TQ3XUserConnectionType Value) = 0;
  // Not owned by the context.
  virtual TObject* MessageFactory() = 0;
  virtual void SetMessageFactory(TObject* Value) = 0;
  virtual Ptr<IQ3XSessionList> SessionList() = 0;
  virtual void SetSessionList(const Ptr<IQ3XSessionList>& Value) = 0;
  virtual Ptr<IInterfaceList> RolesList() = 0;
  virtual void SetRolesList(const Ptr<IInterfaceList>& Value) = 0;
  virtual std::string DominatingRole() = 0;
  virtual void SetDominatingRole(const std::string& Value) = 0;

  // The text form of the interface entries ("name: value" lines); object
  // entries and the facts do not appear.
  virtual std::string ToString() = 0;
};

}  // namespace q3x
