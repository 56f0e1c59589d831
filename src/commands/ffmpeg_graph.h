#pragma once
// A filter graph's text read the way FFmpeg 5.1 reads it: its filters, and each filter's options
// as FFmpeg parses them, with both levels of quoting undone (the graph's, then the options'). Pure:
// the admission of filters and their options (ffmpeg_admission.h) reads from this.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tesselon {

struct GraphOption {
  bool by_place = false;  // a value without its key ("scale=1280:720"), named by its place
  std::size_t place = 0;
  std::string key;
  std::string value;
};

struct GraphFilter {
  std::string name;  // as FFmpeg looks it up, an instance name after "@" included
  std::vector<GraphOption> options;
  std::string unreadable;  // why FFmpeg could not read its options either; "" when it could
};

// The next token of `text` as FFmpeg's av_get_token reads one: leading blanks skipped, "\\" takes
// the next character, '…' is literal, it ends at any of `ends` outside quotes, and blanks at its end
// are dropped unless quoted or escaped. `text` is left at the character that ended it.
std::string read_ffmpeg_token(std::string_view& text, std::string_view ends);

// The filters of `graph`, or why FFmpeg could not read it either (a label left open, text after
// the last filter). A filter whose options FFmpeg could not read (a value by place after one with
// a key) says so itself, so that its name can still be judged first.
std::expected<std::vector<GraphFilter>, std::string> read_filter_graph(std::string_view graph);

}  // namespace tesselon
