#include "shell/reply.h"

#include <atomic>

#include "shell/main_thread.h"

namespace shell {
namespace {

class PendingCall {
public:
  PendingCall(std::unique_ptr<ReplySink> sink, std::string command)
      : sink_(std::move(sink)), command_(std::move(command)) {}

  ~PendingCall() {
    if (!answered_.test_and_set())
      post(std::unexpected("Command " + command_ + " ended without an answer"));
  }

  void answer(Answer answer) {
    if (answered_.test_and_set()) return;  // only the first answer counts
    post(std::move(answer));
  }

private:
  void post(Answer answer) {
    // The sink holds web-view objects that may only be released on the main thread, so no
    // reference to it stays behind on the calling thread.
    run_on_main([sink = std::shared_ptr<ReplySink>(std::move(sink_)), answer = std::move(answer)]() mutable {
      sink->deliver(std::move(answer));
    });
  }

  std::unique_ptr<ReplySink> sink_;
  std::string command_;
  std::atomic_flag answered_;
};

}  // namespace

Responder make_responder(std::unique_ptr<ReplySink> sink, std::string command) {
  auto call = std::make_shared<PendingCall>(std::move(sink), std::move(command));
  return [call](Answer answer) { call->answer(std::move(answer)); };
}

}  // namespace shell
