/*
 * Checks how messages are split into chunks and put together again, against carriers held in
 * memory, so no socket or thread takes part. A chunk is a two-byte big-endian header and its
 * payload: bit 15 says that more follows, the low 15 bits give the length, and a length of zero
 * marks a spent send limit. The sender's recorded writes are either compared with expected headers
 * or queued as input for the receiver. When a limit is reached, sender and receiver keep their
 * unfinished message until SetConnection gives them the next carrier.
 */
#include "Packages/Network/HTTP1/Q3XTCPMessageExchanger.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::chunk_framing_test {

// A carrier in memory: each buffered write is kept as one piece; reads take
// from the bytes queued, and fail once they run out or it was closed.
struct TMemoryConnection : IQ3XChunkConnection {
  std::vector<TBytes> Writes;
  std::deque<uint8_t> Input;
  // Starts at -1 so that a zero set by the receiver's constructor can be told from no call at all.
  int ReadTimeout = -1;
  bool Closed = false;
  void WriteBuffered(const uint8_t* AData, size_t ASize) override {
    Writes.emplace_back(AData, AData + ASize);
  }
  void ReadExactly(uint8_t* AInto, size_t ASize) override {
    // The length is checked before a byte is taken, so a failed read leaves the queue as it was.
    // After a close, reads fail even if bytes are still queued.
    if (Closed || Input.size() < ASize) throw std::runtime_error("connection ended");
    for (size_t i = 0; i < ASize; ++i) {
      AInto[i] = Input.front();
      Input.pop_front();
    }
  }
  void SetReadTimeout(int AMilliseconds) override { ReadTimeout = AMilliseconds; }
  void CloseConnection() override { Closed = true; }
  TBytes All() const {
    TBytes r;
    for (const TBytes& w : Writes) r.insert(r.end(), w.begin(), w.end());
    return r;
  }
  void Queue(const TBytes& ABytes) { Input.insert(Input.end(), ABytes.begin(), ABytes.end()); }
};

bool Logged(test::TLogCapture& ALog, const std::string& AText) {
  for (const std::string& t : ALog->Texts())
    if (t.find(AText) != std::string::npos) return true;
  return false;
}

TBytes Pattern(size_t ASize, uint8_t ASeed = 0) {
  TBytes b(ASize);
  // The values wrap at 256 and repeat with that period. A full chunk of 32767 bytes is no multiple
  // of it, so swapped or repeated chunks show up in a comparison.
  for (size_t i = 0; i < ASize; ++i) b[i] = uint8_t(i * 7 + ASeed);
  return b;
}

// The chunk headers of what was written, in order.
std::vector<uint16_t> Headers(const TMemoryConnection& AConnection) {
  std::vector<uint16_t> r;
  // Relies on one write per chunk; at() throws if a write is too short to hold a header.
  for (const TBytes& w : AConnection.Writes) r.push_back(uint16_t(w.at(0) << 8 | w.at(1)));
  return r;
}

TEST(ChunkFraming, MessagesBecomeChunksBehindBigEndianHeaders) {
  struct TCase {
    size_t Size;
    std::vector<uint16_t> Headers;
  };
  // 32768 bytes give a full chunk with bit 15 set, 0xFFFF, then one byte behind 0x0001. 65534 is
  // exactly two full chunks, with no empty one after them, and an empty message writes nothing.
  const TCase cases[] = {
      {32767, {0x7FFF}}, {32768, {0xFFFF, 0x0001}}, {65534, {0xFFFF, 0x7FFF}}, {1, {0x0001}}, {0, {}}};
  for (const TCase& c : cases) {
    TMemoryConnection connection;
    TQ3XTCPMessageSender sender(&connection);
    const TBytes msg = Pattern(c.Size);
    EXPECT_EQ(sender.SendMessage(msg), int32_t(c.Size)) << c.Size;
    EXPECT_EQ(Headers(connection), c.Headers) << c.Size;
    EXPECT_FALSE(sender.HasPendingMessage());
    // The count includes two bytes per header: 32768 bytes in two chunks count as 32772.
    EXPECT_EQ(sender.GetBytesSent(), int64_t(c.Size + 2 * c.Headers.size()));
    // Header and payload of a chunk leave in one write; the payloads make
    // the message again.
    TBytes payload;
    for (const TBytes& w : connection.Writes) payload.insert(payload.end(), w.begin() + 2, w.end());
    EXPECT_EQ(payload, msg);
  }
  TMemoryConnection one;
  TQ3XTCPMessageSender(&one).SendMessage({0xAB});
  EXPECT_EQ(one.All(), (TBytes{0x00, 0x01, 0xAB}));
}

TEST(ChunkFraming, LimitMarkerAndContinuationOnTheNextConnection) {
  test::TLogCapture log;
  TMemoryConnection first, second;
  TQ3XTCPMessageSender sender(&first);
  // The first chunk takes 32767 + 2 = 32769 bytes. The remaining 17233 need a header and room for
  // a marker, 17237 in all, and 32769 + 17237 = 50006 exceeds 40000, so the marker goes out
  // instead.
  sender.SetLimit(40000);
  std::vector<std::string> events;
  sender.OnSendLimitReached = [&](IQ3XChunkConnection* c) {
    events.push_back(std::string("reached ") + (c == &first ? "first" : "other"));
  };
  sender.OnSendLimitMarkerSent = [&](IQ3XChunkConnection* c) {
    events.push_back(std::string("marker ") + (c == &first ? "first" : "other"));
    // The marker is written before this event.
    EXPECT_EQ(Headers(first).back(), 0x0000);
  };
  const TBytes msg = Pattern(50000, 3);
  EXPECT_EQ(sender.SendMessage(msg), 32767);
  EXPECT_EQ(Headers(first), (std::vector<uint16_t>{0xFFFF, 0x0000}));
  EXPECT_EQ(first.Writes.back().size(), 2u);
  EXPECT_EQ(events, (std::vector<std::string>{"reached first", "marker first"}));
  EXPECT_TRUE(sender.HasPendingMessage());
  EXPECT_EQ(sender.GetPendingLength() - size_t(sender.GetPendingIndex()), 17233u);
  // The counter is already back at zero for the next connection, although 32771 bytes went out on
  // this one.
  EXPECT_EQ(sender.GetBytesSent(), 0);
  EXPECT_TRUE(Logged(log, "FlushMessage hit limit=40000 BytesSent=32769 NecessaryBytes=17237"));
  sender.SetConnection(&second);
  sender.SendPendingMessage();
  EXPECT_FALSE(sender.HasPendingMessage());
  EXPECT_EQ(Headers(second), (std::vector<uint16_t>{17233}));
  EXPECT_EQ(sender.GetBytesSent(), 17235);

  // The reader keeps what it collected across the marker and completes the
  // message from the next connection.
  TMemoryConnection in1, in2;
  in1.Queue(first.All());
  in2.Queue(second.All());
  TQ3XTCPMessageReceiver receiver(&in1);
  int limitEvents = 0;
  receiver.OnReceiveLimitReached = [&](IQ3XChunkConnection* c) {
    EXPECT_EQ(c, &in1);
    ++limitEvents;
  };
  // One call consumes one chunk, and an empty result means that the message is not complete yet.
  // The next call reads the marker, which raises the event and clears the byte count.
  EXPECT_TRUE(receiver.ReceiveMessage().empty());
  EXPECT_EQ(receiver.GetBytesReceived(), 32769);
  EXPECT_TRUE(receiver.ReceiveMessage().empty());
  EXPECT_TRUE(receiver.LimitReached());
  EXPECT_EQ(limitEvents, 1);
  EXPECT_EQ(receiver.GetBytesReceived(), 0);
  EXPECT_EQ(receiver.GetPendingLength(), 32767);
  receiver.SetConnection(&in2);
  EXPECT_EQ(receiver.ReceiveMessage(), msg);
  EXPECT_FALSE(receiver.LimitReached());
  EXPECT_EQ(receiver.ResetReceivedBytesCounter(), 17235);
}

TEST(ChunkFraming, LimitsAndOversizedChunks) {
  TMemoryConnection connection;
  TQ3XTCPMessageSender sender(&connection);
  // 32771 is the size of a full chunk plus a marker and is still refused; 32772 is the lowest
  // value accepted. -1 stands for no limit, and a refused value leaves the former one in place.
  for (const int64_t refused : {int64_t(32771), int64_t(0), int64_t(1), int64_t(-2)}) {
    try {
      sender.SetLimit(refused);
      ADD_FAILURE() << refused;
    } catch (const EQ3XProxyLimitTooLow& e) {
      EXPECT_STREQ(e.what(), "proxy limit incompatible with protocol");
    }
  }
  EXPECT_EQ(sender.GetLimit(), -1);
  sender.SetLimit(32772);
  EXPECT_EQ(sender.GetLimit(), 32772);
  sender.SetLimit(-1);
  EXPECT_EQ(sender.GetLimit(), -1);
  // The smallest allowance still carries a full chunk before its marker.
  sender.SetLimit(32772);
  EXPECT_EQ(sender.SendMessage(Pattern(40000)), 32767);
  EXPECT_EQ(Headers(connection), (std::vector<uint16_t>{0xFFFF, 0x0000}));

  test::TLogCapture log;
  uint16_t header = 0;
  // A length of 32768 would need bit 15, which is taken by the "more" flag.
  EXPECT_THROW(TQ3XTCPMessageSender::InitMsgHeader(header, 32768, false), EQ3XTCPMsgTooLong);
  EXPECT_TRUE(Logged(log, "InitMsgHeader: LMsgLen > cMaxMsgSize"));
  TQ3XTCPMessageSender::InitMsgHeader(header, 5, true);
  EXPECT_EQ(header, 0x8005);
}

TEST(ChunkFraming, ReaderMarkersTimeoutsAndErrors) {
  TMemoryConnection connection;
  TQ3XTCPMessageReceiver receiver(&connection);
  EXPECT_EQ(receiver.GetReadTimeout(), 10000);
  // The time-out reaches the connection only while switched on.
  EXPECT_EQ(connection.ReadTimeout, 0);
  receiver.SetUseReadTimeout(true);
  EXPECT_EQ(connection.ReadTimeout, 10000);
  receiver.SetReadTimeout(250);
  EXPECT_EQ(connection.ReadTimeout, 250);
  // A marker with bit 15 set is a marker too; a message split in two around
  // it is kept.
  connection.Queue({0x80, 0x02, 'a', 'b', 0x80, 0x00, 0x00, 0x01, 'c', 0x00, 0x02, 'd', 'e'});
  // The calls take "ab", then the marker 0x8000, then "c", which completes "abc"; "de" is a
  // message of its own.
  EXPECT_TRUE(receiver.ReceiveMessage().empty());
  EXPECT_TRUE(receiver.ReceiveMessage().empty());
  EXPECT_TRUE(receiver.LimitReached());
  EXPECT_EQ(receiver.ReceiveMessage(), (TBytes{'a', 'b', 'c'}));
  EXPECT_FALSE(receiver.LimitReached());
  EXPECT_EQ(receiver.ReceiveMessage(), (TBytes{'d', 'e'}));
  // A read failure passes out; the state before it stays.
  connection.Queue({0x80, 0x01, 'x', 0x00});
  EXPECT_TRUE(receiver.ReceiveMessage().empty());
  // A single byte is left where a header needs two, so the read throws while the collected "x"
  // stays pending.
  EXPECT_THROW(receiver.ReceiveMessage(), std::runtime_error);
  EXPECT_EQ(receiver.GetPendingLength(), 1);
}

// A peer that sends "more" chunks for ever: 70 MiB offered.
struct TEndlessMoreChunks : IQ3XChunkConnection {
  int64_t Offered = 0;
  bool Closed = false;
  // Reads alternate between header and payload, so this peer depends on the receiver fetching them
  // in two separate calls. The header 0xFFFF announces 32767 bytes with more to follow.
  bool HeaderNext = true;
  void WriteBuffered(const uint8_t*, size_t) override {}
  void ReadExactly(uint8_t* AInto, size_t ASize) override {
    if (Closed || Offered >= int64_t(70) << 20) throw std::runtime_error("connection ended");
    if (HeaderNext) {
      AInto[0] = 0xFF;
      AInto[1] = 0xFF;
    } else {
      std::fill_n(AInto, ASize, uint8_t(0x5A));
      Offered += int64_t(ASize);
    }
    HeaderNext = !HeaderNext;
  }
  void SetReadTimeout(int) override {}
  void CloseConnection() override { Closed = true; }
};

TEST(ChunkFraming, EndlessMessageEndsTheConnection) {
  TEndlessMoreChunks peer;
  TQ3XTCPMessageReceiver receiver(&peer);
  int chunks = 0;
  try {
    // Left only by an exception. If the peer's supply ran out first, its runtime_error would miss
    // the handler below and fail the test.
    for (;;) {
      EXPECT_TRUE(receiver.ReceiveMessage().empty());
      ++chunks;
    }
  } catch (const EQ3XChunkedMsgTooLarge&) {
  }
  EXPECT_TRUE(peer.Closed);
  // Nothing past one framework message was collected, and that is dropped.
  EXPECT_LE(int64_t(chunks) * 32767, cMaxCommMsgSize);
  // One more full chunk would have passed the maximum, so the receiver did not give up early
  // either.
  EXPECT_GT(int64_t(chunks + 1) * 32767, cMaxCommMsgSize);
  EXPECT_EQ(receiver.GetPendingLength(), 0);
  EXPECT_LT(peer.Offered, int64_t(70) << 20);
}

}  // namespace q3x::chunk_framing_test
