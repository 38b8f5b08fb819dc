// A received chat text from the point where the chat receiver filter calls
// its callback (the chat manager) through the manager to three listeners,
// with the nickname looked up in the connected user list, beside three
// bare std::function calls with the same arguments.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"

namespace q3x::chat_bench {

const std::string& BenchText() {
  static const std::string text(200, 'c');
  return text;
}

class TNoLocalService : public TFinalizableInterfacedObject, public IQ3XLocalChatService {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XChatSender, IQ3XLocalChatService)
  void SendText(const std::string&, const std::string&) override {}
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>&) override {}
  void SendAcceptFile(const std::string&, const std::string&) override {}
  void SendCancel(const std::string&, const std::string&) override {}
  void SendUploadComplete(const std::string&) override {}
  std::string GetLocalAdressChatService() override { return {}; }
};

class TNoFactory : public TInterfacedObject, public IQ3XRemoteChatServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRemoteChatServiceFactory)
  Ptr<IQ3XRemoteChatService> CreateRemoteChatService(const std::string&, int32_t) override { return nullptr; }
};

class TUser : public TInterfacedObject, public IQ3XConnectedUserEntry {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserEntry)
  int32_t GetSessionID() override { return 7; }
  std::string GetNickName() override { return "Ann"; }
  bool GetLocalUser() override { return false; }
  TQ3XInMeetingRights GetRights() override { return {}; }
};

class TOneUser : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>&) override {}
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>&) override {}
  void UnregisterAllChangeListeners() override {}
  bool IsUserConnected(const std::string&) override { return true; }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t ASessionID) override {
    return ASessionID == 7 ? FUser : nullptr;
  }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }

 private:
  Ptr<IQ3XConnectedUserEntry> FUser = MakeAs<IQ3XConnectedUserEntry, TUser>();
};

class TCountingListener : public TInterfacedObject, public IQ3XChatChangeAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatChangeAware)
  void OnReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override {
    Sum += ASiteID + ANickname.size() + AText.size();
  }
  size_t Sum = 0;
};

void BM_ChatManagerToThreeListeners(benchmark::State& state) {
  auto manager = Make<TQ3XChatManager>(MakeAs<IQ3XLocalChatService, TNoLocalService>(),
                                       MakeAs<IQ3XRemoteChatServiceFactory, TNoFactory>(), "Me",
                                       MakeAs<IQ3XConnectedUserList, TOneUser>());
  auto listener = Make<TCountingListener>();
  for (int i = 0; i < 3; ++i) manager->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(listener));
  const Ptr<IQ3XChatCallBack> callback(manager);
  for (auto _ : state) callback->ReceivedText(7, "Ann", BenchText());
  benchmark::DoNotOptimize(listener->Sum);
  manager->Finalize();
}
BENCHMARK(BM_ChatManagerToThreeListeners);

void BM_ThreeBareFunctions(benchmark::State& state) {
  size_t sum = 0;
  std::vector<std::function<void(int32_t, const std::string&, const std::string&)>> listeners(
      3, [&](int32_t ASiteID, const std::string& ANickname, const std::string& AText) {
        sum += ASiteID + ANickname.size() + AText.size();
      });
  for (auto _ : state)
    for (const auto& l : listeners) l(7, "Ann", BenchText());
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ThreeBareFunctions);

}  // namespace q3x::chat_bench
