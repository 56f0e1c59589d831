/*
 * Checks the reveal command against a real D-Bus session bus started just for the test. The test
 * thread starts the bus, publishes its address through the environment and calls reveal through
 * Host, while a second thread runs a GLib main loop that receives ShowItems calls. The two threads
 * meet in a mutex-guarded list of URIs and two atomics, so the tests poll or wait with a limit
 * instead of assuming an order. One test checks the URI that arrives, the other that unanswered
 * calls block nothing else.
 */
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/process.h"
#include "test_support.h"

namespace {

using host_test::Host;
using host_test::TempFolder;
using shell::Json;
using namespace std::chrono_literals;

// GDBus checks incoming calls against this description, so on_call sees ShowItems only with an
// array of strings and a string, which its format string relies on.
constexpr const char* file_manager_interface = R"(
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

// A private session bus with a file manager on it that records what it was asked to show.
class FileManagerOnPrivateBus {
public:
  // A silent file manager takes every call and never answers.
  explicit FileManagerOnPrivateBus(bool silent = false) : silent_(silent) {
    const std::vector<std::string> argv{"dbus-daemon", "--session", "--nofork", "--print-address=1"};
    auto daemon = platform::spawn(argv, {.in = platform::Stdio::null, .out = platform::Stdio::pipe, .err = platform::Stdio::inherit});
    if (!daemon) throw std::runtime_error(daemon.error());
    daemon_.emplace(std::move(*daemon));
    // The daemon prints its address as one line on descriptor 1, the pipe. Reading stops at the
    // line break because the daemon stays running and the pipe would not reach its end.
    char c;
    while (platform::read_some(daemon_->stdout_pipe().get(), &c, 1) == 1 && c != '\n') address_ += c;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // The thread reads address_ without a lock, so it may start only once the address is complete.
    server_ = std::thread([this] { serve(); });
    // Waits up to 5 s (500 times 10 ms). Running out is not an error here; tests assert ready()
    // instead.
    for (int i = 0; i < 500 && !ready_; ++i) std::this_thread::sleep_for(10ms);
  }
  ~FileManagerOnPrivateBus() {
    // The join returns only after the loop has been told to quit, and it must come before the
    // members the thread uses are destroyed.
    if (loop_) g_main_loop_quit(loop_);
    server_.join();
  }

  bool ready() const { return ready_; }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
                      GDBusMethodInvocation* invocation, gpointer self_pointer) {
    auto* self = static_cast<FileManagerOnPrivateBus*>(self_pointer);
    if (self->silent_) {
      self->unanswered_.push_back(invocation);  // the bus daemon's end goes with the test
      return;
    }
    if (g_strcmp0(method, "ShowItems") == 0) {
      GVariantIter* uris = nullptr;
      const gchar* startup = nullptr;
      // The iterator is newly allocated and freed below; the & makes the strings borrowed from
      // parameters, so each URI is copied into shown_.
      g_variant_get(parameters, "(as&s)", &uris, &startup);
      const gchar* uri = nullptr;
      std::lock_guard lock(self->mutex_);
      while (g_variant_iter_next(uris, "&s", &uri)) self->shown_.emplace_back(uri);
      g_variant_iter_free(uris);
    }
    // A null value is an empty reply. Returning it also gives up the invocation, which must not be
    // used afterwards.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void serve() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers calls to the context that is the thread's default at registration, so this
    // push has to precede it for on_call to run in this thread's loop.
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(file_manager_interface, nullptr);
    static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, this, nullptr, nullptr);
    // The name is requested after the object is registered, so whoever finds the name also finds
    // the object behind it.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 0u),
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    loop_ = g_main_loop_new(context, FALSE);
    // Set after loop_, so once ready_ is true the destructor has a loop to quit.
    ready_ = reply != nullptr;
    g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    g_dbus_node_info_unref(node);
    g_object_unref(bus);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::optional<platform::ChildProcess> daemon_;
  std::string address_;
  std::thread server_;
  std::atomic<GMainLoop*> loop_ = nullptr;
  std::atomic<bool> ready_ = false;
  std::mutex mutex_;
  std::vector<std::string> shown_;
  bool silent_ = false;
  std::vector<GDBusMethodInvocation*> unanswered_;
};

TEST(Reveal, AsksTheFileManagerToShowTheItem) {
  TempFolder temp;
  // Should the file manager not be asked, the folder would be opened instead: record that too.
  FileManagerOnPrivateBus file_manager;
  ASSERT_TRUE(file_manager.ready());
  host_test::write_script(temp.path() / "bin/xdg-open", "echo \"$1\" > '" + (temp / "opened") + "'");
  ::setenv("PATH", (temp / "bin").c_str(), 1);

  Host host;
  EXPECT_EQ(*host.call("reveal", {{"path", temp / "my films/day #1.mp4"}}), Json(nullptr));
  // The answer to reveal does not prove that the call has reached the server thread, hence the
  // wait of up to 5 s.
  for (int i = 0; i < 500 && file_manager.shown().empty(); ++i) std::this_thread::sleep_for(10ms);
  // Blanks become %20 and the # becomes %23, since a bare # would start a fragment; the slashes
  // stay.
  EXPECT_EQ(file_manager.shown(), std::vector<std::string>{"file://" + (temp / "my%20films/day%20%231.mp4")});
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "opened"));
}

// If each reveal kept a worker until the file manager replied, five of them would leave none for
// the probe, and the 5 s limit would turn that into a failure.
TEST(Reveal, AFileManagerThatDoesNotAnswerHoldsUpNoOtherCommand) {
  TempFolder temp;
  host_test::write_script(temp.path() / "ffprobe", "echo '{}'");
  Host host(temp.path());  // outlives the bus, whose end ends the reveals' waiting
  FileManagerOnPrivateBus file_manager(/*silent=*/true);
  ASSERT_TRUE(file_manager.ready());
  // More reveals than the workers that probes run on.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*host.call("reveal", {{"path", temp / "a.mp4"}}), Json(nullptr));
  auto probe = host.start("probe", {{"path", "x"}});
  ASSERT_EQ(probe.wait_for(5s), std::future_status::ready);
  // The probe answers the program's output as text, including the line break that echo adds.
  EXPECT_EQ(*probe.get(), Json("{}\n"));
}

}  // namespace
