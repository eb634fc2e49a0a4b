#pragma once
// Small string helpers every layer shares. ASCII only: other bytes (UTF-8 included) pass
// unchanged, whatever the process locale is.
#include <string>
#include <string_view>

namespace rv {

inline constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// Equal when they differ only in the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

// Blanks (spaces only, not tabs) removed at both ends.
std::string_view TrimBlanksView(std::string_view text);
inline std::string TrimBlanks(std::string_view text) { return std::string(TrimBlanksView(text)); }

// The text after the last dot of the file-name part, ASCII lower-cased ("" without a dot).
std::string LowerExtension(std::string_view path);

}  // namespace rv
