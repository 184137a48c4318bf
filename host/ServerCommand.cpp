// SPDX-License-Identifier: MIT
#include "host/ServerCommand.h"
