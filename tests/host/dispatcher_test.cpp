/*
 * Checks how a command's name and JSON arguments reach the host's commands and how the answer
 * comes back. Each test builds its own Host, then either calls the dispatcher with a callback, to
 * see when and on which thread it answers, or uses host.call to get the answer as a value. An
 * unknown name shows as a false return, while bad arguments come back as the answer's error text.
 * The last test reads the interface's source and holds the host's table and argument order to it.
 */
#include <gtest/gtest.h>

#include <regex>

#include "test_support.h"

namespace {

using host_test::Host;
using shell::Json;

TEST(Dispatcher, OnlyTheTablesNamesExactlyAsWritten) {
  Host host;
  // Near misses: other capitals, a trailing space, the empty name, and a last one that would pass
  // if names were matched by prefix.
  for (const char* name : {"Exists", "EXISTS", "exists ", "tools", "plugin:dialog|open", "", "write_base64x"}) {
    bool called = false;
    EXPECT_FALSE(tesselon::command_dispatcher(host.context, name, Json::object(), [&](shell::Answer) { called = true; })) << name;
    // A refused name must leave the callback alone, so the false return is the sole sign of
    // refusal.
    EXPECT_FALSE(called) << name;
  }
}

TEST(Dispatcher, ArgumentErrorsNameTheFirstFailingKey) {
  Host host;
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // Keys are checked in a fixed order, each fully before the next: with path 5 and text 1 both of
  // the wrong type, the error names path. Null arguments count as an object without keys.
  const Case cases[] = {
      {"write_text", Json::object(), "invalid args `path` for command `write_text`: command write_text missing required key path"},
      {"write_text", {{"path", "/nowhere/x"}}, "invalid args `text` for command `write_text`: command write_text missing required key text"},
      {"write_text", {{"path", 5}, {"text", 1}}, "invalid args `path` for command `write_text`: type must be string, but is number"},
      {"exists", {{"path", nullptr}}, "invalid args `path` for command `exists`: type must be string, but is null"},
      {"run_ffmpeg", {{"id", "j"}, {"args", "-version"}}, "invalid args `args` for command `run_ffmpeg`: type must be array, but is string"},
      {"run_ffmpeg", {{"id", "j"}, {"args", {"-i", 3}}}, "invalid args `args` for command `run_ffmpeg`: type must be string, but is number"},
      {"run_ffmpeg", {{"args", Json::array()}}, "invalid args `id` for command `run_ffmpeg`: command run_ffmpeg missing required key id"},
      {"probe", Json(nullptr), "invalid args `path` for command `probe`: command probe missing required key path"},
      {"cancel_job", {{"id", true}}, "invalid args `id` for command `cancel_job`: type must be string, but is boolean"},
      // The commands that read and write whole files take only paths that name what they spell.
      {"write_text", {{"path", "notes.json"}, {"text", "x"}}, "invalid args `path` for command `write_text`: not a plain absolute path: notes.json"},
      {"write_base64", {{"path", "/tmp/a/../b.png"}, {"data", ""}},
       "invalid args `path` for command `write_base64`: not a plain absolute path: /tmp/a/../b.png"},
      {"read_text", {{"path", "./project.json"}}, "invalid args `path` for command `read_text`: not a plain absolute path: ./project.json"},
      {"read_text", {{"path", "/etc/./passwd"}}, "invalid args `path` for command `read_text`: not a plain absolute path: /etc/./passwd"},
  };
  for (const Case& test : cases) {
    const shell::Answer answer = host.call(test.command, test.args);
    // Stops the test here, since error() may not be read from an answer that holds a value.
    ASSERT_FALSE(answer.has_value()) << test.command;
    EXPECT_EQ(answer.error(), test.error);
  }
}

TEST(Dispatcher, QuickCommandsAnswerBeforeReturning) {
  Host host;
  std::optional<shell::Answer> answer;
  // An unknown job id is answered with false rather than an error, and the extra key is ignored.
  ASSERT_TRUE(tesselon::command_dispatcher(host.context, "cancel_job", {{"id", "none"}, {"unused", 1}},
                                           [&](shell::Answer value) { answer = std::move(value); }));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(**answer, Json(false));
}

// Renaming a movie of gigabytes on a slow disk must not hold the window: finish_export answers
// from a worker.
TEST(Dispatcher, FinishExportRunsOnAWorker) {
  Host host;
  std::promise<std::thread::id> answered_on;
  // Neither path needs to exist: the callback drops the outcome and records just the thread that
  // answered.
  ASSERT_TRUE(tesselon::command_dispatcher(host.context, "finish_export",
                                           {{"part", "/nowhere/a.part-x.mp4"}, {"out", "/nowhere/a.mp4"}, {"keep", false}},
                                           [&](shell::Answer) { answered_on.set_value(std::this_thread::get_id()); }));
  auto future = answered_on.get_future();
  // The bounded wait keeps get() below from blocking forever if no answer comes.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_NE(future.get(), std::this_thread::get_id());
}

}  // namespace

namespace {

// The interface's bridge (web/bridge/shell-api.ts) types each command once; the host's table must
// say the same: the same names in the same order, and the same argument keys, taken in order.
TEST(Dispatcher, AgreesWithTheInterfacesCommandList) {
  const std::string source = host_test::file_bytes(std::filesystem::path(TESSELON_SOURCE_DIR) / "web/bridge/shell-api.ts");
  ASSERT_FALSE(source.empty());

  std::smatch list;
  ASSERT_TRUE(std::regex_search(source, list, std::regex(R"(hostCommandNames\s*=\s*\[([^\]]*)\])")));
  std::vector<std::string> names;
  // Copied into a named string because the regex iterators point into it and need it to outlive
  // the loop.
  const std::string listed = list[1];
  const std::regex quoted(R"('([a-z_0-9]+)')");
  for (auto it = std::sregex_iterator(listed.begin(), listed.end(), quoted); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  const auto table = tesselon::host_command_names();
  EXPECT_EQ(names, std::vector<std::string>(table.begin(), table.end()));

  Host host;
  size_t keys_checked = 0;
  for (const std::string& name : names) {
    std::smatch typed;
    // Commands without arguments are typed Record<string, never>, which yields no keys below, so
    // the host is not called for them.
    ASSERT_TRUE(std::regex_search(source, typed, std::regex("\\n\\s*" + name + R"(: \{ args: (\{[^}]*\}|Record<string, never>); result)")))
        << name;
    std::vector<std::string> keys;
    const std::string args = typed[1];
    const std::regex key(R"(([a-z]+): )");
    for (auto it = std::sregex_iterator(args.begin(), args.end(), key); it != std::sregex_iterator(); ++it) keys.push_back((*it)[1]);

    // Each key in turn is the first one missing.
    Json given = Json::object();
    // For finish_export the calls carry nothing, then part, then part and out, and the errors name
    // part, out and keep in turn. The last key is added after the final call, so no command gets
    // its full set here.
    for (const std::string& missing : keys) {
      const shell::Answer answer = host.call(name, given);
      ASSERT_FALSE(answer.has_value()) << name;
      EXPECT_EQ(answer.error(), "invalid args `" + missing + "` for command `" + name + "`: command " + name +
                                    " missing required key " + missing);
      // The filler must pass its own check, or the next error would name this key again: args has
      // to be an array, and a path must be plain and absolute.
      given[missing] = missing == "args" ? Json::array() : Json("/nowhere");
      ++keys_checked;
    }
  }
  // Guards against a pattern that stops matching, which would leave the loops empty and the test
  // passing.
  EXPECT_EQ(keys_checked, 18u);  // id, args; id; part, out, keep; path; path; path; path, text; path, data; path; paths; folder; path; url
}

}  // namespace
