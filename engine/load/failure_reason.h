#pragma once
// Turning what the system and the decoders said into the user's words.
#include <optional>
#include <string>
#include <vector>

namespace rv {

// A standard error line a decoder writes for damaged data: LibRaw's "x: data corrupted
// at 783677" and "x: Unexpected end of file", libjpeg's warnings when LibRaw runs it.
bool IsDecoderLine(const std::string& line);

// libjpeg's warnings about broken data: the picture came out, but with grey or missing blocks.
bool HeardCorruptJpeg(const std::vector<std::string>& heard);

// The reason for the first damage the lines tell of, or nothing: "the file is cut short",
// "the file is damaged (data corrupted at byte 783677)".
std::optional<std::string> DamageReason(const std::vector<std::string>& heard);

// "cannot read the file (Permission denied)" for an errno value.
std::string CannotReadReason(int error);

// Why path cannot be handed to a decoder at all (a folder, a FIFO, empty, unreadable), or nothing.
std::optional<std::string> ReadProblem(const std::string& path);

}  // namespace rv
