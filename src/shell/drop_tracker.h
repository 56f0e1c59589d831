#pragma once
// The file-drop events of a window, worked out from the native drag signals: "drag-enter"
// {paths, position}, "drag-over" {position}, "drag-drop" {paths, position}, "drag-leave" {}.
// The toolkit reports leaving just before a drop, so a leave is only final once the event loop
// has settled (`settle_leave`).

#include <string>
#include <vector>

#include "commands/command.h"

namespace shell {

struct DropPoint {
  int x = 0;
  int y = 0;
};

struct ShellEvent {
  std::string name;
  Json payload;
};

class DropTracker {
public:
  struct Step {
    std::vector<ShellEvent> events;
    bool request_data = false;  // ask the drag source for its file list
    bool accept = true;         // whether the drag may drop here
    bool finish = false;        // the drop is complete: tell the source
  };

  Step motion(DropPoint at);
  Step data(std::vector<std::string> paths);
  void leave();                 // provisional
  Step settle_leave();          // called once the loop is idle after `leave`
  Step drop(DropPoint at);

private:
  enum class State { idle, fetching, inside, refused, dropping };
  State state_ = State::idle;
  bool leave_pending_ = false;
  DropPoint at_;
  std::vector<std::string> paths_;
};

// Local paths of the file: URIs in a text/uri-list; other URIs are skipped.
std::vector<std::string> paths_from_uris(const std::vector<std::string>& uris);

}  // namespace shell
