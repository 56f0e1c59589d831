// The record of the temporary files the program makes outside its work folder, and the sweep that
// removes what killed runs left: only recorded files of owners no longer running, never a file
// that merely looks like one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/temporary_files.h"
#include "test_support.h"

namespace {

using host_test::file_bytes;
using host_test::Host;
using host_test::TempFolder;
using shell::Json;

// Another running copy of the program, as far as its identity goes: a child that sleeps until
// the test ends it.
struct OtherProgram {
  OtherProgram() : child(*platform::spawn(std::vector<std::string>{"sleep", "600"}, {})) {}
  ~OtherProgram() { end(); }
  platform::ProcessIdentity identity() const { return *platform::identity_of(child.pid()); }
  void end() {
    child.kill_group();
    (void)child.reap();
  }
  platform::ChildProcess child;
};

TEST(TemporaryFiles, TheStartOfAProcessIsReadFromItsStatLineOrNotAtAll) {
  const std::string fields_before = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ";
  const struct {
    std::string stat;
    std::optional<std::uint64_t> started;
  } cases[] = {
      {"42 (ffmpeg)" + fields_before + "123456 789 0", 123456},
      // A command name may hold spaces and parentheses: the fields start after the last ")".
      {"42 (a) b (c))" + fields_before + "77 1", 77},
      {"42 (ffmpeg)" + fields_before + "18446744073709551615 1", 18446744073709551615ull},
      // A number past 64 bits, a short line and no name at all are no start.
      {"42 (ffmpeg)" + fields_before + "18446744073709551616 1", std::nullopt},
      {"42 (ffmpeg) S 1 2 3", std::nullopt},
      {"42 (ffmpeg)" + fields_before + "12x 1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& test : cases) EXPECT_EQ(platform::start_ticks_from_stat(test.stat), test.started) << test.stat;
  EXPECT_TRUE(platform::identity_of(::getpid()).has_value());
  EXPECT_EQ(platform::this_process(), *platform::identity_of(::getpid()));
}

// The four user files sit in the export folder through real exports; the leftovers of a
// killed copy of the program go; those of a copy still running, and of this run, stay.
TEST(TemporaryFiles, ASuccessfulExportRemovesOnlyWhatKilledRunsRecorded) {
  TempFolder temp;
  Host host;
  const auto records = host.places().records;
  const std::string user_files[] = {"Lecture.part-2_1.mp4", "Season.part-one_2.mkv", "notes.part-final_3.txt",
                                    "Album.part-a_1p2.mp3"};
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  for (const auto& name : user_files) {
    host_test::write_file(temp / name, "the user's own " + name);
    std::filesystem::last_write_time(temp / name, long_ago);
  }

  // A killed copy: its process is gone. A copy whose id the system handed on: same id, other start.
  OtherProgram killed;
  const platform::ProcessIdentity dead = killed.identity();
  killed.end();
  OtherProgram running;
  platform::ProcessIdentity reused = running.identity();
  reused.started += 1;
  const std::string dead_part = temp / "Trip.part-lq3x9_0s1.mp4";
  const std::string reused_part = temp / "Trip.part-lq3x9_0a.mp4";
  const std::string live_part = temp / "Live.part-lq4aa_0s0.mp4";
  const std::string dead_write = temp / ".tesselon-1f.tmp";
  for (const auto& [file, owner] : {std::pair{dead_part, dead}, {reused_part, reused}, {live_part, running.identity()},
                                    {dead_write, dead}}) {
    host_test::write_file(file, "piece");
    ASSERT_TRUE(host_test::record_made(records, file, owner).has_value());
  }
  // A recorded path that is now a link to the user's file: neither the link nor the file goes.
  const std::string linked = temp / "Linked.part-lq3x9_0s2.mp4";
  host_test::write_file(linked, "piece");
  ASSERT_TRUE(host_test::record_made(records, linked, dead).has_value());
  std::filesystem::remove(linked);
  std::filesystem::create_symlink(temp / user_files[0], linked);

  for (int run = 0; run < 2; ++run) {
    const std::string out = temp / "Movie.mp4";
    const std::string part = temp / ("Movie.part-lq5zz_" + std::to_string(run) + ".mp4");
    ASSERT_EQ(*host.call("run_ffmpeg", {{"id", "e"}, {"args", {"-f", "lavfi", "-i", "color=s=32x32:d=0.2", "-f", "mp4", part}}}),
              Json(nullptr));
    ASSERT_EQ(*host.call("finish_export", {{"part", part}, {"out", out}, {"keep", true}}), Json(nullptr));
    EXPECT_TRUE(std::filesystem::is_regular_file(out));
    EXPECT_FALSE(std::filesystem::exists(part));
  }

  for (const auto& name : user_files) EXPECT_EQ(file_bytes(temp / name), "the user's own " + name) << name;
  EXPECT_FALSE(std::filesystem::exists(dead_part));
  EXPECT_FALSE(std::filesystem::exists(reused_part));
  EXPECT_FALSE(std::filesystem::exists(dead_write));
  EXPECT_EQ(file_bytes(live_part), "piece");
  EXPECT_TRUE(std::filesystem::is_symlink(linked));
  // Only the live copy's record is left: the others went with their files, and this run's own with
  // the rename.
  size_t left = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(records)) ++left;
  EXPECT_EQ(left, 1u);
  // Once the other copy has ended too, its piece goes with the next export.
  running.end();
  const std::string part = temp / "Movie.part-lq6zz_9.mp4";
  ASSERT_TRUE(host.call("run_ffmpeg", {{"id", "e"}, {"args", {"-f", "lavfi", "-i", "color=s=32x32:d=0.2", "-f", "mp4", part}}}));
  ASSERT_TRUE(host.call("finish_export", {{"part", part}, {"out", temp / "Movie.mp4"}, {"keep", true}}));
  EXPECT_FALSE(std::filesystem::exists(live_part));
}

size_t records_in(const std::filesystem::path& records) {
  size_t count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(records, error)) count += entry.path().extension() == ".record";
  return count;
}

platform::ProcessIdentity ended_program() {
  OtherProgram program;
  const platform::ProcessIdentity identity = program.identity();
  program.end();
  return identity;
}

// Each way a killed run's record could name a file that is not the run's own: the file at the
// recorded path was put there since, or is reached another way now. The user's file survives each;
// the killed run's own file, where it is still there, goes.
TEST(TemporaryFiles, TheSweepRemovesOnlyTheVeryFileRecordedNeverOneInItsPlace) {
  TempFolder temp;
  const std::filesystem::path records = temp.path() / "records";
  const platform::ProcessIdentity dead = ended_program();
  const auto made = [&](const std::string& path) {
    host_test::write_file(path, "piece");
    ASSERT_TRUE(host_test::record_made(records, path, dead).has_value()) << path;
  };
  const auto users = [&](const std::string& path) {
    std::filesystem::remove(path);
    host_test::write_file(path, "the user's");
  };

  // The user saved a file of their own where the killed export's piece was.
  const std::string replaced = temp / "Trip.part-lq3x9_0s1.mp4";
  made(replaced);
  users(replaced);
  // A path with a line break names that file only, never the one its first line spells.
  const std::string broken = temp / "Trip\n.part-lq3x9_0s2.mp4";
  made(broken);
  host_test::write_file(temp / "Trip", "the user's");
  // The file was made through a linked folder that now leads to the user's folder.
  std::filesystem::create_directories(temp.path() / "exports");
  std::filesystem::create_directories(temp.path() / "mine");
  std::filesystem::create_directory_symlink(temp.path() / "exports", temp.path() / "linked");
  const std::string through_link = temp / "linked/Trip.part-lq3x9_0s3.mp4";
  made(through_link);
  std::filesystem::remove(temp.path() / "linked");
  std::filesystem::create_directory_symlink(temp.path() / "mine", temp.path() / "linked");
  host_test::write_file(temp.path() / "mine/Trip.part-lq3x9_0s3.mp4", "the user's");

  platform::remove_abandoned_temporary_files(records);
  EXPECT_EQ(file_bytes(replaced), "the user's");
  EXPECT_EQ(file_bytes(temp / "Trip"), "the user's");
  EXPECT_EQ(file_bytes(temp.path() / "mine/Trip.part-lq3x9_0s3.mp4"), "the user's");
  EXPECT_FALSE(std::filesystem::exists(broken));
  EXPECT_EQ(file_bytes(temp.path() / "exports/Trip.part-lq3x9_0s3.mp4"), "piece");
  EXPECT_EQ(records_in(records), 0u);

  // Only plain absolute paths are recorded at all.
  for (const std::string& path : {std::string("Trip.part-x.mp4"), temp / "sub/../Trip.part-x.mp4", temp / "./Trip.part-x.mp4"}) {
    EXPECT_FALSE(platform::record_temporary_file(records, path, *platform::regular_file_identity(temp / "Trip"), dead)) << path;
  }
}

// A record cut anywhere (a power cut while it was written) names nothing for certain: it is left
// alone, and so is every file, even the one it would have named.
TEST(TemporaryFiles, ARecordCutShortIsLeftAlone) {
  TempFolder temp;
  const std::filesystem::path records = temp.path() / "records";
  const std::string piece = temp / "Trip.part-lq3x9_0s1.mp4";
  host_test::write_file(piece, "piece");
  host_test::write_file(temp / "Trip", "the user's");
  ASSERT_TRUE(host_test::record_made(records, piece, ended_program()).has_value());
  ASSERT_EQ(records_in(records), 1u);
  const std::filesystem::path record = std::filesystem::directory_iterator(records)->path();
  const std::string whole = file_bytes(record);
  for (size_t length = 0; length < whole.size(); ++length) {
    std::ofstream(record, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
    platform::remove_abandoned_temporary_files(records);
    ASSERT_EQ(file_bytes(piece), "piece") << length;
    ASSERT_TRUE(std::filesystem::exists(record)) << length;
  }
  EXPECT_EQ(file_bytes(temp / "Trip"), "the user's");
  // Whole again, it is read, and the killed run's piece goes.
  std::ofstream(record, std::ios::binary | std::ios::trunc) << whole;
  platform::remove_abandoned_temporary_files(records);
  EXPECT_FALSE(std::filesystem::exists(piece));
  EXPECT_EQ(records_in(records), 0u);
}

// A home folder shared by two machines: the other machine's running export keeps its pieces,
// whatever its boot and process ids look like here. On this machine, a record of an earlier boot
// is a killed run's.
TEST(TemporaryFiles, OnlyThisMachinesEndedRunsAreSwept) {
  TempFolder temp;
  const std::filesystem::path records = temp.path() / "records";
  const platform::ProcessIdentity self = platform::this_process();
  ASSERT_FALSE(self.machine.empty());
  platform::ProcessIdentity other_machine = self;
  other_machine.machine = "0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f";
  other_machine.boot = "another boot";
  platform::ProcessIdentity earlier_boot = self;
  earlier_boot.boot = "an earlier boot";
  const std::string theirs = temp / "Trip.part-lq3x9_0s1.mp4";
  const std::string killed = temp / "Trip.part-lq3x9_0s2.mp4";
  host_test::write_file(theirs, "their live piece");
  host_test::write_file(killed, "piece");
  ASSERT_TRUE(host_test::record_made(records, theirs, other_machine).has_value());
  ASSERT_TRUE(host_test::record_made(records, killed, earlier_boot).has_value());
  platform::remove_abandoned_temporary_files(records);
  EXPECT_EQ(file_bytes(theirs), "their live piece");
  EXPECT_FALSE(std::filesystem::exists(killed));
  EXPECT_EQ(records_in(records), 1u);
}

// Outside the work folder FFmpeg writes only an export's temporary files, made and recorded by the
// host before FFmpeg starts; a job that does not end well leaves neither the file nor its record,
// and one that does leaves them for the export to claim.
TEST(TemporaryFiles, AnOutputBesideTheExportIsRecordedOnlyUntilItsJobEndsUnclaimed) {
  TempFolder temp;
  Host host;
  const auto records = host.places().records;
  const auto run = [&](const std::string& out, const char* source) {
    return host.call("run_ffmpeg", {{"id", "e"}, {"args", {"-f", "lavfi", "-i", source, "-f", "mp4", out}}});
  };
  const std::string clip = temp / "clip.mp4";
  const shell::Answer not_a_part = run(clip, "color=s=32x32:d=0.2");
  ASSERT_FALSE(not_a_part.has_value());
  EXPECT_EQ(not_a_part.error(), "FFmpeg may write outside Tesselon's work folder only an export's temporary files, not \"" + clip + "\".");
  EXPECT_FALSE(std::filesystem::exists(clip));

  const std::string part = temp / "Movie.part-lq3x9_0.mp4";
  EXPECT_FALSE(run(part, "color=s=32x32:d=0.2,nosuchfilter").has_value());
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_EQ(records_in(records), 0u);

  ASSERT_EQ(*run(part, "color=s=32x32:d=0.2"), Json(nullptr));
  EXPECT_EQ(records_in(records), 1u);
  ASSERT_EQ(*host.call("finish_export", {{"part", part}, {"out", temp / "Movie.mp4"}, {"keep", true}}), Json(nullptr));
  EXPECT_EQ(records_in(records), 0u);
  EXPECT_TRUE(std::filesystem::is_regular_file(temp / "Movie.mp4"));
}

// A write killed half-way leaves its temporary file, recorded; the next write removes it.
TEST(TemporaryFiles, AWriteKilledHalfWayLeavesNothingTheNextWriteKeeps) {
  TempFolder temp;
  Host host;
  const std::string target = temp / "project.json";
  auto hidden = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
      if (entry.path().filename().string().starts_with('.')) names.push_back(entry.path().filename().string());
    }
    return names;
  };
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    (void)platform::replace_file(target, std::string(std::size_t{256} << 20, 'x'), host.places().records);
    ::_exit(0);
  }
  // Killed once its new file is recorded: a write can end before that too, and then leaves an empty
  // hidden file that no record names and nothing removes.
  for (int i = 0; i < 6000 && records_in(host.places().records) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  ASSERT_EQ(hidden().size(), 1u);
  // A user's file in the form the old partial files had stays.
  host_test::write_file(temp / ".project.json.7.part", "the user's");

  ASSERT_EQ(*host.call("write_text", {{"path", target}, {"text", "saved"}}), Json(nullptr));
  EXPECT_EQ(file_bytes(target), "saved");
  EXPECT_EQ(hidden(), std::vector<std::string>{".project.json.7.part"});
}

}  // namespace
