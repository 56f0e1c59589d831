// What run_ffmpeg refuses before FFmpeg starts, whatever the page sends: pipes it did not hand,
// protocols, graphs and lists that open pipes, stills that are not the export's own pictures and
// outputs over files it did not make. Each refusal leaves the user's files as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "commands/ffmpeg_arguments.h"
#include "platform/temporary_files.h"
#include "test_support.h"

namespace {

using host_test::file_bytes;
using host_test::Host;
using host_test::TempFolder;
using shell::Json;

Json raw_input(int fd) {
  return {"-f", "rawvideo", "-pixel_format", "yuv420p", "-video_size", "4x2", "-framerate", "30", "-i", "pipe:" + std::to_string(fd)};
}

Json joined(std::initializer_list<Json> parts) {
  Json all = Json::array();
  for (const Json& part : parts) {
    for (const Json& arg : part.is_array() ? part : Json::array({part})) all.push_back(arg);
  }
  return all;
}

Json still_entry(const std::string& still) {
  return {{"still", still}, {"width", 4}, {"height", 2}, {"firstFrame", 0}, {"frames", 3}, {"clipFrames", 3},
          {"kind", "zoom-in"}, {"amount", 0.12}};
}

// One frame of a 4x2 picture: 8 + 2 + 2 bytes.
const std::string one_still(12, '\x80');

TEST(FfmpegArguments, InputsOutputsAndGraphsAreReadAsFfmpegReadsThem) {
  const auto read = tesselon::read_ffmpeg_arguments(
      {"-y", "-nostdin", "-f", "lavfi", "-i", "color", "-c:v", "libx264", "-an", "-filter_complex", "[0]null", "-i", "file:/a.mp4",
       "-/filter_complex", "/g.txt", "-filter_script:v", "/h.txt", "-metadata", "title=pipe:3", "/out.mp4", "-f", "null", "-"});
  ASSERT_EQ(read.inputs.size(), 2u);
  EXPECT_EQ(read.inputs[0].name, "color");
  EXPECT_EQ(read.inputs[0].format, "lavfi");
  EXPECT_EQ(read.inputs[1].name, "file:/a.mp4");
  EXPECT_EQ(read.inputs[1].format, "");
  // "-f null -" writes nothing anywhere.
  EXPECT_EQ(read.outputs, std::vector<std::string>{"/out.mp4"});
  EXPECT_EQ(read.graphs, std::vector<std::string>{"[0]null"});
  EXPECT_EQ(read.graph_files, (std::vector<std::string>{"/g.txt", "/h.txt"}));
  EXPECT_FALSE(read.refused);
  EXPECT_EQ(tesselon::read_ffmpeg_arguments({"-progress", "/x", "/o.mp4"}).refused, "-progress");
  // A "%" is only a letter in a movie's name, and a picture of one frame writes one file.
  EXPECT_FALSE(tesselon::read_ffmpeg_arguments({"-i", "/a.mp4", "/v/100% fun.mp4", "-frames:v", "1", "/w/a_thumb.jpg"}).spreading_output);

  EXPECT_EQ(tesselon::concat_list_files("ffconcat version 1.0\nfile 'file:/a/it'\\''s.mp4'\n  file /b\\ c.mp4\nduration 3\n"),
            (std::vector<std::string>{"file:/a/it's.mp4", "/b c.mp4"}));
  for (const char* graph : {"movie=pipe\\\\:3", "amovie='PIPE:4'", "movie=f\\d:3", "movie=p'i'pe:3"}) {
    EXPECT_TRUE(tesselon::graph_names_pipe(graph)) << graph;
  }
  EXPECT_FALSE(tesselon::graph_names_pipe("[0:v]scale=1280:720,fade=t=in:d=1[v]"));
}

// Pipes and descriptors: only each handed picture's own pipe, read once; everything else is
// refused before FFmpeg starts (the stand-in notes whether it ran).
TEST(RunFfmpeg, PipesDescriptorsAndProtocolsOtherThanTheHandedPicturesAreRefused) {
  TempFolder temp;
  const std::string ran = temp / "ran";
  host_test::write_script(temp.path() / "ffmpeg", "touch '" + ran + "'");
  Host host(temp.path());
  const std::string still = host.places().work / "still.yuv";
  host_test::write_file(still, one_still);
  const Json one = Json::array({still_entry(still)});
  const Json two = Json::array({still_entry(still), still_entry(still)});
  const std::string out = temp / "out.part-x.mp4";
  const std::string graph = temp / "graph.txt";
  host_test::write_file(graph, "[0:v]null[a];movie=pipe\\\\:4[b]");
  const std::string list = temp / "list.txt";
  host_test::write_file(list, "ffconcat version 1.0\nfile 'pipe:3'\n");
  const struct {
    Json args;
    Json motion;
    std::string error;
  } cases[] = {
      {joined({raw_input(4), out}), one, "FFmpeg may not read \"pipe:4\": no picture in motion is handed to it there."},
      {joined({raw_input(9), out}), nullptr, "FFmpeg may not read \"pipe:9\""},
      {joined({raw_input(3), raw_input(3), out}), two, "Two inputs may not read the same pipe: \"pipe:3\""},
      {joined({raw_input(3), out}), two, "A picture in motion was handed to FFmpeg, but no input reads it."},
      {joined({out}), one, "A picture in motion was handed to FFmpeg, but no input reads it."},
      {joined({"-i", "pipe:", out}), nullptr, "FFmpeg may read only local files, not \"pipe:\"."},
      {joined({"-i", "pipe:0", out}), nullptr, "FFmpeg may not read \"pipe:0\""},
      {joined({"-i", "-", out}), nullptr, "FFmpeg may read only local files, not \"-\"."},
      {joined({"-i", "fd:3", out}), nullptr, "FFmpeg may read only local files, not \"fd:3\"."},
      {joined({"-i", "http://127.0.0.1:9/a.mp4", out}), nullptr, "FFmpeg may read only local files"},
      {joined({"-i", "concat:/a.mp4|pipe:3", out}), nullptr, "FFmpeg may read only local files"},
      {joined({"-i", "relative.mp4", out}), nullptr, "FFmpeg may read only local files"},
      {joined({"-f", "lavfi", "-i", "movie=pipe\\:3", out}), nullptr, "A generated input may not read a pipe"},
      {joined({"-f", "lavfi", "-i", "color", "-f", "mp4", "pipe:1"}), nullptr, "FFmpeg may write only local files, not \"pipe:1\"."},
      {joined({"-f", "lavfi", "-i", "color", "-f", "mp4", "-"}), nullptr, "FFmpeg may write only local files, not \"-\"."},
      {joined({"-f", "lavfi", "-i", "color", "-f", "null", "-", "-"}), nullptr, "FFmpeg may write only local files, not \"-\"."},
      {joined({"-f", "lavfi", "-i", "color", "-f", "mpegts", "udp://127.0.0.1:9"}), nullptr, "FFmpeg may write only local files"},
      {joined({"-f", "lavfi", "-i", "color", "-vf", "movie=fd\\:3", out}), nullptr, "A filter graph may not read a pipe"},
      {joined({"-f", "lavfi", "-i", "color", "-filter_complex_script", graph, out}), nullptr, "A filter graph may not read a pipe"},
      {joined({"-f", "lavfi", "-i", "color", "-/filter_complex", graph, out}), nullptr, "A filter graph may not read a pipe"},
      {joined({"-f", "lavfi", "-i", "color", "-filter_complex_script", "pipe:3", out}), nullptr, "only from local files, not \"pipe:3\""},
      {joined({"-f", "concat", "-safe", "0", "-i", list, out}), nullptr, "A list of pieces may name only local files, not \"pipe:3\"."},
      {joined({"-f", "lavfi", "-i", "color", "-progress", temp / "p.txt", out}), nullptr, "FFmpeg may not be given \"-progress\" here."},
      {joined({"-f", "lavfi", "-i", "color", "-dump_attachment:t", temp / "a", out}), nullptr, "\"-dump_attachment:t\""},
      // Muxers that write more files than the one named, each of which could be a user's.
      {joined({"-f", "lavfi", "-i", "color", "-f", "tee", temp / "a.mp4|" + (temp / "b.mp4")}), nullptr, "not more beside"},
      {joined({"-f", "lavfi", "-i", "color", "-f", "segment", temp / "piece%03d.mp4"}), nullptr, "not more beside"},
      {joined({"-f", "lavfi", "-i", "color", "-f", "fifo", "-fifo_format", "tee", out}), nullptr, "not more beside"},
      {joined({"-f", "lavfi", "-i", "color", temp / "index.m3u8"}), nullptr, "not more beside"},
      {joined({"-f", "lavfi", "-i", "color", temp / "Stream.MPD"}), nullptr, "not more beside"},
      {joined({"-f", "lavfi", "-i", "color", temp / "photo%03d.JPG"}), nullptr, "not more beside"},
      {joined({"-f", "lavfi", "-i", "color", "-f", "image2", temp / "frame%d.raw"}), nullptr, "not more beside"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.args.dump());
    Json request = {{"id", "j"}, {"args", test.args}};
    if (!test.motion.is_null()) request["motion"] = test.motion;
    const shell::Answer answer = host.call("run_ffmpeg", request);
    ASSERT_FALSE(answer.has_value());
    EXPECT_NE(answer.error().find(test.error), std::string::npos) << answer.error();
    EXPECT_FALSE(host.jobs.contains("j"));
  }
  EXPECT_FALSE(std::filesystem::exists(ran));
  // Each handed picture read once, in any order: FFmpeg starts.
  EXPECT_EQ(*host.call("run_ffmpeg", {{"id", "j"}, {"args", joined({raw_input(4), raw_input(3), out})}, {"motion", two}}), Json(nullptr));
  EXPECT_TRUE(std::filesystem::exists(ran));
  // A measuring run writes nowhere.
  EXPECT_EQ(*host.call("run_ffmpeg", {{"id", "j"}, {"args", {"-f", "lavfi", "-i", "color", "-f", "null", "-"}}}), Json(nullptr));
}

// A still must be a picture the program framed, and an output may not replace a file the program
// did not make: the user's files are neither read into the movie nor written over.
TEST(RunFfmpeg, StillsAndOutputsAreTheProgramsOwnFilesOnly) {
  TempFolder temp;
  Host host;
  const std::filesystem::path work = host.places().work;
  std::filesystem::create_directories(work);
  const std::string secret = temp / "Documents/secret.key";
  host_test::write_file(secret, one_still);
  const std::string important = temp / "important.txt";
  host_test::write_file(important, "the user's");
  const std::string recorded = temp / "movie.part-lq3x9_0p1.mp4";
  host_test::write_file(recorded, one_still);
  ASSERT_TRUE(host_test::record_made(host.places().records, recorded).has_value());
  const std::string linked_in_work = (work / "still.yuv").string();
  std::filesystem::create_symlink(secret, linked_in_work);
  const std::string linked_beside = temp / "movie.part-lq3x9_0p2.mp4";
  std::filesystem::create_symlink(secret, linked_beside);
  ASSERT_TRUE(host_test::record_made(host.places().records, linked_beside).has_value());
  const std::string named_like_a_still = temp / "holiday.part-lq3x9_0p3.mp4";
  host_test::write_file(named_like_a_still, one_still);
  const std::string out = temp / "out.part-x.yuv";
  const Json picture_to_out = joined({raw_input(3), "-f", "rawvideo", out});

  const std::string refused_stills[] = {
      linked_in_work,
      linked_beside,
      named_like_a_still,
      (work / ".." / ".." / std::filesystem::relative(secret, "/")).string(),
      (work / "../work/still.yuv").string(),
      secret,
  };
  for (const std::string& still : refused_stills) {
    const shell::Answer answer = host.call("run_ffmpeg", {{"id", "j"}, {"args", picture_to_out}, {"motion", Json::array({still_entry(still)})}});
    ASSERT_FALSE(answer.has_value()) << still;
    EXPECT_NE(answer.error().find("picture"), std::string::npos) << answer.error();
  }
  EXPECT_FALSE(std::filesystem::exists(out));

  const std::string link_out = (work / "link.mp4").string();
  std::filesystem::create_symlink(important, link_out);
  const std::string refused_outputs[] = {important, "file:" + important, link_out, temp / "sub/../important.txt", secret};
  for (const std::string& output : refused_outputs) {
    const shell::Answer answer =
        host.call("run_ffmpeg", {{"id", "j"}, {"args", {"-f", "lavfi", "-i", "color=s=16x16:d=0.1", "-f", "mp4", output}}});
    ASSERT_FALSE(answer.has_value()) << output;
    EXPECT_NE(answer.error().find("which it did not make"), std::string::npos) << answer.error();
  }
  EXPECT_EQ(file_bytes(important), "the user's");
  EXPECT_EQ(file_bytes(secret), one_still);

  // The export's own: a picture it recorded beside the output, one in the work folder, a new output
  // and the work folder's own files, which may be made again.
  host_test::write_file(work / "framed.yuv", one_still);
  for (const std::string& still : {recorded, (work / "framed.yuv").string()}) {
    EXPECT_EQ(*host.call("run_ffmpeg", {{"id", "j"}, {"args", picture_to_out}, {"motion", Json::array({still_entry(still)})}}), Json(nullptr))
        << still;
  }
  EXPECT_EQ(file_bytes(out).size(), 3 * one_still.size());
  for (int run = 0; run < 2; ++run) {
    EXPECT_TRUE(host.call("run_ffmpeg", {{"id", "j"}, {"args", {"-f", "lavfi", "-i", "color=s=16x16:d=0.1", "-f", "mp4", work / "proxy.mp4"}}}));
  }
}

// Names are matched by hand, never by a regular expression that recurses per character: a name of
// 60,000 characters through every command that matches names answers, and the host lives on.
TEST(HostCommands, ANameOf60000CharactersIsAnsweredNotACrash) {
  TempFolder temp;
  Host host;
  const std::string name = temp / (std::string(60'000, 'a') + ".part-lq3x9_0p1.mp4");
  const std::string out = temp / (std::string(60'000, 'a') + ".mp4");
  const std::string args_out = temp / "out.part-x.yuv";
  EXPECT_FALSE(host.call("run_ffmpeg", {{"id", "j"}, {"args", joined({raw_input(3), args_out})}, {"motion", Json::array({still_entry(name)})}}));
  EXPECT_FALSE(host.call("finish_export", {{"part", name}, {"out", out}, {"keep", true}}));
  EXPECT_FALSE(host.call("finish_export", {{"part", name}, {"out", out}, {"keep", false}}));
  EXPECT_FALSE(host.call("write_text", {{"path", out}, {"text", "x"}}));
  EXPECT_FALSE(host.call("run_ffmpeg", {{"id", "j"}, {"args", {"-f", "lavfi", "-i", "color", "-t", "0.1", out}}}));
  EXPECT_EQ(*host.call("exists", {{"path", name}}), Json(false));
}

}  // namespace
