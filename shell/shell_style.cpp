#include "shell/shell_style.h"

#include <wx/window.h>

// The few GTK calls this needs; the toolkit's headers are not on the include path and the
// library comes with the wxWidgets module anyway.
extern "C" {
struct _GtkCssProvider;
struct _GdkScreen;
_GtkCssProvider* gtk_css_provider_new(void);
int gtk_css_provider_load_from_data(_GtkCssProvider* provider, const char* data, long length, void** error);
_GdkScreen* gdk_screen_get_default(void);
void gtk_style_context_add_provider_for_screen(_GdkScreen* screen, void* provider, unsigned priority);
void gtk_widget_set_name(GtkWidget* widget, const char* name);
}

namespace rv::shell {

namespace {

constexpr const char* kName = "velinx-shell";
constexpr unsigned kApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION

constexpr const char* kCss = R"css(
#velinx-shell entry {
  min-height: 0; padding-top: 0; padding-bottom: 0; padding-left: 4px; padding-right: 4px; }
#velinx-shell combobox button {
  min-height: 0; padding-top: 0; padding-bottom: 0; padding-left: 4px; padding-right: 4px; }
#velinx-shell button { min-height: 0; min-width: 0; padding: 0; }
#velinx-shell progressbar trough, #velinx-shell progressbar progress { min-height: 18px; }
)css";

}  // namespace

void UseShellStyle(wxWindow* topLevel) {
  if (!topLevel || !topLevel->GetHandle()) return;
  static bool installed = false;
  if (!installed) {
    installed = true;
    if (_GdkScreen* screen = gdk_screen_get_default()) {
      _GtkCssProvider* provider = gtk_css_provider_new();
      gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
      gtk_style_context_add_provider_for_screen(screen, provider, kApplicationPriority);
    }
  }
  gtk_widget_set_name(topLevel->GetHandle(), kName);
}

}  // namespace rv::shell
