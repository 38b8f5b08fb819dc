// What other participants send to the chat and file filters: the first
// byte picks the chat receiver (the rest is one "ChatMF" sample) or the
// file receiver (the rest is a serialized "FileExchange" description, then
// one sample, written into a private folder). A refused message or name is
// a fine outcome; a read outside the data, a file outside the folder or an
// escaped exception is not.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatReceiver/Q3XChatReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileReceiverMediaFilterImpl.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace {

using namespace q3x;

std::string GFolder;

class TSilentCalls : public TInterfacedObject,
                     public IQ3XChatCallBack,
                     public IQ3XChatFileCallBack,
                     public IQ3XFileReceiverMediaFilterCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatCallBack, IQ3XChatFileCallBack,
                 IQ3XFileReceiverMediaFilterCallBack)
  void ReceivedText(int32_t, const std::string& A, const std::string& B) override { Touch(A + B); }
  void ReceivedSendFile(int32_t, const std::string& A, const std::string& B, const std::string& C,
                        int64_t) override {
    Touch(A + B + C);
  }
  void ReceivedGetFile(int32_t, const std::string& A, const std::string& B) override { Touch(A + B); }
  void ReceivedCancelSendFile(int32_t, const std::string& A, const std::string& B) override { Touch(A + B); }
  void ReceivedUploadComplete(int32_t, const std::string& A) override { Touch(A); }
  void FileFullPath(const std::string& APath) override {
    // Every file the receiver makes lies directly in the folder.
    if (std::filesystem::path(APath).parent_path() != GFolder) abort();
  }
  void DownloadProgress(int32_t, int32_t) override {}
  void DownloadComplete() override {}
  void DownloadAlreadyExists() override {}
  void DownloadFailed(const std::string&) override {}

 private:
  static void Touch(const std::string& AText) {
    volatile char sum = 0;
    for (char c : AText) sum = char(sum + c);
  }
};

Ptr<IQ3XMediaSample> SampleOf(const uint8_t* AData, size_t ASize, uint8_t AFlags) {
  if (ASize == 0) return MakeAs<IQ3XMediaSample, TQ3XMediaSampleObj>();
  auto s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ASize), 0, 0, AFlags);
  std::copy_n(AData, ASize, s->Buffer());
  return s;
}

void FeedChat(const uint8_t* AData, size_t ASize) {
  auto receiver =
      Make<TQ3XChatReceiverMediaFilter>(MakeAs<IQ3XInputMediaFilterUtil, TQ3XInputMediaFilterUtil>(), 1);
  auto calls = Make<TSilentCalls>();
  receiver->SetChatCallBack(Ptr<IQ3XChatCallBack>(calls));
  receiver->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(calls));
  // On the main thread the message is handled at once; what it raises is
  // logged like a queue entry's error.
  receiver->Receive(0, SampleOf(AData, ASize, msfSyncPoint));
}

void FeedFile(const uint8_t* AData, size_t ASize) {
  if (ASize < 2) return;
  const size_t split = std::min<size_t>(AData[0], ASize - 1);
  Ptr<IQ3XProperties> description = Make<TQ3XProperties>();
  try {
    As<IQ3XSerializable>(description)->Unserialize(RawByteString(AData + 1, split));
  } catch (const EReadError&) {
    return;
  } catch (const EAbort&) {
    return;
  }
  auto filter =
      Make<TQ3XFileReceiverMediaFilter>(MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
          MakeAs<IQ3XChronometer, TQ3XChronometer>()));
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  filter->SetOutPutDirectory(GFolder);
  filter->SetFileReceiverMediaFilterCallback(Ptr<IQ3XFileReceiverMediaFilterCallBack>(Make<TSilentCalls>()));
  try {
    if (filter->ChangeMedia(0, description, nullptr))
      filter->Receive(0, SampleOf(AData + 1 + split, ASize - 1 - split, msfSyncPoint));
  } catch (const Exception&) {
    // A description without "Format" fails its lookup.
  }
  filter->Finalize();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(GFolder, ec))
    std::filesystem::remove_all(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  // The stream clients hold their receivers weakly.
  q3x::SetWeakRefFactory(q3x::Make<q3x::TQ3XWeakRefFactory>());
  std::string tmpl = (std::filesystem::temp_directory_path() / "vexlo-chat-fuzz-XXXXXX").string();
  GFolder = ::mkdtemp(tmpl.data());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize < 1) return 0;
  if (AData[0] & 1)
    FeedFile(AData + 1, ASize - 1);
  else
    FeedChat(AData + 1, ASize - 1);
  return 0;
}
