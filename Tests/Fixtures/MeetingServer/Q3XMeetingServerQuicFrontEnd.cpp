/*
 * Turns the QUIC library's callbacks into sessions of the meeting server. A connection's first
 * query attaches a site, after which its messages go straight to the server; earlier ones wait in
 * the connection's entry. Answers go the other way through a sink, whose outbox sends them on a
 * channel of its own. The connection map, shared by the callbacks and Stop, is guarded by one
 * lock, and whoever takes an entry out of it also detaches its site.
 */
#include "Fixtures/MeetingServer/Q3XMeetingServerQuicFrontEnd.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Packages/Network/Quic/VexloQuic/vexlo_quic_server.h"

namespace q3x::meetingserver {

namespace {
constexpr int64_t kQuicQueryChannel = INT64_MAX;
}

// Shared ownership lets each sink keep a weak pointer: a sink that the meeting server still holds
// does not keep the front end alive, and its sends turn into nothing once the front end is gone.
struct TMeetingServerQuicFrontEnd::TImpl : std::enable_shared_from_this<TImpl> {
  // One connection's way back to its client.
  struct TSink : TConnectionSink {
    TSink(std::weak_ptr<TImpl> AImpl, int64_t AConnection)
        : Impl(std::move(AImpl)),
          Connection(AConnection),
          Outbox([this](const TWire& APacket) { Send(APacket); }) {}
    ~TSink() override { Outbox.Stop(); }
    void Deliver(const TWire& APacket, std::chrono::milliseconds ADelay) override {
      Outbox.Push(APacket, ADelay);
    }
    void Close() override {
      Outbox.Stop();
      if (auto impl = Impl.lock()) vqs_close_connection(impl->Server, Connection, 0, "closed by the server");
    }
    void Send(const TWire& APacket) {
      auto impl = Impl.lock();
      if (!impl) return;
      // The channel is opened by the first packet. If opening fails, Channel stays negative, so
      // this packet is dropped and the next one tries again.
      if (Channel < 0) Channel = vqs_open_channel(impl->Server, Connection, true, 1);
      if (Channel >= 0) vqs_send(impl->Server, Connection, Channel, APacket.data(), APacket.size());
    }
    std::weak_ptr<TImpl> Impl;
    int64_t Connection;
    int64_t Channel = -1;  // on the outbox's thread only
    // Declared last, so it is built after the fields its send function reads and destroyed before
    // them.
    TOutbox Outbox;
  };
  struct TConnection {
    int32_t Site = 0;
    bool Queried = false;
    // Channel and packet of each early message, in order of arrival.
    std::vector<std::pair<int64_t, TWire>> Held;
    std::shared_ptr<TSink> Sink;
  };

  std::shared_ptr<TMeetingServer> MeetingServer;
  int32_t Server = -1;
  std::string Address;
  std::mutex Lock;
  std::map<int64_t, TConnection> Connections;
  std::vector<std::string> Events, Queries;

  // The caller holds Lock. Once 100000 events are stored, later ones are dropped.
  void Note(int64_t AConnection, const std::string& AText) {
    if (Events.size() < 100000) Events.push_back(std::to_string(AConnection) + " " + AText);
  }

  // The callbacks run on the library's loop thread; the meeting server is
  // called outside the lock.
  static TImpl& Of(void* AState) { return *static_cast<TImpl*>(AState); }

  static void Opened(void* AState, int64_t AConnection) {
    TImpl& self = Of(AState);
    std::lock_guard g(self.Lock);
    // Creates the entry, or leaves it as it is when an early message has already made one.
    self.Connections[AConnection];
  }

  static void Closed(void* AState, int64_t AConnection, const char*) {
    TImpl& self = Of(AState);
    int32_t site = 0;
    std::shared_ptr<TSink> sink;
    {
      std::lock_guard g(self.Lock);
      auto it = self.Connections.find(AConnection);
      // An entry that Stop has taken is no longer here; Stop then detaches its site, so that this
      // happens once.
      if (it == self.Connections.end()) return;
      site = it->second.Site;
      sink = it->second.Sink;
      self.Connections.erase(it);
      self.Note(AConnection, "ended");
    }
    // The outbox is stopped before the site is detached, and both happen after the lock is
    // released. A connection that never sent its query has neither a sink nor a site.
    if (sink) sink->Outbox.Stop();
    if (site > 0) self.MeetingServer->Detach(site);
  }

  static void ChannelClosed(void* AState, int64_t AConnection, int64_t AChannel) {
    TImpl& self = Of(AState);
    std::lock_guard g(self.Lock);
    self.Note(AConnection, "closed " + std::to_string(AChannel));
  }

  static void Message(void* AState, int64_t AConnection, int64_t AChannel, int64_t, const uint8_t* AMessage,
                      uint64_t ALength) {
    TImpl& self = Of(AState);
    TWire packet(AMessage, AMessage + ALength);
    if (AChannel == kQuicQueryChannel)
      return self.Query(AConnection, std::string(packet.begin(), packet.end()));
    int32_t site = 0;
    {
      std::lock_guard g(self.Lock);
      // The library may hand on what arrived with the handshake's last
      // packet before it reports the connection opened.
      auto it = self.Connections.try_emplace(AConnection).first;
      if (!it->second.Queried) {
        // With 1024 messages held, the next one closes the connection. The entry itself stays
        // until Closed or Stop removes it.
        if (it->second.Held.size() >= cQuicHeldLimit) {
          self.Note(AConnection, "too many messages before the query");
          vqs_close_connection(self.Server, AConnection, 1, "no connection query");
          return;
        }
        it->second.Held.emplace_back(AChannel, std::move(packet));
        return;
      }
      site = it->second.Site;
      self.Note(AConnection, "message " + std::to_string(AChannel) + " " + std::to_string(ALength));
    }
    self.MeetingServer->Receive(site, packet);
  }

  void Query(int64_t AConnection, const std::string& AQuery) {
    std::shared_ptr<TSink> sink;
    {
      std::lock_guard g(Lock);
      auto it = Connections.try_emplace(AConnection).first;
      Note(AConnection, "query " + AQuery);
      // Only the first query starts a session.
      if (it->second.Queried) return;
      // Site stays 0 until Attach returns. Message cannot pass that 0 on, because it runs on the
      // same loop thread as this method and so waits for it to finish.
      it->second.Queried = true;
      Queries.push_back(AQuery);
      // The connection keeps the sink as well, so that Closed and Stop can reach its outbox.
      sink = it->second.Sink = std::make_shared<TSink>(weak_from_this(), AConnection);
    }
    const int32_t site = MeetingServer->Attach(QueryValue(AQuery, "meetingid"), sink);
    std::vector<std::pair<int64_t, TWire>> held;
    {
      std::lock_guard g(Lock);
      auto it = Connections.find(AConnection);
      if (it == Connections.end()) {
        // Gone meanwhile.
        MeetingServer->Detach(site);
        return;
      }
      // Attach ran without the lock, so the entry had to be looked up again. The site is stored
      // and the held messages are taken in one step under the lock.
      it->second.Site = site;
      held.swap(it->second.Held);
      for (const auto& [channel, packet] : held)
        Note(AConnection, "message " + std::to_string(channel) + " " + std::to_string(packet.size()));
    }
    // The welcome comes before the held messages are handed on, so the server handles them as if
    // they had arrived after the session began. They keep their order of arrival.
    MeetingServer->Welcome(site);
    for (const auto& [channel, packet] : held) MeetingServer->Receive(site, packet);
  }
};

TMeetingServerQuicFrontEnd::TMeetingServerQuicFrontEnd(std::shared_ptr<TMeetingServer> AServer,
                                                       const std::string& AHost, uint16_t APort,
                                                       const TQuicFrontEndOptions& AOptions)
    : FImpl(std::make_shared<TImpl>()) {
  // The IPv6 loopback address is admitted by name, besides what IsLoopbackHost accepts.
  if (!IsLoopbackHost(AHost) && AHost != "::1") throw std::runtime_error("not a loopback address: " + AHost);
  FImpl->MeetingServer = std::move(AServer);
  const std::string port = std::to_string(APort);
  vqs_config config{};
  config.struct_size = sizeof config;
  config.address = AHost.c_str();
  config.port = port.c_str();
  config.certificate_file = AOptions.CertificateFile.c_str();
  config.key_file = AOptions.KeyFile.c_str();
  config.test_loss_ppm = AOptions.LossPpm;
  // Static, so the table outlives this constructor. One table serves every front end, since the
  // state pointer passed to vqs_start tells a callback which instance it belongs to.
  static const vqs_callbacks callbacks{&TImpl::Opened, &TImpl::Closed, &TImpl::Message,
                                       &TImpl::ChannelClosed};
  char error[256] = {};
  // The library gets a bare pointer to the state, which is why the destructor calls Stop before
  // FImpl is released.
  FImpl->Server = vqs_start(&config, &callbacks, FImpl.get(), error, sizeof error);
  if (FImpl->Server <= 0)
    throw std::runtime_error("cannot serve QUIC on " + AHost + ":" + port + ": " + std::string(error));
  // The port is asked of the library instead of being copied from APort, so the address names the
  // one in use.
  FImpl->Address = AHost + ":" + std::to_string(vqs_port(FImpl->Server));
}

TMeetingServerQuicFrontEnd::~TMeetingServerQuicFrontEnd() { Stop(); }

std::string TMeetingServerQuicFrontEnd::Address() const { return FImpl->Address; }

void TMeetingServerQuicFrontEnd::Stop() {
  int32_t server;
  {
    std::lock_guard g(FImpl->Lock);
    // Taking the handle out under the lock makes a second Stop, such as the destructor's after an
    // explicit one, return at once.
    server = std::exchange(FImpl->Server, -1);
  }
  if (server <= 0) return;
  // Called without the lock: a callback still under way needs it to finish.
  vqs_stop(server);
  std::map<int64_t, TImpl::TConnection> connections;
  {
    std::lock_guard g(FImpl->Lock);
    connections.swap(FImpl->Connections);
  }
  // What is left are the connections that Closed did not remove. The map was emptied under the
  // lock, so these entries belong to this loop alone.
  for (auto& [id, connection] : connections) {
    if (connection.Sink) connection.Sink->Outbox.Stop();
    if (connection.Site > 0) FImpl->MeetingServer->Detach(connection.Site);
  }
}

std::vector<std::string> TMeetingServerQuicFrontEnd::Events() {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Events;
}

std::vector<std::string> TMeetingServerQuicFrontEnd::Queries() {
  std::lock_guard g(FImpl->Lock);
  return FImpl->Queries;
}

}  // namespace q3x::meetingserver
