#pragma once
// A test name for a parameter that names a sample file: its stem, with every character
// GoogleTest does not take as '_'.
#include <cctype>
#include <filesystem>
#include <string>

namespace rv::test {

struct SampleName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = std::filesystem::path(info.param.path).stem().string();
    for (char& ch : name)
      if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  }
};

}  // namespace rv::test
