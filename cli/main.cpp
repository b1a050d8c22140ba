// quorvin-check: checks district files from the command line, with the
// editor's own rules.

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/collecting_feedback.h"
#include "cli/commands.h"
#include "core/parallel_work.h"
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

// With QUORVIN_REPORT_THREADS set, the checker ends with a line on standard
// error telling its thread count, how many workers it started and how many
// threads the process has then (the workers stay to the end), for the tests
// of the count.
void ReportThreads() {
  if (std::getenv("QUORVIN_REPORT_THREADS") == nullptr) return;
  size_t running = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) running += entry->d_name[0] != '.' ? 1 : 0;
    closedir(tasks);
  }
  std::cerr << "quorvin-check: " << quorvin::ThreadCount() << " threads at most, "
            << quorvin::StartedWorkers() << " workers started, " << running << " running\n";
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
    const int status =
        quorvin::RunChecker(args, ProgramFolder(argv[0]), std::cout, std::cerr, lastRead);
    ReportThreads();
    return status;
  } catch (const std::bad_alloc&) {
    // The reader turns this into a reason for the file; this is for the rest.
    std::cout.flush();
    std::cerr << "quorvin-check: not enough memory\n";
    return quorvin::ExitTrouble;
  }
}
