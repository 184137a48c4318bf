// SPDX-License-Identifier: MIT
#pragma once
// The window's caption is the program's name (platform/Caption.h).
#include "platform/Caption.h"
