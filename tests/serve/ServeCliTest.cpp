/*
 * Runs the CLI's serve subcommand as a real child process against one simulated device, and checks
 * its metrics endpoint, its event stream, its shutdown on a signal and its refusal of bad options.
 * ServeProcess starts the binary with stdout and stderr sent to files in the test folder. The test
 * polls stderr for the start-up line that names the metrics port, then scrapes that port over HTTP
 * until the device reads as up. It then stops the process with a signal and reads both files.
 * Refusal cases run the program to the end through RunProgram and match part of its error text.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "HttpGet.h"
#include "SimCliFixture.h"
#include "model/Ipv4Address.h"

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Returns the whole file as one string, or an empty string when it cannot be opened yet, so
// callers that poll simply try again.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `solmaran-cli serve` as a child process whose output goes to files.
class ServeProcess {
 public:
  // Both output paths are fixed names inside dir and are opened with O_TRUNC, so a later
  // ServeProcess in the same folder overwrites the earlier one's output.
  ServeProcess(const TempDir& dir, std::vector<std::string> args) : out_(dir.File("out")), err_(dir.File("err")) {
    // argv[0] is the program path and argv[1] the subcommand, ahead of the caller's options.
    args.insert(args.begin(), {SOLMARAN_CLI, "serve"});
    std::vector<char*> argv;
    // The pointers point into args' own strings, and args lives until the constructor returns, so
    // they stay valid through posix_spawn.
    for (auto& a : args) argv.push_back(a.data());
    // exec-style argument arrays must end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptors 1 and 2 are opened on the files before the program starts, so the
    // parent can read its output while it still runs.
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // When spawning fails, pid_ stays -1: the destructor then skips kill, and MetricsPort returns
    // 0 once its deadline passes.
    if (posix_spawn(&pid_, SOLMARAN_CLI, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // SIGKILL followed by waitpid leaves no running server and no zombie after a test that stopped
  // early; StopWith sets pid_ to -1 once it has reaped the child, which turns this into a no-op.
  ~ServeProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The endpoint's port from the start-up line, or 0 within 5 seconds.
  int MetricsPort() const {
    // Listening on port 0 lets the OS choose the port, so this start-up line is the only place the
    // test can learn it; group 1 holds only the digits.
    const std::regex line(R"(metrics at http://127\.0\.0\.1:(\d+)/metrics)");
    // Rereads the whole stderr file every 20 ms for up to 5 s, because the line can appear at any
    // time after start-up.
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
      std::smatch m;
      const std::string err = ReadText(err_);
      if (std::regex_search(err, m, line)) return std::stoi(m[1]);
    }
    return 0;
  }
  // Sends the signal and waits; the exit code, or -1 when it did not exit normally within 5 s.
  int StopWith(int signal) {
    ::kill(pid_, signal);
    // Uses WNOHANG polling instead of a blocking waitpid, so a server that ignores the signal
    // fails the test after 5 s rather than hanging it.
    for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(10ms)) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Cleared once the child is reaped, so the destructor does not signal a pid the system may
        // already have reused.
        pid_ = -1;
        // A death by signal counts as -1, so only a normal exit through the server's own handling
        // can yield 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    // On timeout pid_ stays set, so the destructor still kills and reaps the child.
    return -1;
  }
  std::string out() const { return ReadText(out_); }
  std::string err() const { return ReadText(err_); }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
};

class ServeCli : public SimCliFixture {
 protected:
  void SetUp() override {
    StartDevices({{"QAM 1", 0x4101, 0x7F003201}});
    // The only device started, so front() is that device.
    device_ = sim.devices().front();
  }
  SimDevicePtr device_;
};

TEST_F(ServeCli, ServesUntilSignalledAndStreamsEventsToStandardOutput) {
  // Each signal gets a fresh server, so both SIGTERM and SIGINT must lead to a clean exit with
  // code 0.
  for (int signal : {SIGTERM, SIGINT}) {
    // --events - sends event lines to stdout, which lands in the out file; a short --period means
    // the first poll comes soon.
    ServeProcess serve(dir, {"--inventory", file, "--listen", "127.0.0.1:0", "--events", "-", "--period", "0.1"});
    const int port = serve.MetricsPort();
    ASSERT_GT(port, 0) << serve.err();
    // The expected series with its labels exactly as the server writes them; any difference in
    // label order, quoting or address text makes the match fail.
    const std::string up = "solmaran_device_up{address=\"" + FormatIpv4(device_->address()) + ":" +
                           std::to_string(device_->port()) + "\",device=\"QAM 1\",node=\"Lab\",type=\"ASI QAM Modulator\"}";
    std::string metrics;
    // Scrapes again every 20 ms until the sample reads 1 or 5 s pass, since the scrapes before the
    // first poll do not show the device as up yet.
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         std::chrono::steady_clock::now() < deadline && SampleValue(metrics, up) != 1;
         std::this_thread::sleep_for(20ms))
      metrics = HttpGet(port);
    EXPECT_EQ(SampleValue(metrics, up), 1) << metrics;
    // The server is stopped only after the device was seen up, so the online event has already
    // been written to stdout.
    EXPECT_EQ(serve.StopWith(signal), 0) << serve.err();
    EXPECT_NE(serve.err().find("stopped"), std::string::npos) << serve.err();
    EXPECT_NE(serve.out().find("\"device\":\"QAM 1\""), std::string::npos) << serve.out();
    EXPECT_NE(serve.out().find("\"text\":\"Device is online\""), std::string::npos) << serve.out();
  }
}

// Each case adds one bad option to a valid inventory: 0/3 and 4/3 lie outside 1..N, localhost is a
// name rather than a numeric address, and 70000 is above the largest port.
TEST_F(ServeCli, RefusesBadOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--shard", "0/3"}, "K/N"},
      {{"--shard", "4/3"}, "K/N"},
      {{"--listen", "localhost:9209"}, "ADDRESS:PORT"},
      {{"--listen", "127.0.0.1:70000"}, "--listen port"},
      {{"--period", "fast"}, "--period"},
      {{"--events", "/nonexistent-folder/events"}, "cannot open"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"serve", "--inventory", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunProgram(SOLMARAN_CLI, args);
    // c.args[1] is the bad value; it labels the failure.
    EXPECT_NE(r.exitCode, 0) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[1] << ": " << r.err;
  }
  // A missing inventory file must fail on its own, without any bad option.
  const auto missing = RunProgram(SOLMARAN_CLI, {"serve", "--inventory", dir.File("none.db")});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

}  // namespace
