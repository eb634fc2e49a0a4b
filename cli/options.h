#pragma once
// The command-line option parser and the profile files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/job.h"
#include "settings/ini_reader.h"
#include "settings/settings.h"

namespace rv {

// The run flags of the command-line driver, and what a batch is given beyond one -i.
struct RunFlags {
  bool quiet = false;
  bool pause = false;
  std::vector<std::string> inputs;      // every -i, in order
  struct InputList {
    std::string path;           // "-" is standard input
    bool nulSeparated = false;  // --input-list0
  };
  std::vector<InputList> inputLists;  // every --input-list and --input-list0, in order
  std::string shard;                    // --shard=K/N as given
  std::string report;                   // --report=FILE
};

inline constexpr const char* kErrorParameterCount = "Incorrect number of parameters";
inline constexpr const char* kErrorProfile = "Invalid profile file";

// Integer values of options, read leniently: leading blanks and tabs, an optional sign, then
// "$" and hexadecimal digits, "%" and binary digits, or decimal digits, up to the first other
// character; no digits gives 0. Truncated to 32 bits (wrapping, never undefined).
int32_t ReadLenientInt(std::string_view text);

// Name part of a parameter: blanks trimmed; "" unless it starts with "-"; for "--" the text
// before the first "=", a single "-" taken whole; upper case (ASCII).
std::string OptionName(std::string_view param);
// Value part: blanks trimmed; after the first "=" of a "--" parameter that has one, otherwise
// the whole text.
std::string OptionValue(std::string_view param);

// The field whose option is name (upper case, "--" included), nullptr when none.
const FieldRow* FindOptionField(std::string_view name);

// Applies the parameters to s, job and flags in order; returns "" or the first error text
// (kErrorParameterCount, kErrorProfile, or InvalidValueText of a new row that refuses its
// value, from the command line or a profile). Fields set before an error keep their values.
std::string ParseOptions(const std::vector<std::string>& params, Settings& s, ConversionJob& job,
                         RunFlags& flags);

// Applies the [CLI] group of the profile file at path to s. False when the path is empty,
// the file cannot be read or a new row refuses its value; a file without [CLI] changes
// nothing and succeeds.
bool LoadProfile(const std::string& path, Settings& s);
// The same for a document already read: "" or InvalidValueText of the first refused value,
// the entries before it applied.
std::string ApplyProfile(const IniDocument& doc, Settings& s);

}  // namespace rv
