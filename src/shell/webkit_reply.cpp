#include "shell/webkit_reply.h"

#include "shell/bridge_script.h"
#include "platform/glib_handles.h"

namespace shell {

using namespace glib;

ReplyLoan::ReplyLoan(WebKitScriptMessageReply* reply, JSCContext* context)
    : lent_(std::make_shared<Lent>(Lent{reply, context})) {}

ReplyLoan::~ReplyLoan() { *lent_ = Lent{}; }

WebKitReplySink::WebKitReplySink(std::shared_ptr<const ReplyLoan::Lent> lent, EventHub::RunScript to_page,
                                 std::string call)
    : lent_(std::move(lent)), to_page_(std::move(to_page)), call_(std::move(call)) {}

void WebKitReplySink::deliver(Answer answer) {
  if (lent_->reply) {
    if (!answer) {
      webkit_script_message_reply_return_error_message(lent_->reply, answer.error().c_str());
      return;
    }
    // The answer goes as JSON text, which the bridge script parses: an object handed over as a
    // value loses its fields' order on the way into the page.
    auto value = adopt(jsc_value_new_string(lent_->context, script_literal(*answer).c_str()));
    webkit_script_message_reply_return_value(lent_->reply, value.get());
    return;
  }
  // The web view has already answered the message with `undefined`; a message that names no
  // call did not come from the bridge script, and nothing in the page waits for its answer.
  if (!call_.empty() && to_page_) to_page_(answer_script(call_, answer));
}

}  // namespace shell
