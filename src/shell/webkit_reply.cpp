#include "shell/webkit_reply.h"

#include "shell/bridge_script.h"
#include "platform/glib_handles.h"

namespace shell {

using namespace glib;

WebKitReplySink::WebKitReplySink(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

WebKitReplySink::~WebKitReplySink() {
  webkit_script_message_reply_unref(reply_);
  g_object_unref(context_);
}

void WebKitReplySink::deliver(Answer answer) {
  if (!answer) {
    webkit_script_message_reply_return_error_message(reply_, answer.error().c_str());
    return;
  }
  // The answer goes as JSON text, which the bridge script parses: an object handed over as a
  // value loses its fields' order on the way into the page.
  auto value = adopt(jsc_value_new_string(context_, script_literal(*answer).c_str()));
  webkit_script_message_reply_return_value(reply_, value.get());
}

}  // namespace shell
