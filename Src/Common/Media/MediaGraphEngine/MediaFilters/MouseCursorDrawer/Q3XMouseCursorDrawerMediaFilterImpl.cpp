/*
 * Paints the pointer into pictures in two steps that meet in the shared drawer:
 * BeforeScreenCapture makes it fetch the icon, and Receive then draws that icon into a new sample
 * or has it released. ChangeMedia must come before the first picture, since it alone gives the
 * drawer its size. FLock covers both steps and the size change, so a picture is checked and drawn
 * against one consistent size. The factory at the end builds the filter with its drawer and wires
 * both pins.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XMouseCursorDrawerMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XCrossMouseCursorDrawerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/MediaGraph/Q3XVideoFilterBase.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XMouseCursorDrawerMediaFilter::TQ3XMouseCursorDrawerMediaFilter(
    Ptr<IQ3XMouseCursorDrawer> AMouseCursorDrawer, Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory, Ptr<IQ3XPropertiesFactory> APropertiesFactory,
    TQ3XColorFormat AOutputFormat, int32_t AOutputWidth, int32_t AOutputHeight)
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"inPin", "outPin", "id"}),
      FOutputFormat(AOutputFormat),
      FOutputWidth(AOutputWidth),
      FOutputHeight(AOutputHeight),
      FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FPropertiesFactory(std::move(APropertiesFactory)),
      FMouseCursorDrawer(std::move(AMouseCursorDrawer)) {
  // The checks read the members because the parameters have already been moved from.
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "qf");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(FPropertiesFactory != nullptr, "f");
  Q3X_ASSERT(FMouseCursorDrawer != nullptr, "id");
}

void TQ3XMouseCursorDrawerMediaFilter::BeforeScreenCapture() {
  std::lock_guard g(FLock);
  FMouseCursorDrawer->GetIconBeforeDrawing();
}

void TQ3XMouseCursorDrawerMediaFilter::Announce() {
  // Without an output nothing is sent and nothing is lost: SetOutput calls Announce again once an
  // output is set, with the size stored by then.
  if (FOutputs[0])
    AnnounceVideoGeometry(FOutputs[0], FPropertiesFactory->CreateProperties(), int32_t(FOutputFormat),
                          FOutputWidth, FOutputHeight, *FMediaSampleQueueFactory);
}

bool TQ3XMouseCursorDrawerMediaFilter::ChangeMedia(int32_t AInputID,
                                                   const Ptr<IQ3XProperties>& AMediaDescription,
                                                   const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AMediaDescription, "Format");
  const int32_t width = AMediaDescription->GetParam(RawByteString("Width")).ToInteger();
  const int32_t height = AMediaDescription->GetParam(RawByteString("Height")).ToInteger();
  std::lock_guard g(FLock);
  // Supports is asked first, so an unsupported format never reaches SetSize and the drawer keeps
  // its old size. FOutputFormat is fixed at construction; only the size follows the input.
  if (!FMouseCursorDrawer->Supports(format, FOutputFormat) || !FMouseCursorDrawer->SetSize(width, height))
    return false;
  FOutputWidth = width;
  FOutputHeight = height;
  // Has to follow the two assignments, because Announce reads the size from the members.
  Announce();
  return true;
}

void TQ3XMouseCursorDrawerMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  Q3X_ASSERT(FOutputs[0] != nullptr, "out");
  // The size is tested before the casts: a width of -1 would become 4294967295 as uint32_t. A side
  // below 1 gives 0 bytes instead.
  const int64_t pictureBytes =
      FOutputWidth >= 1 && FOutputHeight >= 1
          ? int64_t(ColorFormatImageSize(FOutputFormat, uint32_t(FOutputWidth), uint32_t(FOutputHeight)))
          : 0;
  if ((AMediaSample->Flags() & msfRtpPacket) != 0 || AMediaSample->Buffer() == nullptr ||
      AMediaSample->Length() < pictureBytes) {
    // No drawing will follow for this picture, so the icon fetched for it is given up here.
    FMouseCursorDrawer->DestroyIcon();
    return;
  }
  // The input sample is left unchanged and its times are carried over. Its flags are kept and
  // msfSyncPoint is added to them.
  Ptr<IQ3XMediaSample> drawn = FMediaSampleFactory->CreateMediaSample(
      int32_t(pictureBytes), AMediaSample->SampleTime(), AMediaSample->EndTime(),
      uint8_t(AMediaSample->Flags() | msfSyncPoint));
  // A failed draw is only logged; the sample is still passed on, so the output gets a picture for
  // each one accepted.
  if (!FMouseCursorDrawer->DrawIconToImage(AMediaSample->Buffer(), drawn->Buffer()))
    LogHook()->LogDebug(this, "Could not add the cursor icon on the image");
  FOutputs[0]->Receive(drawn);
}

TQ3XMouseCursorDrawerMediaFilterFactory::TQ3XMouseCursorDrawerMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
}

IQ3XMediaFilterPtr TQ3XMouseCursorDrawerMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AMediaDescription) {
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  const TQ3XColorFormat format = ReadColorFormat(AMediaDescription, "Format");
  const int32_t width = AMediaDescription->GetParam(RawByteString("Width")).ToInteger();
  const int32_t height = AMediaDescription->GetParam(RawByteString("Height")).ToInteger();
  // The drawer is made without a size; width and height below only set what the filter announces
  // until ChangeMedia brings the input's own.
  auto drawer =
      MakeAs<IQ3XMouseCursorDrawer, TQ3XMouseCursorDrawer>(MakeAs<ILibYuvWrapper, TLibYuvWrapper>());
  auto filter = Make<TQ3XMouseCursorDrawerMediaFilter>(
      drawer, MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
      MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>(), format, width, height);
  // Setting the output inside this call triggers Announce, so the new stream server learns format
  // and size before any picture. The lambda may capture by reference because it runs before the
  // call returns.
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AInput) { filter->InitInput(AInput); });
}

}  // namespace q3x
