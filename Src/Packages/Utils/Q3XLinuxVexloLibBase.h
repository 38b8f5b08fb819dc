// The native helpers of the operating-system services: keyring, server
// certificate check, sleep watcher and processor load. Plain C functions of
// the program (the keyring and certificate helpers come with their own
// services).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {

// One certificate of a server's chain, as the certificate check reads it:
// its DER bytes and their count, and its depth in the chain (0 = the
// server's own certificate). An empty entry is (null, 0, -1).
typedef struct qzt_cert {
  const uint8_t* buf;
  int32_t size;
  int32_t depth;
} qzt_cert;

// Checks a server's certificate chain for a host name: null when accepted,
// else a newly allocated message (freed with free). AData points to ASize
// qzt_cert entries, the server's own certificate first; it is validated
// against the certificate authorities of the trust folder.
char* QztTLSCheck(const char* AHost, const void* AData, int32_t ASize);
// The folder of trusted certificate authorities: "/etc/ssl/certs", or
// AFolder (null: back to that folder).
void QztTLSSetTrustFolder(const char* AFolder);
// Stores a password for a login in the desktop keyring: 0, or -1.
int32_t QztKeychainWrite(const char* ALogin, const char* APassword);
// The password stored for a login, newly allocated (wiped and freed with
// free by the caller), or null.
char* QztKeychainRead(const char* ALogin);
// Removes the password stored for a login: 0 (also when there was none), or
// -1.
int32_t QztKeychainDelete(const char* ALogin);

// The sleep watcher: calls ACallback with 1 when the system is about to
// sleep and with 0 when it has woken, on the watcher's own thread.
// Answers 0 when started, 1 when the system bus cannot be reached, 2 when the
// login manager's proxy cannot be made, 3 when already started.
typedef void (*TSleepWatcherCallback)(int32_t ASleeping);
int32_t SleepWatcherStart(TSleepWatcherCallback ACallback);
// Stops the watcher; when it returns, the callback is no longer called.
void SleepWatcherStop(void);

// Busy percentage of all processors since the previous call; -1 on the first
// call and when no time has passed.
int32_t QztGetCPUUsage(void);

}  // extern "C"

static_assert(sizeof(qzt_cert) == 16 && offsetof(qzt_cert, buf) == 0 && offsetof(qzt_cert, size) == 8 &&
              offsetof(qzt_cert, depth) == 12);

#include <chrono>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// Fetches the answer of an OCSP responder: posts ARequest (DER) to AURL and
// ends within ATimeout; true with the body of a 200 answer in AAnswer, false
// when no such answer came. Called by the certificate check on its own
// thread.
using TOcspFetcher = bool (*)(const std::string& AURL, const std::vector<uint8_t>& ARequest,
                              std::chrono::milliseconds ATimeout, std::vector<uint8_t>& AAnswer);
// The fetcher of the certificate check's revocation answers (null: none, and
// every responder counts as unreachable).
void SetOcspFetcher(TOcspFetcher AFetcher);

// Whether AHost is an IPv4 or IPv6 address rather than a name.
bool IsAddressLiteral(const std::string& AHost);

// QztTLSCheck for AHost over ASize entries at AData: true when accepted,
// else false with the check's message in AError.
bool CheckTLSCertificates(const std::string& AHost, const void* AData, int32_t ASize, std::string& AError);

// Stores the password for the login in the desktop keyring
// (QztKeychainWrite): 0 stored, -1 refused.
int32_t KeychainWrite(const std::string& ALogin, const TQ3XSecureString& APassword);
// The password stored for the login (QztKeychainRead); empty when there is
// none or the keyring fails. The helper's buffer is wiped before it is freed.
TQ3XSecureString KeychainRead(const std::string& ALogin);
// Removes the login's password from the keyring (QztKeychainDelete): 0, or
// -1.
int32_t KeychainDelete(const std::string& ALogin);

}  // namespace q3x
