#include "shell/main_thread.h"

#include <glib.h>

namespace shell {

void run_on_main(std::function<void()> work) {
  GMainContext* main = g_main_context_default();
  if (g_main_context_is_owner(main)) {
    work();
    return;
  }
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto& queued = *static_cast<std::function<void()>*>(data);
        queued();
        // What the work holds (a web-view reply, a script context) must be let go on this thread:
        // the source's last reference, and so its destroy notify, may be dropped by the posting thread.
        queued = nullptr;
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, main);
  g_source_unref(source);
}

}  // namespace shell
