#pragma once
// Two pieces of work at once, one on a thread of its own: the split of the
// threaded sorts below.

#include <exception>
#include <system_error>
#include <thread>

namespace quorvin {

// Runs first on a thread of its own and second here, and returns once both
// have ended; an exception of either (running out of memory) is thrown again
// here. A thread the system will not give: first runs here too.
template <typename First, typename Second>
void RunBoth(const First& first, const Second& second) {
  std::exception_ptr firstFailure;
  const auto runFirst = [&] {
    try {
      first();
    } catch (...) {
      firstFailure = std::current_exception();
    }
  };
  std::thread thread;
  try {
    thread = std::thread(runFirst);
  } catch (const std::system_error&) {
    runFirst();
  }
  std::exception_ptr secondFailure;
  try {
    second();
  } catch (...) {
    secondFailure = std::current_exception();
  }
  if (thread.joinable()) thread.join();
  if (firstFailure) std::rethrow_exception(firstFailure);
  if (secondFailure) std::rethrow_exception(secondFailure);
}

}  // namespace quorvin
