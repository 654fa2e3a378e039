/*
 * Runs a program through the shell with popen, taking standard output from the pipe and standard
 * error from a file in a temporary folder that is read back once the program has ended.
 */
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

// Runs the command-line tool and captures its exit code, standard output and
// standard error. Arguments are single-quoted for the shell.
struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Inside single quotes the shell expands nothing; an embedded quote closes the string, adds an
// escaped quote and reopens it, so it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  TempDir dir;
  const std::string errFile = dir.File("stderr");
  std::string command = ShellQuote(program);
  for (const auto& a : args) command += " " + ShellQuote(a);
  // Input comes from /dev/null, so a program that reads standard input sees end of file at once
  // instead of waiting.
  command += " 2>" + ShellQuote(errFile) + " </dev/null";
  CliResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // A program ended by a signal is reported as exit code -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  std::stringstream ss;
  ss << err.rdbuf();
  result.err = ss.str();
  return result;
}
