#include "Client/Src/Q3XRecordMeetingHelperFactory.h"

#include "Client/Src/impl/Q3XRecordMeetingHelperImpl.h"
#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

Ptr<IQ3XRecordMeetingHelper> CreateRecordMeetingHelper(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                                       const Ptr<IQ3XInMeetingView>& AInMeetingView,
                                                       int64_t AMeetingID) {
  // 1.
  const Ptr<IQ3XConnectInfos> connectInfos =
      Query<IQ3XConnectInfos>(AApplicationContext->GetContextObjectIntf(cCtxConnectInfos));
  // 2.
  const Ptr<IQ3XProxySettingsRetrieverFactory> retrieverFactory = Query<IQ3XProxySettingsRetrieverFactory>(
      AApplicationContext->GetContextObjectIntf(cCtxProxySettingsRetrieverFactory));
  Q3X_ASSERT(retrieverFactory != nullptr, "psrf");
  const Ptr<IQ3XProxySettingsCache> cache =
      Query<IQ3XProxySettingsCache>(AApplicationContext->GetContextObjectIntf(cCtxProxySettingsCache));
  Q3X_ASSERT(cache != nullptr, "psc");
  // 3.
  const auto factory =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncMeetingServiceFactoryImpl>(cache, retrieverFactory);
  // 4.
  Ptr<IQ3XUserFeaturesManager> features;
  TryGetContextObject(AApplicationContext, cCtxFeaturesManager, features);
  Q3X_ASSERT(features != nullptr, "ufm");
  // 5.
  const Ptr<IQ3XAsyncMeetingService> meetingService =
      Query<IQ3XAsyncMeetingService>(factory->CreateAsyncService());
  const auto operations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  // 6.
  return MakeAs<IQ3XRecordMeetingHelper, TQ3XRecordMeetingHelperImpl>(
      connectInfos, meetingService, operations, AInMeetingView, features, AMeetingID);
}

}  // namespace q3x
