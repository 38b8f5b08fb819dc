#include "Packages/Network/Qos/impl/Q3XQoSManagerFactoryImpl.h"

#include "Packages/Network/Qos/Q3XQoSScoreEvaluator.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Packages/Network/Qos/impl/Q3XNetworkDiagnosisImpl.h"
#include "Packages/Network/Qos/impl/Q3XNetworkInformationExchangerImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"

namespace q3x {

namespace {

Ptr<IQ3XChronometer> NewChronometer() { return MakeAs<IQ3XChronometer, TQ3XChronometer>(); }

Ptr<IQ3XBandwidthEstimator> NewEstimator() {
  Ptr<IQ3XBandwidthEstimator> e =
      MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(NewChronometer());
  e->SetIntervalTime(cQoSEstimatorWindowMs);
  return e;
}

}  // namespace

TQ3XQoSManagerFactory::TQ3XQoSManagerFactory()
    : FMulticastCadencer(MakeAs<IQ3XMulticastCadencerController, TQ3XMulticastCadencer>(
          MakeAs<IQ3XCadencer, TQ3XCadencer>())) {
  FMulticastCadencer->Start(cQoSTickMs);
}

TQ3XQoSManagerFactory::~TQ3XQoSManagerFactory() {
  FMulticastCadencer->AskToTerminate();
  FMulticastCadencer.reset();
}

Ptr<TQ3XQoSManager> AssembleQoSManager(const Ptr<IQ3XNetworkInformationExchanger>& AExchanger,
                                       const Ptr<IQ3XMulticastCadencer>& AClock,
                                       Ptr<IQ3XQoSAwareList> AQoSAwareList,
                                       Ptr<IQ3XBandwidthManager> ABandwidthManager) {
  // In the order of the constructor: ideal upload high and normal, download
  // high and normal.
  Ptr<IQ3XBandwidthEstimator> idealUpHigh = NewEstimator(), idealUpNormal = NewEstimator(),
                              downHigh = NewEstimator(), downNormal = NewEstimator();
  if (!ABandwidthManager) ABandwidthManager = MakeAs<IQ3XBandwidthManager, TQ3XBandwidthManager>();
  const Ptr<IQ3XNetworkDiagnosis> diagnosis = MakeAs<IQ3XNetworkDiagnosis, TQ3XNetworkDiagnosis>(
      MakeAs<IQ3XBandwidthHistory, TQ3XBandwidthHistory>(),
      MakeAs<IQ3XBandwidthHistory, TQ3XBandwidthHistory>(),
      MakeAs<IQ3XRealTimeCurveComparator, TQ3XRealTimeCurveComparator>(cQoSCurveComparatorSize),
      MakeAs<IQ3XRealTimeCurveComparator, TQ3XRealTimeCurveComparator>(cQoSCurveComparatorSize),
      NewChronometer());
  if (!AQoSAwareList) AQoSAwareList = MakeAs<IQ3XQoSAwareList, TQ3XQoSAwareList>();
  return Make<TQ3XQoSManager>(std::move(idealUpHigh), std::move(idealUpNormal), std::move(downHigh),
                              std::move(downNormal), AExchanger, diagnosis, std::move(AQoSAwareList),
                              std::move(ABandwidthManager), AClock);
}

Ptr<IQ3XNetworkMonitor> TQ3XQoSManagerFactory::CreateQoSManager(
    const Ptr<IQ3XCommEndPointFactory>& ACommEndPointFactory, bool AServerSide, const std::string& ALogin) {
  Q3X_ASSERT(ACommEndPointFactory, "epf");
  const Ptr<IQ3XMulticastCadencer> clock = As<IQ3XMulticastCadencer>(FMulticastCadencer);
  const Ptr<TQ3XCommNetworkInformationExchanger> exchanger =
      Make<TQ3XCommNetworkInformationExchanger>(ACommEndPointFactory, clock, NewChronometer(),
                                                NewChronometer(), cQoSInfoReceiveIntervalMs, AServerSide);
  const Ptr<TQ3XBandwidthManager> bandwidthManager = Make<TQ3XBandwidthManager>();
  const Ptr<TQ3XQoSManager> manager =
      AssembleQoSManager(Ptr<IQ3XNetworkInformationExchanger>(exchanger), clock, nullptr,
                         Ptr<IQ3XBandwidthManager>(bandwidthManager));
  exchanger->InitRemoteNetworkInfoReceiver(Ptr<IQ3XRemoteNetworkInfoReceiver>(manager));
  const Ptr<IQ3XQoSAware> evaluator = MakeAs<IQ3XQoSAware, TQ3XQoSScoreEvaluator>(ALogin);
  // Through the manager, as any component reaches its listener list.
  const Ptr<IQ3XQoSAwareList> managerList = As<IQ3XQoSAwareList>(Ptr<IQ3XNetworkMonitor>(manager));
  managerList->Add(Ptr<IQ3XQoSAware>(bandwidthManager));
  managerList->Add(evaluator);
  return Ptr<IQ3XNetworkMonitor>(manager);
}

}  // namespace q3x
