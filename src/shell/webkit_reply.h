#pragma once
// Answers to the page for one posted message.
//
// The web view reads a posted message into a script engine of its own, which it lets go of after
// some idle seconds, and it reads an answer value as if it belonged to that same engine. An answer
// value made in any other engine (one of the host's, or that engine after the web view has let go
// of it) is read across two engines: its text lands in one engine's string table and is freed by
// the other, and the program crashed when the web view released its engine. So the host keeps no
// script value or context beyond the message handler: an answer ready while the handler runs goes
// back through the reply object, made in the posted value's own context; a later one goes to the
// page as a script naming the call, the way events do.

#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "shell/event_hub.h"
#include "shell/reply.h"

namespace shell {

// The reply object and the posted value's context, lent to the message's answers for as long as
// its handler runs: taken back when this object ends, on every path out of the handler.
class ReplyLoan {
public:
  struct Lent {
    WebKitScriptMessageReply* reply = nullptr;
    JSCContext* context = nullptr;
  };

  ReplyLoan(WebKitScriptMessageReply* reply, JSCContext* context);
  ~ReplyLoan();
  ReplyLoan(const ReplyLoan&) = delete;
  ReplyLoan& operator=(const ReplyLoan&) = delete;

  std::shared_ptr<const Lent> lent() const { return lent_; }

private:
  std::shared_ptr<Lent> lent_;
};

class WebKitReplySink final : public ReplySink {
public:
  // `to_page` runs a script in the asking window's page; `call` is the page's name for the call.
  WebKitReplySink(std::shared_ptr<const ReplyLoan::Lent> lent, EventHub::RunScript to_page, std::string call);

  void deliver(Answer answer) override;

private:
  std::shared_ptr<const ReplyLoan::Lent> lent_;
  EventHub::RunScript to_page_;
  std::string call_;
};

}  // namespace shell
