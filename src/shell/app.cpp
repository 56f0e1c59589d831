/*
 * Builds the shell from its plugins, host handler and configuration, and runs it until the windows
 * have closed. The builder collects the parts first; run then sets up the toolkit, the plugins,
 * the media server, the router and the web context, in that order, before it makes a window. The
 * bridge key made in the constructor goes to both the router and the page's bridge script, so the
 * two agree. Windows borrow the context, router, event hub and icons by pointer, so run keeps
 * these alive until the windows are gone.
 */
#include "shell/app.h"

#include <gtk/gtk.h>

#include "shell/app_scheme.h"
#include "shell/assets.h"
#include "shell/automation.h"
#include "shell/bridge_script.h"
#include "shell/core_plugins.h"
#include "platform/glib_handles.h"
#include "shell/media_server.h"
#include "shell/navigation.h"
#include "shell/router.h"
#include "shell/web_window.h"
#include "shell/startup_secrets.h"

namespace shell {

using namespace glib;
namespace {

// Web storage and caches of the page live under the program's own per-user folders.
GObjectPtr<WebKitWebContext> make_web_context(const AppIdentity& identity) {
  GCharPtr data(g_build_filename(g_get_user_data_dir(), identity.identifier.c_str(), "webview", nullptr));
  GCharPtr cache(g_build_filename(g_get_user_cache_dir(), identity.identifier.c_str(), "webview", nullptr));
  auto manager = adopt(webkit_website_data_manager_new("base-data-directory", data.get(), "base-cache-directory",
                                                       cache.get(), nullptr));
  return adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
}

// Owns the list and one reference to each image in it.
struct IconList {
  GList* list = nullptr;
  ~IconList() { g_list_free_full(list, g_object_unref); }
};

// Every icon image that decodes; one that does not is skipped without a word.
void load_icons(EmbeddedTable icons, IconList& out) {
  for (const auto& file : icons) {
    auto png = decompress(file);
    if (!png) continue;
    auto loader = adopt(gdk_pixbuf_loader_new());
    GErrorSlot error;
    // Closing finishes the decoding, so an image counts only when both the write and the close
    // succeed.
    bool ok = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png->data()), png->size(),
                                      error.out()) &&
              gdk_pixbuf_loader_close(loader.get(), error.out());
    GdkPixbuf* image = ok ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    // The loader owns its image and goes at the end of this round, so the list takes a reference
    // of its own.
    if (image) out.list = g_list_append(out.list, g_object_ref(image));
  }
}

}  // namespace

AppBuilder::AppBuilder() : key_(make_bridge_key()), events_(std::make_shared<EventHub>()) {}

AppBuilder& AppBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  host_ = std::move(handler);
  return *this;
}

EventSink& AppBuilder::events() { return *events_; }

std::expected<void, std::string> AppBuilder::run(const AppConfig& config, RunOptions options) {
  // Named before the toolkit starts, so the window's class carries the identifier.
  g_set_prgname(config.identity.identifier.c_str());
  g_set_application_name(config.identity.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open the display");

  // Setup is optional. The first plugin that fails ends the start before any server, router or
  // window exists.
  for (const auto& p : plugins_) {
    if (!p.setup) continue;
    if (auto ready = p.setup(config); !ready)
      return std::unexpected("plugin " + p.name + " could not be set up: " + ready.error());
  }
  auto media = MediaServer::start(std::string(kAppOrigin), config.local_file_scope);
  if (!media) return std::unexpected(media.error());

  Router router(key_, std::string(kAppOrigin), config.grants);
  router.add_plugin(app_plugin(config.identity));
  router.add_plugin(event_plugin(events_));
  for (const auto& p : plugins_) router.add_plugin(p);
  router.set_host_handler(host_);

  auto context = make_web_context(config.identity);
  register_app_scheme(context.get(), config.assets);
  IconList icons;
  load_icons(config.icons, icons);
  gtk_window_set_default_icon_list(icons.list);

  WindowServices services;
  services.context = context.get();
  services.router = &router;
  services.events = events_.get();
  // The media server has to be running by now, because its base address is written into this
  // script. The bridge script heads the list, and the plugins' scripts follow in the order they
  // were added.
  services.page_scripts.push_back(bridge_script(key_, (*media)->base_url()));
  for (const auto& p : plugins_)
    if (!p.page_script.empty()) services.page_scripts.push_back(p.page_script);
  services.icons = icons.list;
  services.automation = options.automation;

  GMainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
  std::vector<std::unique_ptr<WebWindow>> windows;
  // Counts all configured windows before the first is made, so closing one early cannot bring the
  // count to zero while others are still to come.
  std::size_t open = config.windows.size();
  if (options.automation) {
    // The callback looks at the list when it is called, so it can be registered before the windows
    // exist; until then it gives null.
    allow_automation(context.get(), config.identity, [&windows]() -> WebKitWebView* {
      return windows.empty() ? nullptr : windows.front()->view();
    });
  }
  for (const auto& settings : config.windows) {
    windows.push_back(std::make_unique<WebWindow>(settings, services, [&open, &loop] {
      if (--open == 0) g_main_loop_quit(loop.get());
    }));
  }
  for (auto& window : windows) {
    if (!options.automation) window->load_start_page();
    window->show();
  }
  // Quitting a loop that has not started has no effect on a later run, so with no window left open
  // the loop must not be entered: nothing would end it.
  if (open > 0) g_main_loop_run(loop.get());
  // Destroys the windows while the counter, loop, router and icons they refer to still exist.
  windows.clear();
  return {};
}

}  // namespace shell
