/*
 * Shows an entry by calling ShowItems on the session bus, and opens the parent folder through
 * xdg-open when that call yields neither a reply nor a timeout. The bus exchange is synchronous,
 * so the calling thread waits for it, while xdg-open is launched detached. Errors from the bus
 * steps are freed here and reduced to a two-way answer that selects the fallback.
 */
#include "platform/desktop.h"

#include <gio/gio.h>

#include <memory>
#include <vector>

#include "platform/glib_handles.h"
#include "platform/process.h"

namespace platform {
namespace {

// Long enough for a file manager that has to start first; after that, it has likely answered.
constexpr int file_manager_timeout_ms = 10000;

using glib::GErrorFree;
using glib::GFree;
using glib::GObjectUnref;

struct GVariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

enum class FileManagerAnswer { shown, no_file_manager };

// A private session-bus connection: the shared one would end the whole process should the bus go away.
FileManagerAnswer ask_file_manager(const std::string& path) {
  GError* raw_error = nullptr;
  std::unique_ptr<gchar, GFree> address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
  // Takes ownership straight after the call, so the early return below frees the error too.
  ErrorPtr address_error(raw_error);
  if (!address) return FileManagerAnswer::no_file_manager;

  raw_error = nullptr;
  std::unique_ptr<GDBusConnection, GObjectUnref> bus(g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  ErrorPtr connect_error(raw_error);
  if (!bus) return FileManagerAnswer::no_file_manager;

  std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(path.c_str()));
  std::unique_ptr<gchar, GFree> uri(g_file_get_uri(file.get()));
  // ShowItems takes an array of URIs, so the single entry is wrapped in an array of one.
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.get());

  raw_error = nullptr;
  // g_variant_new consumes the builder and returns a floating reference that the call takes over,
  // so neither is freed here; only the reply is owned.
  std::unique_ptr<GVariant, GVariantUnref> reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, file_manager_timeout_ms,
      nullptr, &raw_error));
  ErrorPtr call_error(raw_error);
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  // A slow file manager that has not answered in time has most likely shown the item anyway.
  if (reply || g_error_matches(call_error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return FileManagerAnswer::shown;
  return FileManagerAnswer::no_file_manager;
}

// Trailing slashes are dropped first, so "/a/b//" becomes "/a/b" and gives "/a". "/" keeps its one
// slash and gives "/"; a bare "b" gives ".".
std::string parent_of(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return trimmed.substr(0, slash);
}

}  // namespace

std::expected<void, std::string> open_with_desktop(const std::string& target) {
  // The target stays one argument of its own, so spaces in it do not split it.
  const std::vector<std::string> argv{"xdg-open", target};
  return launch_detached(argv);
}

void show_in_file_manager(const std::string& path) {
  if (ask_file_manager(path) == FileManagerAnswer::shown) return;
  (void)open_with_desktop(parent_of(path));
}

}  // namespace platform
