/*
 * Builds a throwaway certificate authority with the openssl command line and runs the servers that
 * use it. The constructor makes a folder with a root, an intermediate signed by it and the CA
 * database; IssueLeaf then signs server certificates with the intermediate and may revoke them.
 * StartOcsp answers status queries from that same database, and TTlsServer runs openssl s_server
 * with an issued leaf. Both servers write to log files, which are polled to learn when they are
 * ready.
 */
#include "Support/Q3XTestCA.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace q3x::test {

// The leaf comes first, since a TLS chain starts with the server's own certificate and continues
// with its issuer.
std::string WriteChainFile(const std::string& AFile, const TTestCert& ALeaf, const TTestCert& AIssuer) {
  std::ifstream a(ALeaf.CertFile), b(AIssuer.CertFile);
  std::ofstream out(AFile);
  out << a.rdbuf() << b.rdbuf();
  return AFile;
}

namespace test_ca_detail {

// A file that cannot be opened reads as empty text, which lets WaitForLine poll a log before it
// exists.
std::string ReadText(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& APath, const std::string& AText) { std::ofstream(APath) << AText; }

// Starts AChild with standard input from a pipe kept open by the caller
// (openssl s_server ends when its input ends) and its output in AOutFile;
// the pipe's end to write to, -1 when the child could not start.
int StartWithOutput(TChildProcess& AChild, const std::vector<std::string>& AArgs,
                    const std::string& AOutFile) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The child must not keep the writing end of its own input pipe, or it would never see that
  // input end.
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, AOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Standard error is copied from descriptor 1, so this has to follow the opening of the output
  // file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const bool started = AChild.Start(AArgs, {}, -1, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has no use for the reading end; the writing end goes to the caller, or is closed
  // when the start failed.
  close(fds[0]);
  if (started) return fds[1];
  close(fds[1]);
  return -1;
}

// Waits until AFile holds ANeedle; the text from it to the line end.
std::string WaitForLine(const std::string& AFile, const std::string& ANeedle, int ATimeoutMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = ReadText(AFile);
    if (size_t at = text.find(ANeedle); at != std::string::npos) {
      // The log may be read while a line is half written, so a match counts only once its line end
      // is there. Otherwise "ACCEPT [::]:40123" could be taken as "ACCEPT [::]:40" and give a
      // wrong port. When the time runs out the result is empty.
      const size_t end = text.find('\n', at);
      if (end != std::string::npos) return text.substr(at, end - at);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

// The paths are relative, so openssl has to run inside the CA folder, as Run sees to.
// unique_subject = no allows several leaves with the same name, and copy_extensions = none means
// that extensions come only from the .ext file, not from the request.
const char* const kCaConfig = R"([ca]
default_ca = ca_default
[ca_default]
dir = .
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = policy_any
unique_subject = no
copy_extensions = none
email_in_dn = no
default_days = 365
[policy_any]
commonName = supplied
)";

}  // namespace test_ca_detail

// Binding to port 0 makes the system choose a free port, which getsockname reads back. The socket
// is closed again so that a server can bind the port; 0 means that a step failed.
uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

TTestCA::TTestCA(const std::string& AName) {
  using namespace test_ca_detail;
  char tmpl[] = "/tmp/vexlo-ca-XXXXXX";
  // On failure FFolder stays empty, which the destructor and StartOcsp check before they use it.
  if (!mkdtemp(tmpl)) return;
  FFolder = tmpl;
  FTrustDir = FFolder + "/trust";
  std::filesystem::create_directories(FTrustDir);
  std::filesystem::create_directories(FFolder + "/issued");
  WriteText(FFolder + "/ca.cnf", kCaConfig);
  WriteText(FFolder + "/index.txt", "");
  // openssl reads this number as hexadecimal, so the first leaf gets serial 0x1000.
  WriteText(FFolder + "/serial", "1000\n");
  // pathlen:0 lets the intermediate sign leaves but no further CA below it.
  WriteText(FFolder + "/inter.ext",
            "basicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n"
            "subjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid\n");
  // Chosen before any leaf is issued, because IssueLeaf writes the port into the certificate's
  // OCSP address.
  FOcspPort = FreeLoopbackPort();
  const std::string root = "/CN=" + AName + " Root";
  const std::string inter = "/CN=" + AName + " Intermediate";
  // Each command needs the files of those before it, so the first failure ends the sequence and
  // leaves FOk false. Only the root goes into the trust folder; a client that trusts it must get
  // the intermediate from the server's chain.
  FOk = Run("openssl ecparam -name prime256v1 -genkey -noout -out root.key") &&
        Run("openssl req -x509 -new -key root.key -subj '" + root +
            "' -days 3650 -sha256 -addext basicConstraints=critical,CA:TRUE"
            " -addext keyUsage=critical,keyCertSign,cRLSign -out root.pem") &&
        Run("openssl ecparam -name prime256v1 -genkey -noout -out inter.key") &&
        Run("openssl req -new -key inter.key -subj '" + inter + "' -out inter.csr") &&
        Run("openssl x509 -req -in inter.csr -CA root.pem -CAkey root.key -set_serial 2 -days 3650 -sha256"
            " -extfile inter.ext -out inter.pem") &&
        Run("cp root.pem trust/root.pem");
  if (FOk) {
    FRoot = Load("root");
    FInter = Load("inter");
  }
}

TTestCA::~TTestCA() {
  // The responder works on files in the folder, so it is stopped before they are removed.
  FOcsp.Stop();
  if (!FFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }
}

// Runs the command inside the CA folder, so that relative file names hold, and appends its output
// to openssl.log there. True only for exit status 0.
bool TTestCA::Run(const std::string& ACommand) {
  const std::string cmd = "cd '" + FFolder + "' && " + ACommand + " >>'" + FFolder + "/openssl.log' 2>&1";
  return std::system(cmd.c_str()) == 0;
}

TTestCert TTestCA::Load(const std::string& ABase) {
  using namespace test_ca_detail;
  TTestCert c{FFolder + "/" + ABase + ".pem", FFolder + "/" + ABase + ".key", {}};
  Run("openssl x509 -in " + ABase + ".pem -outform DER -out " + ABase + ".der");
  const std::string der = ReadText(FFolder + "/" + ABase + ".der");
  c.Der.assign(der.begin(), der.end());
  return c;
}

TTestCert TTestCA::IssueLeaf(const std::string& AFileName, const std::string& ACommonName,
                             const std::string& ASans, bool AExpired, bool ARevoked) {
  TLeafOptions options;
  options.Expired = AExpired;
  options.Revoked = ARevoked;
  return IssueLeaf(AFileName, ACommonName, ASans, options);
}

TTestCert TTestCA::IssueLeaf(const std::string& AFileName, const std::string& ACommonName,
                             const std::string& ASans, const TLeafOptions& AOptions) {
  using namespace test_ca_detail;
  const bool AExpired = AOptions.Expired, ARevoked = AOptions.Revoked;
  WriteText(FFolder + "/" + AFileName + ".ext",
            "basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
            "extendedKeyUsage=serverAuth\nsubjectAltName=" +
                ASans + "\nauthorityInfoAccess=OCSP;URI:" +
                (AOptions.OcspUrl.empty() ? "http://127.0.0.1:" + std::to_string(FOcspPort) + "/"
                                          : AOptions.OcspUrl) +
                "\n");
  std::string dates = AExpired ? " -startdate 20200101000000Z -enddate 20201231000000Z" : "";
  // A start date replaces the whole expired range, end date included; the end then follows from
  // default_days in the configuration.
  if (!AOptions.StartDate.empty()) dates = " -startdate " + AOptions.StartDate;
  const std::string keyCommand =
      AOptions.RsaBits > 0 ? "openssl genrsa -out " + AFileName + ".key " + std::to_string(AOptions.RsaBits)
                           : "openssl ecparam -name prime256v1 -genkey -noout -out " + AFileName + ".key";
  // Key, request and signature build on each other. Revoking comes last because it needs the
  // issued certificate; it marks the entry in index.txt, from which the responder answers. If a
  // step fails, the result is an empty TTestCert.
  const bool ok =
      Run(keyCommand) &&
      Run("openssl req -new -key " + AFileName + ".key -subj '/CN=" + ACommonName + "' -out " + AFileName +
          ".csr") &&
      Run("openssl ca -batch -notext -config ca.cnf -cert inter.pem -keyfile inter.key -extfile " +
          AFileName + ".ext -in " + AFileName + ".csr -out " + AFileName + ".pem" + dates) &&
      (!ARevoked ||
       Run("openssl ca -config ca.cnf -cert inter.pem -keyfile inter.key -revoke " + AFileName + ".pem"));
  if (!ok) return {};
  return Load(AFileName);
}

bool TTestCA::StartOcsp() {
  if (!FFolder.empty() && FOcsp.Pid() <= 0) {
    const std::string out = FFolder + "/ocsp.log";
    // exec replaces the shell, so the child's process id is that of openssl itself and Stop
    // reaches the responder. The responder signs with the intermediate's own key and needs no
    // certificate of its own.
    FOcsp.Start({"sh", "-c",
                 "cd '" + FFolder + "' && exec openssl ocsp -index index.txt -port " +
                     std::to_string(FOcspPort) +
                     " -CA inter.pem -rsigner inter.pem -rkey inter.key -ndays 1 >'" + out + "' 2>&1"});
    return !test_ca_detail::WaitForLine(out, "waiting for OCSP client connections").empty();
  }
  return FOcsp.Pid() > 0;
}

TTlsServer::TTlsServer(const std::string& AFolder, const TTestCert& ALeaf, const std::string& AChainFile,
                       TVersion AVersion, bool ATrace, const std::vector<std::string>& AExtraArgs,
                       const std::string& AAccept) {
  using namespace test_ca_detail;
  static std::atomic<int> serial{0};
  // The process id and the counter keep the logs of several servers in one folder apart, also
  // across test processes.
  FOutputFile = AFolder + "/s_server-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".log";
  std::vector<std::string> args{"openssl", "s_server",     "-accept", AAccept,
                                "-cert",   ALeaf.CertFile, "-key",    ALeaf.KeyFile};
  if (!AChainFile.empty()) args.insert(args.end(), {"-cert_chain", AChainFile});
  args.push_back(AVersion == TVersion::Tls13 ? "-tls1_3" : "-tls1_2");
  if (ATrace) args.push_back("-trace");
  args.insert(args.end(), AExtraArgs.begin(), AExtraArgs.end());
  // The pipe end is kept for the server's lifetime, since closing it would end the server's input
  // and with it the server.
  FOutFd = StartWithOutput(FServer, args, FOutputFile);
  // "ACCEPT [::]:<port>" for a port of the system's choice, a bare "ACCEPT"
  // for an address given with its port.
  std::string accept = WaitForLine(FOutputFile, "ACCEPT");
  if (accept == "ACCEPT") accept = AAccept;
  if (const size_t colon = accept.rfind(':'); colon != std::string::npos)
    FPort = static_cast<uint16_t>(std::atoi(accept.c_str() + colon + 1));
}

TTlsServer::~TTlsServer() {
  FServer.Stop();
  if (FOutFd >= 0) close(FOutFd);
}

std::string TTlsServer::Output() const { return test_ca_detail::ReadText(FOutputFile); }

}  // namespace q3x::test
