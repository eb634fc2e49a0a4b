#pragma once
// The converter finder without the toolkit: cleaning the two typed extensions and the page
// they lead to.
#include <cstddef>
#include <string>
#include <string_view>

#include "shell/core/window_state.h"

namespace rv::shell {

// Longest extension kept, counted in characters before the cleaning.
inline constexpr std::size_t kFinderExtensionLength = 12;

// text without every character that is not an ASCII digit or letter.
std::string KeepAlphanumeric(std::string_view text);
// Lower-cased, cut to its first 12 characters, then KeepAlphanumeric.
std::string CleanFinderExtension(std::string_view text);
// Sets window.CustomFromExtension and window.CustomToExtension from the two fields; true
// when both are non-empty.
bool ReadFinderExtensions(std::string_view from, std::string_view to, WindowState& window);
// The web site followed by "/find/<from>-<to>/".
std::string FinderPageAddress(const WindowState& window);

}  // namespace rv::shell
