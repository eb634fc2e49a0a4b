#pragma once
// Shrinks the padding of the toolkit's controls inside one window, so that they fit the
// fixed 20-pixel rows of the preferences pages.
#include <wx/window.h>

namespace rv {

void UseCompactControls(wxWindow* topLevel);
// Scroll bars that stay visible while the content is larger than the window, instead of
// indicators that appear only under the pointer.
void UseClassicScrollBars(wxWindow* scrolled);
// Lets a spin box be narrower than the width the toolkit reserves for its longest number;
// call after its range and digits are set.
void UseNarrowSpinBox(wxWindow* spin);

}  // namespace rv
