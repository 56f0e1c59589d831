// What run_ffmpeg refuses before FFmpeg starts, whatever the page sends: pipes it did not hand,
// protocols, graphs and lists that open pipes, stills that are not the export's own pictures and
// outputs over files it did not make. Each refusal leaves the user's files as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "commands/encoder_survey.h"
#include "commands/ffmpeg_checks.h"
#include "commands/ffmpeg_graph.h"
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

TEST(FfmpegArguments, InputsOutputsAndGraphFilesAreReadAsFfmpegReadsThem) {
  const std::vector<std::string> args = {"-f", "LAVFI", "-i", "color", "-c:v", "libx264", "-an", "-filter_complex", "[0]null",
                                         "-i", "file:/a.mp4", "-/filter_complex", "/g.txt", "-filter_complex_script", "/h.txt",
                                         "-metadata", "title=pipe:3", "/out.mp4", "-f", "null", "-"};
  const auto read = tesselon::read_ffmpeg_arguments(args);
  EXPECT_FALSE(read.refused) << *read.refused;
  ASSERT_EQ(read.inputs.size(), 2u);
  EXPECT_EQ(read.inputs[0].name, "color");
  EXPECT_EQ(read.inputs[0].format, "lavfi");  // FFmpeg finds formats whatever their case
  EXPECT_EQ(read.inputs[1].name, "file:/a.mp4");
  EXPECT_EQ(read.inputs[1].format, "");
  // "-f null -" writes nothing anywhere.
  EXPECT_EQ(read.outputs, std::vector<std::string>{"/out.mp4"});
  EXPECT_EQ(read.graph_files, (std::vector<std::string>{"/g.txt", "/h.txt"}));
  // Every input's protocols pinned before its "-i", the handed pipes' to pipes.
  EXPECT_EQ(tesselon::with_pinned_protocols({"-ss", "1", "-i", "/a.mp4", "-f", "rawvideo", "-i", "pipe:3", "/o.mp4"},
                                            tesselon::read_ffmpeg_arguments({"-ss", "1", "-i", "/a.mp4", "-f", "rawvideo", "-i", "pipe:3", "/o.mp4"})),
            (std::vector<std::string>{"-ss", "1", "-protocol_whitelist", "file", "-i", "/a.mp4", "-f", "rawvideo", "-protocol_whitelist",
                                      "pipe", "-i", "pipe:3", "/o.mp4"}));
  // A "%" is only a letter in a movie's name.
  EXPECT_FALSE(tesselon::read_ffmpeg_arguments({"-i", "/a.mp4", "/v/100% fun.mp4", "-frames:v", "1", "/w/a_thumb.jpg"}).refused);

  EXPECT_EQ(*tesselon::concat_list_files("file 'file:/a/it'\\''s.mp4'\n  file /b\\ c.mp4\r\n\nfile '/c d.mp4'  \n"),
            (std::vector<std::string>{"file:/a/it's.mp4", "/b c.mp4", "/c d.mp4"}));
  for (const char* list : {"ffconcat version 1.0\nfile /a.mp4\n", "file /a.mp4\noption protocol_whitelist http\n", "file /a.mp4 /b.mp4\n",
                           "file /a.mp4\nduration 3\n", "File /a.mp4\n"}) {
    EXPECT_FALSE(tesselon::concat_list_files(list)) << list;
  }
}

// Both levels of FFmpeg's quoting are undone before names are compared: what the guard reads as
// a filter's name and options is what FFmpeg looks up.
TEST(FfmpegGraph, FiltersAndOptionsAreReadThroughBothLevelsOfQuoting) {
  const auto filters = tesselon::read_filter_graph(
      "[0:v] scale = 1280:'720' , mo\\vie=f\\\\ile='a\\:b':x [out];\n'meta'data=print:\\:::f'il'e=/v;[a][b]xfade=transition=fade");
  ASSERT_TRUE(filters) << filters.error();
  ASSERT_EQ(filters->size(), 4u);
  const auto& scale = (*filters)[0];
  EXPECT_EQ(scale.name, "scale");
  ASSERT_EQ(scale.options.size(), 2u);
  EXPECT_TRUE(scale.options[1].by_place);
  EXPECT_EQ(scale.options[1].place, 1u);
  EXPECT_EQ(scale.options[1].value, "720");
  const auto& movie = (*filters)[1];
  EXPECT_EQ(movie.name, "movie");
  ASSERT_EQ(movie.options.size(), 2u);
  EXPECT_TRUE(movie.options[0].by_place);
  // A value by place, as FFmpeg reads it: its key would have ended at the "\\".
  EXPECT_EQ(movie.options[0].value, "file=a:b");
  EXPECT_EQ((*filters)[2].name, "metadata");
  EXPECT_EQ((*filters)[2].options.back().key, "file");
  EXPECT_EQ((*filters)[2].options.back().value, "/v");
  EXPECT_EQ((*filters)[3].options[0].key, "transition");
  for (const char* broken : {"[a scale", "scale[]", "scale;", "null [a] x"}) EXPECT_FALSE(tesselon::read_filter_graph(broken)) << broken;
  EXPECT_NE(tesselon::read_filter_graph("scale=w=1:2")->front().unreadable, "");
}

// The host's encoder survey runs FFmpeg directly, but its lists are the program's own too.
TEST(FfmpegArguments, TheEncoderSurveysListsAreAdmitted) {
  std::vector<std::string_view> together;
  for (std::string_view encoder : tesselon::surveyed_encoders) {
    const auto read = tesselon::read_ffmpeg_arguments(tesselon::encoder_test_args(encoder));
    EXPECT_FALSE(tesselon::arguments_refusal(read, 0)) << encoder;
    together.push_back(encoder);
  }
  EXPECT_FALSE(tesselon::arguments_refusal(tesselon::read_ffmpeg_arguments(tesselon::encoder_group_test_args(together)), 0));
}

// Pipes and descriptors: only each handed picture's own pipe, read once; graphs and lists only
// from the work folder, each listed file as an input; everything else is refused before FFmpeg
// starts (the stand-in notes whether it ran).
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
  const std::string graph = host.places().work / "graph.txt";
  host_test::write_file(graph, "[0:v]null[a];movie=pipe\\\\:4[b]");
  const std::string graph_beside = temp / "graph.txt";
  host_test::write_file(graph_beside, "[0:v]null");
  const std::string list = host.places().work / "list.txt";
  host_test::write_file(list, "file 'pipe:3'\n");
  const std::string fifo = temp / "piece.mp4";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string fifo_list = host.places().work / "fifo-list.txt";
  host_test::write_file(fifo_list, "file '" + fifo + "'\n");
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
      {joined({"-f", "lavfi", "-i", "movie=pipe\\:3", out}), nullptr, "A filter graph may not use the filter \"movie\"."},
      {joined({"-f", "lavfi", "-i", "color", "-f", "mp4", "pipe:1"}), nullptr, "FFmpeg may write only local files, not \"pipe:1\"."},
      {joined({"-f", "lavfi", "-i", "color", "-f", "mp4", "-"}), nullptr, "FFmpeg may write only local files, not \"-\"."},
      {joined({"-f", "lavfi", "-i", "color", "-f", "null", "-", "-"}), nullptr, "FFmpeg may not write \"-\" here."},
      {joined({"-f", "lavfi", "-i", "color", "-f", "mpegts", "udp://127.0.0.1:9"}), nullptr, "may not read or write the format \"mpegts\""},
      {joined({"-f", "lavfi", "-i", "color", "-f", "mp4", "udp://127.0.0.1:9"}), nullptr, "FFmpeg may write only local files"},
      {joined({"-f", "lavfi", "-i", "color", "-vf", "movie=fd\\:3", out}), nullptr, "the filter \"movie\""},
      {joined({"-f", "lavfi", "-i", "color", "-filter_complex_script", graph, out}), nullptr, "the filter \"movie\""},
      {joined({"-f", "lavfi", "-i", "color", "-filter_complex_script", graph_beside, out}), nullptr, "only from the work folder"},
      {joined({"-f", "lavfi", "-i", "color", "-/filter_complex", graph, out}), nullptr, "the filter \"movie\""},
      {joined({"-f", "lavfi", "-i", "color", "-filter_complex_script", "pipe:3", out}), nullptr, "only from the work folder, not \"pipe:3\""},
      {joined({"-f", "concat", "-safe", "0", "-i", list, out}), nullptr, "FFmpeg may read only local files, not \"pipe:3\"."},
      {joined({"-f", "CONCAT", "-safe", "0", "-i", fifo_list, out}), nullptr, "Not a regular file: " + fifo},
      {joined({"-f", "lavfi", "-i", "color", "-progress", temp / "p.txt", out}), nullptr, "FFmpeg may not be given \"-progress\" here."},
      {joined({"-f", "lavfi", "-i", "color", "-dump_attachment:t", temp / "a", out}), nullptr, "\"-dump_attachment:t\""},
      // Muxers that write more files than the one named, each of which could be a user's, are not admitted.
      {joined({"-f", "lavfi", "-i", "color", "-f", "tee", temp / "a.mp4|" + (temp / "b.mp4")}), nullptr, "the format \"tee\""},
      {joined({"-f", "lavfi", "-i", "color", "-f", "segment", temp / "piece%03d.mp4"}), nullptr, "the format \"segment\""},
      {joined({"-f", "lavfi", "-i", "color", "-f", "fifo", "-fifo_format", "tee", out}), nullptr, "\"-fifo_format\""},
      {joined({"-f", "lavfi", "-i", "color", temp / "index.m3u8"}), nullptr, "a file of the kind \".m3u8\""},
      {joined({"-f", "lavfi", "-i", "color", temp / "Stream.MPD"}), nullptr, "a file of the kind \".mpd\""},
      {joined({"-f", "lavfi", "-i", "color", temp / "photo%03d.JPG"}), nullptr, "not more beside"},
      {joined({"-f", "lavfi", "-i", "color", "-f", "image2", temp / "frame%d.raw"}), nullptr, "the format \"image2\""},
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
