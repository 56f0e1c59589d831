#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include "test_support.h"

namespace {

using host_test::Host;
using host_test::TempFolder;
using shell::Json;

using namespace std::chrono_literals;

template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

// Arguments whose first value (the stand-ins' $7) is `value`, writing a new file in `temp`.
Json args_with(const TempFolder& temp, const std::string& value) { return {"-t", value, temp / ("out-" + value + ".part-x.mp4")}; }

bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

pid_t pid_from(const std::filesystem::path& file) {
  EXPECT_TRUE(eventually([&] { return !host_test::file_bytes(file).empty(); })) << file;
  return static_cast<pid_t>(std::stol(host_test::file_bytes(file)));
}

// 'Z' once the process has ended but is not reaped yet.
char process_state(pid_t pid) {
  const std::string stat = host_test::file_bytes("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST(RunFfmpeg, EncodesReportsProgressAndAnswersNull) {
  TempFolder temp;
  const std::string output = temp / "my \"best\" film's.part-x.mp4";  // blanks and quotes arrive as one argument
  Host host;
  const shell::Answer answer = host.call(
      "run_ffmpeg", {{"id", "job1"},
                     {"args", {"-f", "lavfi", "-i", "color=c=gray:s=320x240:r=25:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", output}}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, Json(nullptr));
  EXPECT_TRUE(std::filesystem::file_size(output) > 0);
  EXPECT_FALSE(host.jobs.contains("job1"));

  const auto events = host.events.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().name, "job-progress");
  EXPECT_EQ(events.front().payload["id"], "job1");
  EXPECT_EQ(events.front().payload["speed"], "");
  EXPECT_NEAR(events.back().payload["secs"].get<double>(), 1.9, 0.15);  // the last packet's time
  for (const auto& event : events) EXPECT_EQ(event.payload.size(), 3u);
}

TEST(RunFfmpeg, AFailureAnswersFfmpegsLastErrorLines) {
  TempFolder temp;
  Host host;
  std::filesystem::create_directories(host.places().work);
  const shell::Answer answer =
      host.call("run_ffmpeg", {{"id", "bad"}, {"args", {"-i", temp / "no-such-clip.mp4", "-frames:v", "1", host.places().work / "thumb.jpg"}}});
  ASSERT_FALSE(answer.has_value());
  EXPECT_NE(answer.error().find("no-such-clip.mp4: No such file or directory"), std::string::npos) << answer.error();
  EXPECT_FALSE(answer.error().ends_with("\n"));
  EXPECT_FALSE(host.jobs.contains("bad"));
  // An option FFmpeg does not know is not one the program gives: refused by name before FFmpeg starts.
  EXPECT_EQ(host.call("run_ffmpeg", {{"id", "bad"}, {"args", {"-no-such-option", "x"}}}).error(),
            "FFmpeg may not be given \"-no-such-option\" here.");
}

TEST(RunFfmpeg, OnlyTheLast25ErrorLinesAndNothingThatIsNotUtf8) {
  TempFolder temp;
  host_test::write_script(temp.path() / "ffmpeg",
                          "i=1; while [ $i -le 30 ]; do echo \"error $i\" >&2; i=$((i+1)); done\n"
                          "[ \"$7\" = bad ] && printf 'bad \\377 byte\\n' >&2\nexit 1");
  Host host(temp.path());
  const shell::Answer answer = host.call("run_ffmpeg", {{"id", "j"}, {"args", args_with(temp, "good")}});
  std::string expected;
  for (int i = 6; i <= 30; ++i) expected += "error " + std::to_string(i) + (i < 30 ? "\n" : "");
  EXPECT_EQ(answer.error(), expected);
  EXPECT_EQ(host.call("run_ffmpeg", {{"id", "j"}, {"args", args_with(temp, "bad")}}).error(), "");
}

TEST(RunFfmpeg, TheFiveLeadingArgumentsComeFirst) {
  TempFolder temp;
  host_test::write_script(temp.path() / "ffmpeg/ffmpeg", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (temp / "args") + "'");
  Host host(temp.path());
  ASSERT_TRUE(host.call("run_ffmpeg", {{"id", "j"}, {"args", {"-metadata", "a b\t\"c\"", "-t", "", temp / "o.part-x.mp4"}}}).has_value());
  EXPECT_EQ(host_test::file_bytes(temp.path() / "args"),
            "-hide_banner\n-y\n-nostats\n-progress\npipe:1\n-metadata\na b\t\"c\"\n-t\n\n" + (temp / "o.part-x.mp4") + "\n");
}

// A pipe named as an input would hold FFmpeg in open() until something writes to it: the job is
// refused before FFmpeg starts, in every form the page may name it, and nothing waits.
TEST(RunFfmpeg, AnInputThatIsAPipeOrADeviceIsRefusedAtOnce) {
  TempFolder temp;
  const std::string fifo = temp / "clip.mp4";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string output = temp / "out.part-x.jpg";
  Host host;
  for (const std::string& input : {"file:" + fifo, fifo, std::string("file:/dev/zero")}) {
    const auto started = std::chrono::steady_clock::now();
    const shell::Answer answer = host.call("run_ffmpeg", {{"id", "fifo"}, {"args", {"-i", input, "-frames:v", "1", output}}});
    const std::string named = input.starts_with("file:") ? input.substr(5) : input;
    EXPECT_EQ(answer.error(), "Not a regular file: " + named);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_FALSE(host.jobs.contains("fifo"));
  }
  EXPECT_FALSE(std::filesystem::exists(output));
  // Generated inputs and the lavfi sources stay usable.
  EXPECT_TRUE(host.call("run_ffmpeg", {{"id", "ok"}, {"args", {"-f", "lavfi", "-i", "color=s=16x16:d=0.1", "-frames:v", "1", output}}})
                  .has_value());
}

TEST(RunFfmpeg, NoFfmpegMeansNoEntryAndNoEvent) {
  TempFolder temp;
  ::setenv("PATH", temp.path().c_str(), 1);
  Host host;
  EXPECT_EQ(host.call("run_ffmpeg", {{"id", "j"}, {"args", Json::array()}}).error(), "program not found");
  EXPECT_TRUE(host.events.events().empty());
}

TEST(CancelJob, EndsTheWholeProcessTreeAndAnswersCancelled) {
  TempFolder temp;
  // FFmpeg stand-in that starts a helper of its own, as a filter might.
  host_test::write_script(temp.path() / "ffmpeg", "sleep 60 &\necho $! > '" + (temp / "helper") + "'\necho out_time_us=0\nwait");
  Host host(temp.path());
  auto job = host.start("run_ffmpeg", {{"id", "export_1"}, {"args", Json::array()}});
  const pid_t helper = pid_from(temp.path() / "helper");
  ASSERT_TRUE(eventually([&] { return host.jobs.contains("export_1"); }));

  EXPECT_EQ(*host.call("cancel_job", {{"id", "export_1"}}), Json(true));
  ASSERT_EQ(job.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(job.get().error(), "Cancelled");
  EXPECT_TRUE(eventually([&] { return process_gone(helper); }));
  EXPECT_EQ(*host.call("cancel_job", {{"id", "export_1"}}), Json(false));
}

TEST(CancelJob, RealFfmpegIsCancelled) {
  TempFolder temp;
  Host host;
  auto job = host.start("run_ffmpeg", {{"id", "long"}, {"args", {"-f", "lavfi", "-i", "color=s=1280x720:r=30:d=600", "-c:v", "libx264", "-f", "null", temp / "out"}}});
  ASSERT_TRUE(eventually([&] { return !host.events.events().empty(); }));
  EXPECT_EQ(*host.call("cancel_job", {{"id", "long"}}), Json(true));
  ASSERT_EQ(job.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(job.get().error(), "Cancelled");
}

TEST(CancelJob, ALateCancelOfAJobThatSucceededAnswersNull) {
  TempFolder temp;
  // FFmpeg itself exits with 0 at once; its helper keeps the progress pipe open, so the job is
  // still in Jobs with FFmpeg ended but unreaped when the cancel arrives.
  host_test::write_script(temp.path() / "ffmpeg", "echo $$ > '" + (temp / "pid") + "'\nsleep 60 &\nexit 0");
  Host host(temp.path());
  auto job = host.start("run_ffmpeg", {{"id", "j"}, {"args", Json::array()}});
  const pid_t ffmpeg = pid_from(temp.path() / "pid");
  ASSERT_TRUE(eventually([&] { return process_state(ffmpeg) == 'Z'; }));
  // The script may end before the job's thread has put its entry in Jobs.
  ASSERT_TRUE(eventually([&] { return host.jobs.contains("j"); }));

  EXPECT_EQ(*host.call("cancel_job", {{"id", "j"}}), Json(true));
  ASSERT_EQ(job.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(*job.get(), Json(nullptr));
  EXPECT_TRUE(process_gone(ffmpeg));  // reaped once the entry had gone
}

TEST(CancelJob, UnknownOrNotYetStartedJobsAnswerFalse) {
  TempFolder temp;
  host_test::write_script(temp.path() / "ffmpeg", "exit 0");
  Host host(temp.path());
  EXPECT_EQ(*host.call("cancel_job", {{"id", "nothing"}}), Json(false));
  EXPECT_EQ(*host.call("cancel_job", {{"id", ""}}), Json(false));
  EXPECT_EQ(*host.call("run_ffmpeg", {{"id", "nothing"}, {"args", Json::array()}}), Json(nullptr));
}

// Each stand-in waits, up to 20 s, until all four have started: jobs run one after another would
// leave the first waiting for the others and failing.
TEST(RunFfmpeg, JobsRunSideBySide) {
  TempFolder temp;
  host_test::write_script(temp.path() / "ffmpeg", "echo out_time_us=$(( $7 * 1000000 ))\ntouch '" + (temp / "started-") +
                                                      "'$7\nn=0\nwhile [ $(ls '" + temp.path().string() +
                                                      "' | grep -c '^started-') -lt 4 ]; do\n  n=$((n + 1)); [ $n -gt 400 ] && exit 9\n"
                                                      "  sleep 0.05\ndone\n[ \"$7\" != 3 ]");
  Host host(temp.path());
  std::vector<std::future<shell::Answer>> jobs;
  for (int i = 1; i <= 4; ++i) jobs.push_back(host.start("run_ffmpeg", {{"id", "j" + std::to_string(i)}, {"args", args_with(temp, std::to_string(i))}}));
  for (int i = 1; i <= 4; ++i) {
    ASSERT_EQ(jobs[i - 1].wait_for(30s), std::future_status::ready);
    const shell::Answer answer = jobs[i - 1].get();
    EXPECT_EQ(answer.has_value(), i != 3) << i << ": " << (answer.has_value() ? "" : answer.error());
  }
  const auto events = host.events.events();
  ASSERT_EQ(events.size(), 4u);
  for (const auto& event : events) {
    EXPECT_EQ(event.payload["id"], "j" + std::to_string(static_cast<int>(event.payload["secs"].get<double>())));
  }
}

// An FFmpeg stand-in that notes its start under its one argument's name, reports once, and then
// waits until the test lets it finish.
void write_held_ffmpeg(const TempFolder& temp) {
  host_test::write_script(temp.path() / "ffmpeg", "echo $$ > '" + (temp / "starting-") + "'$7\nmv '" + (temp / "starting-") + "'$7 '" +
                                                      (temp / "started-") + "'$7\necho out_time_us=1000000\n" +
                                                      "while [ ! -e '" + (temp / "go") + "' ]; do sleep 0.05; done");
}

int started_jobs(const TempFolder& temp) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path())) count += entry.path().filename().string().starts_with("started-");
  return count;
}

TEST(RunFfmpeg, JobsBeyondTheLimitWaitTheirTurnAndCanBeCancelledMeanwhile) {
  TempFolder temp;
  write_held_ffmpeg(temp);
  Host host(temp.path());
  const int jobs = static_cast<int>(tesselon::max_running_jobs) + 2;
  std::vector<std::future<shell::Answer>> answers;
  for (int i = 0; i < jobs; ++i) answers.push_back(host.start("run_ffmpeg", {{"id", "j" + std::to_string(i)}, {"args", args_with(temp, std::to_string(i))}}));
  ASSERT_TRUE(eventually([&] { return started_jobs(temp) == static_cast<int>(tesselon::max_running_jobs); }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(started_jobs(temp), static_cast<int>(tesselon::max_running_jobs));

  // The last one waits: cancelling it answers true, and it never starts nor reports progress.
  const std::string last = "j" + std::to_string(jobs - 1);
  EXPECT_EQ(*host.call("cancel_job", {{"id", last}}), Json(true));
  ASSERT_EQ(answers.back().wait_for(30s), std::future_status::ready);
  EXPECT_EQ(answers.back().get().error(), "Cancelled");

  host_test::write_file(temp.path() / "go", "");
  for (int i = 0; i + 1 < jobs; ++i) {
    ASSERT_EQ(answers[static_cast<size_t>(i)].wait_for(30s), std::future_status::ready) << i;
    EXPECT_EQ(*answers[static_cast<size_t>(i)].get(), Json(nullptr)) << i;
  }
  EXPECT_EQ(started_jobs(temp), jobs - 1);
  for (const auto& event : host.events.events()) EXPECT_NE(event.payload["id"], last);
}

TEST(CancelJob, ACancelSentRightAfterTheRequestStopsTheJob) {
  TempFolder temp;
  write_held_ffmpeg(temp);
  Host host(temp.path());
  // Both in one go, as a page sends them in one tick: the job may not even have started.
  auto job = host.start("run_ffmpeg", {{"id", "quick"}, {"args", args_with(temp, "0")}});
  EXPECT_EQ(*host.call("cancel_job", {{"id", "quick"}}), Json(true));
  ASSERT_EQ(job.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(job.get().error(), "Cancelled");
  EXPECT_FALSE(host.jobs.contains("quick"));
}

TEST(RunFfmpeg, ASecondJobWithARunningJobsIdIsRefused) {
  TempFolder temp;
  write_held_ffmpeg(temp);
  Host host(temp.path());
  auto first = host.start("run_ffmpeg", {{"id", "same"}, {"args", args_with(temp, "1")}});
  ASSERT_TRUE(eventually([&] { return started_jobs(temp) == 1; }));
  EXPECT_EQ(host.call("run_ffmpeg", {{"id", "same"}, {"args", args_with(temp, "2")}}).error(), "A job with the id \"same\" is already running or waiting.");
  // The first job keeps its entry: it can still be cancelled, and answers for itself.
  EXPECT_EQ(*host.call("cancel_job", {{"id", "same"}}), Json(true));
  ASSERT_EQ(first.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(first.get().error(), "Cancelled");
  EXPECT_EQ(started_jobs(temp), 1);
  // Once it has ended, the id is free again.
  host_test::write_file(temp.path() / "go", "");
  EXPECT_EQ(*host.call("run_ffmpeg", {{"id", "same"}, {"args", args_with(temp, "3")}}), Json(nullptr));
}

TEST(Jobs, ClosingEndsRunningJobsAndStartsNoWaitingOne) {
  TempFolder temp;
  write_held_ffmpeg(temp);
  Host host(temp.path());
  const int jobs = static_cast<int>(tesselon::max_running_jobs) + 1;
  std::vector<std::future<shell::Answer>> answers;
  for (int i = 0; i < jobs; ++i) answers.push_back(host.start("run_ffmpeg", {{"id", "j" + std::to_string(i)}, {"args", args_with(temp, std::to_string(i))}}));
  ASSERT_TRUE(eventually([&] { return started_jobs(temp) == static_cast<int>(tesselon::max_running_jobs); }));

  host.jobs.close();
  for (auto& answer : answers) {
    ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(answer.get().error(), "Cancelled");
  }
  EXPECT_EQ(started_jobs(temp), static_cast<int>(tesselon::max_running_jobs));
  for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
    if (!entry.path().filename().string().starts_with("started-")) continue;
    EXPECT_TRUE(process_gone(pid_from(entry.path())));
  }
  EXPECT_EQ(host.call("run_ffmpeg", {{"id", "late"}, {"args", {"9"}}}).error(), "Tesselon is closing; no job can start now.");
}

}  // namespace
