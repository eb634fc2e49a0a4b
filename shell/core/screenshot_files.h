#pragma once
// The files of the screenshot mode without the toolkit: where they go and how they are
// written.
#include <string>

namespace rv::shell {

inline constexpr const char* kScreenshotName = "velinx1.jpg";
inline constexpr const char* kReducedScreenshotName = "velinx1x.jpg";
inline constexpr int kReducedScreenshotWidth = 180;
inline constexpr int kScreenshotJpegQuality = 90;

// The folder the pictures go to, ending with "/": folder, or workingFolder when folder is
// empty. Empty when that is not an existing folder.
std::string ScreenshotFolder(const std::string& folder, const std::string& workingFolder);

// round(180 * height / width), halves away from zero.
int ReducedScreenshotHeight(int width, int height);

// Writes the picture (rows of 8-bit R, G, B from the top, stride bytes apart) and its copy
// 180 pixels wide into folder as JPEG files. False when either could not be written.
bool SaveScreenshots(const unsigned char* rgb, int width, int height, int stride, const std::string& folder);

}  // namespace rv::shell
