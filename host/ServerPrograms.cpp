// SPDX-License-Identifier: MIT
#include "host/ServerPrograms.h"
