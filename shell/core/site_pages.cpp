/*
 * Builds web and mail addresses from the product data. SitePage strips trailing slashes from the
 * site, so a path starting with "/" joins with exactly one.
 */
#include "shell/core/site_pages.h"

#include "product_data.h"

namespace rv::shell {

std::string SitePage(std::string_view path) {
  std::string site = product::kWebsite;
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + std::string(path);
}

std::string UninstallPageAddress() { return SitePage("/velinx/uninstall.html"); }

std::string WebsiteAddress() { return product::kWebsite; }

std::string SupportMailLink() { return std::string("mailto:") + product::kSupportMail; }

}  // namespace rv::shell
