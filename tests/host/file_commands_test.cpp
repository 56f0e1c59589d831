/*
 * Sends the file commands by name with JSON arguments, then compares the answer or the exact error
 * text with what is really on disk, so that a refused or failed command is shown to have changed
 * nothing. Host::call hands the answer straight back; the ordering test goes to command_dispatcher
 * with a callback instead. Some tests change state of the whole process, the file size limit and
 * XDG_DATA_HOME, and put it back before later tests run. The finish_export tests also depend on
 * the host's record of temporary files, which they fill in themselves.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>

#include "commands/base64.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/temporary_files.h"
#include "platform/unique_fd.h"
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
  // The system reports a plain file used as a folder with another error (ENOTDIR) than a missing
  // name (ENOENT); both have to come out as a plain false.
  EXPECT_EQ(*host.call("exists", {{"path", temp / "a.txt/below"}}), Json(false));
}

TEST(ReadText, TextComesBackExactly) {
  TempFolder temp;
  // Holds a byte order mark, mixed line ends and U+2028, which text layers tend to strip, convert
  // or escape. The literal is split after \xBF because the "f" of "first" would otherwise be read
  // as another hex digit.
  const std::string text = "\xEF\xBB\xBF" "first\r\nsecond\n\xE2\x80\xA8 \"quoted\"";
  host_test::write_file(temp.path() / "t.txt", text);
  host_test::write_file(temp.path() / "empty.txt", "");
  // 0x80 only continues a UTF-8 character and has no lead byte here, so the whole read fails
  // instead of giving the text with a replacement character.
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
  // The second text is shorter on purpose: writing over the old bytes without cutting the file
  // would leave "v2ng first version".
  EXPECT_EQ(*host.call("write_text", {{"path", deep}, {"text", "v2"}}), Json(nullptr));
  EXPECT_EQ(file_bytes(deep), "v2");
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path() / "one/two"), {}), 1);
}

TEST(WriteText, KeepsPermissionsAndWritesThroughLinks) {
  TempFolder temp;
  const std::string target = temp / "real.json";
  // Mode 0640 differs from the 0644 a new file gets under the common umask, so a replacement file
  // that did not take over the old mode would show.
  host_test::write_file(target, "old");
  ::chmod(target.c_str(), 0640);
  ::symlink("real.json", (temp / "link.json").c_str());
  Host host;
  ASSERT_TRUE(host.call("write_text", {{"path", temp / "link.json"}, {"text", "new"}}).has_value());
  struct stat info;
  // lstat looks at the link itself. Renaming a new file onto the link's own path would turn it
  // into a regular file and leave real.json with the old text, so the link has to be followed
  // before the file is replaced.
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
  // Going over the limit raises SIGXFSZ, which ends the process by default; with the signal
  // ignored the write fails with EFBIG (27). Only the soft limit is lowered, since a process
  // without privileges could not raise the hard one again.
  struct rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t unlimited = limit.rlim_cur;
  limit.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Both writes go over the 1000 bytes: 8000 bytes of text here, and 4000 base64 characters below
  // that decode to 3000 bytes.
  EXPECT_EQ(host.call("write_text", {{"path", saved}, {"text", std::string(8000, 'n')}}).error(), "File too large (os error 27)");
  EXPECT_EQ(host.call("write_base64", {{"path", saved}, {"data", std::string(4000, 'A')}}).error(), "File too large (os error 27)");
  // The limit binds the whole process, so it goes back up before anything else has to write a
  // file.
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
  // With the folder read-only no new file can be made beside the old one, although the old file
  // itself is still writable.
  EXPECT_EQ(host.call("write_text", {{"path", saved}, {"text", "x"}}).error(), "Permission denied (os error 13)");
  ::chmod((temp / "saved").c_str(), 0755);
  ::chmod(saved.c_str(), 0444);
  // Now the folder is writable and the file is not. A rename needs only the folder's permission
  // and would replace the read-only file, so the refusal has to come from looking at the file's
  // own mode.
  EXPECT_EQ(host.call("write_text", {{"path", saved}, {"text", "x"}}).error(), "Permission denied (os error 13)");
  EXPECT_EQ(file_bytes(saved), "the whole old project");
}

TEST(WriteText, AFileWhereAFolderShouldBeFailsAndWritesNothing) {
  TempFolder temp;
  host_test::write_file(temp.path() / "blocker", "file");
  Host host;
  const shell::Answer answer = host.call("write_text", {{"path", temp / "blocker/sub/x.txt"}, {"text", "x"}});
  ASSERT_FALSE(answer.has_value());
  // The exact text is left open because it depends on which step meets the blocker first; it must
  // still be a system error that ends in its number.
  EXPECT_TRUE(answer.error().ends_with(")")) << answer.error();
  EXPECT_TRUE(answer.error().find("(os error ") != std::string::npos) << answer.error();
  EXPECT_EQ(file_bytes(temp.path() / "blocker"), "file");
}

TEST(WriteBase64, WritesDecodedBytesAndNothingOnBadData) {
  TempFolder temp;
  Host host;
  // "AP8Q" gives 00 ff 10 and "gA==" gives the single byte 80. The folder "bin" does not exist
  // yet, so the command creates it as write_text does.
  ASSERT_EQ(*host.call("write_base64", {{"path", temp / "bin/a.bin"}, {"data", "AP8QgA=="}}), Json(nullptr));
  // The length is passed because the first byte is NUL; without it the expected string would be
  // empty.
  EXPECT_EQ(file_bytes(temp.path() / "bin/a.bin"), std::string("\x00\xff\x10\x80", 4));
  ASSERT_TRUE(host.call("write_base64", {{"path", temp / "empty.bin"}, {"data", ""}}).has_value());
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "empty.bin"));
  EXPECT_EQ(file_bytes(temp.path() / "empty.bin"), "");

  // Missing padding: fails, creates neither the folder nor the file, and leaves an old file alone.
  EXPECT_EQ(host.call("write_base64", {{"path", temp / "new/b.bin"}, {"data", "AP8"}}).error(), "Invalid padding");
  // The data has to be decoded before the folder is created, otherwise bad data would leave an
  // empty "new" behind.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "new"));
  EXPECT_EQ(host.call("write_base64", {{"path", temp / "bin/a.bin"}, {"data", "AP8QgA"}}).error(), "Invalid padding");
  EXPECT_EQ(file_bytes(temp.path() / "bin/a.bin"), std::string("\x00\xff\x10\x80", 4));
}

// The decoder takes the standard alphabet with full padding. A failure text names the symbol by
// its character code and counts the offset from zero.
TEST(Base64, StrictDecoderTexts) {
  struct Case {
    std::string_view data;
    std::string_view answer;  // the decoded bytes, or the error text
    bool ok;
  };
  // Unused bits of the last symbol must be zero: "TR==" fails because R is 17 (010001) and one
  // byte needs just its top two bits, while Q in "TQ==" is 16 (010000). A bad symbol is reported
  // ahead of a bad length: "TWFu\n" has five characters like "TWFuT", but its error names the line
  // feed.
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

TEST(FileCommands, PipesAndDevicesAreRefusedRatherThanWaitedOn) {
  TempFolder temp;
  const std::string fifo = temp / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Host host;
  // Each would have waited for a writer, or read without end.
  EXPECT_EQ(host.call("read_text", {{"path", fifo}}).error(), "Not a regular file: " + fifo);
  EXPECT_EQ(host.call("read_text", {{"path", "/dev/zero"}}).error(), "Not a regular file: /dev/zero");
  EXPECT_EQ(host.call("write_text", {{"path", fifo}, {"text", "x"}}).error(), "Not a regular file: " + fifo);
  // A write to /dev/null would appear to succeed and keep nothing, so it is refused like the pipe.
  EXPECT_EQ(host.call("write_base64", {{"path", "/dev/null"}, {"data", "AA=="}}).error(), "Not a regular file: /dev/null");
  struct stat info;
  // Looks at the path itself: a write that puts a new file in place by renaming would have removed
  // the pipe without ever opening it.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));  // still the pipe, not replaced by a file
}

TEST(ReadText, RefusesAFileTooLargeForThePageNamingSizeAndLimit) {
  TempFolder temp;
  // NUL bytes: six characters each once escaped for the page, the worst case for the web view.
  const std::string huge = temp / "zeros.txt";
  host_test::write_file(huge, "");
  // Growing the file by its size alone makes it read as NUL bytes without writing them. A megabyte
  // here is 1 << 20 bytes, so the message must say 300 MB exactly.
  std::filesystem::resize_file(huge, std::uint64_t{300} << 20);
  Host host;
  EXPECT_EQ(host.call("read_text", {{"path", huge}}).error(), "File too large: " + huge + " holds 300 MB; the limit is 256 MB.");
}

TEST(FileCommands, RunOffTheCallersThreadAndInOrderOnOnePath) {
  TempFolder temp;
  const std::string path = temp / "project.json";
  Host host;
  std::mutex mutex;
  std::vector<std::pair<int, shell::Answer>> answers;
  // Collects the threads the callbacks run on, so the test can tell that none of them was the
  // thread that sent the commands.
  std::set<std::thread::id> answering_threads;
  // Writes of growing size (a big one takes longer than the small read after it), each followed
  // at once by a read of the same path, sent without waiting, as the page does.
  const int rounds = 6;
  for (int i = 0; i < 2 * rounds; ++i) {
    // Calls come in pairs that share i / 2: calls 0 and 1 stand for 1 MB of "a", calls 10 and 11
    // for 6 MB of "f". A read answered out of turn would show the wrong letter and length.
    const std::string text(static_cast<size_t>(i / 2 + 1) << 20, static_cast<char>('a' + i / 2));
    shell::Json args = i % 2 == 0 ? shell::Json{{"path", path}, {"text", text}} : shell::Json{{"path", path}};
    // i is captured by value because the loop has moved on by the time the answer comes; the
    // containers are captured by reference and filled under the mutex.
    tesselon::command_dispatcher(host.context, i % 2 == 0 ? "write_text" : "read_text", std::move(args), [&, i](shell::Answer answer) {
      std::lock_guard lock(mutex);
      answering_threads.insert(std::this_thread::get_id());
      answers.emplace_back(i, std::move(answer));
    });
  }
  // Waits at most 3000 times 10 ms, about 30 seconds. The lock is released before each sleep, as
  // the callbacks need it to deliver their answers.
  for (int wait = 0; wait < 3000; ++wait) {
    {
      std::lock_guard lock(mutex);
      if (answers.size() == 2 * rounds) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(answers.size(), 2u * rounds);
  EXPECT_FALSE(answering_threads.contains(std::this_thread::get_id()));
  for (int i = 0; i < 2 * rounds; ++i) {
    EXPECT_EQ(answers[static_cast<size_t>(i)].first, i);  // answered in the order sent
    const shell::Answer& answer = answers[static_cast<size_t>(i)].second;
    ASSERT_TRUE(answer.has_value()) << i << ": " << answer.error();
    if (i % 2 == 0) continue;
    // A read must see exactly the write sent just before it: call 3 gets 2 MB of "b", neither the
    // text of call 0 nor that of call 4.
    EXPECT_EQ(answer->get<std::string>(), std::string(static_cast<size_t>(i / 2 + 1) << 20, static_cast<char>('a' + i / 2))) << i;
  }
}

// The upload kit's thumbnail written through a linked folder would replace a photo the movie
// uses: the page compares real paths, which the host works out.
TEST(FileCommands, RealPathsResolveLinkedFoldersAndFilesAndPlainSpellings) {
  TempFolder temp;
  host_test::write_file(temp.path() / "Videos/Trip - thumbnail.jpg", "the user's photo");
  std::filesystem::create_directory_symlink(temp.path() / "Videos", temp.path() / "linked");
  std::filesystem::create_symlink(temp.path() / "Videos/Trip - thumbnail.jpg", temp.path() / "photo.jpg");
  const std::string photo = temp / "Videos/Trip - thumbnail.jpg";
  Host host;
  // The third path steps through a folder "x" that does not exist and still has to resolve. The
  // fourth names a file not yet made: its linked folder is resolved and the double slash
  // collapsed. A path whose folder is missing too comes back as spelled.
  const Json paths = {temp / "linked/Trip - thumbnail.jpg", temp / "photo.jpg", temp / "Videos/./x/../Trip - thumbnail.jpg",
                      temp / "linked//new - thumbnail.jpg", temp / "missing/a.jpg", photo};
  const shell::Answer answer = host.call("real_paths", {{"paths", paths}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  // Answers stand in the order of the questions. The expected paths are built from the temporary
  // folder's own path, so that path must not itself run through a link.
  EXPECT_EQ(*answer, Json({photo, photo, photo, temp / "Videos/new - thumbnail.jpg", temp / "missing/a.jpg", photo}));
  EXPECT_EQ(host.call("real_paths", {{"paths", {std::string("/tmp\0/x", 7)}}}).error(),
            "invalid args `paths` for command `real_paths`: the text holds the NUL character, which cannot be passed on");
}

// A full disk is told from the room left in the export's folder.
TEST(FileCommands, FreeSpaceIsTheRoomLeftForTheUserOrTheSystemsReason) {
  TempFolder temp;
  Host host;
  const shell::Answer answer = host.call("free_space", {{"folder", temp.path().string()}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  // Other programs write to this disk meanwhile: the two readings agree within a margin.
  const double expected = static_cast<double>(std::filesystem::space(temp.path()).available);
  EXPECT_NEAR(answer->get<double>(), expected, 256.0 * 1024 * 1024);
  EXPECT_EQ(host.call("free_space", {{"folder", temp / "missing"}}).error(), "No such file or directory (os error 2)");
}

// An export sizes its runs from this answer: the machine's memory as the kernel tells it and the
// cores this program may run on.
TEST(FileCommands, MachineResourcesAreTheKernelsFigures) {
  Host host;
  const shell::Answer answer = host.call("machine_resources");
  ASSERT_TRUE(answer.has_value()) << answer.error();
  const auto memory = platform::machine_memory();
  ASSERT_TRUE(memory.has_value()) << memory.error();
  // The total does not change while the machine runs, so unlike the available memory it must match
  // exactly.
  EXPECT_EQ(answer->at("total").get<std::uint64_t>(), memory->total_bytes);
  // Other programs take and free memory meanwhile: the two readings agree within a margin.
  EXPECT_NEAR(answer->at("available").get<double>(), static_cast<double>(memory->available_bytes), 512.0 * 1024 * 1024);
  EXPECT_LE(answer->at("available").get<std::uint64_t>(), memory->total_bytes);
  // Counts the cores in the affinity mask, not those installed: a program confined to 2 of 8 cores
  // must be told 2.
  cpu_set_t set;
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(answer->at("cores").get<int>(), CPU_COUNT(&set));
}

TEST(FileCommands, APathHoldingNulIsRefusedNotCut) {
  TempFolder temp;
  host_test::write_file(temp.path() / "a", "the file the cut path would name");
  const std::string cut = temp / "a";
  // System calls stop at the first NUL, so this path would reach them as the existing file "a".
  // The length 10 covers the NUL and the nine characters after it; without it the literal would
  // add nothing.
  const std::string with_nul = cut + std::string("\0.tesselon", 10);
  const std::string refused = "the text holds the NUL character, which cannot be passed on";
  struct Case {
    std::string command;
    Json args;
    // The argument the refusal has to name, which differs by command: "folder" for free_space,
    // "args" for a bad entry inside run_ffmpeg's list.
    std::string key;
  };
  const Case cases[] = {
      {"read_text", {{"path", with_nul}}, "path"},
      {"write_text", {{"path", with_nul}, {"text", "new"}}, "path"},
      {"write_base64", {{"path", with_nul}, {"data", "AA=="}}, "path"},
      {"exists", {{"path", with_nul}}, "path"},
      {"remove_work_file", {{"path", with_nul}}, "path"},
      {"free_space", {{"folder", with_nul}}, "folder"},
      {"reveal", {{"path", with_nul}}, "path"},
      {"probe", {{"path", with_nul}}, "path"},
      {"run_ffmpeg", {{"id", "j"}, {"args", {"-i", with_nul}}}, "args"},
      // Every other string the system, the log or the page's events take whole: ids and addresses.
      {"run_ffmpeg", {{"id", std::string("j\0k", 3)}, {"args", Json::array()}}, "id"},
      {"cancel_job", {{"id", std::string("j\0k", 3)}}, "id"},
      {"open_url", {{"url", std::string("https://example.org/\0", 21)}}, "url"},
      {"real_paths", {{"paths", {cut, with_nul}}}, "paths"},
      // A movie named "a\0": the cut paths would be the user's file "a", removed or replaced.
      {"finish_export", {{"part", cut + std::string("\0 - YouTube.part-lq3x9_0.mp4", 28)}, {"out", cut + std::string("\0 - YouTube.mp4", 15)}, {"keep", false}}, "part"},
      {"finish_export", {{"part", temp / "b.part-lq3x9_0.mp4"}, {"out", with_nul}, {"keep", true}}, "out"},
  };
  Host host;
  for (const Case& test : cases) {
    EXPECT_EQ(host.call(test.command, test.args).error(),
              "invalid args `" + test.key + "` for command `" + test.command + "`: " + refused)
        << test.command;
  }
  EXPECT_EQ(file_bytes(cut), "the file the cut path would name");
  // Two of the cases start a job, one with the id "j" and one whose id would be cut to "j"; a
  // refusal must come before the job is registered.
  EXPECT_FALSE(host.jobs.contains("j"));
}

// Kit files are named up to the file system's limit of 255 bytes: the write's temporary file beside
// them has a short name of its own, so every such name can be written.
TEST(WriteText, AnyNameUpTo255BytesIsWritten) {
  TempFolder temp;
  Host host;
  std::string cjk;
  for (int i = 0; i < 80; ++i) cjk += "\xe6\x98\xa0";  // 240 bytes
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xc3\xa9";  // 250 bytes
  // The names take 255, 240, 248 and 254 bytes. The limit counts bytes, not characters: the third
  // has only 88 characters and the fourth 129. A temporary name made by adding a long suffix to
  // any of them could go over it.
  for (const std::string& name : {std::string(255, 'a'), std::string(240, 'b'), cjk + " - d.txt", accented + ".srt"}) {
    ASSERT_LE(name.size(), 255u);
    const std::string path = temp / name;
    const shell::Answer answer = host.call("write_text", {{"path", path}, {"text", "kit"}});
    ASSERT_TRUE(answer.has_value()) << name.size() << ": " << answer.error();
    EXPECT_EQ(file_bytes(path), "kit");
  }
  // Nothing else is left beside them.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path())) ++files;
  EXPECT_EQ(files, 4u);
}

TEST(WriteText, AFailedWriteLeavesNoNewFolders) {
  TempFolder temp;
  Host host;
  ::signal(SIGXFSZ, SIG_IGN);
  // As in the earlier size limit test, only the soft limit is lowered, so that it can be put back
  // afterwards.
  struct rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t unlimited = limit.rlim_cur;
  limit.rlim_cur = 1000;
  // "kept" exists before the command runs, which separates the folders a failed write must take
  // away again from those it must leave.
  host_test::write_file(temp.path() / "kept/old.txt", "x");
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Two levels are missing here, so the cleanup has to remove "deeper" and then "new".
  EXPECT_FALSE(host.call("write_text", {{"path", temp / "new/deeper/x.json"}, {"text", std::string(8000, 'n')}}).has_value());
  EXPECT_FALSE(host.call("write_base64", {{"path", temp / "kept/sub/x.bin"}, {"data", std::string(4000, 'A')}}).has_value());
  limit.rlim_cur = unlimited;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "new"));
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "kept/sub"));
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "kept/old.txt"));
}

}  // namespace

namespace {

TEST(FinishExport, KeepsTheFinishedFileOrRemovesItAndTouchesNothingElse) {
  host_test::TempFolder temp;
  host_test::Host host;
  const std::string out = temp / "My movie.mp4";
  // A temporary file lies in the output's folder and is named after it: the output's stem,
  // ".part-", a token, then the same extension. Being in one folder, it can take over the output's
  // name by a rename.
  const std::string part = temp / "My movie.part-lq3x9_0.mp4";
  // A failed or cancelled job: the earlier export stays byte for byte, the temporary file goes.
  host_test::write_file(out, "good earlier export");
  host_test::write_file(part, "half a movie");
  // As run_ffmpeg records it when the job starts.
  ASSERT_TRUE(host_test::record_made(host.places().records, part).has_value());
  ASSERT_TRUE(host.call("finish_export", {{"part", part}, {"out", out}, {"keep", false}}).has_value());
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_EQ(host_test::file_bytes(out), "good earlier export");
  // Removing a temporary file that FFmpeg never made is no failure.
  EXPECT_TRUE(host.call("finish_export", {{"part", part}, {"out", out}, {"keep", false}}).has_value());

  // A finished job: the new file takes the output's name.
  host_test::write_file(part, "new movie");
  // Recorded anew, as for a second job that uses the same temporary name.
  ASSERT_TRUE(host_test::record_made(host.places().records, part).has_value());
  ASSERT_TRUE(host.call("finish_export", {{"part", part}, {"out", out}, {"keep", true}}).has_value());
  EXPECT_EQ(host_test::file_bytes(out), "new movie");
  EXPECT_FALSE(std::filesystem::exists(part));

  // Anything but the output's own temporary file is refused and left alone: a file of the right
  // form that this program did not record too, whatever its name says.
  host_test::write_file(temp.path() / "notes.txt", "mine");
  host_test::write_file(temp.path() / "My movie.part-lq3x9_1.mp4", "the user's");
  std::filesystem::create_directories(temp.path() / "other");
  // In order: no temporary name at all, the output itself, another stem, another extension, a
  // slash in the token, another folder, an output that does not match, and a correct name that was
  // not recorded.
  const std::pair<std::string, std::string> refused[] = {
      {temp / "notes.txt", out},
      {temp / "My movie.mp4", out},
      {temp / "Other.part-x.mp4", out},
      {temp / "My movie.part-x.mov", out},
      {temp / "My movie.part-../x.mp4", out},
      {temp / "other/My movie.part-x.mp4", out},
      {temp / "My movie.part-x.mp4", temp / "notes.txt"},
      {temp / "My movie.part-lq3x9_1.mp4", out},
  };
  for (const auto& [candidate, target] : refused) {
    // keep is false, so a pair wrongly accepted would delete its file; the contents read after the
    // loop would then show the loss.
    const shell::Answer answer = host.call("finish_export", {{"part", candidate}, {"out", target}, {"keep", false}});
    ASSERT_FALSE(answer.has_value()) << candidate;
    EXPECT_EQ(answer.error(), "Not an export's temporary file: " + candidate);
  }
  EXPECT_EQ(host_test::file_bytes(temp.path() / "notes.txt"), "mine");
  EXPECT_EQ(host_test::file_bytes(temp.path() / "My movie.part-lq3x9_1.mp4"), "the user's");
  EXPECT_EQ(host_test::file_bytes(out), "new movie");
}

}  // namespace

namespace {

// The page removes the work files it made; the host lets it remove nothing else, however named.
TEST(RemoveWorkFile, OnlyPlainFilesDirectlyInTheWorkFolderGo) {
  TempFolder temp;
  const char* earlier = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the text getenv points to. Afterwards the pointer serves
  // only to tell whether the variable was set.
  const std::string saved = earlier ? earlier : "";
  ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  // The work folder is found below XDG_DATA_HOME, which is why the variable is set before the Host
  // is made.
  const std::filesystem::path work = temp.path() / "data/org.tesselon.test/work";
  std::filesystem::create_directories(work / "sub");
  host_test::write_file(work / "graph_1.txt", "graph");
  host_test::write_file(work / "sub/inner.txt", "below");
  host_test::write_file(temp.path() / "secret.key", "the user's");
  ::symlink((temp / "secret.key").c_str(), (work / "link.txt").c_str());
  ::symlink(work.c_str(), (temp / "work-link").c_str());
  host_test::write_file(work / "via-link.txt", "made");
  Host host;
  const std::string refused = "Not a work file: ";
  struct Case {
    std::string path;
    bool removes;
  };
  // The path with "../work/../../../" starts in the work folder and climbs through the
  // application's folder and "data" to secret.key, so comparing the beginning of the text would
  // not do. link.txt lies directly in the work folder but is a link, not a plain file. The last
  // path, with its trailing slash, names the folder itself.
  const Case cases[] = {
      {work / "graph_1.txt", true},
      {temp / "work-link/via-link.txt", true},  // the work folder under another spelling
      {work / "gone.txt", true},                // already gone: nothing to do
      {work / "link.txt", false},
      {work / "sub/inner.txt", false},
      {work / "sub", false},
      {(work / "../work/../../../secret.key").string(), false},
      {temp / "secret.key", false},
      {"graph_1.txt", false},
      {work.string() + "/", false},
  };
  for (const Case& test : cases) {
    const shell::Answer answer = host.call("remove_work_file", {{"path", test.path}});
    // value_or turns a refusal into the text "failed", so an unexpected error shows as a mismatch
    // and an absent value is never read.
    if (test.removes) EXPECT_EQ(answer.value_or(Json("failed")), Json(nullptr)) << test.path;
    else EXPECT_EQ(answer.has_value() ? "removed" : answer.error(), refused + test.path) << test.path;
  }
  EXPECT_FALSE(std::filesystem::exists(work / "graph_1.txt"));
  EXPECT_FALSE(std::filesystem::exists(work / "via-link.txt"));
  EXPECT_EQ(file_bytes(temp.path() / "secret.key"), "the user's");
  // The refused link must still be there itself, besides the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(work / "link.txt"));
  EXPECT_EQ(file_bytes(work / "sub/inner.txt"), "below");
  // The environment is shared by the whole process. A variable that was not set is removed again,
  // because an empty value is not the same as none.
  if (earlier) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
