// The certificate check's OCSP answers, fetched by the proxy-aware HTTP
// client: over http only, through the proxy the settings name for the
// responder, within the check's time-out as a whole, with a bounded answer
// and no redirect to another origin.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace q3x {

// An OCSP answer is a few kilobytes; a larger one is no answer.
constexpr size_t KMaxOcspAnswerSize = size_t{256} << 10;

// Posts ARequest (DER) to the responder at AURL and waits at most ATimeout in
// all: true with the body of a 200 answer in AAnswer; false when none came
// (no connection, a time-out, another status, an answer past
// KMaxOcspAnswerSize, a redirect to another origin, an https address).
bool FetchOcspAnswer(const std::string& AURL, const std::vector<uint8_t>& ARequest,
                     std::chrono::milliseconds ATimeout, std::vector<uint8_t>& AAnswer);

// Makes FetchOcspAnswer the certificate check's fetcher; the uninstall puts
// none back.
void InstallHttpOcspFetcher();
void UninstallHttpOcspFetcher();

}  // namespace q3x
