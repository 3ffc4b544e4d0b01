// The launcher dialog over GTK 3. GTK starts only when the dialog is wanted and leaves nothing
// behind that could disturb SDL: the window is gone from the screen before SDL opens its own.
// Built as a module of its own that the game loads only to show the dialog, so that a game
// started without it never maps GTK and the libraries under it.
#include "engine/platform/GtkDialog.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>

namespace platform {

// Handed to every GTK callback as its user data; owned by the toolkit and deleted in its
// destructor.
struct GtkDialogToolkit::State {
    bool started = false;
    GtkBuilder* builder = nullptr;
    GtkWidget* window = nullptr; // null once destroyed
    // Each button paired with its packed command, filled by connectHandler while a description
    // loads; emptied by openDescription and closeDescription.
    std::vector<std::pair<GtkWidget*, uint32_t>> buttons;
    DialogCommandHandler onCommand = nullptr;
    DialogWindowHandler onWindow = nullptr;
    void* user = nullptr;
    // Counts runEventLoop calls in progress, so gtk_main_quit is only called while a gtk_main is
    // running.
    int loopDepth = 0;
    EndRequestedFunction endRequested = nullptr;
};

namespace {

using State = GtkDialogToolkit::State;

// A command is a handler name of exactly four letters.
bool commandOfHandler(const char* name, uint32_t& command) {
    if (!name || std::char_traits<char>::length(name) != 4) return false;
    command = 0;
    // Packs the four characters first-to-last into the high-to-low bytes: "quit" gives 0x71756974,
    // and "ok  " gives 0x6F6B2020.
    for (int i = 0; i < 4; i++) command = command << 8 | static_cast<unsigned char>(name[i]);
    return true;
}

void onClicked(GtkWidget* button, gpointer data) {
    State* state = static_cast<State*>(data);
    // With the handlers removed, a click is found but sends nothing.
    for (const auto& [widget, command] : state->buttons)
        if (widget == button && state->onCommand) state->onCommand(state->user, command);
}

void onDestroyed(GtkWidget*, gpointer data) {
    State* state = static_cast<State*>(data);
    // Cleared first so showWindow and disposeWindow never touch a destroyed widget. Destruction by
    // the close box and by disposeWindow both reach here and report Closed to any installed
    // handler.
    state->window = nullptr;
    if (state->onWindow) state->onWindow(state->user, DialogWindowEvent::Closed);
}

void connectHandler(GtkBuilder*, GObject* object, const gchar* signal, const gchar* handler,
                    GObject*, GConnectFlags, gpointer data) {
    State* state = static_cast<State*>(data);
    uint32_t command = 0;
    // Called for every handler the description names; only "clicked" on a button with a
    // four-letter handler is connected, and the rest are ignored without error.
    if (!GTK_IS_BUTTON(object) || std::string(signal) != "clicked" ||
        !commandOfHandler(handler, command))
        return;
    state->buttons.emplace_back(GTK_WIDGET(object), command);
    g_signal_connect(object, "clicked", G_CALLBACK(onClicked), state);
}

// An end signal closes the dialog as its close box does; GTK's loop would not notice it.
gboolean closeOnEndRequest(gpointer data) {
    State* state = static_cast<State*>(data);
    // Always continues, so the timeout keeps polling until runEventLoop removes it. An installed
    // window handler decides how to close; without one, the running loop is simply left.
    if (!state->endRequested || !state->endRequested()) return G_SOURCE_CONTINUE;
    if (state->onWindow)
        state->onWindow(state->user, DialogWindowEvent::Closed);
    else if (state->loopDepth > 0)
        gtk_main_quit();
    return G_SOURCE_CONTINUE;
}

// Lets GTK finish what it was asked (unmapping, destroying) and sends it to the X server.
void settle() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    // Waits until the X server has handled every request, so the window is truly off the screen
    // before this returns.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
}

GtkWidget* widgetOf(DialogControl* control) {
    // A DialogControl is the GObject pointer findControl handed out, cast back.
    return reinterpret_cast<GtkWidget*>(control);
}

} // namespace

GtkDialogToolkit::GtkDialogToolkit(EndRequestedFunction endRequested) : state_(new State) {
    state_->endRequested = endRequested;
}

GtkDialogToolkit::~GtkDialogToolkit() {
    delete state_;
}

bool GtkDialogToolkit::openDescription(const char* path) {
    if (!state_->started) {
        // The game parses numbers with the C locale; GTK would switch to the user's (unless it
        // was started already, by another copy of this toolkit in the tests).
        if (!gdk_display_get_default()) gtk_disable_setlocale();
        // gtk_init_check returns false instead of ending the program when no display can be
        // opened.
        if (!gtk_init_check(nullptr, nullptr)) {
            error_ = "cannot open the display";
            return false;
        }
        state_->started = true;
    }
    GtkBuilder* builder = gtk_builder_new();
    GError* failure = nullptr;
    if (!gtk_builder_add_from_file(builder, path, &failure)) {
        error_ = failure ? failure->message : "cannot read the dialog";
        g_clear_error(&failure);
        g_object_unref(builder);
        return false;
    }
    state_->builder = builder;
    // Emptied before connecting, so commands() lists only this description's buttons.
    state_->buttons.clear();
    gtk_builder_connect_signals_full(builder, connectHandler, state_);
    return true;
}

bool GtkDialogToolkit::createWindow(const char* name) {
    if (!state_->builder) return false;
    GObject* object = gtk_builder_get_object(state_->builder, name);
    if (!object || !GTK_IS_WINDOW(object)) {
        error_ = std::string("no window \"") + name + "\" in the description";
        return false;
    }
    state_->window = GTK_WIDGET(object);
    g_signal_connect(object, "destroy", G_CALLBACK(onDestroyed), state_);
    return true;
}

DialogControl* GtkDialogToolkit::findControl(int id) {
    if (!state_->builder) return nullptr;
    // Controls are found by their decimal id: findControl(230) looks up object "230".
    GObject* object = gtk_builder_get_object(state_->builder, std::to_string(id).c_str());
    if (!object || !GTK_IS_WIDGET(object)) return nullptr;
    return reinterpret_cast<DialogControl*>(object);
}

int GtkDialogToolkit::popupItemCount(DialogControl* control) {
    GtkWidget* widget = widgetOf(control);
    if (!widget || !GTK_IS_COMBO_BOX(widget)) return 0;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
    return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

int32_t GtkDialogToolkit::controlValue(DialogControl* control) {
    GtkWidget* widget = widgetOf(control);
    if (!widget) return 0;
    // GTK's active index is 0-based with -1 for none; values are 1-based, so index 2 gives 3 and
    // no selection gives 0.
    if (GTK_IS_COMBO_BOX(widget)) return gtk_combo_box_get_active(GTK_COMBO_BOX(widget)) + 1;
    if (GTK_IS_TOGGLE_BUTTON(widget))
        return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? 1 : 0;
    return 0;
}

void GtkDialogToolkit::setControlValue(DialogControl* control, int32_t value) {
    GtkWidget* widget = widgetOf(control);
    if (!widget) return;
    if (GTK_IS_COMBO_BOX(widget)) {
        int items = popupItemCount(control);
        if (items == 0) return;
        // Clamped into 1..items: with 5 items, 0 selects item 1 and 9 selects item 5, then the
        // value is converted to GTK's 0-based index.
        int32_t item = value < 1 ? 1 : value > items ? items : value;
        gtk_combo_box_set_active(GTK_COMBO_BOX(widget), item - 1);
    } else if (GTK_IS_TOGGLE_BUTTON(widget)) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), value != 0);
    }
}

void GtkDialogToolkit::installHandlers(DialogCommandHandler onCommand, DialogWindowHandler onWindow,
                                       void* user) {
    state_->onCommand = onCommand;
    state_->onWindow = onWindow;
    state_->user = user;
}

void GtkDialogToolkit::removeHandlers() {
    installHandlers(nullptr, nullptr, nullptr);
}

void GtkDialogToolkit::showWindow() {
    if (!state_->window) return;
    gtk_widget_show(state_->window);
    gtk_window_present(GTK_WINDOW(state_->window));
}

void GtkDialogToolkit::runEventLoop() {
    constexpr guint kEndCheckMilliseconds = 50;
    // Each loop, nested ones included, gets its own 50 ms end check, added before gtk_main and
    // removed once it returns.
    guint endCheck = g_timeout_add(kEndCheckMilliseconds, closeOnEndRequest, state_);
    state_->loopDepth++;
    gtk_main();
    state_->loopDepth--;
    g_source_remove(endCheck);
}

void GtkDialogToolkit::quitEventLoop() {
    if (state_->loopDepth > 0) gtk_main_quit();
}

void GtkDialogToolkit::disposeWindow() {
    // Destroying fires onDestroyed, which reports Closed to any installed handler; settle then
    // flushes, so the window is gone before SDL opens its own.
    if (state_->window) gtk_widget_destroy(state_->window);
    state_->window = nullptr;
    if (state_->started) settle();
}

void GtkDialogToolkit::closeDescription() {
    // The window is destroyed before the builder holding it is released.
    if (state_->window) disposeWindow();
    if (state_->builder) g_object_unref(state_->builder);
    state_->builder = nullptr;
    state_->buttons.clear();
    if (state_->started) settle();
}

std::vector<uint32_t> GtkDialogToolkit::commands() const {
    std::vector<uint32_t> found;
    for (const auto& button : state_->buttons) found.push_back(button.second);
    return found;
}

bool GtkDialogToolkit::clickButtonFor(uint32_t command) {
    for (const auto& [widget, sent] : state_->buttons)
        if (sent == command) {
            // gtk_button_clicked emits "clicked", so the first button sending this command reaches
            // onClicked just as a real click would.
            gtk_button_clicked(GTK_BUTTON(widget));
            return true;
        }
    return false;
}

} // namespace platform

extern "C" __attribute__((visibility("default"))) platform::DialogToolkit*
velunor_gtk_dialog_toolkit(platform::EndRequestedFunction endRequested) {
    // Built on the first call only; later calls return the same toolkit and ignore their
    // endRequested.
    static platform::GtkDialogToolkit gtk(endRequested);
    return &gtk;
}
