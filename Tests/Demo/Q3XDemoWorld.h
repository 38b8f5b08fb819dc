// The newcomer's demo world: a small organisation held in memory (its users
// and their online states, contacts and one pending contact request,
// meetings today, tomorrow, recurring and past, conversations with their
// messages, workspaces, the activity feed) and served as the management
// server serves it: the SOAP operations and the JSON routes the signed-in
// scenes call. Answers are worked out from the model on each request, so
// that what the user changes in one scene (a meeting scheduled, a message
// sent, a contact request answered) shows in the others.
//
// The world answers on a management server fixture (Serve); the fixture
// keeps the sign-in routes. No GoogleTest in here: the demo program serves
// it too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/Q3XHttpFixture.h"

namespace q3x::demo {

struct TDemoWorldOptions {
  // The signed-in user.
  std::string Login = "demo@vexlo.invalid";
  std::string FirstName = "Dana";
  std::string LastName = "Demo";
  // The meeting server named by the started meetings ("host:port"), empty
  // for none.
  std::string MeetingServer;
  // The started meeting's ID and PIN: what a guest types to join it.
  std::string GuestMeetingId = "4815162342";
  std::string GuestPin = "2468";
  // The tokens of the sign-ins the world answers itself (by a code or an
  // API key; the management server fixture answers the others alike).
  std::string SessionToken = "S1";
  std::string RefreshToken = "R1";
};

class TDemoWorld {
 public:
  explicit TDemoWorld(TDemoWorldOptions AOptions = {});
  ~TDemoWorld();
  TDemoWorld(const TDemoWorld&) = delete;
  TDemoWorld& operator=(const TDemoWorld&) = delete;

  // Answers the world's requests on AHttp, before its own routes.
  void Serve(test::THttpFixture& AHttp);
  // The answer to one request: true when the world knows the request.
  bool Answer(const test::THttpRecordedRequest& ARequest, test::THttpAnswer& AAnswer);
  // The push events that came about since the last call (a message that
  // arrived, a contact whose online state changed, a call answered), each
  // one line as the push channel carries it.
  std::vector<std::string> TakePushEvents();
  // What the demo prints for the newcomer to try.
  std::vector<std::string> Suggestions() const;

  // The subjects of the meetings the signed-in user will attend, the texts
  // of one conversation's messages, the names of the contacts: what the
  // tests read back.
  std::vector<std::string> MeetingSubjects() const;
  std::vector<std::string> MessageTexts(const std::string& AConversationName) const;
  // The subject of the meeting a guest joins with the ID and PIN (empty
  // while no meeting is started), and the guests' requests granted so far.
  std::string GuestMeetingSubject() const;
  int GuestRequests() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace q3x::demo
