#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using host_test::Host;
using shell::Json;

TEST(Dispatcher, OnlyTheTenNamesExactlyAsWritten) {
  Host host;
  for (const char* name : {"Exists", "EXISTS", "exists ", "tools", "plugin:dialog|open", "", "write_base64x"}) {
    bool called = false;
    EXPECT_FALSE(tesselon::command_dispatcher(host.context, name, Json::object(), [&](shell::Answer) { called = true; })) << name;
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
  };
  for (const Case& test : cases) {
    const shell::Answer answer = host.call(test.command, test.args);
    ASSERT_FALSE(answer.has_value()) << test.command;
    EXPECT_EQ(answer.error(), test.error);
  }
}

TEST(Dispatcher, QuickCommandsAnswerBeforeReturning) {
  Host host;
  std::optional<shell::Answer> answer;
  ASSERT_TRUE(tesselon::command_dispatcher(host.context, "exists", {{"path", "/"}, {"unused", 1}},
                                           [&](shell::Answer value) { answer = std::move(value); }));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(**answer, Json(true));
}

}  // namespace
