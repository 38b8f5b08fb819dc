// The standalone loopback meeting server: started by the test on its own
// loopback address, reached by raw TCP connections that speak the records
// and blocks through the fixture's codec, ended by SIGTERM or the end of
// its standard input.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>

#include "Fixtures/MeetingServer/Q3XMeetingServer.h"
#include "Support/Q3XPipedChild.h"

namespace q3x::meeting_server_program_test {

using namespace meetingserver;

// One raw TCP connection speaking the records.
struct TRawConnection {
  explicit TRawConnection(const std::string& AHostPort) {
    const size_t colon = AHostPort.rfind(':');
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(std::stoi(AHostPort.substr(colon + 1))));
    inet_pton(AF_INET, AHostPort.substr(0, colon).c_str(), &sa.sin_addr);
    Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Connected = ::connect(Fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~TRawConnection() { ::close(Fd); }
  void Write(const TWire& ABytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return, where SIGPIPE would end
    // the whole test process.
    ASSERT_EQ(::send(Fd, ABytes.data(), ABytes.size(), MSG_NOSIGNAL), ssize_t(ABytes.size()));
  }
  // The next record: its kind and body; kind 0 at the end of the stream.
  std::pair<uint8_t, TWire> Read(int ATimeoutMs = 20000) {
    uint8_t header[5];
    if (!ReadExactly(header, 5, ATimeoutMs)) return {0, {}};
    // Only 'D' and 'H' records have a body read here. For another kind, such as the goodbye 'B',
    // the five header bytes are consumed and the body comes back empty.
    if (header[0] != 'D' && header[0] != 'H') return {header[0], {}};
    // The length is little-endian: 02 01 00 00 is 258. The top byte is cast before the shift so
    // that it cannot run into the sign bit of an int.
    const uint32_t length = header[1] | header[2] << 8 | header[3] << 16 | uint32_t(header[4]) << 24;
    TWire body(length);
    if (!ReadExactly(body.data(), length, ATimeoutMs)) return {0, {}};
    return {header[0], body};
  }
  // recv may deliver fewer bytes than asked for, so this loops until ACount have arrived. The
  // timeout applies to each wait, not to the whole read. Timeout, error and end of stream all give
  // false, which Read reports as kind 0.
  bool ReadExactly(uint8_t* AInto, size_t ACount, int ATimeoutMs) {
    size_t done = 0;
    while (done < ACount) {
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, ATimeoutMs) <= 0) return false;
      const ssize_t n = ::recv(Fd, AInto + done, ACount - done, 0);
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }
  // Hello, session id, login; the site.
  int32_t LogIn(const std::string& AMeetingId) {
    const std::string query = "?username=u&meetingid=" + AMeetingId + "&transportlayer=TCP";
    Write(TcpRecord('H', TWire(query.begin(), query.end())));
    auto [kind, id] = Read();
    if (kind != 'D') return 0;
    std::string text;
    // The id arrives as two-byte characters and only the first byte of each is kept: 31 00 32 00
    // becomes "12".
    for (size_t i = 0; i + 1 < id.size(); i += 2) text += char(id[i]);
    Site = std::stoi(text);
    // The key is made from the decoded meeting name, while the query carries it percent-encoded.
    // Callers therefore pass "abc%40h"; another meeting would not match this key. Site and Key
    // must both be set before the Send below, which uses them.
    Key = MeetingKey("abc@h");
    Send({Site, 1310897609}, {0, 100},
         TCallWriter(3)
             .Text("al")
             .Text("pw")
             .Text("N")
             .Byte(0)
             .ByReference({Site, 1310897610}, cAuthenticatorCallbackGuid)
             .Bytes());
    TBlock answer;
    // A good answer has at least four bytes and begins with 3, the number the call was written
    // with. Failure gives 0, which the tests take as "not logged in".
    if (!Next(answer) || answer.Content.size() < 4 || answer.Content[0] != 3) return 0;
    return Site;
  }
  void Send(TAddr ASrc, TAddr ADest, const TWire& AContent) {
    TBlock block;
    // Numbering starts at 1, and the login takes that first number.
    block.Seq = ++Seq;
    block.Src = ASrc;
    block.Dests = {ADest};
    block.Content = AContent;
    TWire wire = EncodeBlock(block);
    // The encoded block is scrambled in place before it is wrapped, so the record header stays
    // readable. Next undoes this with the same call and key, in the reverse order.
    Scramble(wire, Key);
    Write(TcpRecord('D', wire));
  }
  bool Next(TBlock& ABlock) {
    auto [kind, wire] = Read();
    if (kind != 'D') return false;
    Scramble(wire, Key);
    return DecodeBlock(wire, ABlock);
  }
  int Fd = -1;
  bool Connected = false;
  int32_t Site = 0;
  uint32_t Seq = 0;
  TWire Key;
};

struct MeetingServerProgram : ::testing::Test {
  bool Start(std::vector<std::string> AExtra = {}) {
    // Port 0 lets the system choose a free port; the real one is learned from the ready line.
    std::vector<std::string> args{VEXLO_MEETINGD, "--tcp", "127.0.0.9:0"};
    args.insert(args.end(), AExtra.begin(), AExtra.end());
    return child.Start(args, {}, true);
  }
  // Waits for the whole ready line, including its newline, so a half-written address is never
  // returned. While the text is absent, both searches yield npos and the wait goes on. The output
  // is searched from its start, so this can be called repeatedly.
  std::string ReadyAddress() {
    if (!child.WaitUntil(
            [&] { return child.OutText.find('\n', child.OutText.find("ready tcp ")) != std::string::npos; },
            20000))
      return {};
    const size_t at = child.OutText.find("ready tcp ") + 10;
    return child.OutText.substr(at, child.OutText.find('\n', at) - at);
  }
  int EndStatus() {
    int status = -1;
    if (!child.Child.WaitFor(20000, status)) return -1;
    // An exit status stays as it is and a signal gets 1000 added: death by SIGTERM would give
    // 1015, so the tests' expected 0 means the server ended by itself. No end within 20 seconds
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  // The record of calls is a snapshot: a block just written to the socket
  // may not have been read yet, so the record is asked again until the call
  // shows in a listing (each listing ends with "end").
  bool CallRecorded(const std::string& ALine) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      // Only output after this point is searched, so an earlier listing cannot satisfy the wait
      // for "end".
      const size_t before = child.OutText.size();
      child.WriteLine("calls");
      if (!child.WaitUntil([&] { return child.OutText.find("end\n", before) != std::string::npos; }, 20000))
        return false;
      if (child.OutText.find(ALine, before) != std::string::npos) return true;
    }
    return false;
  }
  test::TPipedChild child;
};

TEST_F(MeetingServerProgram, TwoConnectionsMeetAndAHugeRecordClosesOnlyItsOwn) {
  ASSERT_TRUE(Start({"--first-session", "1"}));
  const std::string address = ReadyAddress();
  ASSERT_EQ(address.substr(0, 10), "127.0.0.9:") << child.OutText << child.ErrText;
  TRawConnection one(address), two(address);
  ASSERT_TRUE(one.Connected && two.Connected);
  // The logins run one after the other, so with a first session of 1 the sites are 1 and 2.
  ASSERT_EQ(one.LogIn("abc%40h"), 1);
  ASSERT_EQ(two.LogIn("abc%40h"), 2);

  one.Send({1, 5}, {2, 7}, {'h', 'i'});
  TBlock got;
  ASSERT_TRUE(two.Next(got));
  EXPECT_EQ(got.Src.Text(), "1.5") << "the source is kept";
  ASSERT_EQ(got.Dests.size(), 1u);
  EXPECT_EQ(got.Dests[0].Text(), "2.7");
  EXPECT_EQ(got.Content, (TWire{'h', 'i'}));
  EXPECT_EQ(got.Seq, 2u) << "the second high-priority block the server sent to 2";

  // A record of 2^31 - 1 bytes is refused before anything is read.
  one.Write({'D', 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_EQ(one.Read().first, 0) << "closed";
  // The other connection still gets a call through after the first was closed.
  two.Send({2, 9}, {0, 121}, TCallWriter(8).Bytes());
  ASSERT_TRUE(CallRecorded("call 2 0.121 ImminentDisconnectionForAll")) << child.OutText;
  child.WriteLine("sites");
  ASSERT_TRUE(child.WaitForOutput("sites 2\n", 20000)) << child.OutText;

  kill(child.Child.Pid(), SIGTERM);
  EXPECT_EQ(EndStatus(), 0);
}

// Records out of order or out of bounds end their own connection only.
TEST_F(MeetingServerProgram, BadRecordsCloseTheirConnection) {
  ASSERT_TRUE(Start());
  const std::string address = ReadyAddress();
  ASSERT_FALSE(address.empty());
  // Stays logged in through all the cases; its call at the end shows that the server still serves
  // it.
  TRawConnection keeper(address);
  ASSERT_NE(keeper.LogIn("abc%40h"), 0);
  const std::string hello = "?meetingid=abc";
  const TWire helloRecord = TcpRecord('H', TWire(hello.begin(), hello.end()));
  TWire twoHellos = helloRecord;
  twoHellos.insert(twoHellos.end(), helloRecord.begin(), helloRecord.end());
  // The last three header-only cases are refused on the header alone, as no body follows. 01 00 01
  // 00 is 65537, one byte past 64 KiB, and four FF bytes are -1 when read as signed.
  const std::vector<std::pair<std::string, TWire>> cases = {
      {"data before hello", TcpRecord('D', {'x'})},
      {"unknown kind", {'Z', 0, 0, 0, 0}},
      {"negative length", {'H', 0xFF, 0xFF, 0xFF, 0xFF}},
      {"hello over 64 KiB", {'H', 0x01, 0x00, 0x01, 0x00}},
      {"second hello", twoHellos},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TRawConnection c(address);
    ASSERT_TRUE(c.Connected);
    c.Write(bytes);
    // The session id of a good hello may come first; then the end.
    std::pair<uint8_t, TWire> record = c.Read();
    if (record.first == 'D') record = c.Read();
    EXPECT_EQ(record.first, 0);
  }
  keeper.Send({keeper.Site, 9}, {0, 121}, TCallWriter(8).Bytes());
  EXPECT_TRUE(CallRecorded("call " + std::to_string(keeper.Site) + " 0.121 ImminentDisconnectionForAll"))
      << child.OutText;
}

TEST_F(MeetingServerProgram, EndsWithStatusZeroOnSignalsAndEndOfInput) {
  // During start-up, before any listener.
  ASSERT_TRUE(Start({"--wait-for-go"}));
  child.WriteLine("fault drop on");
  // The "ok" shows that the program is running and reading its input before the signal is sent.
  ASSERT_TRUE(child.WaitForOutput("ok\n", 20000));
  kill(child.Child.Pid(), SIGTERM);
  EXPECT_EQ(EndStatus(), 0);
  EXPECT_EQ(child.OutText.find("ready"), std::string::npos);
}

TEST_F(MeetingServerProgram, EndOfInputEndsIt) {
  ASSERT_TRUE(Start());
  ASSERT_FALSE(ReadyAddress().empty());
  TRawConnection one(ReadyAddress());
  ASSERT_TRUE(one.Connected);
  ASSERT_NE(one.LogIn("abc%40h"), 0);
  child.CloseInput();
  EXPECT_EQ(EndStatus(), 0);
  // The process has already ended, but bytes it sent before closing can still be read from this
  // socket.
  EXPECT_EQ(one.Read().first, 'B') << "the server says goodbye";
}

}  // namespace q3x::meeting_server_program_test
