// The guard admits every FFmpeg argument list the program itself makes: the lists, with the text
// of the graph files and join lists they read, come from web/tests/ffmpeg-lists.test.ts, which
// builds them for a table of projects using every look, transition, motion, preset, format and
// encoder, and for every kind of media preparation (CTest runs it first and names its file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "commands/ffmpeg_admission.h"
#include "commands/ffmpeg_checks.h"

namespace {

using Json = nlohmann::json;

TEST(ProgramFfmpegLists, TheGuardAdmitsEveryListTheProgramMakes) {
  const char* file = std::getenv("TESSELON_FFMPEG_LISTS");
  ASSERT_NE(file, nullptr) << "TESSELON_FFMPEG_LISTS names no file of lists";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  const Json lists = Json::parse(in);
  ASSERT_GT(lists.size(), 1000u);
  size_t graphs = 0, joins = 0;
  for (const Json& list : lists) {
    SCOPED_TRACE(list["name"].get<std::string>());
    const auto read = tesselon::read_ffmpeg_arguments(list["args"].get<std::vector<std::string>>());
    const auto refusal = tesselon::arguments_refusal(read, list["motion"].get<size_t>());
    EXPECT_FALSE(refusal) << *refusal;
    const Json& files = list["files"];
    for (const std::string& graph_file : read.graph_files) {
      ASSERT_TRUE(files.contains(graph_file)) << graph_file;
      const auto graph_refusal = tesselon::graph_refusal(files[graph_file].get<std::string>());
      EXPECT_FALSE(graph_refusal) << *graph_refusal;
      ++graphs;
    }
    for (const tesselon::FfmpegInput& input : read.inputs) {
      if (input.format != "concat") continue;
      const std::string list = tesselon::local_path(input.name).value_or(input.name);
      ASSERT_TRUE(files.contains(list)) << list;
      const auto pieces = tesselon::concat_list_files(files[list].get<std::string>());
      ASSERT_TRUE(pieces) << pieces.error();
      EXPECT_GT(pieces->size(), 1u);
      for (const std::string& piece : *pieces) {
        const auto path = tesselon::local_path(piece);
        EXPECT_TRUE(path && tesselon::is_plain_absolute_path(*path)) << piece;
      }
      ++joins;
    }
  }
  EXPECT_GT(graphs, 1000u);
  EXPECT_GT(joins, 10u);
}

}  // namespace
