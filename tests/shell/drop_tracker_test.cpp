// The window's file-drop events from the native drag signals.
#include <gtest/gtest.h>

#include "shell/drop_tracker.h"

namespace {

using shell::DropTracker;
using shell::Json;

// Feeds the tracker the calls a toolkit's drag signals would cause and compares the steps it
// returns, which hold events for the page and flags for the toolkit. The first motion asks for the
// file list, and events wait until data() has brought the paths. A leave is only noted and becomes
// an event in settle_leave(), because leaving is also reported just before a drop.
std::vector<std::string> names(const DropTracker::Step& step) {
  std::vector<std::string> out;
  for (const auto& e : step.events) out.push_back(e.name);
  return out;
}

TEST(DropTracker, EnterOverDropCarryPathsAndPositions) {
  DropTracker t;
  auto first = t.motion({10, 20});
  EXPECT_TRUE(first.request_data);
  EXPECT_TRUE(first.events.empty());
  EXPECT_TRUE(t.motion({11, 21}).events.empty());  // the file list is still on its way
  auto enter = t.data({"/a b.mp4", "/c.png"});
  ASSERT_EQ(names(enter), std::vector<std::string>{"drag-enter"});
  // The position is that of the latest motion, (11, 21), not of the first one at (10, 20).
  EXPECT_EQ(enter.events[0].payload, Json::parse(R"({"paths":["/a b.mp4","/c.png"],"position":{"x":11,"y":21}})"));
  auto over = t.motion({30, 40});
  ASSERT_EQ(names(over), std::vector<std::string>{"drag-over"});
  EXPECT_EQ(over.events[0].payload, Json::parse(R"({"position":{"x":30,"y":40}})"));
  t.leave();  // the toolkit reports leaving just before the drop
  auto drop = t.drop({31, 41});
  ASSERT_EQ(names(drop), std::vector<std::string>{"drag-drop"});
  // The paths are those data() brought earlier, so the leave in between must not clear them.
  EXPECT_EQ(drop.events[0].payload, Json::parse(R"({"paths":["/a b.mp4","/c.png"],"position":{"x":31,"y":41}})"));
  EXPECT_TRUE(drop.finish);
  EXPECT_TRUE(t.settle_leave().events.empty());  // the drop cancelled the leave
  EXPECT_TRUE(t.motion({0, 0}).request_data);     // a fresh drag starts over
}

TEST(DropTracker, LeavingWithoutDropSaysLeaveOnce) {
  DropTracker t;
  t.motion({1, 1});
  t.data({"/a.mp4"});
  t.leave();
  // The first settling turns the noted leave into an event and clears it, so the second has
  // nothing to say.
  EXPECT_EQ(names(t.settle_leave()), std::vector<std::string>{"drag-leave"});
  EXPECT_TRUE(t.settle_leave().events.empty());
  t.motion({1, 1});
  t.leave();
  t.motion({2, 2});  // back inside before the loop settled
  EXPECT_TRUE(t.settle_leave().events.empty());
}

TEST(DropTracker, DragsWithoutLocalFilesAreRefusedAndSayNothing) {
  DropTracker t;
  t.motion({1, 1});
  // An empty list means the drag holds no local files. The refusal lasts for the later motion too,
  // and since the page heard of no enter it hears of no leave.
  auto refused = t.data({});
  EXPECT_FALSE(refused.accept);
  EXPECT_TRUE(refused.events.empty());
  EXPECT_FALSE(t.motion({2, 2}).accept);
  t.leave();
  EXPECT_TRUE(t.settle_leave().events.empty());
}

TEST(DropTracker, ADropBeforeTheFileListArrivesStillEntersAndDrops) {
  DropTracker t;
  t.motion({1, 1});
  // The drop has to be remembered until the list comes. data() then sends both events in their
  // usual order and reports the drag as finished.
  EXPECT_TRUE(t.drop({5, 6}).events.empty());
  auto late = t.data({"/a.mp4"});
  EXPECT_EQ(names(late), (std::vector<std::string>{"drag-enter", "drag-drop"}));
  EXPECT_TRUE(late.finish);
}

TEST(DropTracker, OnlyFileUrisBecomePaths) {
  // Escapes are decoded byte by byte: `%20` is a space and `%C3%A9` the two UTF-8 bytes of é. The
  // https entry is left out without spoiling the others.
  EXPECT_EQ(shell::paths_from_uris({"file:///home/me/a%20b.mp4", "https://example.com/x.mp4", "file:///tmp/%C3%A9.png"}),
            (std::vector<std::string>{"/home/me/a b.mp4", "/tmp/\xc3\xa9.png"}));
}

}  // namespace
