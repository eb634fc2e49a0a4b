#pragma once
// Program identity and the process-wide extension lists and image number tables.
// (The configure-time product data, copyright and addresses, is in the generated
// <product.h>, namespace rv::product; include this one as "formats/product.h".)
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

inline constexpr int kVersionNumber = 320;
inline constexpr const char* kProductName = "Rawvelin";
// Name of the per-user configuration sub-folder.
inline constexpr const char* kShortProductId = "velinx";
// Name of the parent configuration folder.
inline constexpr const char* kMakerWord = "Quandrel";

// The product's input types: {"raw"}.
const std::vector<std::string>& PrimaryInputExtensions();
// The product's output formats: {"jpg"}.
const std::vector<std::string>& PrimaryOutputExtensions();

// Every input extension accepted as input; empty until RebuildInputExtensions().
std::vector<std::string>& InputExtensions();
// For each primary input type in order, append every InputFormatTable() entry of that type
// in table order; replaces the previous list. With the product's tables: the 48 RAW
// extensions.
void RebuildInputExtensions();

// 320 -> "3.2", 321 -> "3.2.1".
std::string MakeVersionText(int number);
// Name, one blank, MakeVersionText(number).
std::string MakeProgramTitle(std::string_view name, int number);
// "Rawvelin 3.2".
std::string ProgramTitle();

// Theme picture numbers by command name (case-sensitive keys). Only Convert, InFiles and
// InFolder have a button image. The numbers 23, 24, 47 and 48 are not assigned.
const std::map<std::string, int>& ButtonImages();
const std::map<std::string, int>& MenuIcons();
const std::map<std::string, int>& ToolBarIcons();

}  // namespace rv
