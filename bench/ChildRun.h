// Running a program as a child process and taking its times and peak memory, for the
// benchmarks that time korvel-cli.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvel::bench {

// What a child run took.
struct TChildRun {
  double wall = 0;  // seconds, measured by the parent
  double user = 0;  // CPU seconds of the child
  double system = 0;
  double peak = 0;  // bytes, the child's ru_maxrss
  int status = 0;   // exit status, -1 when it did not exit
  double Cpu() const { return user + system; }
};

// Runs args[0] with `args`; its output goes to /dev/null (stdout only with `quietStdout`).
inline TChildRun RunChild(std::vector<std::string> args, bool quietStdout = true) {
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(stdout);  // else the child's freopen writes out what is still buffered
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // What the children report is not part of the measurement.
    if (quietStdout) std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  TChildRun run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.user = static_cast<double>(usage.ru_utime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  run.system = static_cast<double>(usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  run.peak = static_cast<double>(usage.ru_maxrss) * 1024;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace korvel::bench
