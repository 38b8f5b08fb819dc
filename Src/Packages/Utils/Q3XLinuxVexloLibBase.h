// The native helpers of the operating-system services: keyring, server
// certificate check, sleep watcher and processor load. Plain C functions of
// the program (the keyring and certificate helpers come with their own
// services).
#pragma once

#include <cstdint>

extern "C" {

// Checks a server's certificate chain for a host name: null when accepted,
// else a newly allocated message (freed with free).
char* QztTLSCheck(const char* AHost, const void* AData, int32_t ASize);
// Stores a password for a login in the desktop keyring: 0, or -1.
int32_t QztKeychainWrite(const char* ALogin, const char* APassword);
// The password stored for a login, newly allocated (wiped and freed with
// free by the caller), or null.
char* QztKeychainRead(const char* ALogin);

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

#include <string>

#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// Stores the password for the login in the desktop keyring
// (QztKeychainWrite): 0 stored, -1 refused.
int32_t KeychainWrite(const std::string& ALogin, const TQ3XSecureString& APassword);
// The password stored for the login (QztKeychainRead); empty when there is
// none or the keyring fails. The helper's buffer is wiped before it is freed.
TQ3XSecureString KeychainRead(const std::string& ALogin);

}  // namespace q3x
