/*
 * Sends probe requests through the host and checks the two kinds of answer: ffprobe's report as
 * text, or an error sentence that begins with a fixed phrase or names the reason. Where the report
 * matters, the real FFmpeg makes the files; where ffprobe's behaviour matters, a small script
 * takes its place in the folder given to the Host. The script is written before the request that
 * needs it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include <cstdlib>

#include "platform/process.h"
#include "test_support.h"

namespace {

using host_test::Host;
using host_test::TempFolder;
using shell::Json;

// A one-second clip with picture and sound, made by the real FFmpeg.
void make_clip(const std::string& path) {
  const std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1",
                                      "-f", "lavfi", "-i", "sine=d=1", "-c:v", "libx264", "-c:a", "aac", "-shortest", path};
  auto run = platform::run_captured(argv);
  // ASSERT ends this helper but not the test that called it. The message is FFmpeg's own output if
  // it ran, otherwise the reason it did not start.
  ASSERT_TRUE(run && run->status.success()) << (run ? run->err : run.error());
}

TEST(Probe, AnswersFfprobesReportAsText) {
  TempFolder temp;
  const std::string clip = temp / "holiday clips/day one.mp4";
  std::filesystem::create_directories(temp.path() / "holiday clips");
  make_clip(clip);
  Host host;
  const shell::Answer answer = host.call("probe", {{"path", clip}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  ASSERT_TRUE(answer->is_string());
  // The answer is a JSON string whose text is itself JSON, so it is parsed here a second time.
  const Json report = Json::parse(answer->get<std::string>());
  ASSERT_EQ(report["streams"].size(), 2u);
  EXPECT_EQ(report["streams"][0]["codec_type"], "video");
  EXPECT_EQ(report["streams"][0]["width"], 320);
  EXPECT_EQ(report["streams"][1]["codec_type"], "audio");
  // ffprobe writes the duration as a string, and sound frames need not end exactly at one second,
  // hence the tolerance.
  EXPECT_NEAR(std::stod(report["format"]["duration"].get<std::string>()), 1.0, 0.1);
}

TEST(Probe, PathsThatLookLikeOptionsOrProtocolsAreFiles) {
  TempFolder temp;
  make_clip(temp / "clip.mp4");
  std::filesystem::copy(temp.path() / "clip.mp4", temp.path() / "-i");
  std::filesystem::copy(temp.path() / "clip.mp4", temp.path() / "http:clip.mp4");
  // From inside the folder the names can be given bare. With a folder in front, neither would look
  // like an option or a protocol.
  ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  Host host;
  for (const char* path : {"-i", "http:clip.mp4"}) {
    const shell::Answer answer = host.call("probe", {{"path", path}});
    ASSERT_TRUE(answer.has_value()) << path << ": " << answer.error();
    EXPECT_EQ(Json::parse(answer->get<std::string>())["streams"].size(), 2u) << path;
  }
}

TEST(Probe, PicturesNamedLikePatternsAndTheirOrientation) {
  TempFolder temp;
  const std::string picture = temp / "beach%20day.jpg";
  // The name contains %20d, which FFmpeg's image writer would fill in with a frame number; -update
  // 1 makes it write to the name as it stands.
  const std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=40x30",
                                      "-frames:v", "1", "-update", "1", picture};
  auto made = platform::run_captured(argv);
  ASSERT_TRUE(made && made->status.success());
  // EXIF orientation 6 (turn a quarter right to show it), spliced in after the JPEG's start marker.
  std::string data = host_test::file_bytes(picture);
  // The length is given because the text holds zero bytes; without it the string would end at the
  // first one.
  const std::string tiff("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 26);
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // The segment's length counts its own two bytes: 6 + 26 + 2 = 34. The high byte is fixed at
  // zero, so this form holds for bodies of up to 253 bytes.
  const std::string marker{'\xff', '\xe1', '\0', static_cast<char>(body.size() + 2)};
  data.insert(2, marker + body);
  host_test::write_file(picture, data);

  Host host;
  const shell::Answer answer = host.call("probe", {{"path", picture}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  const Json report = Json::parse(answer->get<std::string>());
  // The width is the stored one, not that of the turned picture; the turn is reported separately,
  // with the first frame.
  EXPECT_EQ(report["streams"][0]["width"], 40);
  EXPECT_EQ(report["frames"][0]["side_data_list"][0]["rotation"], -90);
}

TEST(Probe, Failures) {
  TempFolder temp;
  Host host;
  const shell::Answer missing = host.call("probe", {{"path", temp / "missing.mp4"}});
  // The file: in the message is part of the name ffprobe was given; it keeps a path from being
  // read as an option or a protocol.
  EXPECT_EQ(missing.error(), "Could not read this file: file:" + (temp / "missing.mp4") + ": No such file or directory");

  host_test::write_file(temp.path() / "notes.mp4", "not a film");
  const shell::Answer unreadable = host.call("probe", {{"path", temp / "notes.mp4"}});
  EXPECT_TRUE(unreadable.error().starts_with("Could not read this file: ")) << unreadable.error();
  EXPECT_FALSE(unreadable.error().ends_with("\n"));

  // A failing ffprobe that says nothing.
  host_test::write_script(temp.path() / "program/ffmpeg/ffprobe", "exit 1");
  // Here ffprobe lies in an ffmpeg folder below the host's folder, while other tests put it
  // directly inside; both places must be searched.
  Host silent(temp.path() / "program");
  EXPECT_EQ(silent.call("probe", {{"path", "x"}}).error(), "Could not read this file: ");
}

TEST(Probe, OutputIsPassedOnUnparsedWithInvalidBytesReplaced) {
  TempFolder temp;
  host_test::write_script(temp.path() / "ffprobe", "printf 'not json \\377\\n'; echo ignored >&2");
  Host host(temp.path());
  // The byte 0xFF cannot occur in UTF-8 and becomes U+FFFD, three bytes long. The final newline
  // stays, unlike in an error, and what ffprobe wrote to its error output is left out.
  EXPECT_EQ(*host.call("probe", {{"path", "x"}}), Json("not json \xEF\xBF\xBD\n"));
}

TEST(Probe, NoFfprobeAnywhere) {
  TempFolder temp;
  ::setenv("PATH", temp.path().c_str(), 1);
  // Neither the host's folder nor PATH holds an ffprobe now, so both ways of finding one fail.
  Host host(temp.path());
  EXPECT_EQ(host.call("probe", {{"path", "x.mp4"}}).error(), "program not found");
}

TEST(Probe, PipesAreRefusedAndASlowFfprobeIsStoppedInTime) {
  TempFolder temp;
  const std::string fifo = temp / "pipe.mp4";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Host host;
  // Reading a pipe without a writer would block, so it has to be refused before ffprobe opens it.
  EXPECT_EQ(host.call("probe", {{"path", fifo}}).error(), "Not a regular file: " + fifo);

  // An ffprobe that never finishes, with a helper of its own.
  host_test::write_script(temp.path() / "slow/ffprobe", "sleep 60 &\necho $! > '" + (temp / "helper") + "'\nwait");
  Host slow(temp.path() / "slow");
  slow.context.probe_time_limit = std::chrono::seconds(1);
  EXPECT_EQ(slow.call("probe", {{"path", "x"}}).error(), "Could not read this file: it was still being examined after 1 second.");
  // The script's background sleep would outlive a kill aimed at the script alone, so its id shows
  // whether the whole group was stopped.
  const pid_t helper = static_cast<pid_t>(std::stol(host_test::file_bytes(temp.path() / "helper")));
  // Signal 0 only asks whether the id exists, and it does until the orphaned helper is reaped by
  // its new parent, so up to 5 seconds are allowed.
  for (int i = 0; i < 500 && ::kill(helper, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(::kill(helper, 0), 0);
}

TEST(Probe, AFileWhoseNameWasNotUtf8SaysSoRatherThanNoSuchFile) {
  TempFolder temp;
  make_clip(temp / "caf\xE9.mp4");  // Latin-1, as an old camera or archive may name it
  // How the name arrives from a drop or a dialog: its odd byte replaced by U+FFFD.
  const std::string received = temp / "caf\xEF\xBF\xBD.mp4";
  Host host;
  EXPECT_EQ(host.call("probe", {{"path", received}}).error(),
            "Could not read this file: its name is not valid UTF-8 text, so Tesselon cannot open it: " + received +
                ". Rename the file and add it again.");
  // A file whose name really holds U+FFFD is read as any other.
  make_clip(received);
  // The Latin-1 file is still beside it, so a file that exists under the exact name must win over
  // one that merely resembles it.
  EXPECT_TRUE(host.call("probe", {{"path", received}}).has_value());
}

}  // namespace
