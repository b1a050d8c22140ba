#pragma once
// Runs the built checker as a separate process, its output captured in files.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

extern char** environ;

namespace quorvin {

struct CheckerRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// sOutPath receives standard output; when empty it goes to a file in sFolder
// that is read back into Out. Standard error is always read back. With
// input, standard input is a pipe that input is written into as the checker
// reads it; else it is the scratch folder's empty file.
inline CheckerRun RunCheckerProcess(const std::vector<std::string>& args,
                                    const std::string& sFolder, const std::string& sOutPath = "",
                                    const std::string* input = nullptr) {
  const std::string outPath = sOutPath.empty() ? sFolder + "/.stdout" : sOutPath;
  const std::string errPath = sFolder + "/.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  int pipeEnds[2] = {-1, -1};
  if (input != nullptr) {
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "cannot make a pipe";
      return CheckerRun{};
    }
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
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
  if (input != nullptr) {
    close(pipeEnds[0]);
    // The checker may stop reading early; a closed pipe is no failure here.
    signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    while (spawned == 0 && done < input->size()) {
      const ssize_t put = write(pipeEnds[1], input->data() + done, input->size() - done);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
    close(pipeEnds[1]);
  }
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

// A test that runs the checker in a scratch folder of its own, on fixture
// files written into it.
class CheckerFolderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string Fixture(const std::string& name, const std::string& bytes) const {
    WriteWholeFile(Path(name), bytes);
    return Path(name);
  }

  // Words the capitalisation check may leave in lower case, so that results
  // do not hang on the list shipped beside the program.
  std::string Words() const { return Fixture("words.txt", "of, upon\r\n"); }

  CheckerRun Check(const std::vector<std::string>& args, const std::string& sOutPath = "") const {
    return RunCheckerProcess(args, dir_, sOutPath);
  }
  CheckerRun CheckWithInput(const std::vector<std::string>& args, const std::string& input) const {
    return RunCheckerProcess(args, dir_, "", &input);
  }

  ScratchFolder scratch_;
  std::string dir_ = scratch_.Path().string();
};

}  // namespace quorvin
