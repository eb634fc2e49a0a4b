// The update check against a real server on the loopback interface, and its schedule.
#include "shell/core/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "product_data.h"
#include "support/tiny_http_server.h"

namespace rv::shell {
namespace {

using test::TinyHttpServer;

// Builds a complete reply whose Content-Length matches the body. The empty line ends the headers,
// and FetchLatestVersion() needs it to find where the body begins.
std::string Reply(std::string_view body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + std::string(body);
}

// Follows the whole path from the reply to the decision: the body is trimmed, cut to three
// characters, read as a number and compared. With 320 as the running version, 321 is new while 320
// and 319 are current.
TEST(FetchLatestVersion, ReadsTheBodyAndDecides) {
  struct Case {
    const char* name;
    std::string reply;
    const char* fetched;
    UpdateOutcome outcome;
  };
  // The cut comes before the number is read, so 0321 becomes 032 and counts as 32, and 1000
  // becomes 100; neither is newer. Trimming comes before the cut, otherwise \" \\t321\" would keep
  // only its 3. A redirection is not followed: its page yields <ht, which has no leading digit and
  // so counts as a connection problem.
  const Case cases[] = {
      {"newer", Reply("321"), "321", UpdateOutcome::NewVersion},
      {"same", Reply("320"), "320", UpdateOutcome::Current},
      {"older", Reply("319"), "319", UpdateOutcome::Current},
      {"leading zero: first three characters", Reply("0321"), "032", UpdateOutcome::Current},
      {"four digits cut to three", Reply("1000"), "100", UpdateOutcome::Current},
      {"blanks around the number", Reply(" \t321 \r\n"), "321", UpdateOutcome::NewVersion},
      {"body ends at the next blank line", "HTTP/1.0 200 OK\r\n\r\n3\r\n\r\n21", "3", UpdateOutcome::Current},
      {"redirection page",
       "HTTP/1.0 301 Moved Permanently\r\nLocation: http://elsewhere.example/\r\n\r\n<html><body>Moved</body></html>",
       "<ht", UpdateOutcome::ConnectionProblem},
      {"empty body", Reply(""), "", UpdateOutcome::ConnectionProblem},
      {"no blank line at all", "HTTP/1.0 200 OK\r\n321", "", UpdateOutcome::ConnectionProblem},
      {"closed without a reply", "", "", UpdateOutcome::ConnectionProblem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own server, which plays back one fixed reply.
    TinyHttpServer server(c.reply);
    ASSERT_TRUE(server.Listening());
    const std::string fetched = FetchLatestVersion(server.Url("/files/velinx.dat"), "Rawvelin 3.2");
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(UpdateOutcomeOf(LeadingNumber(fetched)), c.outcome);
  }
}

// The request is compared as one string, so an added header, another order or a different line
// ending fails the test. CheckLatestVersion() is called here because it supplies the user agent
// itself.
TEST(FetchLatestVersion, SendsExactlyTheFiveRequestLines) {
  TinyHttpServer server(Reply("320"));
  ASSERT_TRUE(server.Listening());
  EXPECT_EQ(CheckLatestVersion(server.Url("/files/velinx.dat")), UpdateOutcome::Current);
  EXPECT_EQ(server.Request(),
            "GET /files/velinx.dat HTTP/1.0\r\n"
            "Host: 127.0.0.1\r\n"
            "Accept: */*\r\n"
            "User-Agent: Rawvelin 3.2\r\n"
            "Connection: close\r\n"
            "\r\n");
}

// An empty path would leave a gap in the request line, so a slash takes its place. The 16
// characters compared are exactly the first line with its CR LF.
TEST(FetchLatestVersion, AnAddressWithoutPathAsksForTheRoot) {
  TinyHttpServer server(Reply("321"));
  ASSERT_TRUE(server.Listening());
  EXPECT_EQ(FetchLatestVersion(server.Url(""), "agent"), "321");
  EXPECT_EQ(server.Request().substr(0, 16), "GET / HTTP/1.0\r\n");
}

// The server accepts the request and then never answers, so only the time limit can end the call.
// The lower bound shows that the limit is really waited out, and the upper one allows 1500 ms for
// a busy machine.
TEST(FetchLatestVersion, GivesUpOnASilentServerAfterTheTimeLimit) {
  TinyHttpServer server("", TinyHttpServer::Mode::Silent);
  ASSERT_TRUE(server.Listening());
  // The steady clock is used because a change of the system time must not disturb the measurement.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchLatestVersion(server.Url("/files/velinx.dat"), "agent"), "");
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(waited.count(), kUpdateTimeLimitMs);
  EXPECT_LT(waited.count(), kUpdateTimeLimitMs + 1500);
  // The request went out before the waiting began.
  EXPECT_EQ(server.Request().substr(0, 4), "GET ");
}

// A refused connection has to be reported at once instead of using up the time limit; two seconds
// is the allowance. Addresses that cannot be parsed give the same empty result, so callers have a
// single failure value to handle.
TEST(FetchLatestVersion, FailsAtOnceWithoutAServerOrAUsableAddress) {
  const int port = test::ClosedPort();
  // A port of 0 means that no closed port was found, and the rest of the test would prove nothing.
  ASSERT_NE(port, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchLatestVersion("http://127.0.0.1:" + std::to_string(port) + "/files/velinx.dat", "agent"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(CheckLatestVersion("http://127.0.0.1:" + std::to_string(port) + "/"), UpdateOutcome::ConnectionProblem);
  for (const char* address : {"", "http://", "http://127.0.0.1:notaport/", "http://127.0.0.1/a\r\nX: y"})
    EXPECT_EQ(FetchLatestVersion(address, "agent"), "") << address;
}

// The address is split by position: a scheme in front is dropped, the host runs to the colon or
// slash, and the rest is the path. Port 80 and the path / fill in for missing parts. A port must
// consist of digits and lie between 1 and 65535.
TEST(ParseHttpAddress, SplitsHostPortAndPathAndRejectsTheRest) {
  struct Case {
    const char* address;
    bool valid;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"http://www.quandrel.example/files/velinx.dat", true, "www.quandrel.example", 80, "/files/velinx.dat"},
      {"http://127.0.0.1:8080/a/b?c=1", true, "127.0.0.1", 8080, "/a/b?c=1"},
      {"https://host.example/x", true, "host.example", 80, "/x"},  // the scheme plays no part
      {"host.example", true, "host.example", 80, "/"},
      {"host.example:65535", true, "host.example", 65535, "/"},
      {"host.example/a://b", true, "host.example", 80, "/a://b"},
      {"http://", false},
      {"http:///path", false},
      {"http://host:/", false},
      {"http://host:0/", false},
      {"http://host:65536/", false},
      {"http://host:12ab/", false},
      {"http://user@host/", false},
      {"http://ho st/", false},
      {"http://host/a b", false},
      {"http://host/a\r\nHost: evil", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<HttpAddress> parsed = ParseHttpAddress(c.address);
    ASSERT_EQ(parsed.has_value(), c.valid);
    // The rejected rows leave host and path null, so they must not reach the comparisons below.
    if (!parsed) continue;
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
    EXPECT_EQ(parsed->path, c.path);
  }
}

// Reading stops at the first character that is not a digit, and a sign is not accepted. The result
// 0 stands for no number at all, which UpdateOutcomeOf() reports as a connection problem.
TEST(LeadingNumber, ReadsOnlyLeadingDigits) {
  EXPECT_EQ(LeadingNumber("321"), 321);
  EXPECT_EQ(LeadingNumber("32x"), 32);
  EXPECT_EQ(LeadingNumber("x32"), 0);
  EXPECT_EQ(LeadingNumber("-32"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
}

// A variable that is set but empty counts as not set, so it cannot switch the check to an empty
// address. The first unsetenv() removes a value the test run may have inherited, and the last one
// keeps this test's address from later tests.
TEST(VersionInfoAddress, TheEnvironmentOverridesTheProductAddress) {
  unsetenv(kUpdateUrlVariable);
  EXPECT_EQ(VersionInfoAddress(), product::kVersionUrl);
  setenv(kUpdateUrlVariable, "", 1);
  EXPECT_EQ(VersionInfoAddress(), product::kVersionUrl);
  setenv(kUpdateUrlVariable, "http://127.0.0.1:1/v", 1);
  EXPECT_EQ(VersionInfoAddress(), "http://127.0.0.1:1/v");
  unsetenv(kUpdateUrlVariable);
}

// Drives the schedule with a fixed time and counting callbacks, so neither the real clock nor a
// question box or server is involved. The members start afresh for every test, and the settings
// are changed in place by the code under test.
class ScheduledUpdateCheckTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kNow = 1'700'000'000;
  static constexpr std::int32_t kDay = 86400;

  // Runs the schedule; `answer` is what the question box would return.
  bool Run(std::string_view logMode = "") {
    // The first callback stands for the question and returns the prepared answer; the second
    // stands for the check itself and only counts.
    return RunScheduledUpdateCheck(
        s_, logMode, kNow,
        [this] {
          ++asked_;
          return answer_;
        },
        [this] { ++checked_; });
  }

  Settings s_;
  bool answer_ = false;
  int asked_ = 0;
  int checked_ = 0;
};

TEST_F(ScheduledUpdateCheckTest, AsksOnlyOnceTheIntervalHasPassed) {
  struct Case {
    int range;
    int daysAgo;
    bool asks;
  };
  // The interval must be exceeded, not just reached: with range 1, 8 days ask and 7 do not. Range
  // 5 does not ask even after 10000 days. An unknown range such as 9 asks after 31 days, just as
  // range 2 does.
  const Case cases[] = {
      {0, 2, true},    {0, 1, false},   {1, 8, true},   {1, 7, false},     {2, 31, true},   {2, 29, false},
      {3, 91, true},   {3, 89, false},  {4, 181, true}, {4, 179, false},   {5, 10000, false}, {9, 31, true},
      {-1, 29, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("range " + std::to_string(c.range) + ", " + std::to_string(c.daysAgo) + " days");
    s_.UpdateRange = c.range;
    const std::int32_t before = kNow - c.daysAgo * kDay;
    // Set again for every case, because a run that asks moves the date to the present.
    s_.UpdateDate = before;
    asked_ = 0;
    EXPECT_EQ(Run(), c.asks);
    EXPECT_EQ(asked_, c.asks ? 1 : 0);
    // The date moves only when the question was put; a run that is not yet due must leave it
    // alone, or the interval would begin again at each start.
    EXPECT_EQ(s_.UpdateDate, c.asks ? kNow : before);
  }
}

// The date is moved by the asking, not by the answer. Declining therefore also buys a full
// interval, and the second run right afterwards stays quiet.
TEST_F(ScheduledUpdateCheckTest, NoStillMovesTheDateAndYesChecks) {
  s_.UpdateRange = 1;
  s_.UpdateDate = kNow - 8 * kDay;
  answer_ = false;
  EXPECT_TRUE(Run());
  EXPECT_EQ(checked_, 0);
  EXPECT_EQ(s_.UpdateDate, kNow);
  // The next question waits a week.
  EXPECT_FALSE(Run());
  EXPECT_EQ(asked_, 1);

  // Puts the date back to 8 days ago, so that the question is due again and the answer yes can be
  // tried.
  s_.UpdateDate = kNow - 8 * kDay;
  answer_ = true;
  EXPECT_TRUE(Run());
  EXPECT_EQ(checked_, 1);
  EXPECT_EQ(s_.UpdateDate, kNow);
}

// A hundred days at range 0 would be long overdue, so only the log mode T can hold the question
// back. The date stays as it was, which leaves the question due for the next normal start.
TEST_F(ScheduledUpdateCheckTest, NeverAsksInScreenshotMode) {
  s_.UpdateRange = 0;
  s_.UpdateDate = kNow - 100 * kDay;
  EXPECT_FALSE(Run("T"));
  EXPECT_EQ(asked_, 0);
  EXPECT_EQ(s_.UpdateDate, kNow - 100 * kDay);
}

}  // namespace
}  // namespace rv::shell
