#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/base64.h"
#include "test_support.h"

namespace {

using host_test::file_bytes;
using host_test::Host;
using host_test::TempFolder;
using shell::Json;

TEST(Exists, FilesAndFoldersYesAnythingElseNo) {
  TempFolder temp;
  host_test::write_file(temp.path() / "a.txt", "x");
  ::symlink("nowhere", (temp / "dangling").c_str());
  Host host;
  EXPECT_EQ(*host.call("exists", {{"path", temp / "a.txt"}}), Json(true));
  EXPECT_EQ(*host.call("exists", {{"path", temp.path().string()}}), Json(true));
  EXPECT_EQ(*host.call("exists", {{"path", temp / "missing"}}), Json(false));
  EXPECT_EQ(*host.call("exists", {{"path", ""}}), Json(false));
  EXPECT_EQ(*host.call("exists", {{"path", temp / "dangling"}}), Json(false));  // links are followed
  EXPECT_EQ(*host.call("exists", {{"path", temp / "a.txt/below"}}), Json(false));
}

TEST(ReadText, TextComesBackExactly) {
  TempFolder temp;
  const std::string text = "\xEF\xBB\xBF" "first\r\nsecond\n\xE2\x80\xA8 \"quoted\"";
  host_test::write_file(temp.path() / "t.txt", text);
  host_test::write_file(temp.path() / "empty.txt", "");
  host_test::write_file(temp.path() / "bad.txt", "ok \x80 not");
  Host host;
  EXPECT_EQ(*host.call("read_text", {{"path", temp / "t.txt"}}), Json(text));
  EXPECT_EQ(*host.call("read_text", {{"path", temp / "empty.txt"}}), Json(""));
  EXPECT_EQ(host.call("read_text", {{"path", temp / "bad.txt"}}).error(), "stream did not contain valid UTF-8");
  EXPECT_EQ(host.call("read_text", {{"path", temp / "missing.txt"}}).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(host.call("read_text", {{"path", temp.path().string()}}).error(), "Is a directory (os error 21)");
}

TEST(WriteText, CreatesMissingFoldersAndReplacesTheFile) {
  TempFolder temp;
  Host host;
  const std::string deep = temp / "one/two/project.json";
  ASSERT_TRUE(host.call("write_text", {{"path", deep}, {"text", "long first version\r\n"}}).has_value());
  EXPECT_EQ(file_bytes(deep), "long first version\r\n");
  EXPECT_EQ(*host.call("write_text", {{"path", deep}, {"text", "v2"}}), Json(nullptr));
  EXPECT_EQ(file_bytes(deep), "v2");
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path() / "one/two"), {}), 1);
}

TEST(WriteText, KeepsPermissionsAndWritesThroughLinks) {
  TempFolder temp;
  const std::string target = temp / "real.json";
  host_test::write_file(target, "old");
  ::chmod(target.c_str(), 0640);
  ::symlink("real.json", (temp / "link.json").c_str());
  Host host;
  ASSERT_TRUE(host.call("write_text", {{"path", temp / "link.json"}, {"text", "new"}}).has_value());
  struct stat info;
  ASSERT_EQ(::lstat((temp / "link.json").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(file_bytes(target), "new");
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(WriteText, AFailedWriteLeavesTheOldFileWhole) {
  TempFolder temp;
  Host host;
  const std::string saved = temp / "saved/project.json";
  const std::string old_project(4096, 'p');
  host_test::write_file(saved, old_project);

  // Writing stops after 1000 bytes (a full disk would do the same): a file emptied first would
  // now hold those 1000 bytes of the new text.
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t unlimited = limit.rlim_cur;
  limit.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_EQ(host.call("write_text", {{"path", saved}, {"text", std::string(8000, 'n')}}).error(), "File too large (os error 27)");
  EXPECT_EQ(host.call("write_base64", {{"path", saved}, {"data", std::string(4000, 'A')}}).error(), "File too large (os error 27)");
  limit.rlim_cur = unlimited;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_EQ(file_bytes(saved), old_project);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path() / "saved"), {}), 1);  // no leftovers
}

TEST(WriteText, FilesAndFoldersWeMayNotWriteStayAsTheyAre) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempFolder temp;
  Host host;
  const std::string saved = temp / "saved/project.json";
  host_test::write_file(saved, "the whole old project");
  ::chmod((temp / "saved").c_str(), 0555);
  EXPECT_EQ(host.call("write_text", {{"path", saved}, {"text", "x"}}).error(), "Permission denied (os error 13)");
  ::chmod((temp / "saved").c_str(), 0755);
  ::chmod(saved.c_str(), 0444);
  EXPECT_EQ(host.call("write_text", {{"path", saved}, {"text", "x"}}).error(), "Permission denied (os error 13)");
  EXPECT_EQ(file_bytes(saved), "the whole old project");
}

TEST(WriteText, AFileWhereAFolderShouldBeFailsAndWritesNothing) {
  TempFolder temp;
  host_test::write_file(temp.path() / "blocker", "file");
  Host host;
  const shell::Answer answer = host.call("write_text", {{"path", temp / "blocker/sub/x.txt"}, {"text", "x"}});
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(answer.error().ends_with(")")) << answer.error();
  EXPECT_TRUE(answer.error().find("(os error ") != std::string::npos) << answer.error();
  EXPECT_EQ(file_bytes(temp.path() / "blocker"), "file");
}

TEST(WriteBase64, WritesDecodedBytesAndNothingOnBadData) {
  TempFolder temp;
  Host host;
  ASSERT_EQ(*host.call("write_base64", {{"path", temp / "bin/a.bin"}, {"data", "AP8QgA=="}}), Json(nullptr));
  EXPECT_EQ(file_bytes(temp.path() / "bin/a.bin"), std::string("\x00\xff\x10\x80", 4));
  ASSERT_TRUE(host.call("write_base64", {{"path", temp / "empty.bin"}, {"data", ""}}).has_value());
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "empty.bin"));
  EXPECT_EQ(file_bytes(temp.path() / "empty.bin"), "");

  // Missing padding: fails, creates neither the folder nor the file, and leaves an old file alone.
  EXPECT_EQ(host.call("write_base64", {{"path", temp / "new/b.bin"}, {"data", "AP8"}}).error(), "Invalid padding");
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "new"));
  EXPECT_EQ(host.call("write_base64", {{"path", temp / "bin/a.bin"}, {"data", "AP8QgA"}}).error(), "Invalid padding");
  EXPECT_EQ(file_bytes(temp.path() / "bin/a.bin"), std::string("\x00\xff\x10\x80", 4));
}

TEST(Base64, StrictDecoderTexts) {
  struct Case {
    std::string_view data;
    std::string_view answer;  // the decoded bytes, or the error text
    bool ok;
  };
  const Case cases[] = {
      {"", "", true},
      {"TWFu", "Man", true},
      {"TWE=", "Ma", true},
      {"TQ==", "M", true},
      {"+/+/", "\xfb\xff\xbf", true},
      {"TQ", "Invalid padding", false},
      {"TWE", "Invalid padding", false},
      {"TQ=", "Invalid padding", false},
      {"T", "Invalid input length: 1", false},
      {"TWFuT", "Invalid input length: 5", false},
      {"TR==", "Invalid last symbol 82, offset 1.", false},
      {"TWF=", "Invalid last symbol 70, offset 2.", false},
      {"TW-u", "Invalid symbol 45, offset 2.", false},
      {"TWFu TWFu", "Invalid symbol 32, offset 4.", false},
      {"TWFu\n", "Invalid symbol 10, offset 4.", false},
      {"TQ==TWFu", "Invalid symbol 61, offset 2.", false},
      {"T===", "Invalid symbol 61, offset 1.", false},
      {"TQ=u", "Invalid symbol 61, offset 2.", false},
      {"TWFu_w==", "Invalid symbol 95, offset 4.", false},
  };
  for (const Case& test : cases) {
    const auto decoded = tesselon::decode_base64(test.data);
    if (test.ok) {
      ASSERT_TRUE(decoded.has_value()) << test.data << ": " << decoded.error();
      EXPECT_EQ(*decoded, test.answer) << test.data;
    } else {
      ASSERT_FALSE(decoded.has_value()) << test.data;
      EXPECT_EQ(decoded.error(), test.answer) << test.data;
    }
  }
}

}  // namespace

namespace {

TEST(FinishExport, KeepsTheFinishedFileOrRemovesItAndTouchesNothingElse) {
  host_test::TempFolder temp;
  host_test::Host host;
  const std::string out = temp / "My movie.mp4";
  const std::string part = temp / "My movie.part-lq3x9_0.mp4";

  // A failed or cancelled job: the earlier export stays byte for byte, the temporary file goes.
  host_test::write_file(out, "good earlier export");
  host_test::write_file(part, "half a movie");
  ASSERT_TRUE(host.call("finish_export", {{"part", part}, {"out", out}, {"keep", false}}).has_value());
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_EQ(host_test::file_bytes(out), "good earlier export");
  // Removing a temporary file that FFmpeg never made is no failure.
  EXPECT_TRUE(host.call("finish_export", {{"part", part}, {"out", out}, {"keep", false}}).has_value());

  // A finished job: the new file takes the output's name.
  host_test::write_file(part, "new movie");
  ASSERT_TRUE(host.call("finish_export", {{"part", part}, {"out", out}, {"keep", true}}).has_value());
  EXPECT_EQ(host_test::file_bytes(out), "new movie");
  EXPECT_FALSE(std::filesystem::exists(part));

  // Anything but the output's own temporary file is refused and left alone.
  host_test::write_file(temp.path() / "notes.txt", "mine");
  std::filesystem::create_directories(temp.path() / "other");
  const std::pair<std::string, std::string> refused[] = {
      {temp / "notes.txt", out},
      {temp / "My movie.mp4", out},
      {temp / "Other.part-x.mp4", out},
      {temp / "My movie.part-x.mov", out},
      {temp / "My movie.part-../x.mp4", out},
      {temp / "other/My movie.part-x.mp4", out},
      {temp / "My movie.part-x.mp4", temp / "notes.txt"},
  };
  for (const auto& [candidate, target] : refused) {
    const shell::Answer answer = host.call("finish_export", {{"part", candidate}, {"out", target}, {"keep", false}});
    ASSERT_FALSE(answer.has_value()) << candidate;
    EXPECT_EQ(answer.error(), "Not an export's temporary file: " + candidate);
  }
  EXPECT_EQ(host_test::file_bytes(temp.path() / "notes.txt"), "mine");
  EXPECT_EQ(host_test::file_bytes(out), "new movie");
}

}  // namespace
