/*
 * Works as a state machine: each step method returns a Step saying which events to emit and how to
 * answer the drag source, and the tracker itself makes no toolkit call. The first motion asks for
 * the file list, data receives it and moves on to inside or refused, and drop ends the drag or
 * waits for a list still to come. leave only sets a mark, which a later motion or drop removes and
 * settle_leave acts on.
 */
#include "shell/drop_tracker.h"

#include <glib.h>

#include "platform/glib_handles.h"

namespace shell {

using namespace glib;
namespace {

Json position(DropPoint at) { return Json{{"x", at.x}, {"y", at.y}}; }

}  // namespace

DropTracker::Step DropTracker::motion(DropPoint at) {
  leave_pending_ = false;
  at_ = at;
  switch (state_) {
    case State::idle:
      // Leaving idle at once keeps later motions from asking for the list again.
      state_ = State::fetching;
      return {{}, true, true, false};
    case State::fetching:
    case State::dropping:
      return {};
    case State::inside:
      return {{{"drag-over", Json{{"position", position(at)}}}}, false, true, false};
    case State::refused:
      return {{}, false, false, false};
  }
  return {};
}

DropTracker::Step DropTracker::data(std::vector<std::string> paths) {
  if (state_ == State::fetching) {
    if (paths.empty()) {
      state_ = State::refused;
      return {{}, false, false, false};
    }
    paths_ = std::move(paths);
    state_ = State::inside;
    return {{{"drag-enter", Json{{"paths", paths_}, {"position", position(at_)}}}}, false, true, false};
  }
  // The drop came before the list, so the page has not seen this drag enter; it gets both events
  // together, at the last stored point.
  if (state_ == State::dropping) {
    state_ = State::idle;
    if (paths.empty()) return {{}, false, false, true};
    paths_ = std::move(paths);
    return {{{"drag-enter", Json{{"paths", paths_}, {"position", position(at_)}}},
             {"drag-drop", Json{{"paths", paths_}, {"position", position(at_)}}}},
            false, true, true};
  }
  return {};
}

void DropTracker::leave() { leave_pending_ = true; }

DropTracker::Step DropTracker::settle_leave() {
  if (!leave_pending_) return {};
  leave_pending_ = false;
  // Only a page that was sent drag-enter gets drag-leave; a drag still fetching or refused ends
  // silently.
  bool entered = state_ == State::inside;
  state_ = State::idle;
  paths_.clear();
  if (!entered) return {};
  return {{{"drag-leave", Json::object()}}, false, true, false};
}

DropTracker::Step DropTracker::drop(DropPoint at) {
  leave_pending_ = false;
  at_ = at;
  switch (state_) {
    case State::inside: {
      state_ = State::idle;
      // Built before the paths are cleared, since the payload reads them.
      Step step{{{"drag-drop", Json{{"paths", paths_}, {"position", position(at)}}}}, false, true, true};
      paths_.clear();
      return step;
    }
    case State::fetching:
      state_ = State::dropping;  // the file list is still on its way
      return {};
    case State::idle:
      state_ = State::dropping;
      return {{}, true, true, false};
    case State::refused:
      state_ = State::idle;
      return {{}, false, false, true};
    case State::dropping:
      return {};
  }
  return {};
}

std::vector<std::string> paths_from_uris(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const auto& uri : uris) {
    // Gives null for a URI that is not a local file, and decodes escapes: a%20b.txt becomes "a
    // b.txt".
    GCharPtr path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

}  // namespace shell
