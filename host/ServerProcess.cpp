// SPDX-License-Identifier: MIT
#include "host/ServerProcess.h"
