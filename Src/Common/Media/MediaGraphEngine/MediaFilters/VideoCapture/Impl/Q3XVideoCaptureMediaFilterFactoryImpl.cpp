#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Impl/Q3XVideoCaptureMediaFilterImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XVideoCaptureMediaFilterFactory::TQ3XVideoCaptureMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "nassf");
}

IQ3XMediaFilterPtr TQ3XVideoCaptureMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  const int32_t width = AFilterProperties->GetParam(RawByteString("Width")).ToInteger();
  const int32_t height = AFilterProperties->GetParam(RawByteString("Height")).ToInteger();
  auto filter = Make<TQ3XVideoCaptureMediaFilter>(
      width, height, CreateQztVideoCapture(),
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), CreateVideoDeviceEnumerator());
  const Ptr<IQ3XStreamServer> server =
      FStreamServerFactory->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(filter));
  filter->SetOutput(0, As<IQ3XStreamClient>(server));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

}  // namespace q3x
