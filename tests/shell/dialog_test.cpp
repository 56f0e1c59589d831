// Dialog options from the page, filter patterns, default extensions and scripted answers.
#include <gtest/gtest.h>

#include "shell/dialog_options.h"
#include "shell/dialog_script.h"

namespace {

using shell::Json;

// Checks the helpers around file and message dialogs without opening one: reading the page's JSON
// options, building filter patterns, completing saved names and playing back prepared answers. The
// option parsers return either the options or an error text, so the tests assert success before
// reading fields. The prepared answers are used up one per question, whatever its kind, so the
// order of calls in that test has to match the order of the list.
TEST(DialogOptions, ReadsOpenOptionsPlainOrWrapped) {
  Json plain = Json::parse(R"({"multiple":true,"directory":false,"title":"Add files","defaultPath":"/home/me",
                               "filters":[{"name":"Videos","extensions":["mp4","mov"]},{"name":"All","extensions":["*"]}]})");
  // The page may send the options bare or under an `options` key, and both have to read the same.
  for (const Json& args : {plain, Json{{"options", plain}}}) {
    auto o = shell::parse_open_options(args);
    ASSERT_TRUE(o) << o.error();
    EXPECT_TRUE(o->multiple);
    EXPECT_EQ(o->title, "Add files");
    EXPECT_EQ(o->default_path, "/home/me");
    ASSERT_EQ(o->filters.size(), 2u);
    EXPECT_EQ(o->filters[0].extensions, (std::vector<std::string>{"mp4", "mov"}));
  }
  // Options left out take defaults, but one of the wrong type is an error that names it. A filter
  // without extensions is refused as well.
  EXPECT_FALSE(shell::parse_open_options(Json::object())->multiple);
  EXPECT_EQ(shell::parse_open_options(Json{{"multiple", "yes"}}).error(),
            "invalid dialog options: `multiple` must be true or false");
  EXPECT_FALSE(shell::parse_open_options(Json{{"filters", {{{"name", "x"}}}}}));
  EXPECT_FALSE(shell::parse_save_options(Json{{"defaultPath", 3}}));
}

TEST(DialogOptions, MessageBoxesAskOnlyWhenTheyHaveTwoButtons) {
  struct Case {
    const char* json;
    bool asks;
  };
  // `OkCancel`, `YesNo` and `confirm: true` each give a second button and so a question. The kind
  // has no say in it: a warning with a single button asks nothing.
  for (auto c : {Case{R"({"message":"Saved"})", false}, Case{R"({"message":"Go?","buttons":"OkCancel"})", true},
                 Case{R"({"message":"Go?","confirm":true})", true}, Case{R"({"message":"Go?","buttons":"YesNo"})", true},
                 Case{R"({"message":"Careful","kind":"warning"})", false}}) {
    auto o = shell::parse_message_options(Json::parse(c.json));
    ASSERT_TRUE(o) << c.json;
    EXPECT_EQ(o->asks(), c.asks) << c.json;
  }
  EXPECT_FALSE(shell::parse_message_options(Json::parse(R"({"kind":"loud"})")));
  EXPECT_FALSE(shell::parse_message_options(Json::parse(R"({"buttons":"Maybe"})")));
}

TEST(DialogOptions, FilterPatternsIgnoreLetterCase) {
  // Each letter becomes a class of both cases and a digit stays as it is. A lone `*` means every
  // file and gets no "*." in front. Brackets are special in a glob, so each is put into a class of
  // its own: `a[1]` becomes `[aA]`, `[[]`, `1`, `[]]`.
  EXPECT_EQ(shell::extension_pattern("mp4"), "*.[mM][pP]4");
  EXPECT_EQ(shell::extension_pattern("tesselon"), "*.[tT][eE][sS][sS][eE][lL][oO][nN]");
  EXPECT_EQ(shell::extension_pattern("*"), "*");
  EXPECT_EQ(shell::extension_pattern("a[1]"), "*.[aA][[]1[]]");
}

TEST(DialogOptions, SavedNamesGetTheFiltersExtensionWhenTheyHaveNone) {
  shell::FileFilter project{"Tesselon project", {"tesselon"}};
  shell::FileFilter any{"All files", {"*"}};
  // The extension is added only if the last part of the path has no dot. `film.v2` therefore stays
  // as it is, while the dot in `me.d` belongs to a folder and does not count. The `*` filter, or
  // no filter, has nothing to add.
  EXPECT_EQ(shell::with_default_extension("/home/me/My film", &project), "/home/me/My film.tesselon");
  EXPECT_EQ(shell::with_default_extension("/home/me/My film.tesselon", &project), "/home/me/My film.tesselon");
  EXPECT_EQ(shell::with_default_extension("/home/me/film.v2", &project), "/home/me/film.v2");
  EXPECT_EQ(shell::with_default_extension("/home/me.d/film", &project), "/home/me.d/film.tesselon");
  EXPECT_EQ(shell::with_default_extension("/home/me/film", &any), "/home/me/film");
  EXPECT_EQ(shell::with_default_extension("/home/me/film", nullptr), "/home/me/film");
}

TEST(DialogScript, AnswersInOrderAndCountsRunningOutAsCancelled) {
  auto script = shell::DialogScript::from_json(R"([["/a.mp4","/b.mp4"], "/c.mp4", null, "/p.tesselon", true, false, ["/only"], 5])");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->next_open(true), Json::parse(R"(["/a.mp4","/b.mp4"])"));
  // Asked for several files, a single path comes back as a list of one. Asked for one file,
  // `["/only"]` further down comes back as the bare path.
  EXPECT_EQ(script->next_open(true), Json::parse(R"(["/c.mp4"])"));
  EXPECT_EQ(script->next_open(false), Json(nullptr));
  EXPECT_EQ(script->next_save(), Json("/p.tesselon"));
  EXPECT_TRUE(script->next_message());
  EXPECT_FALSE(script->next_message());
  EXPECT_EQ(script->next_open(false), Json("/only"));
  EXPECT_FALSE(script->next_message());  // 5 is not an answer to a question
  // All eight entries are used up by now. Open and save then give null and a question gives false,
  // the same as cancelling.
  EXPECT_EQ(script->next_open(false), Json(nullptr));
  EXPECT_EQ(script->next_save(), Json(nullptr));
  EXPECT_FALSE(script->next_message());
  // Text that is not a JSON list gives no script at all, and broken JSON does so without an
  // exception.
  EXPECT_FALSE(shell::DialogScript::from_json("{}"));
  EXPECT_FALSE(shell::DialogScript::from_json("not json"));
}

}  // namespace
