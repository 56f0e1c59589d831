// drag_files: a test helper that drags files from a window of its own onto a point of the screen,
// as a user dragging from a file manager would (X11 pointer events through XTest).
//
//   drag_files X,Y [X,Y ...] FILE...
//
// The pointer presses on the helper's window (placed at the screen's top right), moves through the
// points in order and releases at the last one. Exits 0 once the drag has ended, 1 on time-out.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Drag {
  std::vector<std::pair<int, int>> points;
  std::vector<std::string> uris;
  GtkWidget* window = nullptr;
  Display* display = nullptr;
  std::size_t step = 0;
  std::size_t lead_in = 0;  // moves within the source window before GTK has begun the drag
  bool began = false;
  int exit_code = 1;
};

constexpr int kSourceSize = 100;

void fake_motion(Drag& d, int x, int y) {
  XTestFakeMotionEvent(d.display, -1, x, y, CurrentTime);
  XFlush(d.display);
}

// One small move every 60 ms, so both programs see a motion stream as from a hand.
gboolean next_move(gpointer data) {
  auto& d = *static_cast<Drag*>(data);
  // On a busy machine GTK may take a while to start the drag: wait for it before leaving the
  // source window, or the target sees the pointer arrive before there is anything to drop.
  if (d.step >= d.lead_in && !d.began) return G_SOURCE_CONTINUE;
  if (d.step < d.points.size()) {
    auto [x, y] = d.points[d.step++];
    fake_motion(d, x, y);
    return G_SOURCE_CONTINUE;
  }
  XTestFakeButtonEvent(d.display, 1, False, CurrentTime);
  XFlush(d.display);
  return G_SOURCE_REMOVE;
}

gboolean start(gpointer data) {
  auto& d = *static_cast<Drag*>(data);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(d.window), &x, &y);
  int cx = x + kSourceSize / 2, cy = y + kSourceSize / 2;
  fake_motion(d, cx, cy);
  XTestFakeButtonEvent(d.display, 1, True, CurrentTime);
  XFlush(d.display);
  // Leave the drag threshold behind within the source window first.
  d.points.insert(d.points.begin(), {{cx - 10, cy + 10}, {cx - 25, cy + 20}});
  d.lead_in = 2;
  g_timeout_add(60, next_move, data);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Drag d;
  for (int i = 1; i < argc; ++i) {
    int x = 0, y = 0;
    char rest = 0;
    if (std::sscanf(argv[i], "%d,%d%c", &x, &y, &rest) == 2) {
      d.points.emplace_back(x, y);
    } else if (gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr)) {
      d.uris.emplace_back(uri);
      g_free(uri);
    }
  }
  if (d.points.empty() || d.uris.empty()) {
    std::fprintf(stderr, "usage: drag_files X,Y [X,Y ...] FILE...\n");
    return 2;
  }
  d.display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());

  d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(d.window), kSourceSize, kSourceSize);
  GdkRectangle screen{};
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  gtk_window_move(GTK_WINDOW(d.window), screen.width - kSourceSize - 5, 5);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(d.window), area);
  GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer p) {
                     auto& drag = *static_cast<Drag*>(p);
                     std::vector<gchar*> list;
                     for (auto& u : drag.uris) list.push_back(u.data());
                     list.push_back(nullptr);
                     gtk_selection_data_set_uris(data, list.data());
                   }),
                   &d);
  g_signal_connect(area, "drag-begin", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer p) {
                     static_cast<Drag*>(p)->began = true;
                   }),
                   &d);
  g_signal_connect(area, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer p) {
                     static_cast<Drag*>(p)->exit_code = 0;
                     g_timeout_add(300, [](gpointer) -> gboolean { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr);
                   }),
                   &d);
  gtk_widget_show_all(d.window);
  g_timeout_add(500, start, &d);
  g_timeout_add_seconds(20, [](gpointer) -> gboolean { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr);
  gtk_main();
  return d.exit_code;
}
