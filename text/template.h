// Message templates with the placeholders %s1% .. %s4%.
#pragma once

#include <string>
#include <string_view>

namespace rv {

// Fills "%s1%".."%s4%" (case-insensitive) with v1..v4, in the order 1 to 4.
// An empty value leaves its placeholder; an empty template stays empty.
std::string FillTemplate(std::string_view tmpl, std::string_view v1 = {},
                         std::string_view v2 = {}, std::string_view v3 = {},
                         std::string_view v4 = {});

}  // namespace rv
