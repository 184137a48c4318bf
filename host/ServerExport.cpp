// SPDX-License-Identifier: MIT
#include "host/ServerExport.h"
