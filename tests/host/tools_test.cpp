#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "commands/encoder_survey.h"
#include "commands/find_tool.h"
#include "test_support.h"

namespace {

using host_test::Host;
using host_test::TempFolder;
using shell::Json;

TEST(FindTool, SubFolderThenBesideTheProgramThenPath) {
  TempFolder temp;
  const auto& program = temp.path();
  EXPECT_EQ(tesselon::find_tool("ffmpeg", program), "ffmpeg");
  EXPECT_EQ(tesselon::find_tool("ffmpeg", {}), "ffmpeg");

  host_test::write_script(program / "ffprobe", "exit 0");
  EXPECT_EQ(tesselon::find_tool("ffprobe", program), (program / "ffprobe").string());

  // The "ffmpeg" sub-folder: its copy wins; a folder beside the program is not taken for ffmpeg.
  host_test::write_script(program / "ffmpeg/ffprobe", "exit 0");
  EXPECT_EQ(tesselon::find_tool("ffprobe", program), (program / "ffmpeg/ffprobe").string());
  EXPECT_EQ(tesselon::find_tool("ffmpeg", program), "ffmpeg");
  host_test::write_script(program / "ffmpeg/ffmpeg", "exit 0");
  EXPECT_EQ(tesselon::find_tool("ffmpeg", program), (program / "ffmpeg/ffmpeg").string());
}

// A throw-away home for the work folder and the Videos folder.
struct Home {
  TempFolder temp;
  Home() {
    ::setenv("HOME", (temp / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
  }
};

TEST(ToolsInfo, RealFfmpeg) {
  Home home;
  host_test::write_file(home.temp.path() / "config/user-dirs.dirs",
                        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/My Films\"\n");
  Host host;
  const shell::Answer answer = host.call("tools_info");
  ASSERT_TRUE(answer.has_value()) << answer.error();
  const Json& info = *answer;
  std::vector<std::string> keys;
  for (const auto& [key, value] : info.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ffmpeg", "version", "encoders", "cache", "videos", "platform", "filters"}));
  // Debian's FFmpeg has the filters exports use, the speed stretch's among them.
  const auto filters = info["filters"].get<std::vector<std::string>>();
  for (const char* expected : {"rubberband", "scale", "xfade", "amix"}) {
    EXPECT_NE(std::find(filters.begin(), filters.end(), expected), filters.end()) << expected;
  }
  EXPECT_EQ(std::find(filters.begin(), filters.end(), "="), filters.end());
  EXPECT_EQ(info["ffmpeg"], "ffmpeg");  // left to the PATH search
  EXPECT_TRUE(info["version"].get<std::string>().starts_with("ffmpeg version ")) << info["version"];
  EXPECT_EQ(info["version"].get<std::string>().find('\n'), std::string::npos);
  EXPECT_EQ(info["cache"], home.temp / "data/org.tesselon.test/work");
  EXPECT_TRUE(std::filesystem::is_directory(home.temp / "data/org.tesselon.test/work"));
  EXPECT_EQ(info["videos"], home.temp / "home/My Films");
  EXPECT_EQ(info["platform"], "linux");

  // Debian's FFmpeg has these software encoders; no GPU encoder passes a test here. The order is the list's.
  const auto encoders = info["encoders"].get<std::vector<std::string>>();
  for (const char* expected : {"libx264", "libx265", "libvpx-vp9", "prores_ks", "libmp3lame", "libopus"}) {
    EXPECT_NE(std::find(encoders.begin(), encoders.end(), expected), encoders.end()) << expected;
  }
  EXPECT_EQ(std::find(encoders.begin(), encoders.end(), "h264_mf"), encoders.end());
  std::vector<std::string> in_list_order;
  for (std::string_view name : tesselon::surveyed_encoders) {
    if (std::find(encoders.begin(), encoders.end(), name) != encoders.end()) in_list_order.emplace_back(name);
  }
  EXPECT_EQ(encoders, in_list_order);

  // A deleted work folder is made again.
  std::filesystem::remove_all(home.temp.path() / "data");
  const shell::Answer again = host.call("tools_info");
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(std::filesystem::is_directory(home.temp / "data/org.tesselon.test/work"));
}

// A home without user folder settings still gets a folder to save into on the first export.
TEST(ToolsInfo, WithoutAVideosEntryTheVideosFolderIsMadeElseTheHomeIsUsed) {
  Home home;
  Host host;
  const auto videos = [&] { return host.call("tools_info").value()["videos"].get<std::string>(); };
  EXPECT_EQ(videos(), "");  // no home folder at all

  std::filesystem::create_directories(home.temp / "home");
  EXPECT_EQ(videos(), home.temp / "home/Videos");
  EXPECT_TRUE(std::filesystem::is_directory(home.temp / "home/Videos"));
  EXPECT_EQ(videos(), home.temp / "home/Videos");  // made once, then found

  std::filesystem::remove(home.temp / "home/Videos");
  host_test::write_file(home.temp / "home/Videos", "not a folder");
  EXPECT_EQ(videos(), home.temp / "home");
}

// A stand-in FFmpeg in the program's "ffmpeg" folder: `head` answers what it chooses to; any other
// run ends at the first encoder named after -c:v or -c:a for which `verdicts` (the branches of a
// shell case on the encoder's name) exits, and passes otherwise.
void write_fake_ffmpeg(const std::filesystem::path& program, std::string_view head, std::string_view verdicts) {
  host_test::write_script(program / "ffmpeg/ffmpeg", std::string(head) + R"(
while [ $# -gt 0 ]; do
  case "$1" in -c:v|-c:a) case "$2" in )" + std::string(verdicts) + R"( esac;; esac
  shift
done
exit 0)");
}

TEST(ToolsInfo, EncoderOrderIsTheListsWhateverFinishesFirst) {
  Home home;
  const auto program = home.temp.path() / "program";
  // The first encoder of the list finishes last. A run passes when every encoder in it works, so
  // the run of the program's own encoders fails and each of them is tried again alone.
  write_fake_ffmpeg(program, R"(
if [ "$1" = "-version" ]; then printf 'ffmpeg version fake-7.1\r\nbuilt by a test\n'; echo noise >&2; exit 3; fi)",
                    "h264_nvenc) sleep 0.6;; libx264) sleep 0.3;; libopus) ;; *) exit 1;;");
  Host host(program);
  const shell::Answer answer = host.call("tools_info");
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ((*answer)["ffmpeg"], (program / "ffmpeg/ffmpeg").string());
  EXPECT_EQ((*answer)["version"], "ffmpeg version fake-7.1");
  EXPECT_EQ((*answer)["encoders"], Json({"h264_nvenc", "libx264", "libopus"}));
}

// The slow starters are tested before the build's list is read: the list still decides.
TEST(ToolsInfo, AnEncoderTheBuildDoesNotListIsLeftOutEvenWhenItsTestPasses) {
  struct Case {
    const char* listed;
    Json expected;
  };
  for (const Case& c : {Case{"libx264", Json({"libx264"})}, Case{"libx264 libsvtav1", Json({"libx264", "libsvtav1"})}}) {
    Home home;
    const auto program = home.temp.path() / "program";
    write_fake_ffmpeg(program, std::string(R"(
if [ "$1" = "-version" ]; then echo 'ffmpeg version fake'; exit 0; fi
if [ "$2" = "-encoders" ]; then
  echo 'Encoders:'; echo ' ------'
  for name in )") + c.listed + R"(; do echo " V..... $name  an encoder"; done
  exit 0
fi)",
                      "libx264|libx265|libsvtav1) ;; *) exit 1;;");
    Host host(program);
    const shell::Answer answer = host.call("tools_info");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ((*answer)["encoders"], c.expected) << c.listed;
  }
}

TEST(ToolsInfo, NoFfmpegAnywhere) {
  Home home;
  ::setenv("PATH", (home.temp / "empty").c_str(), 1);
  Host host(home.temp.path() / "program");
  EXPECT_EQ(host.call("tools_info").error(), "FFmpeg was not found (program not found). Reinstall Tesselon.");
  EXPECT_FALSE(std::filesystem::exists(home.temp.path() / "data"));  // nothing else is done
}

TEST(ToolsInfo, AFolderNamedFfmpegIsFoundAndThenFailsToStart) {
  Home home;
  const auto program = home.temp.path() / "program";
  std::filesystem::create_directories(program / "ffmpeg/ffmpeg");
  Host host(program);
  EXPECT_EQ(host.call("tools_info").error(), "FFmpeg was not found (Permission denied (os error 13)). Reinstall Tesselon.");
}

TEST(ToolsInfo, EmptyVersionOutput) {
  Home home;
  const auto program = home.temp.path() / "program";
  host_test::write_script(program / "ffmpeg", "exit 1");
  Host host(program);
  const shell::Answer answer = host.call("tools_info");
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ((*answer)["version"], "");
  EXPECT_EQ((*answer)["encoders"], Json::array());
}

TEST(EncoderSurvey, ReadsTheNamesFFmpegLists) {
  const std::string listing =
      "Encoders:\n V..... = Video\n A..... = Audio\n ------\n"
      " V....D libx264              libx264 H.264 / AVC (codec h264)\n"
      " VFS... prores_ks            Apple ProRes (iCodec Pro) (codec prores)\n"
      " A....D libmp3lame           libmp3lame MP3 (codec mp3)\n";
  EXPECT_EQ(tesselon::listed_encoders(listing), (std::set<std::string, std::less<>>{"libx264", "prores_ks", "libmp3lame"}));
  EXPECT_TRUE(tesselon::listed_encoders("").empty());
}

TEST(EncoderSurvey, GraphicsCardAndSlowEncodersRunAloneTheRestTogether) {
  const std::vector<std::string_view> encoders{"h264_nvenc", "libx264", "libx265", "libsvtav1", "libvpx-vp9", "libopus"};
  EXPECT_EQ(tesselon::encoder_test_groups(encoders),
            (std::vector<std::vector<std::string_view>>{{"h264_nvenc"}, {"libsvtav1"}, {"libx264", "libx265", "libvpx-vp9", "libopus"}}));
  const std::vector<std::string_view> group{"libx264", "libopus"};
  EXPECT_EQ(tesselon::encoder_group_test_args(group),
            (std::vector<std::string>{"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=gray:s=320x240:d=0.2:r=30",
                                      "-f", "lavfi", "-i", "sine=d=0.2", "-map", "0:v", "-pix_fmt", "yuv420p", "-c:v", "libx264",
                                      "-f", "null", "-", "-map", "1:a", "-c:a", "libopus", "-f", "null", "-"}));
  const std::vector<std::string_view> alone{"libopus"};
  EXPECT_EQ(tesselon::encoder_group_test_args(alone), tesselon::encoder_test_args("libopus"));
}

TEST(EncoderSurvey, TestArguments) {
  EXPECT_EQ(tesselon::encoder_test_args("libopus"),
            (std::vector<std::string>{"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=0.2", "-c:a",
                                      "libopus", "-f", "null", "-"}));
  EXPECT_EQ(tesselon::encoder_test_args("libvpx-vp9"),
            (std::vector<std::string>{"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                      "color=c=gray:s=320x240:d=0.2:r=30", "-pix_fmt", "yuv420p", "-c:v", "libvpx-vp9",
                                      "-f", "null", "-"}));
  // A graphics card's encoder may refuse a small picture.
  EXPECT_EQ(tesselon::encoder_test_args("hevc_nvenc")[6], "color=c=gray:s=1280x720:d=0.2:r=30");
}

}  // namespace
