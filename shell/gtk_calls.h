#pragma once
// The few GTK calls the windows make, declared in this one place: the toolkit's own headers
// are not on the include path, and the library comes with the wxWidgets module anyway.
#include <wx/window.h>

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
unsigned long gtk_image_menu_item_get_type(void);
int g_type_check_instance_is_a(void* instance, unsigned long type);
void gtk_image_menu_item_set_always_show_image(GtkWidget* item, int always);
}

namespace rv::shell {

inline constexpr unsigned kGtkApplicationPriority = 600;  // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION

// Adds a style sheet to every window of the default screen, above the theme's own rules;
// nothing when there is no screen. Call once per sheet.
inline void AddScreenStyle(const char* css) {
  _GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  _GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, provider, kGtkApplicationPriority);
}

// Gives a control's widget the name a style sheet selects it by ("#name"); nothing for a
// control without a widget.
inline void NameWidget(wxWindow* control, const char* name) {
  if (control && control->GetHandle()) gtk_widget_set_name(control->GetHandle(), name);
}

// Shows a menu item's picture whatever the desktop's menu-images setting says (GTK 3 hides
// them by default); only this item changes, not the user's settings.
inline void AlwaysShowMenuPicture(GtkWidget* item) {
  if (item && g_type_check_instance_is_a(item, gtk_image_menu_item_get_type()))
    gtk_image_menu_item_set_always_show_image(item, 1);
}

}  // namespace rv::shell
