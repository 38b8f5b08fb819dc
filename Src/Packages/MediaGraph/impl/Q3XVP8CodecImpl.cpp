/*
 * Shares one counted VP8 codec library across the process and creates encoder and decoder objects
 * through its two entry points. A codec wrapper acquires the library when built and releases it
 * when destroyed, so the use count covers the wrapper's life.
 */
#include "Packages/MediaGraph/Q3XCountedLibrary.h"
#include "Packages/MediaGraph/Q3XVP8Codec.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// These values index the list of entry names in Codec(), so both must keep the same order.
enum : size_t { cEncoderEntry, cDecoderEntry };

// The process-wide use of the library, kept until the process ends.
TQ3XCountedLibrary& Codec() {
  static TQ3XCountedLibrary* library =
      new TQ3XCountedLibrary(QztVpxCodecLibraryName, {"QztVP8Encoder_create", "QztVP8Decoder_create"}, false);
  return *library;
}

template <class I>
Ptr<I> CreateCodecObject(size_t AEntry) {
  // A missing entry point leaves object null, so nothing is called through a null pointer.
  const auto create = reinterpret_cast<TQztVP8CreateFunc>(Codec().EntryPoint(AEntry));
  IInterface* object = nullptr;
  if (create) create(&object);
  const IInterfacePtr owned = IInterfacePtr::Adopt(object);
  Ptr<I> result = Query<I>(owned);
  Q3X_ASSERT(result != nullptr, "d");
  return result;
}

}  // namespace

void AcquireVP8CodecLibrary() { Codec().Acquire(); }

void ReleaseVP8CodecLibrary() { Codec().ReleaseChecked(); }

int32_t VP8CodecLibraryUseCount() { return Codec().UseCount(); }

void SetVP8CodecLibraryLoader(TQ3XDynamicLoader* ALoader) { Codec().SetLoader(ALoader); }

TQztVP8CodecWrapper::TQztVP8CodecWrapper() { AcquireVP8CodecLibrary(); }

TQztVP8CodecWrapper::~TQztVP8CodecWrapper() {
  // An exception leaving a destructor would end the process, hence the assert variant that does
  // not throw.
  Q3X_ASSERT_NOTHROW(Codec().Release(), "unpaired addref/release dll");
}

TQztVP8EncoderWrapper::TQztVP8EncoderWrapper()
    : FDelegate(CreateCodecObject<IQztVP8Encoder>(cEncoderEntry)) {}

TQztVP8DecoderWrapper::TQztVP8DecoderWrapper()
    : FDelegate(CreateCodecObject<IQztVP8Decoder>(cDecoderEntry)) {}

Ptr<IQztVP8Encoder> NewQztVP8Encoder() { return Ptr<IQztVP8Encoder>(Make<TQztVP8EncoderWrapper>()); }

Ptr<IQztVP8Decoder> NewQztVP8Decoder() { return Ptr<IQztVP8Decoder>(Make<TQztVP8DecoderWrapper>()); }

}  // namespace q3x
