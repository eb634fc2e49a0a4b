#pragma once
// Asking for an output name before anything is written: the batch uses it to keep its outputs
// apart, from one another, from other runs and from the files the run reads.
#include <functional>
#include <optional>
#include <string>

namespace rv {

struct ClaimAnswer {
  std::optional<std::string> path;  // the path to write; nothing: the file is skipped or refused
  std::string note;                 // why the name differs from the one asked for, or why skipped
  std::string refusal;              // set when the file must fail instead: why
};

// Asked with the output path the file would be written to.
using OutputClaim = std::function<ClaimAnswer(const std::string& wanted)>;

}  // namespace rv
