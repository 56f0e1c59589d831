/*
 * Answers the page's open, save and message commands with native GTK dialogs, or from a script of
 * prepared answers when one is set. The handler parses the options, and then either replies at
 * once from the script or shows a dialog and returns, leaving the reply to the dialog's response
 * signal. Until then the responder lives on the heap, tied to that dialog. setup fills the state
 * that the handler reads, so it has to run before the first command.
 */
#include "shell/dialog_plugin.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>

#include "shell/dialog_options.h"
#include "shell/dialog_script.h"
#include "platform/glib_handles.h"

namespace shell {

using namespace glib;
namespace {

// Replaces the page's alert and confirm with calls to the message command. It has to run after the
// bridge script, since without the bridge it leaves both functions as they were. confirm gives a
// Promise, so a page must await it; the Promise itself counts as true in a condition. A failed
// call resolves to false.
constexpr const char* kPageScript = R"js((() => {
  'use strict';
  const bridge = window.__TESSELON__;
  if (!bridge) return;
  const text = (args) => (args.length ? String(args[0]) : '');
  const alertBox = function alert() {
    bridge.invoke('plugin:dialog|message', { message: text(arguments) }).catch(() => {});
  };
  const confirmBox = function confirm() {
    return bridge
      .invoke('plugin:dialog|message', { message: text(arguments), buttons: 'OkCancel' })
      .then(Boolean, () => false);
  };
  Object.defineProperty(window, 'alert', { value: alertBox, writable: true, configurable: true });
  Object.defineProperty(window, 'confirm', { value: confirmBox, writable: true, configurable: true });
})();
)js";

// Shared by the plugin's setup and handler. While `script` holds a value, no native dialog is
// opened.
struct DialogState {
  std::optional<DialogScript> script;
  std::string app_name;
};

bool is_directory(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating; the chooser sinks it
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, extension_pattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// The filter whose name the chooser shows as selected; the only filter when there is one.
const FileFilter* chosen_filter(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  // A single filter needs no question to the chooser. With several, the link back from GTK's
  // filter object is its name, so of two filters with the same name the first is taken.
  if (filters.size() == 1) return &filters.front();
  GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
  const char* name = current ? gtk_file_filter_get_name(current) : nullptr;
  if (!name) return nullptr;
  for (const auto& f : filters)
    if (f.name == name) return &f;
  return nullptr;
}

// One native file dialog waiting for its answer; frees itself (and the dialog) when answered.
struct PendingChooser {
  GObjectPtr<GtkFileChooserNative> chooser;
  Responder respond;
  bool multiple = false;
  bool saving = false;
  // Kept after the dialog has been set up because a save answer takes its default extension from
  // the chosen filter.
  std::vector<FileFilter> filters;

  static void on_response(GtkNativeDialog*, gint response, gpointer data) {
    // Takes ownership back, so every way out of this function frees the request together with its
    // reference to the dialog; `data` must not be used afterwards.
    std::unique_ptr<PendingChooser> self(static_cast<PendingChooser*>(data));
    auto* chooser = GTK_FILE_CHOOSER(self->chooser.get());
    // Cancelling and closing the dialog both answer null, which the page sees as a normal result
    // and not as an error.
    if (response != GTK_RESPONSE_ACCEPT) {
      self->respond(Json(nullptr));
      return;
    }
    Json paths = Json::array();
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    // Each name is copied into the JSON array here, so the list and its strings can be freed
    // before the answer is built.
    for (GSList* n = names; n; n = n->next) paths.push_back(static_cast<const char*>(n->data));
    g_slist_free_full(names, g_free);
    // Accepting without a usable file name counts as cancelled. This test must come first, because
    // front() needs a non-empty array.
    if (paths.empty()) self->respond(Json(nullptr));
    else if (self->saving)
      self->respond(Json(with_default_extension(paths.front().get<std::string>(), chosen_filter(chooser, self->filters))));
    else self->respond(self->multiple ? paths : paths.front());
  }
};

// Sets up the dialog and returns without waiting for the user; `respond` is called later from
// on_response.
void show_chooser(GtkWindow* parent, GtkFileChooserAction action, const std::string& title,
                  const std::string& default_path, std::vector<FileFilter> filters, bool multiple, Responder respond) {
  bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  const char* accept = saving ? "_Save" : action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "_Select" : "_Open";
  const char* fallback_title = saving ? "Save" : action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "Choose a folder" : "Open";
  // A GtkFileChooserNative belongs to whoever creates it, not to GTK as a window does, so a
  // reference has to be held until the answer arrives.
  auto chooser = adopt(gtk_file_chooser_native_new(title.empty() ? fallback_title : title.c_str(), parent, action,
                                                   accept, "_Cancel"));
  auto* files = GTK_FILE_CHOOSER(chooser.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
  gtk_file_chooser_set_select_multiple(files, multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(files, saving);
  gtk_file_chooser_set_local_only(files, TRUE);
  add_filters(files, filters);
  // An existing folder is simply opened. For saving, "/data/out/clip.mp4" opens /data/out if that
  // exists and suggests "clip.mp4", which need not exist yet. For opening, the path is preselected
  // as a file.
  if (!default_path.empty()) {
    if (is_directory(default_path)) {
      gtk_file_chooser_set_current_folder(files, default_path.c_str());
    } else if (saving) {
      GCharPtr folder(g_path_get_dirname(default_path.c_str()));
      GCharPtr name(g_path_get_basename(default_path.c_str()));
      // g_path_get_dirname gives "." for a bare name such as "clip.mp4"; the slash test keeps that
      // from moving the dialog to the working directory.
      if (default_path.find('/') != std::string::npos && is_directory(folder.get()))
        gtk_file_chooser_set_current_folder(files, folder.get());
      gtk_file_chooser_set_current_name(files, name.get());
    } else {
      gtk_file_chooser_set_filename(files, default_path.c_str());
    }
  }
  // The values follow the order of the struct's fields. `chooser` and `filters` are moved from
  // here, so the lines below go through `pending`.
  auto* pending = new PendingChooser{std::move(chooser), std::move(respond), multiple, saving, std::move(filters)};
  g_signal_connect(pending->chooser.get(), "response", G_CALLBACK(PendingChooser::on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->chooser.get()));
}

void show_message(GtkWindow* parent, const MessageOptions& options, const std::string& app_name, Responder respond) {
  // An error or warning keeps its icon even when the box asks something; the question icon
  // replaces only the info one.
  GtkMessageType type = options.kind == MessageOptions::Kind::error     ? GTK_MESSAGE_ERROR
                        : options.kind == MessageOptions::Kind::warning ? GTK_MESSAGE_WARNING
                        : options.asks()                                ? GTK_MESSAGE_QUESTION
                                                                        : GTK_MESSAGE_INFO;
  // The text goes in as an argument to "%s", so a percent sign in it is shown and not read as a
  // format.
  GtkWidget* box = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          type, GTK_BUTTONS_NONE, "%s", options.message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), options.title.empty() ? app_name.c_str() : options.title.c_str());
  bool yes_no = options.buttons == MessageOptions::Buttons::yes_no;
  // A box that asks nothing gets the confirming button alone.
  if (options.asks())
    gtk_dialog_add_button(GTK_DIALOG(box),
                          !options.cancel_label.empty() ? options.cancel_label.c_str() : yes_no ? "_No" : "_Cancel",
                          GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), !options.ok_label.empty() ? options.ok_label.c_str() : yes_no ? "_Yes" : "_OK",
                        GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  // Belongs to the signal connection, whose destroy notify deletes it, so it is also freed when
  // the box is destroyed along with its parent.
  auto* pending = new Responder(std::move(respond));
  g_signal_connect_data(box, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer data) {
                          (*static_cast<Responder*>(data))(Json(response == GTK_RESPONSE_OK));
                          // Comes after the reply because destroying the box drops the connection
                          // and with it the responder.
                          gtk_widget_destroy(GTK_WIDGET(dialog));
                        }),
                        pending, [](gpointer data, GClosure*) { delete static_cast<Responder*>(data); },
                        GConnectFlags(0));
  gtk_widget_show(box);
}

// Returns true for each known command, even when its options were refused, since the error has
// then been sent as the answer. False means that `respond` was not called.
bool handle(DialogState& state, const Caller& caller, const std::string& command, const Json& args,
            const Responder& respond) {
  if (command == "open") {
    auto options = parse_open_options(args);
    if (!options) return respond(std::unexpected(options.error())), true;
    // The options are parsed before the script is asked, so malformed ones are reported in a
    // scripted run too.
    if (state.script) return respond(state.script->next_open(options->multiple)), true;
    // Filters apply to file names, so a folder choice goes without them, while `multiple` still
    // counts.
    show_chooser(caller.window,
                 options->directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                 options->title, options->default_path, options->directory ? std::vector<FileFilter>{} : options->filters,
                 options->multiple, respond);
    return true;
  }
  if (command == "save") {
    auto options = parse_save_options(args);
    if (!options) return respond(std::unexpected(options.error())), true;
    if (state.script) return respond(state.script->next_save()), true;
    show_chooser(caller.window, GTK_FILE_CHOOSER_ACTION_SAVE, options->title, options->default_path,
                 options->filters, false, respond);
    return true;
  }
  if (command == "message") {
    auto options = parse_message_options(args);
    if (!options) return respond(std::unexpected(options.error())), true;
    // A box with just an OK button has one possible answer, so it yields true without asking the
    // script.
    if (state.script) return respond(Json(options->asks() ? state.script->next_message() : true)), true;
    show_message(caller.window, *options, state.app_name, respond);
    return true;
  }
  return false;
}

}  // namespace

Plugin dialog_plugin() {
  // Held by both lambdas below, so it lives as long as either of them does.
  auto state = std::make_shared<DialogState>();
  Plugin plugin;
  plugin.name = "dialog";
  plugin.page_script = kPageScript;
  plugin.setup = [state](const AppConfig& config) -> std::expected<void, std::string> {
    state->app_name = config.identity.product_name;
    state->script = DialogScript::from_environment();
    return {};
  };
  plugin.handler = [state](const Caller& caller, std::string command, Json args, Responder respond) {
    return handle(*state, caller, command, args, respond);
  };
  return plugin;
}

}  // namespace shell
