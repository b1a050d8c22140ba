#pragma once
// Work over many independent items, shared among the machine's cores in
// contiguous parts. Each part writes only its own items, so the outcome is
// the same as one pass in order; what the parts collect is merged by the
// caller in part order.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvin {

// How many parts ForEachPart makes for count items: one for small counts.
inline size_t PartCount(size_t count, size_t minimumPart) {
  const size_t cores = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  return std::max<size_t>(1, std::min(cores, count / std::max<size_t>(1, minimumPart)));
}

// Calls work(part, begin, end) for the parts of [0, count), at once on
// threads of their own. An exception of a part (running out of memory) is
// thrown again here once every part has ended.
template <typename Work>
void ForEachPart(size_t count, size_t minimumPart, const Work& work) {
  const size_t parts = PartCount(count, minimumPart);
  if (parts == 1) {
    work(size_t{0}, size_t{0}, count);
    return;
  }
  std::vector<std::exception_ptr> failures(parts);
  const auto run = [&](size_t part) {
    try {
      work(part, count * part / parts, count * (part + 1) / parts);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  for (size_t part = 1; part < parts; ++part) {
    // A thread the system will not give: that part runs here.
    try {
      threads.emplace_back(run, part);
    } catch (const std::system_error&) {
      run(part);
    }
  }
  run(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace quorvin
