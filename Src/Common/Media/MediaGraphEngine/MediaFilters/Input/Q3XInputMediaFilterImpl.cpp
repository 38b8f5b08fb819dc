/*
 * Two halves meet here: free functions that build input bags and convert pixels to 32768ths and
 * back, and the two filters that carry the bags as samples. A bag given to the sender is turned
 * into a sample and goes through its Receive to output 0; the receiver passes each incoming sample
 * to the performer set at that moment. Both filters hold FLock across the call downstream, so
 * samples pass one after another and a media change waits in the sender. The factories build the
 * filters with their helpers, and the last function describes the contracts to the invoke
 * registry.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilterImpl.h"

#include <algorithm>
#include <limits>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// ANumerator / ADenominator (ADenominator > 0) rounded to the nearest
// integer, an exact half to the even neighbour, kept inside 32 bits.
int32_t DivideRoundingHalfToEven(int64_t ANumerator, int64_t ADenominator) {
  // C++ division truncates towards zero, so a negative value is first turned into floor form with
  // a remainder of 0 or more. For -3 / 2 the quotient -1 and remainder -1 become -2 and 1; that is
  // an exact half and -2 is even, so the result is -2.
  int64_t quotient = ANumerator / ADenominator;
  int64_t remainder = ANumerator % ADenominator;
  if (remainder < 0) {  // floor division
    remainder += ADenominator;
    --quotient;
  }
  // On an exact half only an odd quotient moves up: 5 / 2 stays at 2, while 7 / 2 goes from 3 to
  // 4.
  if (2 * remainder > ADenominator || (2 * remainder == ADenominator && (quotient & 1) != 0)) ++quotient;
  // The clamp matters for a large offset over a small size: 100000 × 32768 / 1 is 3276800000,
  // which becomes 2147483647 instead of wrapping to a negative number.
  return int32_t(std::clamp<int64_t>(quotient, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// The performer looks at the type before any other key, so each bag starts from here.
Ptr<IQ3XProperties> NewInput(const char* AType) {
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  bag->SetParam(RawByteString(cInputTypeParam), RawByteString(AType));
  return bag;
}

}  // namespace

int32_t OffsetToInputUnits(int32_t AOffset, int32_t ASize) {
  Q3X_ASSERT(ASize >= 1, "size");
  // Widened before the multiplication, since an offset of 65536 already overflows 32 bits. An
  // offset of 480 in a width of 1920 gives 8192.
  return DivideRoundingHalfToEven(int64_t(AOffset) * cInputUnitsFullSize, ASize);
}

// 16384 units of a height of 1080 give 540. The full 32768 gives ASize itself, one past the last
// pixel, so a caller that needs a pixel inside the area has to limit the result, as the
// performer's MapPoint does.
int32_t InputUnitsToOffset(int32_t AUnits, int32_t ASize) {
  return DivideRoundingHalfToEven(int64_t(AUnits) * ASize, cInputUnitsFullSize);
}

uint16_t InputKeyCharCode(uint16_t AKey, char16_t AKeyChar) {
  // A delivered character wins over the key code, which keeps the viewer's case and keyboard
  // layout. Without one, key 65 gives 97.
  if (AKeyChar != 0) return uint16_t(AKeyChar);
  // Only the letter keys: F1..F12 (112..123) and the numeric pad (96..111)
  // carry no character of their own.
  if (AKey >= 'A' && AKey <= 'Z') return uint16_t(AKey - 'A' + 'a');
  return 0;
}

Ptr<IQ3XProperties> MakeMouseMoveInput(int32_t AX, int32_t AY) {
  Ptr<IQ3XProperties> bag = NewInput(cInputTypeMouse);
  bag->SetParam(RawByteString(cInputXParam), AX);
  bag->SetParam(RawByteString(cInputYParam), AY);
  return bag;
}

Ptr<IQ3XProperties> MakeMouseButtonInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown) {
  // The position travels with the button, so the performer can put the pointer in place before it
  // presses or releases. Without the button key the same bag reads as a plain move.
  Ptr<IQ3XProperties> bag = MakeMouseMoveInput(AX, AY);
  bag->SetParam(RawByteString(cInputMouseButtonParam), uint8_t(AButton));
  bag->SetParam(RawByteString(cInputMouseDownParam), ADown);
  return bag;
}

// Carries no position: the performer applies the wheel wherever the pointer is on its own desktop.
Ptr<IQ3XProperties> MakeMouseWheelInput(int32_t AWheelDelta) {
  Ptr<IQ3XProperties> bag = NewInput(cInputTypeMouse);
  bag->SetParam(RawByteString(cInputMouseWheelParam), AWheelDelta);
  return bag;
}

Ptr<IQ3XProperties> MakeKeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown) {
  Ptr<IQ3XProperties> bag = NewInput(cInputTypeKeyboard);
  bag->SetParam(RawByteString(cInputKeyParam), AKey);
  // Set even when the code is 0, because the performer refuses a keyboard bag that lacks one of
  // its four keys.
  bag->SetParam(RawByteString(cInputKeyCharParam), InputKeyCharCode(AKey, AKeyChar));
  bag->SetParam(RawByteString(cInputShiftStateParam), uint16_t(AShift));
  bag->SetParam(RawByteString(cInputKeyDownParam), ADown);
  return bag;
}

// Sender

TQ3XInputSenderMediaFilter::TQ3XInputSenderMediaFilter(
    Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory)
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"0", "0", "id"}),
      FInputMediaFilterUtil(std::move(AInputMediaFilterUtil)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)) {
  // The members are tested, not the parameters, which have been moved from by now.
  Q3X_ASSERT(FInputMediaFilterUtil != nullptr, "mfu");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "qf");
}

void TQ3XInputSenderMediaFilter::InputReceived(const Ptr<IQ3XProperties>& AProperties) {
  // The conversion runs before Receive takes the lock; only the passing on is serialised.
  Receive(0, FInputMediaFilterUtil->ConvertPropertiesToMediaSample(AProperties));
}

bool TQ3XInputSenderMediaFilter::ChangeMedia(int32_t, const Ptr<IQ3XProperties>&,
                                             const Ptr<IQ3XMediaSampleQueue>&) {
  std::lock_guard g(FLock);
  if (FOutputs[0]) {
    auto description = MakeAs<IQ3XProperties, TQ3XProperties>();
    description->SetParam(RawByteString("Format"), RawByteString(cInputMediaFormat));
    FOutputs[0]->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
  }
  return true;
}

// The lock stays held while the output handles the sample, so a slow output holds up other senders
// and ChangeMedia.
void TQ3XInputSenderMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  if (FOutputs[0]) FOutputs[0]->Receive(AMediaSample);
}

// Receiver

void TQ3XInputReceiverMediaFilter::SetPerformer(const Ptr<IQ3XInputPerformer>& APerformer) {
  // Waits for a sample in progress on another thread; after that the previous performer gets
  // nothing more from this filter.
  std::lock_guard g(FLock);
  FPerformer = APerformer;
}

bool TQ3XInputReceiverMediaFilter::ChangeMedia(int32_t, const Ptr<IQ3XProperties>& AMediaDescription,
                                               const Ptr<IQ3XMediaSampleQueue>&) {
  const RawByteString format("Format");
  if (AMediaDescription && AMediaDescription->ContainsParam(format)) {
    // The format may be held as raw bytes or as a std::string, so both are tried; a value of
    // another type answers false. The pointers refer into this local variant, which must outlive
    // them.
    const TQ3XVariant value = AMediaDescription->GetParam(format);
    const RawByteString* text = value.TryGet<RawByteString>();
    if (text) return *text == RawByteString(cInputMediaFormat);
    const std::string* wide = value.TryGet<std::string>();
    return wide && *wide == cInputMediaFormat;
  }
  LogHook()->LogDebug(this, "TQ3XInputReceiverMediaFilter.ChangeMedia : MediaFormat not set");
  return true;
}

void TQ3XInputReceiverMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "p");
  std::lock_guard g(FLock);
  // An exception from the performer goes on to the caller, and the guard releases the lock on the
  // way.
  if (FPerformer)
    FPerformer->Receive(AMediaSample);
  else
    LogHook()->LogWarning(this, "Input performer is not set, input discarded");
}

// Factories

TQ3XInputSenderMediaFilterFactory::TQ3XInputSenderMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
}

IQ3XMediaFilterPtr TQ3XInputSenderMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter =
      Make<TQ3XInputSenderMediaFilter>(MakeAs<IQ3XInputMediaFilterUtil, TQ3XInputMediaFilterUtil>(),
                                       MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>());
  // The lambda refers to the local pointer, so it has to be run before this method returns.
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

IQ3XMediaFilterPtr TQ3XInputReceiverMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter = Make<TQ3XInputReceiverMediaFilter>();
  // The receiver ends the chain and has no output to wire, hence no stream server; its client is
  // made with 0, the one input ID that Receive accepts.
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(filter));
}

// The signatures are plain strings that the compiler doesn't compare with the interfaces, so a
// changed method has to be changed here by hand as well.
void RegisterInputMediaFilterInterfaces() {
  TInterfaceTypeInfo callback = InterfaceTypeInfo<IQ3XInputListenerCallback>("Q3XInputMediaFilter");
  callback.Methods = {"InputReceived(const Ptr<IQ3XProperties>& AProperties)"};
  InvokeRegistry().RegisterInterface(callback);
  TInterfaceTypeInfo listener = InterfaceTypeInfo<IQ3XInputListener>("Q3XInputMediaFilter");
  listener.Methods = {
      "SetEnabled(bool AEnabled)",
      "IsEnabled()",
      "SetCallback(const Ptr<IQ3XInputListenerCallback>& AInputCallback)",
      "SendMouseMove(int32_t AX, int32_t AY)",
      "SendMouseInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown)",
      "SendMouseWheel(int32_t AWheelDelta)",
      "SendKeyboardInput(uint16_t AKey, char16_t AKeyChar, ui::ShiftState AShift, bool ADown)"};
  InvokeRegistry().RegisterInterface(listener);
  // This contract is not declared in Q3XInputMediaFilter.h, yet it is registered under the same
  // unit name as the other four.
  TInterfaceTypeInfo util = InterfaceTypeInfo<IQ3XInputMediaFilterUtil>("Q3XInputMediaFilter");
  util.Methods = {"ConvertPropertiesToMediaSample(const Ptr<IQ3XProperties>& AProperties)",
                  "ConvertMediaSampleToProperties(const Ptr<IQ3XMediaSample>& AMediaSample)"};
  InvokeRegistry().RegisterInterface(util);
  TInterfaceTypeInfo performer = InterfaceTypeInfo<IQ3XInputPerformer>("Q3XInputMediaFilter");
  performer.Methods = {"Receive(const Ptr<IQ3XMediaSample>& AMediaSample)",
                       "UpdateSharedAreaData(int32_t AWidth, int32_t AHeight, int32_t AX, int32_t AY)",
                       "SetWindowHandle(int32_t AWindowHandle)"};
  InvokeRegistry().RegisterInterface(performer);
  TInterfaceTypeInfo receiver = InterfaceTypeInfo<IQ3XInputReceiverMediaFilter>("Q3XInputMediaFilter");
  receiver.Methods = {"SetPerformer(const Ptr<IQ3XInputPerformer>& APerformer)"};
  InvokeRegistry().RegisterInterface(receiver);
}

}  // namespace q3x
