// The files a desktop reads (menu entry, icons, software-centre metadata) as `cmake --install`
// lays them out, checked with the desktop's own validators; and the Debian package.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "formats/format_tables.h"
#include "formats/product.h"
#include "support/files.h"
#include "support/run_process.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;
using test::ScratchDir;

// An executable of that name on PATH, or "".
std::string ToolPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const fs::path candidate = fs::path(folder) / name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Runs a command line through the shell with stderr joined to stdout.
test::ProcessResult Shell(const std::string& command) { return RunProcess("/bin/sh", {"-c", command + " 2>&1"}); }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> DesktopKeys(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (const auto eq = line.find('='); eq != std::string::npos && line[0] != '#')
      keys[line.substr(0, eq)] = line.substr(eq + 1);
  return keys;
}

std::set<std::string> SplitList(const std::string& list) {
  std::set<std::string> items;
  std::stringstream s(list);
  for (std::string item; std::getline(s, item, ';');)
    if (!item.empty()) items.insert(item);
  return items;
}

// Width and height from a PNG's header, {0, 0} when it is not a PNG.
std::pair<int, int> PngSize(const fs::path& path) {
  const test::Bytes bytes = test::ReadFileBytes(path);
  if (bytes.size() < 24 || bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G') return {0, 0};
  const auto be32 = [&](size_t at) {
    return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
  };
  return {be32(16), be32(20)};
}

// The image types shared-mime-info gives the file names "*.<ext>" of the RAW input extensions.
std::set<std::string> SystemRawMimeTypes() {
  FillInputFormatTable();
  RebuildInputExtensions();
  const std::set<std::string> extensions(InputExtensions().begin(), InputExtensions().end());
  std::set<std::string> types;
  std::stringstream globs(ReadText("/usr/share/mime/globs"));
  for (std::string line; std::getline(globs, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || line.compare(colon + 1, 2, "*.") != 0) continue;
    const std::string type = line.substr(0, colon);
    if (type.starts_with("image/") && extensions.contains(line.substr(colon + 3))) types.insert(type);
  }
  return types;
}

class DesktopInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto r = Shell(Quoted(RV_CMAKE_COMMAND) + " --install " + Quoted(RV_BUILD_DIR) + " --prefix " +
                         Quoted(prefix_.path()));
    ASSERT_EQ(r.exitCode, 0) << r.out;
  }
  fs::path Share(const std::string& rest) const { return fs::path(prefix_.path()) / "share" / rest; }

  const std::string id_ = RV_APP_ID;
  ScratchDir prefix_;
};

TEST_F(DesktopInstall, MenuEntryNamesTheProgramAndTheRawTypes) {
  const fs::path entry = Share("applications/" + id_ + ".desktop");
  ASSERT_TRUE(fs::exists(entry));
  const auto keys = DesktopKeys(ReadText(entry));
  EXPECT_EQ(keys.at("Name"), "Rawvelin");
  EXPECT_EQ(keys.at("GenericName"), "RAW Photo Converter");
  // Every selected file in one start: the window queues them all.
  EXPECT_EQ(keys.at("Exec"), "velinxcmd %F");
  EXPECT_EQ(keys.at("Icon"), id_);
  const std::set<std::string> listed = SplitList(keys.at("MimeType"));
  for (const char* type : {"image/x-canon-cr2", "image/x-nikon-nef", "image/x-adobe-dng", "image/x-sony-arw"})
    EXPECT_TRUE(listed.contains(type)) << type;
  // Every RAW extension of the input table that the system knows a type for opens with us.
  if (fs::exists("/usr/share/mime/globs"))
    for (const std::string& type : SystemRawMimeTypes()) EXPECT_TRUE(listed.contains(type)) << type;

  const std::string validator = ToolPath("desktop-file-validate");
  if (validator.empty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  const auto r = Shell(Quoted(validator) + " " + Quoted(entry));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

TEST_F(DesktopInstall, IconsInEverySizeAndScalable) {
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string label = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(Share("icons/hicolor/" + label + "/apps/" + id_ + ".png")), std::make_pair(size, size))
        << label;
  }
  const std::string svg = ReadText(Share("icons/hicolor/scalable/apps/" + id_ + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST_F(DesktopInstall, MetainfoValidates) {
  const fs::path metainfo = Share("metainfo/" + id_ + ".metainfo.xml");
  const std::string text = ReadText(metainfo);
  EXPECT_NE(text.find("<id>" + id_ + "</id>"), std::string::npos);
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + id_ + ".desktop</launchable>"), std::string::npos);
  EXPECT_NE(text.find("<description>"), std::string::npos);
  EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
  // What a software centre offers the program for: the RAW types the menu entry opens.
  const auto entryTypes = SplitList(DesktopKeys(ReadText(Share("applications/" + id_ + ".desktop"))).at("MimeType"));
  ASSERT_FALSE(entryTypes.empty());
  for (const std::string& type : entryTypes)
    EXPECT_NE(text.find("<mediatype>" + type + "</mediatype>"), std::string::npos) << type;
  for (const char* words : {"folders", "drop", "batch"}) EXPECT_NE(text.find(words), std::string::npos) << words;

  const std::string validator = ToolPath("appstreamcli");
  if (validator.empty()) GTEST_SKIP() << "appstreamcli is not installed";
  const auto r = Shell(Quoted(validator) + " validate --no-net " + Quoted(metainfo));
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

// Builds the package from this build folder and reads back what it holds and needs.
TEST(DesktopPackage, DebHoldsTheProgramModulesDataAndDesktopFiles) {
#ifdef RV_SANITIZED
  GTEST_SKIP() << "a sanitizer build is not packaged";
#endif
  if (ToolPath("dpkg-deb").empty() || ToolPath("dpkg-shlibdeps").empty()) GTEST_SKIP() << "no dpkg tools";
  ScratchDir out;
  const auto built = Shell("cd " + Quoted(RV_BUILD_DIR) + " && " + Quoted(RV_CPACK_COMMAND) + " -G DEB -B " +
                           Quoted(out.path()));
  ASSERT_EQ(built.exitCode, 0) << built.out;
  fs::path deb;
  for (const auto& e : fs::directory_iterator(out.path()))
    if (e.path().filename().string().starts_with("rawvelin_") && e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << built.out;

  const auto listing = Shell("dpkg-deb -c " + Quoted(deb));
  ASSERT_EQ(listing.exitCode, 0) << listing.out;
  const std::string id = RV_APP_ID;
  for (const std::string& file :
       {std::string("./usr/bin/velinxcmd"), std::string("./usr/bin/runhidden"), std::string("/velinx/libvelinx-shell.so"),
        std::string("/velinx/libvelinx-draw.so"), std::string("./usr/share/velinx/gfx/handdrawn.zip"),
        std::string("./usr/share/velinx/velinx.html"), std::string("./usr/share/man/man1/velinxcmd.1.gz"),
        std::string("./usr/share/man/man1/runhidden.1.gz"), std::string("./usr/share/doc/rawvelin/changelog.gz"),
        std::string("./usr/share/doc/rawvelin/copyright"),
        "./usr/share/applications/" + id + ".desktop", "./usr/share/metainfo/" + id + ".metainfo.xml",
        "./usr/share/icons/hicolor/48x48/apps/" + id + ".png",
        "./usr/share/icons/hicolor/scalable/apps/" + id + ".svg"})
    EXPECT_NE(listing.out.find(file), std::string::npos) << file << "\n" << listing.out;

  const auto name = Shell("dpkg-deb -f " + Quoted(deb) + " Package");
  EXPECT_EQ(name.out, "rawvelin\n");
  // The dependencies were worked out from the linked libraries, the window toolkit's included.
  const auto depends = Shell("dpkg-deb -f " + Quoted(deb) + " Depends");
  EXPECT_NE(depends.out.find("libfreeimage3"), std::string::npos) << depends.out;
  EXPECT_NE(depends.out.find("libcairo2"), std::string::npos) << depends.out;
  EXPECT_NE(depends.out.find("libwxgtk"), std::string::npos) << depends.out;

  // Debian's own check: no error, no warning, and the hardening it looks for in every binary.
  if (ToolPath("lintian").empty()) GTEST_SKIP() << "lintian is not installed";
  const auto lint = Shell("lintian --display-info --pedantic " + Quoted(deb));
  std::string complaints;
  for (const std::string& line : test::SplitLines(lint.out)) {
    // runhidden's one fortifiable call reads into an int of known size, which the compiler
    // proves safe, so no checked variant is linked although it is built fortified.
    if (line.find("hardening-no-fortify-functions [usr/bin/runhidden]") != std::string::npos) continue;
    if (line.starts_with("E: ") || line.starts_with("W: ") || line.find(" hardening-") != std::string::npos)
      complaints += line + "\n";
  }
  EXPECT_EQ(complaints, "") << lint.out;
}

}  // namespace
}  // namespace rv
