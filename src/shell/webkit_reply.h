#pragma once
// Answers to the page through the web view's reply object for one posted message.

#include <webkit2/webkit2.h>

#include "shell/reply.h"

namespace shell {

class WebKitReplySink final : public ReplySink {
public:
  WebKitReplySink(WebKitScriptMessageReply* reply, JSCContext* context);
  ~WebKitReplySink() override;
  WebKitReplySink(const WebKitReplySink&) = delete;
  WebKitReplySink& operator=(const WebKitReplySink&) = delete;

  void deliver(Answer answer) override;

private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

}  // namespace shell
