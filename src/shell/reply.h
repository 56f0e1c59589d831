#pragma once
// Turning a page call into a Responder: callable from any thread, exactly one answer reaches the
// page, on the main thread; a call dropped without an answer is answered with an error, so no
// page promise is left unsettled.

#include <memory>
#include <string>

#include "commands/command.h"

namespace shell {

// Where an answer goes (the web view's reply object, or a test's recorder). Used on the main thread only.
class ReplySink {
public:
  virtual ~ReplySink() = default;
  virtual void deliver(Answer answer) = 0;
};

Responder make_responder(std::unique_ptr<ReplySink> sink, std::string command);

}  // namespace shell
