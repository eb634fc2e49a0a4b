// The one-window-per-display names and the door through which a later start hands its
// files to the open window, without a display.
#include "cli/window_door.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "support/files.h"

namespace rv {
namespace {

// Sets (or with nullptr removes) an environment variable for one scope.
class EnvValue {
 public:
  EnvValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvValue() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(WindowDoor, OneWindowPerDisplay) {
  struct Case {
    const char* wayland;
    const char* x;
    const char* key;
  };
  const Case cases[] = {
      {nullptr, ":0", "x:0"},
      {nullptr, ":0.0", "x:0"},  // the screen is no other display
      {nullptr, ":1", "x:1"},
      {nullptr, "localhost:10.0", "xlocalhost:10"},
      {nullptr, "/tmp/launch-x/org.x:0", "x_tmp_launch-x_org.x:0"},
      {"wayland-0", ":0", "wayland-wayland-0"},
      {"", ":2", "x:2"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x ? c.x : "(none)"));
    EnvValue wayland("WAYLAND_DISPLAY", c.wayland);
    EnvValue x("DISPLAY", c.x);
    EXPECT_EQ(DisplayKey(), c.key);
  }
}

TEST(WindowDoor, NamesLiveInTheRuntimeFolderOrCarryTheUser) {
  {
    EnvValue runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    const InstanceNames one = InstanceNamesFor("x:0"), other = InstanceNamesFor("x:1");
    EXPECT_EQ(one.lockPath, "/run/user/1000/Rawvelin 3.2-x:0.lock");
    EXPECT_EQ(one.socketAddress, "/run/user/1000/Rawvelin 3.2-x:0.socket");
    EXPECT_NE(one.lockPath, other.lockPath);
    EXPECT_NE(one.socketAddress, other.socketAddress);
  }
  EnvValue runtime("XDG_RUNTIME_DIR", nullptr);
  const InstanceNames names = InstanceNamesFor("x:0");
  const std::string user = std::to_string(getuid());
  EXPECT_EQ(names.lockPath, "/tmp/Rawvelin 3.2-x:0-" + user + ".lock");
  // Abstract: no file to leave behind, and still this user's.
  ASSERT_FALSE(names.socketAddress.empty());
  EXPECT_EQ(names.socketAddress[0], '\0');
  EXPECT_EQ(names.socketAddress.substr(1), "Rawvelin 3.2-x:0-" + user);
}

TEST(WindowDoor, TheLockIsHeldOnce) {
  test::ScratchDir dir;
  const std::string lock = dir / "a.lock";
  ASSERT_TRUE(TakeLock(lock));
  EXPECT_FALSE(TakeLock(lock));  // another descriptor, as another process would open it
  EXPECT_TRUE(TakeLock(dir / "b.lock"));
}

// The window's side in a thread: accept one start, read its files, answer.
std::vector<std::string> ServeOnce(int door) {
  const int connection = accept(door, nullptr, nullptr);
  if (connection < 0) return {"accept failed"};
  auto files = ReceiveFiles(connection, 5000);
  if (files) AnswerQueued(connection);
  close(connection);
  return files ? *files : std::vector<std::string>{"refused"};
}

TEST(WindowDoor, FilesArriveWholeAndTheStartHearsTheyAreQueued) {
  test::ScratchDir dir;
  for (const std::string& address : {dir / "door.socket", std::string(1, '\0') + "rv-door-test-" + std::to_string(getpid())}) {
    SCOPED_TRACE(address[0] ? address : "abstract");
    const int door = OpenDoor(address);
    ASSERT_GE(door, 0);
    // Names with blanks, line breaks and non-ASCII letters, a folder, and many of them.
    std::vector<std::string> files = {"/photos/a b.cr2", "/photos/line\nbreak.nef", "/fotos/\xc3\xa4.dng", "/card/"};
    for (int i = 0; i < 2000; ++i) files.push_back("/card/many/IMG_" + std::to_string(i) + ".CR2");
    std::vector<std::string> received;
    std::thread window([&] { received = ServeOnce(door); });
    EXPECT_EQ(HandOverFiles(address, files), HandOver::Queued);
    window.join();
    EXPECT_EQ(received, files);
    // No files: the window is only asked to come forward.
    std::thread again([&] { received = ServeOnce(door); });
    EXPECT_EQ(HandOverFiles(address, {}), HandOver::Queued);
    again.join();
    EXPECT_TRUE(received.empty());
    close(door);
  }
}

TEST(WindowDoor, NoWindowAndAWindowThatDoesNotAnswer) {
  test::ScratchDir dir;
  EXPECT_EQ(HandOverFiles(dir / "nobody.socket", {"/a.cr2"}), HandOver::NoWindow);
  // A socket file left by a window that has ended is replaced by the next one.
  const std::string address = dir / "door.socket";
  close(OpenDoor(address));
  EXPECT_EQ(HandOverFiles(address, {"/a.cr2"}), HandOver::NoWindow);
  const int door = OpenDoor(address);
  ASSERT_GE(door, 0);
  // The window closes while the start waits: not queued, so the start tries again.
  std::thread window([&] { close(accept(door, nullptr, nullptr)); });
  EXPECT_EQ(HandOverFiles(address, {"/a.cr2"}), HandOver::Failed);
  window.join();
  close(door);
}

TEST(WindowDoor, WhatIsNoRequestIsRefused) {
  for (const std::string& bytes : {std::string("GET / HTTP/1.0\r\n\r\n"), std::string("RVFILES1\n/a.cr2")}) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(write(pair[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    shutdown(pair[1], SHUT_WR);
    EXPECT_FALSE(ReceiveFiles(pair[0], 1000)) << bytes;
    close(pair[0]);
    close(pair[1]);
  }
  // A start that never finishes its request is given up on.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_FALSE(ReceiveFiles(pair[0], 100));
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
}  // namespace rv
