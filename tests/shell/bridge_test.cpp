// The road of a command (key, origin, grants, plugin or host handler), answers delivered on the
// main thread exactly once, and events to the page's listeners.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "shell/acl.h"
#include "shell/bridge_script.h"
#include "shell/core_plugins.h"
#include "shell/event_hub.h"
#include "shell/reply.h"
#include "shell/router.h"
#include "shell/startup_secrets.h"

namespace {

using shell::Answer;
using shell::Json;

// Drives the shell's command path without a web view: a recording sink takes the place of the
// page's reply, a responder goes to the router or straight to a plugin handler, and the answer is
// read from the record. Answers arrive once the default GLib main context runs, so the tests call,
// let go of their own responder, drain the context and then look. Event tests follow the same
// order, with vectors of script text standing where windows would be. Later tests cover the script
// text itself and the plugin that reports the program's identity.
void drain_main_context() {
  // FALSE keeps an iteration from blocking, so the loop ends when nothing is ready. It does not
  // wait for work another thread has yet to queue, which is why tests join their workers before
  // draining.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Records answers and the thread each arrived on.
struct Recorder {
  std::vector<Answer> answers;
  std::vector<std::thread::id> threads;
};

// The responder owns the sink, which may be gone by the time a test looks, so the records live in
// a shared Recorder that outlives it.
class RecordingSink : public shell::ReplySink {
public:
  explicit RecordingSink(std::shared_ptr<Recorder> recorder) : recorder_(std::move(recorder)) {}
  void deliver(Answer answer) override {
    recorder_->answers.push_back(std::move(answer));
    recorder_->threads.push_back(std::this_thread::get_id());
  }

private:
  std::shared_ptr<Recorder> recorder_;
};

// The command name matters only for the error text of a call that ends without an answer. The
// caller holds one copy of the responder and has to let go of it before such an error can appear.
std::pair<shell::Responder, std::shared_ptr<Recorder>> recorded(const std::string& command = "c") {
  auto recorder = std::make_shared<Recorder>();
  return {shell::make_responder(std::make_unique<RecordingSink>(recorder), command), recorder};
}

TEST(Z85, EncodesTheSpecimenAndMakesTwentyCharacterKeys) {
  // Z85 writes four bytes as five characters, so these eight bytes become ten, and a key of twenty
  // characters carries sixteen bytes.
  const std::uint8_t specimen[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(shell::z85_encode(specimen), "HelloWorld");
  auto a = shell::make_bridge_key(), b = shell::make_bridge_key();
  EXPECT_EQ(a.size(), 20u);
  EXPECT_NE(a, b);
}

TEST(Responder, AnswersFromAnyThreadArriveOnceOnTheMainThread) {
  auto [respond, recorder] = recorded();
  std::vector<std::thread> workers;
  // Eight copies of one responder race to answer. Which one wins depends on scheduling, so the
  // checks below look at the number of answers and the thread, not at the value.
  for (int i = 0; i < 8; ++i) workers.emplace_back([respond = respond, i] { respond(Json(i)); });
  for (auto& w : workers) w.join();
  // Letting go of the last copy is what reports an unanswered call. After eight answers it has to
  // add nothing, so it happens before the drain, where a second answer would be counted.
  respond = nullptr;
  EXPECT_TRUE(recorder->answers.empty());  // nothing before the main loop runs
  drain_main_context();
  ASSERT_EQ(recorder->answers.size(), 1u);
  EXPECT_EQ(recorder->threads.front(), std::this_thread::get_id());
}

TEST(Responder, ADroppedCallIsAnsweredWithAnErrorNotLeftHanging) {
  auto [respond, recorder] = recorded("probe");
  // The closure takes the responder over and ends without calling it, so the last copy goes away
  // on the worker. The error is still queued for the main thread, and the join makes sure it is
  // there before the drain.
  std::thread([r = std::move(respond)] {}).join();
  drain_main_context();
  ASSERT_EQ(recorder->answers.size(), 1u);
  EXPECT_EQ(recorder->answers.front().error(), "Command probe ended without an answer");
}

// A web-view reply may only be released on the main thread. The main loop runs while workers
// answer, so the queued delivery often finishes before the worker's own call has returned.
TEST(Responder, TheSinkIsReleasedOnTheMainThreadWhicheverThreadAnswers) {
  // The destructor notes its thread here because the sink itself is going away. The lock is needed
  // since a release might come from the worker while another comes from the main thread.
  struct Releases {
    std::mutex lock;
    std::vector<std::thread::id> threads;
  };
  class ReleaseRecordingSink : public shell::ReplySink {
  public:
    explicit ReleaseRecordingSink(std::shared_ptr<Releases> releases) : releases_(std::move(releases)) {}
    ~ReleaseRecordingSink() override {
      std::lock_guard guard(releases_->lock);
      releases_->threads.push_back(std::this_thread::get_id());
    }
    void deliver(Answer) override {}

  private:
    std::shared_ptr<Releases> releases_;
  };
  auto releases = std::make_shared<Releases>();
  // Owning the default context for the whole loop keeps a worker from acquiring it, so nothing
  // dispatched through it can run on the worker between two iterations.
  ASSERT_TRUE(g_main_context_acquire(nullptr));
  // The order under test is a race, so one round would show little. Each round makes one sink,
  // hence the 300 releases expected below.
  for (int round = 0; round < 300; ++round) {
    std::atomic_bool answered = false;
    auto respond = shell::make_responder(std::make_unique<ReleaseRecordingSink>(releases), "c");
    std::thread worker([respond = std::move(respond), &answered]() mutable {
      respond(Json(1));
      // The worker lets go of its copy before raising the flag. Otherwise the copy would live on
      // in the closure until the thread ended, after the loop below had already stopped.
      respond = nullptr;
      answered = true;
    });
    while (!answered) g_main_context_iteration(nullptr, FALSE);
    worker.join();
    // The loop above stops as soon as the flag is up, perhaps with the delivery still queued.
    // Draining after the join completes this round's release before the next begins.
    drain_main_context();
  }
  g_main_context_release(nullptr);
  // A sink kept alive would make the total smaller than 300, so this check comes before the
  // threads are compared.
  ASSERT_EQ(releases->threads.size(), 300u);
  for (auto id : releases->threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Sets up a router with one key, one origin, three grants, two plugins and a host handler. The
// combinations tell the refusals apart: `dialog|save` is granted but its handler declines it,
// `tnexport|caps` is granted but its plugin has no handler, and `dialog|ask` has a handler to go
// to but no grant.
class RouterTest : public ::testing::Test {
protected:
  RouterTest() : router_("KEY", "app://localhost", grants_) {
    // Returning false declines the command and leaves the responder untouched, which the router
    // turns into "not found". Returning true means the call has been taken care of.
    shell::Plugin dialog{"dialog", {}, {}, [](const shell::Caller&, std::string command, Json args, shell::Responder r) {
                           if (command != "open") return false;
                           r(Json{{"opened", args}});
                           return true;
                         }};
    router_.add_plugin(dialog);
    router_.add_plugin(shell::Plugin{"tnexport", {}, {}, {}});
    router_.set_host_handler([](std::string name, Json args, shell::Responder r) {
      // The comma answers first and then yields true, so that all the returns of this lambda have
      // the type bool. A path other than "/" is answered too, with false.
      if (name == "exists") return r(Json(args.value("path", "") == "/")), true;
      // An exception from the handler has to come back as an ordinary error answer, "Command
      // throws failed: boom", and not travel out of the router.
      if (name == "throws") throw std::runtime_error("boom");
      return false;
    });
  }

  // Sends one command through the router and returns its single answer. The defaults describe a
  // call that passes the key, origin and window checks, so a test changes just the part it is
  // about.
  Answer send(const std::string& command, const std::string& key = "KEY", const std::string& origin = "app://localhost",
              const std::string& window = "main", Json args = Json::object()) {
    auto [respond, recorder] = recorded(command);
    router_.route({window, nullptr}, origin, {command, std::move(args), key}, respond);
    // The local copy has to go before the drain. While it lives, a call that nobody answered would
    // not yet count as ended and no error would be recorded.
    respond = nullptr;
    drain_main_context();
    EXPECT_EQ(recorder->answers.size(), 1u) << command;
    // The count above is an EXPECT and lets the function go on, so an empty record needs a
    // substitute value here instead of a call to front().
    return recorder->answers.empty() ? Answer(std::unexpected("none")) : recorder->answers.front();
  }

  // Static storage means the list exists before the constructor passes it to the router and is
  // still there after the router has gone. Each entry ties one command to one window label.
  static constexpr shell::Grant grants_[] = {
      {"plugin:dialog|open", "main"}, {"plugin:dialog|save", "main"}, {"plugin:tnexport|caps", "main"}};
  shell::Router router_;
};

TEST_F(RouterTest, RoutesGrantedCommandsAndHostCommands) {
  // `exists` appears in no grant and is still answered: a host command needs the right key and
  // origin, while a plugin command needs a grant for its window as well.
  EXPECT_EQ(send("exists", "KEY", "app://localhost", "main", {{"path", "/"}}).value(), Json(true));
  EXPECT_EQ(send("plugin:dialog|open", "KEY", "app://localhost", "main", {{"multiple", true}}).value(),
            (Json{{"opened", {{"multiple", true}}}}));
}

TEST_F(RouterTest, RefusesWithTheShellsTexts) {
  struct Case {
    const char* command;
    const char* key;
    const char* origin;
    const char* window;
    const char* error;
  };
  // Three texts cover all refusals. A missing or wrong key names the key; a foreign origin, an
  // ungranted plugin command or another window gives the ACL text; a permitted name that nobody
  // handles is "not found". Names are case-sensitive, so `Exists` is not `exists`. `plugin:broken`
  // has no bar and is still judged as a plugin command, not passed to the host handler.
  const Case cases[] = {
      {"exists", "", "app://localhost", "main", "Command exists refused: the bridge key is missing or wrong"},
      {"exists", "KEX", "app://localhost", "main", "Command exists refused: the bridge key is missing or wrong"},
      {"exists", "KEY", "https://evil.example", "main", "Command exists not allowed by ACL"},
      {"plugin:dialog|open", "KEY", "https://evil.example", "main", "Command plugin:dialog|open not allowed by ACL"},
      {"Exists", "KEY", "app://localhost", "main", "Command Exists not found"},
      {"plugin:dialog|save", "KEY", "app://localhost", "main", "Command plugin:dialog|save not found"},
      {"plugin:dialog|ask", "KEY", "app://localhost", "main", "Command plugin:dialog|ask not allowed by ACL"},
      {"plugin:dialog|open", "KEY", "app://localhost", "second", "Command plugin:dialog|open not allowed by ACL"},
      {"plugin:opener|open_url", "KEY", "app://localhost", "main", "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:tnexport|caps", "KEY", "app://localhost", "main", "Command plugin:tnexport|caps not found"},
      {"plugin:broken", "KEY", "app://localhost", "main", "Command plugin:broken not allowed by ACL"},
      {"throws", "KEY", "app://localhost", "main", "Command throws failed: boom"},
  };
  for (const auto& c : cases) {
    auto answer = send(c.command, c.key, c.origin, c.window);
    // Stops here if a value came back, because reading error() from an expected that holds a value
    // is undefined.
    ASSERT_FALSE(answer.has_value()) << c.command;
    EXPECT_EQ(answer.error(), c.error);
  }
}

TEST(CommandMessage, TakesCommandArgumentsKeyAndCall) {
  auto message =
      shell::parse_command_message(Json::parse(R"({"cmd":"exists","args":{"path":"/"},"key":"K","call":"p1-7"})"));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->command, "exists");
  EXPECT_EQ(message->args, (Json{{"path", "/"}}));
  EXPECT_EQ(message->key, "K");
  EXPECT_EQ(message->call, "p1-7");
  // Only `cmd` is essential. A `call` of the wrong type reads as empty and absent `args` become an
  // empty object, and the message is accepted in both cases.
  EXPECT_EQ(shell::parse_command_message(Json::parse(R"({"cmd":"x","call":7})"))->call, "");
  EXPECT_EQ(shell::parse_command_message(Json::parse(R"({"cmd":"x"})"))->args, Json::object());
  // Without a non-empty string in `cmd` there is nothing to route, so the whole message is
  // refused.
  for (const char* bad : {R"(null)", R"("exists")", R"({"cmd":1})", R"({"cmd":""})", R"({"args":{}})"})
    EXPECT_FALSE(shell::parse_command_message(Json::parse(bad))) << bad;
}

TEST(Events, ReachOnlyTheListenersOfTheirNameWithThePayloadIntact) {
  auto hub = std::make_shared<shell::EventHub>();
  std::vector<std::string> scripts;
  hub->attach_window("main", [&](const std::string& s) { scripts.push_back(s); });
  auto events = shell::event_plugin(hub);
  // Calls the plugin's handler directly, so neither key nor grants play a part. Reading front()
  // relies on each call being answered, if only with an error.
  auto call = [&](const std::string& command, Json args) {
    auto [respond, recorder] = recorded(command);
    EXPECT_TRUE(events.handler({"main", nullptr}, command, std::move(args), respond));
    respond = nullptr;
    drain_main_context();
    return recorder->answers.front();
  };
  // `listen` answers with the handler number it was given, and `unlisten` below takes that number
  // back as `eventId`.
  EXPECT_EQ(call("listen", {{"event", "job-progress"}, {"handler", 7}}).value(), Json(7));
  EXPECT_EQ(call("listen", {{"event", "drag-drop"}, {"handler", 8}}).value(), Json(8));
  EXPECT_FALSE(call("listen", {{"event", "bad name!"}, {"handler", 9}}).has_value());
  EXPECT_EQ(call("listen", {{"event", "x"}}).error(),
            "invalid args `handler` for command `listen`: missing required key handler");

  // Quotes, U+2028 and a closing script tag could each break a script they were pasted into. The
  // expected text is built with script_literal too, so this checks that the payload passes through
  // it, not how it escapes.
  Json payload{{"id", "job1"}, {"secs", 1.5}, {"speed", "2.0x \"quoted\" \u2028 </script>"}};
  // Emitting from a worker shows that the script still reaches the window's function here, during
  // the drain.
  std::thread([&] { hub->emit("job-progress", payload); }).join();
  hub->emit("nobody-listens", Json::object());
  drain_main_context();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0], "window.__TESSELON_EVENT__&&window.__TESSELON_EVENT__(\"job-progress\",[7]," +
                            shell::script_literal(payload) + ");");

  // With handler 7 gone its event produces nothing, and the event sent to "other" finds no such
  // window, so the count stays at 1. The last event reaches handler 8, which the removal left
  // alone.
  EXPECT_EQ(call("unlisten", {{"event", "job-progress"}, {"eventId", 7}}).value(), Json(nullptr));
  hub->emit("job-progress", payload);
  hub->emit_to("other", "drag-drop", Json::object());
  drain_main_context();
  EXPECT_EQ(scripts.size(), 1u);
  hub->emit_to("main", "drag-drop", Json::object());
  drain_main_context();
  EXPECT_EQ(scripts.size(), 2u);
}

// Answers given after the message handler has returned go to the page as scripts: only to the
// window that asked, only while it is there, even when the hub itself has gone meanwhile.
TEST(LateAnswers, SettleTheNamedCallInTheAskingWindowWhileItIsThere) {
  // Held by unique_ptr so that the test can destroy the hub while the functions obtained from it
  // are still in use.
  auto hub = std::make_unique<shell::EventHub>();
  std::vector<std::string> main, other;
  hub->attach_window("main", [&](const std::string& s) { main.push_back(s); });
  hub->attach_window("other", [&](const std::string& s) { other.push_back(s); });
  // The function for a window can be taken early and kept. For a label that was never attached it
  // is still callable and does nothing.
  auto to_main = hub->page_of("main");
  auto to_gone = hub->page_of("never-opened");

  const Json answer{{"b", 1}, {"a", "\"</script>\u2028"}};
  // The flag after the call's name tells the page how to settle: true with the value, false with
  // the error text.
  to_main(shell::answer_script("x1-1", answer));
  to_main(shell::answer_script("x1-2", std::unexpected("Command probe failed: \"no\"")));
  to_gone("anything");
  ASSERT_EQ(main.size(), 2u);
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(main[0], "window.__TESSELON_ANSWER__&&window.__TESSELON_ANSWER__(\"x1-1\",true," +
                         shell::script_literal(answer) + ");");
  EXPECT_EQ(main[1], R"(window.__TESSELON_ANSWER__&&window.__TESSELON_ANSWER__("x1-2",false,"Command probe failed: \"no\"");)");

  // Two ends are tried in turn, first the window detached and then the hub destroyed. The kept
  // function has to stay callable after both, and the count stays at 2.
  hub->detach_window("main");
  to_main("late");
  hub.reset();
  to_main("later");
  EXPECT_EQ(main.size(), 2u);
}

TEST(BridgeScript, HoldsTheKeyInsideItsClosureAndNamesTheMediaBase) {
  // The key holds `@KEY@`, which has the form of a template marker like `@MEDIA_BASE@`. It has to
  // come out unchanged, so filling in the template must not replace anything inside text already
  // inserted.
  std::string script = shell::bridge_script("ab@KEY@cd:+=^!/*?&<>", "http://127.0.0.1:1/s/");
  EXPECT_NE(script.find(R"(const key = "ab@KEY@cd:+=^!/*?&<>";)"), std::string::npos);
  EXPECT_NE(script.find(R"(const mediaBase = "http://127.0.0.1:1/s/";)"), std::string::npos);
  EXPECT_NE(script.find("Object.freeze({ invoke, listen, mediaBase })"), std::string::npos);
  EXPECT_EQ(script.find("@MEDIA_BASE@"), std::string::npos);
}

TEST(AppPlugin, AnswersTheProgramsIdentity) {
  auto app = shell::app_plugin({"Tesselon", "0.3.0", "com.halvenmark.tesselon", ""});
  for (auto [command, value] : {std::pair{"version", "0.3.0"}, {"name", "Tesselon"}, {"identifier", "com.halvenmark.tesselon"}}) {
    auto [respond, recorder] = recorded(command);
    EXPECT_TRUE(app.handler({"main", nullptr}, command, Json::object(), respond));
    respond = nullptr;
    drain_main_context();
    EXPECT_EQ(recorder->answers.front().value(), Json(value));
  }
  // An unknown name is declined by returning false, so no answer is expected and the responder
  // given here ignores whatever it gets.
  EXPECT_FALSE(app.handler({"main", nullptr}, "tauri_version", Json::object(), [](Answer) {}));
}

}  // namespace
