/*
 * Connects up to two media streams to one video renderer. A stream must first have its description
 * accepted by ChangeMedia, which keeps a copy for that input; Receive then passes the input's
 * pictures on, and tells the renderer the size and format again when the drawn input changes or
 * its media was replaced. One lock covers both paths and the setting of the renderer's parent, so
 * a picture is not drawn halfway through a change of media. The rest builds the filter with its
 * two inputs and registers its factory and interface.
 */
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/impl/Q3XCrossVideoRendererImpl.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// A value of a description from another site: 0 when it is missing or no
// number (the renderer then drops the pictures).
int32_t ReadSide(const Ptr<IQ3XProperties>& AProperties, const char* AName) {
  try {
    return AProperties->GetParam(RawByteString(AName)).ToInteger();
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

HRESULT TQ3XCrossVideoRendererMediaFilter::QueryInterface(const TGUID& iid, void** obj) noexcept {
  // The filter does not implement the renderer interface itself; a request for it is answered by
  // the wrapped renderer, so callers can reach the renderer through the filter.
  if (iid == IQ3XCrossVideoRenderer::IID) return FVideoRenderer->QueryInterface(iid, obj);
  if (detail::QueryInterfaces<IQ3XCrossVideoRendererMediaFilter, IQ3XMediaStreamsReceiver>(this, iid, obj))
    return S_OK;
  return TQ3XWeakInterfacedObject::QueryInterface(iid, obj);
}

TQ3XCrossVideoRendererMediaFilter::TQ3XCrossVideoRendererMediaFilter(
    const Ptr<IQ3XProperties>&, Ptr<IQ3XCrossVideoRenderer> ACrossVideoRenderer)
    : FVideoRenderer(std::move(ACrossVideoRenderer)) {
  Q3X_ASSERT(FVideoRenderer != nullptr, "cvr");
}

TQ3XCrossVideoRendererMediaFilter::~TQ3XCrossVideoRendererMediaFilter() {
  // A slot may be empty, since a factory can fill only one of the two.
  for (auto& input : FInputs)
    if (input) input->Disconnect();
}

// Separate from the constructor because the stream client needs a pointer to the finished filter.
// It takes no lock: the factories call it before they hand the filter out.
void TQ3XCrossVideoRendererMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput, int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0 || AInputID == 1, "ngi");
  FInputs[AInputID] = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(FInputs[AInputID] != nullptr, AInputID == 0 ? "si0" : "si1");
}

void TQ3XCrossVideoRendererMediaFilter::SetVideoRendererParent(ui::Object* AParent) {
  std::lock_guard g(FLock);
  FVideoRenderer->SetParent(AParent);
}

// Every refusal returns before the stored state is touched, so after a rejected description the
// input goes on with the one accepted earlier, if there is one.
bool TQ3XCrossVideoRendererMediaFilter::ChangeMedia(int32_t AInputID,
                                                    const Ptr<IQ3XProperties>& AMediaDescription,
                                                    const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) {
  std::lock_guard g(FLock);
  Q3X_ASSERT(AInputID == 0 || AInputID == 1, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  Q3X_ASSERT(AInitMediaSamples != nullptr, "is");
  TQ3XColorFormat format;
  bool known = false;
  try {
    known = ColorFormatFromOrdinal(AMediaDescription->GetParam(RawByteString("Format")).ToInt64(), format);
  } catch (const std::exception&) {
    known = false;
  }
  if (!known) {
    // The value is read a second time, as text, for the warning. That can throw as well, and the
    // warning then goes out with an empty text instead of the exception leaving the method.
    std::string text;
    try {
      text = AMediaDescription->GetOptionalParam(RawByteString("Format"), TQ3XVariant()).ToString();
    } catch (const std::exception&) {
      text.clear();
    }
    LogHook()->LogWarning(this, "Unknown ColorFormat for video renderer: %s", {text});
    return false;
  }
  // A known format outside these three, such as RGB24, is refused without a warning.
  if (format != TQ3XColorFormat::RGB32 && format != TQ3XColorFormat::ABGR && format != TQ3XColorFormat::I420)
    return false;
  // A copy is kept because Receive reads the description much later; changes the caller makes to
  // its own object must not alter the geometry of pictures already agreed on.
  Ptr<IQ3XCloneable> cloneable = Query<IQ3XCloneable>(AMediaDescription);
  Q3X_ASSERT(cloneable != nullptr, "md");
  FInputMediaDescriptions[AInputID] = As<IQ3XProperties>(cloneable->Clone());
  FNoDescriptionWarned[AInputID] = false;
  // The next picture of this input tells the renderer its new geometry.
  if (FCurrentRenderedInput == AInputID) FCurrentRenderedInput = -1;
  return true;
}

void TQ3XCrossVideoRendererMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  std::lock_guard g(FLock);
  Q3X_ASSERT(AInputID == 0 || AInputID == 1, "ngi");
  Q3X_ASSERT(AMediaSample != nullptr, "namd");
  const Ptr<IQ3XProperties>& description = FInputMediaDescriptions[AInputID];
  if (!description) {
    // No geometry to tell the renderer: the picture cannot be drawn.
    if (!FNoDescriptionWarned[AInputID]) {
      FNoDescriptionWarned[AInputID] = true;
      LogHook()->LogWarning(this, "%s: pictures of input %d dropped until its media is accepted",
                            {ClassName(), AInputID});
    }
    return;
  }
  // Geometry goes to the renderer only on a switch. With input 0 current, pictures from inputs 0,
  // 1, 1, 0 lead to two SetInputFrameSize calls: before the first picture of input 1 and before
  // the last one of input 0.
  if (AInputID != FCurrentRenderedInput) {
    // RGB24 is just a starting value. ChangeMedia stores a description only after converting its
    // format, so the result of this conversion is not checked again.
    TQ3XColorFormat format = TQ3XColorFormat::RGB24;
    ColorFormatFromOrdinal(description->GetParam(RawByteString("Format")).ToInt64(), format);
    FVideoRenderer->SetInputFrameSize(ReadSide(description, "Width"), ReadSide(description, "Height"),
                                      format);
    // Set only after the renderer took the geometry; if that call throws, the next picture tries
    // again.
    FCurrentRenderedInput = AInputID;
  }
  FVideoRenderer->RenderFrame(AMediaSample);
}

Ptr<IQ3XStreamClient> TQ3XCrossVideoRendererMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0 || AInputID == 1, "ngi");
  return Ptr<IQ3XStreamClient>(FInputs[AInputID]);
}

IQ3XMediaFilterPtr TQ3XVideoRendererMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  auto filter = Make<TQ3XCrossVideoRendererMediaFilter>(AFilterProperties, CreateCrossVideoRenderer());
  // The client's id and the slot must be the same number, because ChangeMedia and Receive use the
  // id to index the state of the input.
  for (int32_t input = 0; input < 2; ++input)
    filter->InitInput(
        Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(input, Ptr<IQ3XMediaStreamsReceiver>(filter))), input);
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(filter));
}

void RegisterVideoRendererFilterFactory(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory) {
  AFilterFactory->RegisterFactory("MfVideoRenderer", Make<TQ3XVideoRendererMediaFilterFactory>());
}

void RegisterVideoRendererInterfaces() {
  InvokeRegistry().RegisterInterface(
      InterfaceTypeInfo<IQ3XCrossVideoRendererMediaFilter>("Q3XCrossVideoRendererMediaFilter"));
}

// Sets the maker used for the default factory, but does not enter the name "MfVideoRenderer"; that
// takes a separate call of RegisterVideoRendererFilterFactory with the factory to extend.
void InitializeVideoRendererUnit() {
  RegisterVideoRendererInterfaces();
  SetVideoRendererFactoryMaker([](const TQ3XFilterCatalogueParts&) -> Ptr<IQ3XMediaFilterFactory> {
    return Make<TQ3XVideoRendererMediaFilterFactory>();
  });
}

}  // namespace q3x
