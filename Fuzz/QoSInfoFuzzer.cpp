// Messages for the client's QoS exchanger of session 12, as any participant
// could address them: each input item is a source byte (0 the server's
// exchanger, else a stranger), a length byte and that many content bytes.
// Every item reaches the exchanger, whose records go to a QoS manager, and
// then one QoS tick runs. A content other than a record or the probe raises
// the "Unexpected msg" error and nothing else; the analysis never fails
// except by its own sequence check, which it logs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Packages/Network/Qos/impl/Q3XNetworkInformationExchangerImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerFactoryImpl.h"
#include "Packages/Utils/Q3XChronometer.h"

namespace {

using namespace q3x;

class TClock : public TInterfacedObject, public IQ3XMulticastCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMulticastCadencer)
  void AddListener(const Ptr<IQ3XCadencerEvent>& A) override { Listeners.push_back(A); }
  void RemoveListener(const Ptr<IQ3XCadencerEvent>& A) override { std::erase(Listeners, A); }
  std::vector<Ptr<IQ3XCadencerEvent>> Listeners;
};

class TEndPoint : public TFinalizableInterfacedObject,
                  public IQ3XCommEndPoint,
                  public IQ3XCommPrioritizedMsgSender {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XCommEndPoint, IQ3XCommPrioritizedMsgSender)
  TQ3XCommAddress GetCommAddress() override { return MakeCommAddress(12, 1012); }
  void Send(TQ3XCommAddress, const TQ3XCommMsg&, bool) override {}
  void Send(const TQ3XCommAddressArray&, const TQ3XCommMsg&, bool) override {}
  void SendPrioritizedMsg(TQ3XCommAddress, const TQ3XCommMsg&, TQ3XMsgPriority, bool) override {}
  void SendPrioritizedMsg(const TQ3XCommAddressArray&, const TQ3XCommMsg&, TQ3XMsgPriority, bool) override {}
};

class TFactory : public TInterfacedObject, public IQ3XCommEndPointFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommEndPointFactory)
  Ptr<IQ3XCommEndPoint> CreateCommEndPoint(const Ptr<IQ3XCommReceiver>&) override { return nullptr; }
  Ptr<IQ3XCommEndPoint> CreateCommEndPointEx(const Ptr<IQ3XCommReceiver>&, TQ3XCommReceiverType,
                                             TQ3XCommAddress, TQ3XMsgPriority) override {
    return MakeAs<IQ3XCommEndPoint, TEndPoint>();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  auto clock = Make<TClock>();
  auto exchanger = Make<TQ3XCommNetworkInformationExchanger>(
      MakeAs<IQ3XCommEndPointFactory, TFactory>(), Ptr<IQ3XMulticastCadencer>(clock),
      MakeAs<IQ3XChronometer, TQ3XChronometer>(), MakeAs<IQ3XChronometer, TQ3XChronometer>(), 400, false);
  auto manager =
      AssembleQoSManager(Ptr<IQ3XNetworkInformationExchanger>(exchanger), Ptr<IQ3XMulticastCadencer>(clock));
  exchanger->InitRemoteNetworkInfoReceiver(Ptr<IQ3XRemoteNetworkInfoReceiver>(manager));
  manager->SetID(12);
  for (size_t at = 0; at + 2 <= ASize;) {
    const bool fromServer = AData[at] == 0;
    const size_t length = std::min<size_t>(AData[at + 1], ASize - at - 2);
    const RawByteString content(AData + at + 2, length);
    at += 2 + length;
    const TQ3XCommAddress source =
        fromServer ? MakeCommAddress(0, 1012) : MakeCommAddress(AData[at - 2 - length], 1012);
    try {
      exchanger->Receive(Make<TQ3XCommReceivedMsg>(source, TQ3XCommMsg(content)));
    } catch (const EQ3XException& e) {
      if (std::string(e.what()).rfind("Unexpected msg from=", 0) != 0) std::abort();
    }
    const auto round = clock->Listeners;
    for (const auto& l : round) l->CadencerEvent();
  }
  manager->Finalize();
  return 0;
}
