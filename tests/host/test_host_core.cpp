// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "host/ServerStatus.h"

TEST(HostCore, Builds) { SUCCEED(); }
