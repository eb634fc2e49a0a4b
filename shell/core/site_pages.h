#pragma once
// Pages on the maker's web site that the small windows open.
#include <string>
#include <string_view>

namespace rv::shell {

// The web site address (product data) without a trailing "/", followed by path.
std::string SitePage(std::string_view path);
// The page the uninstall window sends the user to.
std::string UninstallPageAddress();
// The about dialog's links.
std::string WebsiteAddress();
std::string SupportMailLink();  // "mailto:" and the support address

}  // namespace rv::shell
