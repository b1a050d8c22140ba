#pragma once
// Runs part of a test in a child process, for what must not touch the test
// process itself: resource limits, signal dispositions, giving up root's
// rights, and code that might hang or be killed. Needs no Qt.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/process_memory.h"

namespace quorvin {

// Address-space limits cannot be used under AddressSanitizer
// (AddressSanitized), whose shadow memory alone is larger than any sensible
// limit.
// ThreadSanitizer's shadow memory is as large.
#if defined(__SANITIZE_THREAD__) || defined(QUORVIN_THREAD_SANITIZER)
inline constexpr bool ThreadSanitized = true;
#else
inline constexpr bool ThreadSanitized = false;
#endif
inline constexpr bool NoAddressSpaceLimits = AddressSanitized || ThreadSanitized;

struct ChildOutcome {
  bool Exited = false;
  int ExitCode = -1;
  int Signal = 0;  // the signal that ended the child, 0 if it exited

  std::string Describe() const {
    if (Exited) return "exited with " + std::to_string(ExitCode);
    if (Signal == SIGALRM) return "ran past its deadline";
    return std::string("killed by signal ") + std::to_string(Signal) + " (" + strsignal(Signal) +
           ")";
  }
};

// Runs body in a forked child and returns how the child ended; the child's
// exit code is what body returns (4 when it throws). A child still running after
// iDeadlineSeconds is ended by SIGALRM. gtest failures inside body are
// printed by the child; body should return non-zero when it has any.
inline ChildOutcome RunInChild(const std::function<int()>& body, unsigned iDeadlineSeconds = 60) {
  std::fflush(stdout);
  std::fflush(stderr);
  ChildOutcome outcome;
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
    return outcome;
  }
  if (pid == 0) {
    alarm(iDeadlineSeconds);
    int code = 4;
    // An exception must not return into the test framework, which would run
    // the rest of the tests a second time in the child.
    try {
      code = body();
    } catch (...) {
      std::fputs("the child ended on an exception\n", stderr);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    outcome.Exited = true;
    outcome.ExitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.Signal = WTERMSIG(status);
  }
  return outcome;
}

// In a child: 0 when body's gtest expectations all held, 1 otherwise.
inline int ChildResult() { return ::testing::Test::HasFailure() ? 1 : 0; }

// In a child run as root: gives up root's rights for those of "nobody", so
// that permission bits hold. False when that is impossible here.
inline bool DropRootRights() {
  if (geteuid() != 0) return true;
  return setgid(65534) == 0 && setuid(65534) == 0 && geteuid() == 65534;
}

// In a child: limits the address space to what is in use now plus
// extraBytes. False when the limit cannot be set.
inline bool LimitAddressSpace(size_t extraBytes) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return false;
  char line[256];
  unsigned long long kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmSize: %llu kB", &kilobytes) == 1) break;
  }
  std::fclose(status);
  if (kilobytes == 0) return false;
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(kilobytes * 1024 + extraBytes);
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

// In a child: limits the size of any file it writes to bytes.
inline bool LimitFileSize(rlim_t bytes) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace quorvin
