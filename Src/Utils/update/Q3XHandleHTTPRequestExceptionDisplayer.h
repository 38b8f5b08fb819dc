// The displayers of failed HTTP requests: a modal dialog on the main thread
// for the five messages of the request exception handler (a Yes/No question
// for the proxy refusal, an OK message for the others), and its form for a
// worker thread, which waits until the main thread has shown it.
#pragma once

#include <string>
#include <vector>

#include "Packages/Network/HTTP1/Q3XExceptionHandler.h"

namespace q3x {

class TIdThread;

class TQ3XHandleHTTPRequestExceptionDisplayer : public TInterfacedObject, public IQ3XDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDisplayer)
  std::string ClassName() const override { return "TQ3XHandleHTTPRequestExceptionDisplayer"; }
  // Main thread. AMessage is the unformatted text of one of the five
  // messages; it is shown formatted with AArgs. Another text shows nothing.
  // True unless the user answered No to the retry question.
  bool Display(const std::string& AMessage, const std::vector<std::string>& AArgs) override;

  // The message keys, in the order the texts are compared.
  static const std::vector<std::string>& MessageKeys();
};

class TQ3XHandleHTTPRequestExceptionThreadDisplayer : public TInterfacedObject, public IQ3XDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDisplayer)
  explicit TQ3XHandleHTTPRequestExceptionThreadDisplayer(TIdThread* AThread = nullptr);
  ~TQ3XHandleHTTPRequestExceptionThreadDisplayer() override;
  std::string ClassName() const override { return "TQ3XHandleHTTPRequestExceptionThreadDisplayer"; }
  // Any thread: shows the message through the main thread's displayer and
  // waits for the answer. A main thread that has stopped taking work
  // answers false (No).
  bool Display(const std::string& AMessage, const std::vector<std::string>& AArgs) override;

 private:
  std::string FMessage;
  // A copy of the arguments that lives while the main thread uses it.
  std::vector<std::string> FArgs;
  TIdThread* FThread;
  Ptr<IQ3XDisplayer> FSafeDisplayer;
  bool FResult = false;
};

}  // namespace q3x
