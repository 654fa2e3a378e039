#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// A program started in the background for a test (its standard output
// discarded), ended with SIGTERM when the object goes away unless the test
// ended it first.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    started_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundProgram() { Wait(SIGTERM); }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool started() const { return started_; }
  void Signal(int signal) const {
    if (started_) kill(pid_, signal);
  }
  // Sends `signal` and waits for the program to end; its wait status, or -1
  // when it was not running.
  int Wait(int signal) {
    if (!started_) return -1;
    kill(pid_, signal);
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) status = -1;
    started_ = false;
    return status;
  }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};
