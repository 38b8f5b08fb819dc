#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "Packages/MediaGraph/Q3XVP8Codec.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The process-wide state of the binding: made at the first use and kept
// until the process ends.
struct TVP8CodecLibrary {
  std::mutex Lock;
  std::atomic<int32_t> UseCount{0};
  void* Handle = nullptr;
  TQztVP8CreateFunc CreateEncoder = nullptr;
  TQztVP8CreateFunc CreateDecoder = nullptr;
};

TVP8CodecLibrary& Codec() {
  static TVP8CodecLibrary* library = new TVP8CodecLibrary;
  return *library;
}

TQ3XDynamicLoader GVP8SystemLoader;
std::atomic<TQ3XDynamicLoader*> GVP8Loader{&GVP8SystemLoader};

// Under Codec().Lock.
void CloseLocked() {
  TVP8CodecLibrary& c = Codec();
  if (c.Handle) GVP8Loader.load()->Close(c.Handle);
  c.Handle = nullptr;
  c.CreateEncoder = nullptr;
  c.CreateDecoder = nullptr;
}

// Under Codec().Lock.
void OpenLocked() {
  TVP8CodecLibrary& c = Codec();
  TQ3XDynamicLoader* loader = GVP8Loader.load();
  const std::string path = GetProgramDir() + "/" + QztVpxCodecLibraryName;
  errno = 0;
  void* handle = loader->Open(path);
  if (!handle) {
    const int code = errno;
    const std::string error = loader->LastError();
    // The loader does not always leave an error number: its text stands in.
    throw EOSError(
        Format("System Error.  Code: %d.\n%s", code, code ? std::string(std::strerror(code)) : error));
  }
  c.Handle = handle;
  c.CreateEncoder = reinterpret_cast<TQztVP8CreateFunc>(loader->Symbol(handle, "QztVP8Encoder_create"));
  c.CreateDecoder = reinterpret_cast<TQztVP8CreateFunc>(loader->Symbol(handle, "QztVP8Decoder_create"));
  Q3X_ASSERT(c.CreateEncoder != nullptr && c.CreateDecoder != nullptr);
}

// Under Codec().Lock: false when there were more releases than uses.
bool ReleaseLocked() {
  TVP8CodecLibrary& c = Codec();
  const int32_t before = c.UseCount.fetch_sub(1);
  if (before == 1) CloseLocked();
  if (before - 1 >= 0) return true;
  // Left negative, the next use would never open the library again.
  c.UseCount.store(0);
  return false;
}

template <class I>
Ptr<I> CreateCodecObject(TQztVP8CreateFunc TVP8CodecLibrary::*AEntry) {
  TQztVP8CreateFunc create;
  {
    std::lock_guard g(Codec().Lock);
    create = Codec().*AEntry;
  }
  IInterface* object = nullptr;
  if (create) create(&object);
  const IInterfacePtr owned = IInterfacePtr::Adopt(object);
  Ptr<I> result = Query<I>(owned);
  Q3X_ASSERT(result != nullptr, "d");
  return result;
}

}  // namespace

void AcquireVP8CodecLibrary() {
  TVP8CodecLibrary& c = Codec();
  std::lock_guard g(c.Lock);
  if (c.UseCount.fetch_add(1) != 0) return;
  try {
    OpenLocked();
  } catch (...) {
    // The half-made wrapper gives its use back.
    ReleaseLocked();
    throw;
  }
}

void ReleaseVP8CodecLibrary() {
  bool paired;
  {
    std::lock_guard g(Codec().Lock);
    paired = ReleaseLocked();
  }
  Q3X_ASSERT(paired, "unpaired addref/release dll");
}

int32_t VP8CodecLibraryUseCount() { return Codec().UseCount.load(); }

void SetVP8CodecLibraryLoader(TQ3XDynamicLoader* ALoader) {
  GVP8Loader.store(ALoader ? ALoader : &GVP8SystemLoader);
}

TQztVP8CodecWrapper::TQztVP8CodecWrapper() { AcquireVP8CodecLibrary(); }

TQztVP8CodecWrapper::~TQztVP8CodecWrapper() {
  bool paired;
  {
    std::lock_guard g(Codec().Lock);
    paired = ReleaseLocked();
  }
  Q3X_ASSERT_NOTHROW(paired, "unpaired addref/release dll");
}

TQztVP8EncoderWrapper::TQztVP8EncoderWrapper()
    : FDelegate(CreateCodecObject<IQztVP8Encoder>(&TVP8CodecLibrary::CreateEncoder)) {}

TQztVP8DecoderWrapper::TQztVP8DecoderWrapper()
    : FDelegate(CreateCodecObject<IQztVP8Decoder>(&TVP8CodecLibrary::CreateDecoder)) {}

Ptr<IQztVP8Encoder> NewQztVP8Encoder() { return Ptr<IQztVP8Encoder>(Make<TQztVP8EncoderWrapper>()); }

Ptr<IQztVP8Decoder> NewQztVP8Decoder() { return Ptr<IQztVP8Decoder>(Make<TQztVP8DecoderWrapper>()); }

}  // namespace q3x
