// libFuzzer target: the bytes are a config.ini, a profile and a command line at once.
//
//  1. Parsed as config.ini and loaded into a record; that record is saved to text, loaded again
//     and saved again: both texts must be equal (load and save agree on every field).
//  2. Applied as a profile to a command-line record.
//  3. Split at LF into parameters for ParseOptions. A --profile parameter is pointed at a
//     scratch file holding the same bytes, so the fuzzer never opens files of the machine.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "settings/config_file.h"
#include "settings/ini_reader.h"
#include "settings/settings.h"

namespace {

std::string gProfilePath;

void WriteProfile(std::string_view bytes) {
  FILE* f = std::fopen(gProfilePath.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/ini_options_fuzz-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd >= 0) ::close(fd);
  gProfilePath = name;
  std::atexit([] { ::unlink(gProfilePath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // 1. config.ini: load, save, load, save.
  const rv::IniDocument doc = rv::ParseIni(bytes);
  rv::Settings loaded;
  rv::LoadSettingsFromDocument(loaded, &doc);
  const std::string saved = rv::SettingsFileText(loaded);
  const rv::IniDocument again = rv::ParseIni(saved);
  rv::Settings reloaded;
  rv::LoadSettingsFromDocument(reloaded, &again);
  if (rv::SettingsFileText(reloaded) != saved) {
    std::fprintf(stderr, "save / load / save differ\n");
    __builtin_trap();
  }

  // 2. The same document as a profile.
  rv::Settings profiled;
  rv::ResetSettings(profiled, true);
  rv::ApplyProfile(doc, profiled);
  (void)rv::SettingsFileText(profiled);

  // 3. Parameters.
  std::vector<std::string> params;
  bool profile = false;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string param(bytes.substr(start, end - start));
    (void)rv::ReadLenientInt(param);
    (void)rv::ReadFloat(param);
    (void)rv::ReadAtoi(param);
    const std::string name = rv::OptionName(param);
    (void)rv::OptionValue(param);
    if (name == "--PROFILE") {
      profile = true;
      param = "--profile=" + gProfilePath;
    }
    params.push_back(std::move(param));
    start = end + 1;
  }
  if (profile) WriteProfile(bytes);
  rv::Settings s;
  rv::ResetSettings(s, true);
  rv::ConversionJob job;
  rv::RunFlags flags;
  const std::string error = rv::ParseOptions(params, s, job, flags);
  if (!error.empty() && error != rv::kErrorParameterCount && error != rv::kErrorProfile) __builtin_trap();
  (void)rv::SettingsFileText(s);
  return 0;
}
