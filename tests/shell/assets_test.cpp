// The generated tables: the embedded web interface against the built files, the window icons,
// content types, and the manifest's identity and window.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "config/build_context.h"
#include "config/manifest.h"
#include "shell/assets.h"

namespace {

// A file that cannot be opened gives an empty string, so in the comparison below it shows up as
// differing bytes.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Comparing the two sets of keys at the end catches both a built file that was not embedded and an
// embedded one that is no longer built.
TEST(EmbeddedAssets, EveryBuiltFileIsStoredCompressedAndComesBackExactly) {
  auto table = tesselon::config::web_assets();
  std::set<std::string> built;
  // Keys are paths relative to the build folder with forward slashes and a leading slash, such as
  // "/assets/a.js". Folders themselves have no entry.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TESSELON_WEB_DIST))
    if (entry.is_regular_file())
      built.insert("/" + std::filesystem::relative(entry.path(), TESSELON_WEB_DIST).generic_string());
  std::set<std::string> stored;
  std::size_t plain = 0, packed = 0;
  for (const auto& file : table) {
    stored.insert(std::string(file.key));
    auto bytes = shell::decompress(file);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(bytes->size(), file.size) << file.key;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole files; the key names
    // the culprit.
    EXPECT_TRUE(*bytes == read_file(std::string(TESSELON_WEB_DIST) + std::string(file.key))) << file.key;
    // The addresses are compared: the lookup must return the table's own entry, not a copy.
    EXPECT_EQ(shell::find_embedded(table, file.key), &file);
    plain += file.size;
    packed += file.brotli.size();
  }
  EXPECT_EQ(stored, built);
  EXPECT_TRUE(stored.contains("/index.html"));
  // Multiplying avoids the rounding of a division: 3000 plain bytes need fewer than 1000 packed
  // ones. An empty table fails too, since 0 is not less than 0.
  EXPECT_LT(packed * 3, plain) << "the interface is stored in less than a third of its size";
  EXPECT_EQ(shell::find_embedded(table, "/nope.js"), nullptr);
  // The leading slash is part of the key.
  EXPECT_EQ(shell::find_embedded(table, "index.html"), nullptr);
}

TEST(EmbeddedAssets, ADamagedStreamIsAnErrorNotGarbage) {
  const unsigned char junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(shell::decompress({"/x.js", junk, 10}));
  auto real = tesselon::config::web_assets().front();
  // An intact stream with a declared size one byte too large is refused as well, so the size must
  // agree with what was unpacked.
  EXPECT_FALSE(shell::decompress({real.key, real.brotli, real.size + 1}));
}

// Letter case in the extension does not matter, and a dot in a folder name, as in "/a.b/noext",
// does not start one. Missing and unknown extensions both get the general binary type.
TEST(EmbeddedAssets, ContentTypesFollowTheExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  for (auto c : {Case{"/index.html", "text/html"}, Case{"/assets/index-x.js", "text/javascript"},
                 Case{"/assets/a.CSS", "text/css"}, Case{"/favicon.svg", "image/svg+xml"},
                 Case{"/home/me/Clip.MOV", "video/quicktime"}, Case{"/x.woff2", "font/woff2"},
                 Case{"/a.b/noext", "application/octet-stream"}, Case{"/x.unknown", "application/octet-stream"}})
    EXPECT_EQ(shell::content_type_for(c.path), c.type) << c.path;
}

TEST(WindowIcons, EverySizeDecodesToASquarePicture) {
  std::set<int> sizes;
  for (const auto& file : tesselon::config::window_icons()) {
    auto png = shell::decompress(file);
    ASSERT_TRUE(png);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr));
    // Closing ends the decoding and reports a picture that was cut short, so it comes before the
    // picture is used.
    ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
    GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader);
    EXPECT_EQ(gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image));
    sizes.insert(gdk_pixbuf_get_width(image));
    // The loader owns the picture and no reference of our own was taken, so it is released only
    // after the last read of the width.
    g_object_unref(loader);
  }
  // A set drops duplicates: a missing or additional size fails here, two icons of one size do not.
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 128, 256}));
}

TEST(Manifest, DescribesTheProgramAndItsOneWindow) {
  auto config = tesselon::config::build_context(tesselon::config::web_assets());
  EXPECT_EQ(config.identity.product_name, "Tesselon");
  EXPECT_EQ(config.identity.version, "0.3.0");
  EXPECT_EQ(config.identity.identifier, "com.halvenmark.tesselon");
  EXPECT_EQ(config.identity.description, "Tesselon: easy 4K video and movie maker");
  // Stops the test here if the list is empty, because front() below needs an element.
  ASSERT_EQ(config.windows.size(), 1u);
  const auto& w = config.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.start_page, "index.html");
  EXPECT_EQ(w.title, "Tesselon \u00b7 By Halvenmark");
  EXPECT_EQ(std::tuple(w.width, w.height, *w.min_width, *w.min_height), std::tuple(1480, 920, 1100, 680));
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.centered);
  EXPECT_TRUE(w.file_drop);
  ASSERT_EQ(config.local_file_scope.allow.size(), 1u);
  // The double star crosses slashes, as the glob tests show, so this one pattern covers files in
  // every folder.
  EXPECT_EQ(config.local_file_scope.allow.front(), "**");
  EXPECT_TRUE(config.local_file_scope.deny.empty());
}

}  // namespace
