// SPDX-License-Identifier: MIT
#include "host/ServerStatus.h"
