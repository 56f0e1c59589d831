/*
 * Checks which links open_url lets out and what open_url and reveal pass to the desktop's opener.
 * The link rule is tested directly through a table, the commands through Host with PATH pointing
 * at a temporary folder. A script there stands in for xdg-open and records its arguments in a
 * file, which the tests wait for because the program may still be running when the command
 * answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "commands/open_url.h"
#include "test_support.h"

namespace {

using host_test::Host;
using host_test::TempFolder;
using shell::Json;

TEST(OpenUrl, WhichLinksMayLeave) {
  struct Case {
    std::string url;
    bool openable;
  };
  const Case cases[] = {
      {"https://example.org/help", true},
      {"HTTPS://Example.org/Path", true},
      {"MailTo:someone@example.org", true},
      {"mailto:", true},
      {"https://example.org/a%20b", true},
      {"https://example.org/caf\xC3\xA9", true},
      {"http://example.org", false},
      {"https:/example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"", false},
      {"https://example.org/a b", false},
      {"https://example.org/a\tb", false},
      {"https://example.org/\"x\"", false},
      {"https://example.org/\x7f", false},
      {"https://example.org/\xC2\x85", false},  // U+0085, a C1 control
      {"https://example.org/\xC2\xA0", true},   // U+00A0 is no control
      {" https://example.org", false},
      {"https://" + std::string(1991, 'a'), true},  // 1999 bytes
      {"https://" + std::string(1992, 'a'), false},  // 2000 bytes
  };
  for (const Case& test : cases) EXPECT_EQ(tesselon::is_openable_link(test.url), test.openable) << test.url;
}

// Replaces xdg-open (and only it) on PATH by a script that writes its arguments into `record`.
// The record appears whole: it is written beside and renamed into place.
void fake_xdg_open(const TempFolder& temp, const std::string& record) {
  // One line per argument, so a split link or an extra argument would show up in the record. mv
  // needs its full path because PATH holds only the script's folder when this runs.
  host_test::write_script(temp.path() / "bin/xdg-open",
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part' && /bin/mv '" + record + ".part' '" + record + "'");
  ::setenv("PATH", (temp / "bin").c_str(), 1);
}

// A minute: only a program that never ran takes that long, even on a crowded machine.
std::string wait_for_file(const std::string& path) {
  for (int i = 0; i < 6000 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return host_test::file_bytes(path);
}

TEST(OpenUrl, HandsTheLinkUnchangedToTheDesktop) {
  TempFolder temp;
  fake_xdg_open(temp, temp / "opened");
  Host host;
  // The &, ? and quotes would change meaning if the link went through a shell; the capitals show
  // that it is not normalised either.
  EXPECT_EQ(*host.call("open_url", {{"url", "HTTPS://Example.org/Q?a=1&b='x'"}}), Json(nullptr));
  EXPECT_EQ(wait_for_file(temp / "opened"), "HTTPS://Example.org/Q?a=1&b='x'\n");

  EXPECT_EQ(host.call("open_url", {{"url", "http://example.org"}}).error(), "That link cannot be opened from here.");
}

TEST(OpenUrl, WithoutAProgramToOpenWith) {
  TempFolder temp;
  ::setenv("PATH", temp.path().c_str(), 1);
  Host host;
  EXPECT_EQ(host.call("open_url", {{"url", "https://example.org"}}).error(), "The link could not be opened: program not found");
  // An executable file with neither a #! line nor a binary format is found but cannot be run,
  // which gives ENOEXEC, error 8, rather than "program not found".
  host_test::write_file(temp.path() / "xdg-open", "not a program");
  ::chmod((temp / "xdg-open").c_str(), 0755);
  EXPECT_EQ(host.call("open_url", {{"url", "https://example.org"}}).error(),
            "The link could not be opened: Exec format error (os error 8)");
}

// The bus address names a socket that does not exist, so no file manager can be reached. Neither
// the file nor its folder exists, yet the parent path is still handed to the opener.
TEST(Reveal, WithoutAFileManagerOpensTheFolderAndAnswersNull) {
  TempFolder temp;
  fake_xdg_open(temp, temp / "opened");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (temp / "no-bus")).c_str(), 1);
  Host host;
  EXPECT_EQ(*host.call("reveal", {{"path", temp / "my films/missing file.mp4"}}), Json(nullptr));
  EXPECT_EQ(wait_for_file(temp / "opened"), (temp / "my films") + "\n");
}

}  // namespace
