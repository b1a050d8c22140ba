#pragma once
// Lives with the test support that needs no Qt.
#include "tests/core_support/hostile_files.h"
