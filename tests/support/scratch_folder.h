#pragma once
// The scratch folder lives with the test support that needs no Qt.
#include "tests/core_support/scratch_folder.h"
