// One logged connection attempt through a connect function that the creator
// supplies, on a copy of a server definition. The start-up publishes one
// factory as "ClientConnectHelperFactory"; any component makes helpers from
// it.
#pragma once

#include <functional>
#include <string>

#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Performs the connection to AServer and tells whether it succeeded. The
// server it gets is the helper's own copy: changes stay there.
using TQ3XConnectFunction =
    std::function<bool(const std::string& ANickName, TQ3XServer& AServer, const std::string& AMeetingID)>;

struct IQ3XClientConnectHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XClientConnectHelper, IInterface, "{29000196-0BC0-449C-B85F-B0C31CBE76E0}")
  // Copies the server definition, logs the attempt, calls the connect
  // function with the copy and logs its result. What the function raises
  // reaches the caller (without a result line).
  virtual bool Connect() = 0;
};

struct IQ3XClientConnectHelperFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XClientConnectHelperFactory, IInterface, "{D2B1ECA4-740F-4EF3-BAB3-8789BAFCB447}")
  // A new helper on these arguments; AServer must outlive it.
  virtual Ptr<IQ3XClientConnectHelper> CreateConnectHelper(const std::string& ANickName,
                                                           const TQ3XServer* AServer,
                                                           const std::string& AMeetingID,
                                                           TQ3XConnectFunction AConnectFunc) = 0;
};

class TQ3XClientConnectHelper : public TInterfacedObject, public IQ3XClientConnectHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClientConnectHelper)
  // Assertions: "n" for an empty nickname, "s" for a missing server, "c"
  // for a missing function.
  TQ3XClientConnectHelper(std::string ANickName, const TQ3XServer* AServer, std::string AMeetingID,
                          TQ3XConnectFunction AConnectFunc);
  ~TQ3XClientConnectHelper() override;

  bool Connect() override;

 private:
  std::string FNickName;
  const TQ3XServer* FServer;
  std::string FMeetingID;
  TQ3XConnectFunction FConnectFunc;
};

class TQ3XClientConnectHelperFactory : public TInterfacedObject, public IQ3XClientConnectHelperFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClientConnectHelperFactory)
  Ptr<IQ3XClientConnectHelper> CreateConnectHelper(const std::string& ANickName, const TQ3XServer* AServer,
                                                   const std::string& AMeetingID,
                                                   TQ3XConnectFunction AConnectFunc) override;
};

}  // namespace q3x
