// A stand-in for the outside cloud storage's REST API on the loopback
// fixture over TLS: the items at the top of the storage, the children of a
// folder (a page of at most "count" entries, sorted by name) and the share
// creation. Every request must carry "Authorization: Bearer <token>" and
// "X-Client-Id: <client id>", else it is answered 401; a listing of children
// must ask for count=300, order=asc, sort=name and type=all, else 400; a
// share must carry the body the client sends, else 400. What the checks
// refused is noted for the test.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Fixtures/Q3XHttpFixture.h"

namespace q3x::test {

struct TNimbrelEntry {
  std::string Id, Name;
  bool IsDir = false;
  int64_t Size = 0;
  std::string Modified = "2026-01-02T03:04:05Z";
};

class TNimbrelFixture {
 public:
  TNimbrelFixture(const std::string& AChainFile, const std::string& AKeyFile, std::string AToken,
                  std::string AClientId)
      : Http(AChainFile, AKeyFile), FToken(std::move(AToken)), FClientId(std::move(AClientId)) {
    Http.SetHandler([this](const THttpRecordedRequest& R, THttpAnswer& A) { return Answer(R, A); });
  }
  // The service's address, without "/share/api".
  std::string BaseUrl() const { return Http.Url(""); }

  void SetRoot(std::vector<TNimbrelEntry> AItems) {
    std::lock_guard g(FLock);
    FRoot = std::move(AItems);
  }
  void SetChildren(const std::string& AFolder, std::vector<TNimbrelEntry> AItems) {
    std::lock_guard g(FLock);
    FChildren[AFolder] = std::move(AItems);
  }
  // The status every request is answered with from now on (0: the real
  // answers).
  void FailWith(int AStatus) {
    std::lock_guard g(FLock);
    FFail = AStatus;
  }
  std::vector<std::string> Refused() {
    std::lock_guard g(FLock);
    return FRefused;
  }
  // The bodies of the shares asked for, in order.
  std::vector<std::string> Shares() {
    std::lock_guard g(FLock);
    return FShares;
  }

  // The body the client must send for a share of AIds.
  static std::string ShareBody(const std::vector<std::string>& AIds) {
    std::string ids;
    for (const auto& id : AIds) ids += (ids.empty() ? "\"" : ",\"") + id + "\"";
    return R"({"mode":"LINK","type":"CLASSIC","isActive":true,"isMine":true,"itemIds":[)" + ids +
           R"(],"options":{"ownerNotificationRate":"DAILY","hasSharingEndDate":false,"hasPassword":false,)"
           R"("hasMaxDownload":false,"hasWatermark":false}})";
  }

  THttpFixture Http;

 private:
  static std::string Json(const std::vector<TNimbrelEntry>& AItems) {
    std::string out = R"({"$collection":[)";
    for (size_t i = 0; i < AItems.size(); ++i) {
      const TNimbrelEntry& e = AItems[i];
      out += (i ? "," : "") + std::string(R"({"id":")") + e.Id + R"(","name":")" + e.Name + R"(","isDir":)" +
             (e.IsDir ? "true" : "false") + R"(,"size":)" + std::to_string(e.Size) +
             R"(,"lastModificationDate":")" + e.Modified + "\"}";
    }
    return out + "]}";
  }
  static std::map<std::string, std::string> Query(const std::string& ATarget) {
    std::map<std::string, std::string> out;
    const size_t q = ATarget.find('?');
    if (q == std::string::npos) return out;
    size_t at = q + 1;
    while (at <= ATarget.size()) {
      size_t amp = ATarget.find('&', at);
      if (amp == std::string::npos) amp = ATarget.size();
      const std::string pair = ATarget.substr(at, amp - at);
      const size_t eq = pair.find('=');
      if (eq != std::string::npos) out[pair.substr(0, eq)] = pair.substr(eq + 1);
      at = amp + 1;
    }
    return out;
  }
  bool Refuse(THttpAnswer& A, int AStatus, const std::string& AWhy) {
    FRefused.push_back(AWhy);
    A = THttpAnswer(AStatus, AStatus == 401 ? "Unauthorized" : "Bad Request",
                    {{"Content-Type", "application/json"}}, R"({"error":")" + AWhy + "\"}");
    return true;
  }
  bool Answer(const THttpRecordedRequest& R, THttpAnswer& A) {
    std::lock_guard g(FLock);
    if (R.Header("Authorization") != "Bearer " + FToken || R.Header("X-Client-Id") != FClientId)
      return Refuse(A, 401, "credentials");
    if (FFail) return Refuse(A, FFail, "failing");
    const std::string path = R.Target.substr(0, R.Target.find('?'));
    const std::string prefix = "/share/api/v1/items";
    auto ok = [&](const std::string& ABody) {
      A = THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, ABody);
      return true;
    };
    if (R.Method == "GET" && path == prefix) {
      if (R.Target != path) return Refuse(A, 400, "root query");
      return ok(Json(FRoot));
    }
    if (R.Method == "GET" && path.starts_with(prefix + "/") && path.ends_with("/children")) {
      const std::string id = path.substr(prefix.size() + 1, path.size() - prefix.size() - 1 - 9);
      const auto q = Query(R.Target);
      const std::map<std::string, std::string> expected = {
          {"count", "300"}, {"order", "asc"}, {"sort", "name"}, {"type", "all"}};
      if (q != expected) return Refuse(A, 400, "children query");
      std::vector<TNimbrelEntry> items = FChildren[id];
      std::sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.Name < y.Name; });
      if (items.size() > 300) items.resize(300);
      return ok(Json(items));
    }
    if (R.Method == "POST" && path == "/share/api/v1/sharings") {
      FShares.push_back(R.Body);
      return ok(R"({"link":"https://share.example/s/)" + std::to_string(FShares.size()) + "\"}");
    }
    return Refuse(A, 400, "route " + R.Method + " " + R.Target);
  }

  std::mutex FLock;
  std::string FToken, FClientId;
  std::vector<TNimbrelEntry> FRoot;
  std::map<std::string, std::vector<TNimbrelEntry>> FChildren;
  std::vector<std::string> FRefused;
  std::vector<std::string> FShares;
  int FFail = 0;
};

}  // namespace q3x::test
