#pragma once
// The decisions of file and folder selection, without the toolkit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/job.h"
#include "formats/format_tables.h"
#include "settings/settings.h"

namespace rv::shell {

// CRC-32 (IEEE 802.3, reflected, as zlib's crc32) of the bytes of text.
uint32_t Crc32(std::string_view text);
// Two folder texts name the same recent folder when the CRC-32 of their ASCII upper-cased
// texts, without trailing slashes, are equal.
bool SameRecentFolder(std::string_view a, std::string_view b);

// The i-th recent folder (i from 0): the (i + 1)-th TAB-separated field of RecentOutFolders
// with blanks removed from both ends; "" beyond the list or for a negative i.
std::string RecentOutputFolder(const Settings& s, int i);

// AddRecentOutputFolder: true when RecentOutFolders was rewritten (folder not empty).
bool AddRecentOutputFolder(Settings& s, const std::string& folder);

// What RefreshOutputFolderList puts into OutputFolderList; nothing when RecentOutFolders is
// empty (the list then stays as it is).
struct FolderListContent {
  std::vector<std::string> items;  // in list order, each shown with the picture "FavFolder"
  int selected = 0;                // index into items
};
std::optional<FolderListContent> OutputFolderListContent(const Settings& s, const std::string& outputFolder);

// The folder part of a path: up to and including its last "/" ("" without one).
std::string FolderPart(std::string_view path);

// ShowInputFile after the field shows path: when folderListText is empty the
// output folder follows the input: the folder is recorded as a recent folder and becomes
// job.OutputFolder. Returns true when it did (the caller then refreshes the list).
bool FollowInputFolder(const std::string& path, const std::string& folderListText, Settings& s,
                       ConversionJob& job);

// The picker filter of SelectInputFile: "All Supported Files|*.a;*.b|
// Desc|*.b;*.a|...|All Files (*.*)|*.*". Descriptions appear in the order of their first
// extension in the list, so that the list's order decides.
std::string InputFileFilter(const std::vector<std::string>& extensions, const OrderedFormatTable& table,
                            const std::string& allSupportedText, const std::string& allFilesText);
// The same filter with every letter of every pattern made case-insensitive for a file
// chooser that compares exactly ("*.cr2" -> "*.[cC][rR]2"); descriptions are kept.
std::string CaseInsensitiveFilter(std::string_view filter);

// SelectOutputFolder: where the folder picker starts.
std::string OutputPickerStart(const std::string& folderListText, const ConversionJob& job);
// Afterwards: a picked path that names an existing folder is recorded and becomes the job's
// output folder; false (nothing changed) otherwise or for an empty path.
bool TakePickedOutputFolder(const std::string& path, Settings& s, ConversionJob& job);

}  // namespace rv::shell
