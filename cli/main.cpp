// quorvin-check: checks district files from the command line, with the
// editor's own rules.

#include <unistd.h>

#include <climits>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/collecting_feedback.h"
#include "cli/commands.h"
#include "core/process_memory.h"

namespace {

// The default word list lives beside the program, wherever it was started from.
std::string ProgramFolder(const char* argv0) {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length > 0) {
    path.resize(static_cast<size_t>(length));
  } else {
    path = argv0 != nullptr ? argv0 : "";
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  quorvin::ReturnLargeBlocksToTheSystem();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The last file's records are left for the system to take back as the
  // program ends: given back one by one they take longer than most of the
  // check. Kept where they can be reached, they are not lost.
  static auto* const lastRead = new std::unique_ptr<quorvin::QuietRead>();
  try {
    return quorvin::RunChecker(args, ProgramFolder(argv[0]), std::cout, std::cerr, lastRead);
  } catch (const std::bad_alloc&) {
    // The reader turns this into a reason for the file; this is for the rest.
    std::cout.flush();
    std::cerr << "quorvin-check: not enough memory\n";
    return quorvin::ExitTrouble;
  }
}
