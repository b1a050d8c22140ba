// The guard of the window's own change notifications.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/main_window/window_state.h"

namespace quorvin {
namespace {

TEST(SuppressEventsGuard, SetsTheFlagAndPutsBackWhatItWas) {
  WindowState state;
  {
    const SuppressEventsGuard outer(state);
    EXPECT_TRUE(state.SuppressEvents);
    {
      // A nested pass leaves the flag set for its caller.
      const SuppressEventsGuard inner(state);
      EXPECT_TRUE(state.SuppressEvents);
    }
    EXPECT_TRUE(state.SuppressEvents);
  }
  EXPECT_FALSE(state.SuppressEvents);
}

TEST(SuppressEventsGuard, ClearsTheFlagOnAnEarlyWayOut) {
  WindowState state;
  EXPECT_THROW(
      {
        const SuppressEventsGuard quiet(state);
        throw std::runtime_error("way out");
      },
      std::runtime_error);
  EXPECT_FALSE(state.SuppressEvents);
}

}  // namespace
}  // namespace quorvin
