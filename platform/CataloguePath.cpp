// SPDX-License-Identifier: MIT
#include "platform/CataloguePath.h"

#include "platform/Platform.h"

namespace Platform {

QString cataloguePath() { return cataloguePathIn(dataFolder()); }

}  // namespace Platform
