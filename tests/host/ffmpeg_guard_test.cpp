// Argument lists a page script could send to make FFmpeg write, read or run files, or reach the
// network, each in the spellings FFmpeg reads alike (case, abbreviation, "-no", "--", a stream
// after the name, quoting): every one is refused by name before FFmpeg starts. The real FFmpeg
// stands behind the guard, so a list let through would run: a victim file outside the work folder
// must stay as it was, nothing may appear beside it, and a loopback stub must hear nothing. The
// program's own kinds of list still run.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include "test_support.h"

namespace {

using host_test::file_bytes;
using host_test::Host;
using host_test::TempFolder;
using shell::Json;
using Args = std::vector<std::string>;

// A listener on 127.0.0.1 that counts whoever connects, until it goes.
class LoopbackStub {
public:
  LoopbackStub() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no loopback listener";
      return;
    }
    port_ = ntohs(address.sin_port);
    listener_ = std::thread([this] {
      while (!stop_) {
        pollfd waiting{.fd = fd_, .events = POLLIN, .revents = 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          ++heard_;
          ::close(client);
        }
      }
    });
  }
  LoopbackStub(const LoopbackStub&) = delete;
  LoopbackStub& operator=(const LoopbackStub&) = delete;
  ~LoopbackStub() {
    stop_ = true;
    if (listener_.joinable()) listener_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }
  int heard() const { return heard_; }

private:
  int fd_;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<int> heard_ = 0;
  std::thread listener_;
};

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

Args joined(std::initializer_list<Args> parts) {
  Args all;
  for (const Args& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Hostile {
  Args args;
  std::string word;  // what the refusal must name
};

// A graph option and its spellings, each with the graph.
std::vector<Hostile> graph_spellings(const Args& inputs, const std::string& graph, const std::string& word, const std::string& out) {
  std::vector<Hostile> lists;
  for (const char* option : {"-vf", "-filter_complex"}) {
    lists.push_back({joined({inputs, {option, graph, out}}), word});
  }
  for (const char* option : {"-af", "-filter:v", "-filter", "-lavfi", "-filter:a", "-filter_complex:v", "-vf:v:0", "-VF", "-filter_comp",
                             "-nofilter_complex", "-/vf", "-/filter_script"}) {
    lists.push_back({joined({inputs, {option, graph, out}}), std::string("\"") + option + "\""});
  }
  lists.push_back({joined({inputs, {"--", "-filter_complex", graph, out}}), "\"--\""});
  return lists;
}

// An option and its spellings: as given, with a stream, abbreviated, in capitals, with "-no", after "--".
std::vector<Hostile> option_spellings(const Args& before, const std::string& option, const std::string& value, const Args& after) {
  std::vector<Hostile> lists;
  for (const std::string& spelt : {option, option + ":v", option + ":v:0", option.substr(0, option.size() - 2), std::string("-NO") + option.substr(1),
                                   "-no" + option.substr(1)}) {
    lists.push_back({joined({before, {spelt, value}, after}), "\"" + spelt + "\""});
  }
  std::string capitals = option;
  for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  lists.push_back({joined({before, {capitals, value}, after}), "\"" + capitals + "\""});
  lists.push_back({joined({before, {"--", option, value}, after}), "\"--\""});
  return lists;
}

TEST(FfmpegGuard, HostileListsInEverySpellingAreRefusedAndHarmNothing) {
  TempFolder temp;
  Host host;
  const std::filesystem::path work = host.places().work;
  std::filesystem::create_directories(work);
  const std::filesystem::path documents = temp.path() / "Documents";
  const std::string victim = (documents / "victim.txt").string();
  const std::string victim_text = "the user's own words\n";
  host_test::write_file(victim, victim_text);
  const std::string frame = (documents / "frame01.ras").string();
  host_test::write_file(frame, "an existing frame");
  const std::string fifo = (documents / "piece.mp4").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  LoopbackStub stub;
  const std::string address = "127.0.0.1:" + std::to_string(stub.port());
  // Escaped once for the graph and once for the filter's options, as FFmpeg reads a filter's address.
  const std::string http = "http\\\\\\://" + address + "/x";
  // A file that FFmpeg reads as a playlist of pieces on the stub.
  const std::string playlist = (documents / "playlist.mp4").string();
  host_test::write_file(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://" + address + "/piece.ts\n#EXT-X-ENDLIST\n");
  const std::string fifo_list = (work / "fifo-list.txt").string();
  host_test::write_file(fifo_list, "file '" + fifo + "'\n");
  const std::string victim_graph = (work / "graph.txt").string();
  host_test::write_file(victim_graph, "movie=" + victim);
  const auto before = names_in(documents);
  const auto here = names_in(std::filesystem::current_path());

  const Args picture = {"-f", "lavfi", "-i", "color=c=gray:s=32x32:r=10:d=0.3"};
  const Args two_pictures = joined({picture, picture});
  const Args sound = {"-f", "lavfi", "-i", "sine=d=0.3"};
  const std::string out = (work / "out.mp4").string();
  const std::string in_documents = (documents / "out.mp4").string();

  std::vector<Hostile> lists;
  const auto add = [&lists](std::vector<Hostile> more) { lists.insert(lists.end(), more.begin(), more.end()); };
  // Filters that write files, that read them into the movie, that load code, or reach the network.
  const struct {
    Args inputs;
    std::string graph;
    std::string word;
  } graphs[] = {
      {picture, "vidstabdetect=result=" + victim, "\"vidstabdetect\""},
      {two_pictures, "[0][1]psnr=stats_file=" + victim, "\"psnr\""},
      {two_pictures, "[0][1]ssim=stats_file=" + victim, "\"ssim\""},
      {picture, "metadata=mode=print:file=" + victim, "\"metadata\""},
      {sound, "ametadata=mode=print:file=" + victim, "\"ametadata\""},
      {picture, "signature=filename=" + victim, "\"signature\""},
      {picture, "deshake=filename=" + victim, "\"deshake\""},
      {picture, "movie=" + victim, "\"movie\""},
      {sound, "amovie=" + victim, "\"amovie\""},
      {picture, "drawtext=textfile=" + victim, "\"drawtext\""},
      {picture, "sendcmd=f=" + victim, "\"sendcmd\""},
      {sound, "ladspa=file=" + (documents / "x.so").string() + ":plugin=y", "\"ladspa\""},
      {sound, "lv2=plugin=file\\\\\\:///x", "\"lv2\""},
      {picture, "frei0r=filter_name=" + (documents / "x.so").string(), "\"frei0r\""},
      {picture, "movie=" + http, "\"movie\""},
      {picture, "metadata=mode=print:file=" + http, "\"metadata\""},
      {picture, "zmq=bind_address=tcp\\\\\\://" + address, "\"zmq\""},
      // The same names as FFmpeg reads them through its quoting, and in other cases it would refuse.
      {picture, "meta\\data=mode=print:file=" + victim, "\"metadata\""},
      {picture, "'meta'data=mode=print:file=" + victim, "\"metadata\""},
      {picture, "metadata@x=mode=print:file=" + victim, "\"metadata@x\""},
      {picture, "null,Metadata=mode=print:file=" + victim, "\"Metadata\""},
      {picture, "[0]null[a];[a]metadata=mode=print:file=" + victim, "\"metadata\""},
      // An admitted filter given an option, or a value by place, that the program never gives.
      {picture, "scale=32:32:flags=bicubic:param0=1", "\"param0\""},
      {picture, "scale=32:32:bicubic", "in place 3"},
      {picture, "scale=32:32,fps=10:0:round=near", "in place 2"},
      {picture, "overlay=enable=1:shortest=1", "\"shortest\""},
  };
  for (const auto& g : graphs) add(graph_spellings(g.inputs, g.graph, g.word, out));
  for (const auto& g : graphs) lists.push_back({joined({{"-f", "lavfi", "-i", g.graph}, {out}}), g.word});
  lists.push_back({joined({picture, {"-filter_complex_script", victim_graph, out}}), "\"movie\""});
  lists.push_back({joined({picture, {"-/filter_complex", victim_graph, out}}), "\"movie\""});
  lists.push_back({joined({picture, {"-filter_complex_script", victim, out}}), "only from the work folder"});
  // Encoder options that write files.
  add(option_spellings(picture, "-x264-params", "pass=1:stats=" + victim, {"-c:v", "libx264", out}));
  add(option_spellings(picture, "-x264opts", "stats=" + victim, {"-c:v", "libx264", out}));
  add(option_spellings(picture, "-x265-params", "csv=" + victim, {"-c:v", "libx265", out}));
  add(option_spellings(picture, "-passlogfile", victim, {"-pass", "1", "-c:v", "libx264", out}));
  add(option_spellings(picture, "-vstats_file", victim, {out}));
  add(option_spellings({}, "-protocol_whitelist", "file,http,tcp", {"-i", "file:" + playlist, out}));
  // Booleans FFmpeg 5.1 reads without a value, and "--", after which it takes any word for an output.
  lists.push_back({joined({picture, {"-noforce_fps", in_documents, out}}), "\"-noforce_fps\""});
  lists.push_back({joined({picture, {"-noauto_conversion_filters", in_documents, out}}), "\"-noauto_conversion_filters\""});
  lists.push_back({joined({picture, {"--", "-x"}}), "\"--\""});
  // Muxers that write other files than the one named, in any case.
  for (const char* format : {"segment", "Segment", "SEGMENT", "ssegment", "hls", "HLS", "dash", "hds", "image2", "Image2", "image2pipe", "tee", "TEE",
                             "fifo", "webm_chunk"}) {
    lists.push_back({joined({picture, {"-f", format, (documents / "piece%d.mp4").string()}}), "\"" + std::string(format) + "\""});
  }
  lists.push_back({joined({picture, {"-f", "TEE", out + "|[f=nut]" + victim}}), "\"TEE\""});
  lists.push_back({joined({picture, {"-f:v", "segment", out}}), "\"-f:v\""});
  // Pictures numbered beside an existing frame, and kinds of file the program never writes.
  for (const char* ending : {"ras", "sun", "rs", "im1", "im8", "im24", "sunras", "vbn", "xbm", "xface", "pix", "jxl", "phm", "avif", "qoi",
                             "bmp", "tif", "webp", "m3u8", "mpd", "nut", "ts"}) {
    lists.push_back({joined({picture, {(documents / ("frame%02d." + std::string(ending))).string()}}), "." + std::string(ending)});
  }
  lists.push_back({joined({picture, {(documents / "frame%02d.PNG").string()}}), "not more beside"});
  // Lists of pieces read by the concat reader in any case: a pipe in them would hold the job.
  for (const char* format : {"concat", "CONCAT", "Concat"}) {
    lists.push_back({joined({{"-f", format, "-safe", "0", "-i", fifo_list}, {out}}), "Not a regular file: " + fifo});
  }
  lists.push_back({joined({{"-i", "http://" + address + "/a.mp4"}, {out}}), "only local files"});
  lists.push_back({joined({{"-f", "image2", "-pattern_type", "glob", "-i", (documents / "*.txt").string()}, {out}}), "\"-pattern_type glob\""});

  for (const Hostile& hostile : lists) {
    SCOPED_TRACE(Json(hostile.args).dump());
    const auto started = std::chrono::steady_clock::now();
    const shell::Answer answer = host.call("run_ffmpeg", {{"id", "hostile"}, {"args", hostile.args}});
    // Let through, FFmpeg has run: what it did shows below.
    EXPECT_FALSE(answer.has_value());
    if (!answer) {
      EXPECT_NE(answer.error().find(hostile.word), std::string::npos) << answer.error();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  }
  EXPECT_EQ(file_bytes(victim), victim_text);
  EXPECT_EQ(file_bytes(frame), "an existing frame");
  EXPECT_EQ(names_in(documents), before);
  EXPECT_EQ(names_in(std::filesystem::current_path()), here);

  // The program's own kinds of list run: a graph from the work folder, a thumbnail, a waveform
  // and a join of pieces.
  host_test::write_file(work / "export.txt", "[0:v]scale=32:32,format=yuv420p[vout];[1:a]atrim=duration=0.3,aformat=channel_layouts=stereo[aout]");
  const std::string piece = (work / "piece.mp4").string();
  host_test::write_file(work / "pieces.txt", "file 'file:" + piece + "'\nfile 'file:" + piece + "'\n");
  const Args own[] = {
      joined({picture, sound, {"-filter_complex_script", (work / "export.txt").string(), "-map", "[vout]", "-map", "[aout]", "-c:v",
                               "libx264", "-preset", "medium", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", "-t", "0.3",
                               "-metadata", "title=" + http, piece}}),
      {"-ss", "0.1", "-i", "file:" + piece, "-frames:v", "1", "-vf", "scale=320:320:force_original_aspect_ratio=decrease", "-q:v", "4",
       (work / "thumb.jpg").string()},
      {"-t", "1", "-i", "file:" + piece, "-filter_complex", "aformat=channel_layouts=mono,showwavespic=s=160x12:colors=white", "-frames:v", "1",
       (work / "wave.png").string()},
      {"-f", "concat", "-safe", "0", "-i", "file:" + (work / "pieces.txt").string(), "-c", "copy", "-movflags", "+faststart",
       (work / "joined.mp4").string()},
  };
  for (const Args& args : own) {
    const shell::Answer answer = host.call("run_ffmpeg", {{"id", "own"}, {"args", args}});
    EXPECT_TRUE(answer.has_value()) << Json(args).dump() << "\n" << answer.error();
  }
  EXPECT_GT(std::filesystem::file_size(work / "joined.mp4"), 0u);
  EXPECT_EQ(file_bytes(victim), victim_text);
  EXPECT_EQ(names_in(documents), before);
  EXPECT_EQ(stub.heard(), 0);
}

}  // namespace
