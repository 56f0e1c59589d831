#include "shell/jsc_json.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/glib_handles.h"

namespace shell {
namespace {

constexpr int kDeepest = 64;

// The kinds JSON.stringify leaves out of objects and writes as null in arrays.
bool skipped(JSCValue* value) {
  return jsc_value_is_undefined(value) || jsc_value_is_function(value);
}

// JSON.stringify writes a number as JavaScript prints it, and a JSON reader keeps whole numbers
// whole (unsigned when not negative).
Json number_of(JSCValue* value) {
  const double number = jsc_value_to_double(value);
  if (!std::isfinite(number)) return nullptr;
  constexpr double exact = 9007199254740992.0;  // 2^53: every whole number up to it prints exactly
  if (number == std::trunc(number) && std::fabs(number) <= exact) {
    if (number >= 0) return static_cast<std::uint64_t>(number);
    return static_cast<std::int64_t>(number);
  }
  return Json::parse(glib::take_string(jsc_value_to_string(value)), nullptr, false);
}

constexpr std::string_view kNotUnicode = "the message holds text that is not valid Unicode (a lone surrogate)";
constexpr std::string_view kTooDeep = "the message is nested too deeply (or refers to itself)";

// How many UTF-16 code units the UTF-8 text stands for: one per character, two beyond U+FFFF.
size_t utf16_length(std::string_view utf8) {
  size_t units = 0;
  for (const char byte : utf8) {
    const auto b = static_cast<unsigned char>(byte);
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The page's own length of the string, in UTF-16 code units (a string's length cannot be redefined).
size_t js_length(JSCValue* value) {
  glib::GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
  return length ? static_cast<size_t>(jsc_value_to_double(length.get())) : 0;
}

// With its length: a string may hold NUL characters. The web view's UTF-8 copy ends at a lone
// surrogate, which UTF-8 cannot hold; the copy is then shorter than the page's string, and the
// cut text (a path to one file naming another) is refused rather than passed on.
std::expected<std::string, std::string_view> string_of(JSCValue* value) {
  glib::GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
  gsize size = 0;
  const auto* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes.get(), &size)) : nullptr;
  std::string text = data ? std::string(data, size) : std::string();
  if (utf16_length(text) != js_length(value)) return std::unexpected(kNotUnicode);
  return text;
}

// A property name comes as UTF-8 too, cut the same way: the cut name is no property of the
// object, or one already read (an object lists each of its names once).
bool is_whole_name(JSCValue* value, const Json& read_so_far, const char* name) {
  return jsc_value_object_has_property(value, name) && !read_so_far.contains(name);
}

std::expected<Json, std::string_view> read(JSCValue* value, int depth) {
  if (depth > kDeepest) return std::unexpected(kTooDeep);
  if (jsc_value_is_null(value) || jsc_value_is_undefined(value)) return Json(nullptr);
  if (jsc_value_is_boolean(value)) return Json(static_cast<bool>(jsc_value_to_boolean(value)));
  if (jsc_value_is_number(value)) return number_of(value);
  if (jsc_value_is_string(value)) {
    auto text = string_of(value);
    if (!text) return std::unexpected(text.error());
    return Json(std::move(*text));
  }
  if (jsc_value_is_array(value)) {
    glib::GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    const int count = length ? jsc_value_to_int32(length.get()) : 0;
    Json array = Json::array();
    for (int i = 0; i < count; ++i) {
      glib::GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
      if (!item || skipped(item.get())) {
        array.push_back(nullptr);
        continue;
      }
      auto read_item = read(item.get(), depth + 1);
      if (!read_item) return read_item;
      array.push_back(std::move(*read_item));
    }
    return array;
  }
  if (jsc_value_is_object(value)) {
    Json object = Json::object();
    glib::GStrvPtr names(jsc_value_object_enumerate_properties(value));
    for (gchar** name = names.get(); name && *name; ++name) {
      if (!is_whole_name(value, object, *name)) return std::unexpected(kNotUnicode);
      glib::GObjectPtr<JSCValue> field(jsc_value_object_get_property(value, *name));
      if (!field || skipped(field.get())) continue;
      auto read_field = read(field.get(), depth + 1);
      if (!read_field) return read_field;
      object[*name] = std::move(*read_field);
    }
    return object;
  }
  return Json(nullptr);
}

}  // namespace

std::expected<Json, std::string> json_of(JSCValue* value) {
  if (!value) return std::unexpected(std::string("the message holds no value"));
  auto json = read(value, 0);
  if (!json) return std::unexpected(std::string(json.error()));
  return std::move(*json);
}

}  // namespace shell
