// Turns the meeting link the program was started with into the process-wide
// application parameters (GetApplicationParams) that the connection scenes
// act on, and tells its observers that they are there.
//
// The link is the program's first argument (only that one is looked at) or,
// when the program has no argument at all, the text on the clipboard. It is
// read once, at creation. Main thread.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

struct IQ3XConnectParamManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectParamManager, IInterface, "{4FCD2132-9DFB-4C8E-ADEF-F4EAADA37ED5}")
  // Registers AObserver (held weakly: it must be weak-capable) and at once
  // calls its Update with the manager, so that it learns of the parameters
  // whenever it registers. Nil is ignored.
  virtual void AddObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  // Nil is ignored.
  virtual void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
};

class TQ3XConnectParamManager : public TInterfacedObject, public IQ3XConnectParamManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectParamManager)
  // Reads the link from this process's arguments or the clipboard.
  static Ptr<IQ3XConnectParamManager> Create();
  // Reads the link from AArguments (the program's arguments after its path)
  // or, when there are none, the clipboard.
  static Ptr<IQ3XConnectParamManager> Create(const std::vector<std::string>& AArguments);
  // Use Create: a manager made directly has loaded no link.
  TQ3XConnectParamManager();

  void AddObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) override;

 private:
  // Fills the application parameters from the link; false when there is no
  // link or the meeting-link parser refuses it.
  static bool TryLoadLaunchLink(const std::vector<std::string>& AArguments);
  // Calls Update on every observer still alive, in order of registration,
  // under the list's lock (released also when an observer raises).
  void Notify();

  Ptr<IQ3XObserversNotifier> FObservers;  // weak references
};

}  // namespace q3x
