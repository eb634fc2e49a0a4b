#include "shell/preferences/compact_style.h"

// The few GTK calls this needs; the toolkit's own headers are not on the include path and
// the library is loaded with the wxWidgets module anyway.
extern "C" {
struct _GtkCssProvider;
struct _GdkScreen;
_GtkCssProvider* gtk_css_provider_new(void);
int gtk_css_provider_load_from_data(_GtkCssProvider* provider, const char* data, long length, void** error);
_GdkScreen* gdk_screen_get_default(void);
void gtk_style_context_add_provider_for_screen(_GdkScreen* screen, void* provider, unsigned priority);
void gtk_widget_set_name(GtkWidget* widget, const char* name);
void gtk_scrolled_window_set_overlay_scrolling(GtkWidget* scrolled, int overlay);
void gtk_entry_set_width_chars(GtkWidget* entry, int chars);
}

namespace rv {

namespace {

constexpr const char* kName = "velinx-preferences";
constexpr unsigned kApplicationPriority = 600;

// The default theme pads entries, buttons and lists to 34 pixels; rows here are 20 high.
constexpr const char* kCss = R"css(
#velinx-preferences entry, #velinx-preferences spinbutton, #velinx-preferences button,
#velinx-preferences combobox button, #velinx-preferences scale {
  min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0; }
#velinx-preferences entry { padding-left: 4px; padding-right: 4px; }
#velinx-preferences button, #velinx-preferences combobox button { padding-left: 4px; padding-right: 4px; }
#velinx-preferences spinbutton button { padding: 0; min-width: 16px; }
#velinx-preferences spinbutton entry { padding-left: 2px; padding-right: 0; }
#velinx-preferences scale { padding: 0; }
#velinx-preferences scale slider { min-height: 12px; min-width: 12px; margin: -4px; }
#velinx-preferences scale trough { min-height: 4px; }
)css";

}  // namespace

void UseCompactControls(wxWindow* topLevel) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    _GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), provider, kApplicationPriority);
  }
  gtk_widget_set_name(topLevel->GetHandle(), kName);
}

void UseClassicScrollBars(wxWindow* scrolled) { gtk_scrolled_window_set_overlay_scrolling(scrolled->GetHandle(), 0); }

void UseNarrowSpinBox(wxWindow* spin) { gtk_entry_set_width_chars(spin->GetHandle(), 1); }

}  // namespace rv
