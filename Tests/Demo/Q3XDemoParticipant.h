// The demo meeting's scripted participant: one site of the meeting that
// does what a client does once it is in: it publishes its server key, its
// chat output and its conference output on the meeting's service registry
// ("ServerKeyService", "ChatService", "AudioVideoServerService"), sends a
// synthetic camera's moving picture (and, given a sound source, its tone)
// through the conference sender, encrypted with its own key, and answers
// every chat text another participant writes with one text of its own,
// through the same chat manager the client uses. The keys of the others
// are fetched from the server keys they publish, their chat outputs
// followed; a site named by a service must be the site of its address.
//
// Everything here runs on the main thread (the site's registry calls are
// taken there). No GoogleTest in here: the demo program runs it too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace q3x::test {
class TMediaSite;
}

namespace q3x::demo {

struct TDemoParticipantOptions {
  // The nickname its texts carry and its conference service names.
  std::string Nickname = "Robin Demo";
  // The camera (an id of the synthetic camera list) and the sound source
  // (empty: no sound) the conference sender captures.
  std::string Camera = "synth0";
  std::string Microphone;
  int32_t Width = 640, Height = 360, FrameRate = 15;
  // Whether it answers the texts of others (a test that writes its own
  // texts turns this off).
  bool Answers = true;
};

class TDemoParticipant {
 public:
  // ASite has joined the meeting and outlives the participant.
  TDemoParticipant(test::TMediaSite& ASite, TDemoParticipantOptions AOptions = {});
  ~TDemoParticipant();
  TDemoParticipant(const TDemoParticipant&) = delete;
  TDemoParticipant& operator=(const TDemoParticipant&) = delete;

  // Starts the sender and the chat, then publishes the three services and
  // follows the others'.
  void Start();
  // Withdraws the services and stops sending (also from the destructor).
  void Stop();

  // The conference output's published name ("VidConfSend_<address>") and
  // the chat output's ("EncryptedChatSender_<address>").
  std::string VideoOutputName() const;
  std::string ChatOutputName() const;
  // How many texts it answered, and how many chat partners it follows.
  int Answered() const;
  int ChatPartners() const;
  // Writes AText to the meeting's chat under its nickname.
  void Say(const std::string& AText);
  // The texts of others it received, in order, each "site|nickname|text".
  std::vector<std::string> Heard() const;
  // The conference output another site published with its audio/video
  // service ("VidConfSend_<address>"), empty while there is none.
  std::string VideoOutputOf(int32_t ASite) const;

  // The answer to one text written by someone else; empty for a text that
  // gets none (a reaction, a blank text). The other person's text is
  // quoted as it was written (it stays text: the chat shows it as such),
  // on one line and cut to a bounded length.
  static std::string AnswerTo(const std::string& AText);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace q3x::demo
