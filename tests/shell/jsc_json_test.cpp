// What the page posts, read straight into JSON, equals what printing it as JSON text and reading
// that back gave: the same values, the same kinds of number, the same key order.
#include <gtest/gtest.h>

#include <string>

#include "platform/glib_handles.h"
#include "shell/jsc_json.h"

namespace {

using shell::Json;

// The value with the kind of every number written out, so 3 and 3.0 and 3u differ.
std::string typed(const Json& value) {
  switch (value.type()) {
    case Json::value_t::array: {
      std::string out = "[";
      for (const auto& item : value) out += typed(item) + ",";
      return out + "]";
    }
    case Json::value_t::object: {
      std::string out = "{";
      for (const auto& [key, item] : value.items()) out += key + ":" + typed(item) + ",";
      return out + "}";
    }
    case Json::value_t::number_unsigned:
      return "u" + value.dump();
    case Json::value_t::number_integer:
      return "i" + value.dump();
    case Json::value_t::number_float:
      return "f" + value.dump();
    default:
      return value.dump();
  }
}

class JscJson : public ::testing::Test {
protected:
  glib::GObjectPtr<JSCContext> context{jsc_context_new()};

  glib::GObjectPtr<JSCValue> evaluate(const std::string& script) {
    return glib::GObjectPtr<JSCValue>(jsc_context_evaluate(context.get(), script.c_str(), -1));
  }
};

TEST_F(JscJson, ReadsEveryValueAsTheJsonTextWouldHaveGivenIt) {
  const char* scripts[] = {
      "({cmd: 'write_base64', args: {path: '/tmp/a b/ü.jpg', data: 'QUJD'}, key: 'k'})",
      "({b: 1, a: 2, 10: 'ten', 2: 'two', nested: {deep: [1, [2, [3, {x: null}]]]}})",
      "[0, -0, 3, -3, 3.5, 1e20, 1e21, -1e19, 2 ** 53 + 2, 2 ** 60, 2 ** 64, -(2 ** 63), NaN, Infinity, -Infinity]",
      "({kept: true, gone: undefined, fn() {}, list: [undefined, () => 1, , null, false]})",
      "Object.freeze({...{filters: [{name: 'Pictures', extensions: ['jpg', 'png']}]}, multiple: false})",
      "({text: 'a\\u0000b', emoji: '🎬 ＋ Ｔ', quote: '\"\\\\\\n'})",
      "'a string alone'",
      "42",
      "null",
      "({})",
      "[]",
  };
  for (const char* script : scripts) {
    auto value = evaluate(script);
    auto read = shell::json_of(value.get());
    ASSERT_TRUE(read) << script;
    const Json reread = Json::parse(glib::take_string(jsc_value_to_json(value.get(), 0)));
    EXPECT_EQ(typed(*read), typed(reread)) << script;
  }
}

TEST_F(JscJson, KeepsNulCharactersAndLongStringsWhole) {
  auto value = evaluate("({data: 'x'.repeat(5000000) + '\\u0000' + 'tail'})");
  auto read = shell::json_of(value.get());
  ASSERT_TRUE(read);
  const auto& data = (*read)["data"].get_ref<const std::string&>();
  EXPECT_EQ(data.size(), 5000005u);
  EXPECT_EQ(data.substr(4999999), std::string("x\0tail", 6));
}

TEST_F(JscJson, GivesNothingForACycleOrAValueNestedTooDeep) {
  EXPECT_FALSE(shell::json_of(evaluate("const a = {}; a.self = a; a").get()));
  EXPECT_FALSE(shell::json_of(evaluate("const b = []; b.push(b); b").get()));
  EXPECT_FALSE(shell::json_of(evaluate("let c = 1; for (let i = 0; i < 100; i++) c = [c]; c").get()));
  EXPECT_TRUE(shell::json_of(evaluate("let d = 1; for (let i = 0; i < 30; i++) d = {d}; d").get()));
}

// The web view hands a string over as UTF-8 and stops at a lone surrogate, which UTF-8 cannot
// hold: "/videos/holiday.jpg\ud800 - YouTube.mp4" would arrive as "/videos/holiday.jpg" and name
// the user's photo. Such a value is refused whole, wherever the string sits.
TEST_F(JscJson, RefusesTextThatIsNotValidUnicode) {
  const char* refused[] = {
      "({cmd: 'write_text', args: {path: '/videos/holiday.jpg\\ud800 - YouTube.mp4', text: 'x'}})",
      "'\\udc00 alone at the start'",
      "'at the end \\ud83c'",
      "['fine', {deep: ['two highs \\ud83c\\ud83c in a row']}]",
      "({['path\\ud800']: '/videos/holiday.jpg', other: 1})",
      "({path: '/videos/new.mp4', ['path\\ud800']: '/videos/holiday.jpg'})",
  };
  for (const char* script : refused) {
    auto read = shell::json_of(evaluate(script).get());
    ASSERT_FALSE(read) << script;
    EXPECT_EQ(read.error(), "the message holds text that is not valid Unicode (a lone surrogate)") << script;
  }
  // Pairs, the replacement character and text beyond the basic plane are whole text.
  auto read = shell::json_of(evaluate("({name: '\\ud83c\\udfac \\ufffd \\uffff 𝄞 \\u0000 ü'})").get());
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["name"], std::string("\xF0\x9F\x8E\xAC \xEF\xBF\xBD \xEF\xBF\xBF \xF0\x9D\x84\x9E \0 \xC3\xBC", 22));
}

}  // namespace
