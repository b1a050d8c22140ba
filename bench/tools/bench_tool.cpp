// What the comparison script needs besides the programs it times:
//   bench-tool generate DISTRICTS SEED OUT   a generated district file
//   bench-tool twins EACH OUT                EACH districts with "Smith" and
//                                            EACH with "Smitha"
//   bench-tool words OUT                     the word list its names use
//   bench-tool variations IN OUT             every variation piece, one a line
//   bench-tool blank LINES OUT               a file of blank lines
//   bench-tool measure RUNS CMD ARGS...      runs CMD RUNS times with its output
//                                            thrown away; prints the median wall
//                                            time in seconds and the largest peak
//                                            memory in KiB
// A command given as "sh -c ..." runs a pipeline; the peak is then the
// largest of its processes.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core_support/district_file_generator.h"

namespace {

int Usage() {
  std::cerr << "usage: bench-tool generate DISTRICTS SEED OUT | words OUT | variations IN OUT |"
               " twins EACH OUT | blank LINES OUT | measure RUNS CMD ARGS...\n";
  return 2;
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// The pieces after each "|" of the district lines, blank ones left out, one a line.
std::string Variations(const std::string& bytes) {
  std::string out;
  for (const std::string_view piece : quorvin::VariationPieces(bytes)) {
    out += piece;
    out += '\n';
  }
  return out;
}

int Measure(int runs, char** argv) {
  std::vector<double> seconds;
  long peakKiB = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execvp(argv[0], argv);
      _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
      std::cerr << "bench-tool: " << argv[0] << " did not run\n";
      return 2;
    }
    // A pipeline's processes are children of the shell; their peak shows in
    // the shell's own children.
    struct rusage children {};
    getrusage(RUSAGE_CHILDREN, &children);
    peakKiB = std::max({peakKiB, usage.ru_maxrss, children.ru_maxrss});
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.4f %ld\n", seconds[seconds.size() / 2], peakKiB);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "generate" && argc == 5) {
    const int32_t districts = std::atoi(argv[2]);
    const auto seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    return Write(argv[4], quorvin::GenerateDistrictFile(districts, seed)) ? 0 : 2;
  }
  if (command == "twins" && argc == 4) {
    return Write(argv[3], quorvin::GenerateTwoSpellingFile(std::atoi(argv[2]))) ? 0 : 2;
  }
  if (command == "words" && argc == 3) {
    std::string list;
    const std::vector<std::string> words = quorvin::GeneratedLowercaseWords();
    for (size_t k = 1; k < words.size(); ++k) list += words[k] + "\r\n";
    return Write(argv[2], list) ? 0 : 2;
  }
  if (command == "variations" && argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Write(argv[3], Variations(bytes)) ? 0 : 2;
  }
  if (command == "blank" && argc == 4) {
    std::string bytes;
    const long lines = std::atol(argv[2]);
    for (long i = 0; i < lines; ++i) bytes += "\r\n";
    return Write(argv[3], bytes) ? 0 : 2;
  }
  if (command == "measure" && argc >= 4) return Measure(std::atoi(argv[2]), argv + 3);
  return Usage();
}
