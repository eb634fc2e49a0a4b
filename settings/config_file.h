#pragma once
// Where config.ini lives, and how the Settings record is loaded from and saved to it.
#include <string>

#include "settings/ini_reader.h"
#include "settings/settings.h"

namespace rv {

// $XDG_CONFIG_HOME (blanks trimmed; $HOME/.config when unset, empty or relative), then
// "Quandrel/velinx/"; always ends with "/".
std::string ConfigFolder();

// ConfigFolder, creating what is missing: the XDG base folder (mode 0700, as the XDG rules
// ask), then Quandrel, then velinx. Failures are not reported; loading then finds no file and
// saving fails.
std::string EnsureConfigFolder();

// Fills s from the file at path: a missing or unreadable file gives
// ResetSettings for the window; otherwise every stored field takes its key or its
// missing-key default. Then the migrations and the CsvDelimiter words.
void LoadSettings(Settings& s, const std::string& path);
// The same from a document already read; nullptr stands for a file that cannot be opened.
void LoadSettingsFromDocument(Settings& s, const IniDocument* doc);

// The bytes SaveSettings writes.
std::string SettingsFileText(const Settings& s);

// Writes SettingsFileText(s) to path by way of a temporary file in the same folder that is
// flushed to disk and renamed over path, so a failed save leaves the old file as it was.
// False when anything fails (nothing else is reported).
bool SaveSettings(const Settings& s, const std::string& path);

}  // namespace rv
