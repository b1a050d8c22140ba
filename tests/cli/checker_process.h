#pragma once
// Runs the built checker as a separate process, its output captured in files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core_support/test_files.h"

extern char** environ;

namespace quorvin {

struct CheckerRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// sOutPath receives standard output; when empty it goes to a file in sFolder
// that is read back into Out. Standard error is always read back.
inline CheckerRun RunCheckerProcess(const std::vector<std::string>& args,
                                    const std::string& sFolder, const std::string& sOutPath = "") {
  const std::string outPath = sOutPath.empty() ? sFolder + "/.stdout" : sOutPath;
  const std::string errPath = sFolder + "/.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> argStrings = {QUORVIN_CHECK_PATH};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  CheckerRun run;
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, QUORVIN_CHECK_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << QUORVIN_CHECK_PATH;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (sOutPath.empty()) run.Out = ReadWholeFile(outPath);
  run.Err = ReadWholeFile(errPath);
  return run;
}

}  // namespace quorvin
