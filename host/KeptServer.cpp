// SPDX-License-Identifier: MIT
#include "host/KeptServer.h"
