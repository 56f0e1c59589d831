/*
 * Connects a web view's drag signals to a DropTracker and carries out the steps it returns.
 * Motion, drop and arriving data each feed the tracker, then apply emits the events, asks for the
 * file list or finishes the drag. Leaving is settled later, from an idle callback. Each handler
 * first checks that the drag brings files from another program and otherwise leaves the signal to
 * the view.
 */
#include "shell/file_drop.h"

#include <gtk/gtk.h>

#include "shell/drop_tracker.h"
#include "platform/glib_handles.h"

namespace shell {

using namespace glib;
namespace {

struct DropSite {
  DropTracker tracker;
  EmitToWindow emit;
  guint settle_source = 0;

  ~DropSite() {
    // The idle callback holds a bare pointer to this object, so it must not run after the object
    // is gone.
    if (settle_source) g_source_remove(settle_source);
  }
};

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag of files from another program (a drag from inside the page has a source widget here).
bool is_file_drag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context)) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list()) return true;
  return false;
}

void apply(DropSite& site, GtkWidget* widget, GdkDragContext* context, guint time, const DropTracker::Step& step) {
  for (const auto& event : step.events) site.emit(event.name, event.payload);
  if (step.request_data) gtk_drag_get_data(widget, context, uri_list(), time);
  // Success is reported only when the page was told something: a drop whose list held no local
  // path has no events and finishes as failed. FALSE tells the source not to delete its data.
  if (step.finish) gtk_drag_finish(context, step.accept && !step.events.empty(), FALSE, time);
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  if (!is_file_drag(context)) return FALSE;
  auto& site = *static_cast<DropSite*>(data);
  auto step = site.tracker.motion({x, y});
  // An action of 0 tells the source that a drop here is refused.
  gdk_drag_status(context, step.accept ? GDK_ACTION_COPY : GdkDragAction(0), time);
  apply(site, widget, context, time, step);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  if (!is_file_drag(context)) return;
  auto& site = *static_cast<DropSite*>(data);
  site.tracker.leave();
  // Keeps handlers that would run later, the view's own among them, from seeing this leave.
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // One waiting callback is enough for several leaves; the tracker ignores it if a motion or drop
  // has come in between.
  if (site.settle_source) return;
  // The toolkit reports leaving right before a drop; only a leave not followed by a drop is final.
  site.settle_source = g_idle_add(
      [](gpointer p) -> gboolean {
        auto& s = *static_cast<DropSite*>(p);
        // Cleared first, because returning G_SOURCE_REMOVE ends this source and the destructor
        // must not remove it again.
        s.settle_source = 0;
        for (const auto& event : s.tracker.settle_leave().events) s.emit(event.name, event.payload);
        return G_SOURCE_REMOVE;
      },
      &site);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  if (!is_file_drag(context)) return FALSE;
  auto& site = *static_cast<DropSite*>(data);
  apply(site, widget, context, time, site.tracker.drop({x, y}));
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
             gpointer data) {
  if (!is_file_drag(context)) return;
  auto& site = *static_cast<DropSite*>(data);
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> uris;
  // The result is null when the selection holds no URI list; the tracker then gets no paths and
  // refuses the drag.
  if (glib::GStrvPtr list{gtk_selection_data_get_uris(selection)}) {
    for (gchar** u = list.get(); *u; ++u) uris.emplace_back(*u);
  }
  auto step = site.tracker.data(paths_from_uris(uris));
  // While the drag goes on, the list settles whether it may drop here, so the status is sent
  // again; a finished drop needs none.
  if (!step.finish) gdk_drag_status(context, step.accept ? GDK_ACTION_COPY : GdkDragAction(0), time);
  apply(site, widget, context, time, step);
}

}  // namespace

void connect_file_drops(WebKitWebView* view, EmitToWindow emit) {
  auto* site = new DropSite{{}, std::move(emit)};
  // The view owns the site and deletes it when it is itself destroyed; the handlers below only
  // borrow the pointer.
  g_object_set_data_full(G_OBJECT(view), "tesselon-drop-site", site, [](gpointer p) { delete static_cast<DropSite*>(p); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), site);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), site);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), site);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), site);
}

}  // namespace shell
