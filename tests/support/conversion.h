#pragma once
// Setting a test up for a JPEG conversion, and naming the real sample files.
#include <cctype>
#include <filesystem>
#include <string>

#include "engine/job.h"
#include "engine/finish/output.h"
#include "formats/format_tables.h"
#include "settings/settings.h"

namespace rv::test {

// Creates outputFolder (ends with "/") and prepares job to save JPEG files there.
inline void PrepareJpegJob(const Settings& s, ConversionJob& job, const std::string& outputFolder) {
  std::filesystem::create_directory(outputFolder);
  job.OutputFolder = outputFolder;
  FillOutputFormatTable();
  PrepareOutputFormat("jpg", s, job);
  job.OutputExtension = "jpg";
}

// A sample path relative to samplesDir unless it is absolute.
inline std::string SamplePath(const std::string& samplesDir, const std::string& path) {
  return path[0] == '/' ? path : samplesDir + "/" + path;
}

// The file's stem with every character but letters and digits made "_", for a test name.
inline std::string SampleTestName(const std::string& path) {
  std::string name = std::filesystem::path(path).stem().string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace rv::test
