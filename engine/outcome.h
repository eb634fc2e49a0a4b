#pragma once
// What became of one file: converted, or the stage that stopped it and why.
#include <cstdint>
#include <string>

namespace rv {

enum class FileStage : uint8_t {
  Done,   // converted and saved
  Read,   // the file itself cannot be read (permission, a folder, a pipe)
  Load,   // no decoder made a picture of it, or the decoder reported damage
  Step,   // a pixel step gave no picture
  Save,   // the output could not be written
  Skipped,  // not converted on purpose: its output exists and the run keeps such files
};

struct FileOutcome {
  FileStage stage = FileStage::Done;
  std::string reason;  // the user's words, "" when converted: "the file is cut short"
  std::string note;    // on a converted file: why its name is not the one the mask gave
  unsigned width = 0, height = 0;  // of the saved picture

  static FileOutcome Failed(FileStage stage, std::string reason) {
    FileOutcome outcome;
    outcome.stage = stage;
    outcome.reason = std::move(reason);
    return outcome;
  }
  bool Skipped() const { return stage == FileStage::Skipped; }
  bool Converted() const { return stage == FileStage::Done; }
  explicit operator bool() const { return Converted(); }
};

}  // namespace rv
