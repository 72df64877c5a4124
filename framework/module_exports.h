// The two exported records. The variables carry the same names as their types
// because the host finds them by these exact, undecorated names.
#pragma once

#include "framework/linkage.h"

extern "C" {
GAUGE_EXPORT extern struct Linkage Linkage;
GAUGE_EXPORT extern struct ImportTable ImportTable;
}
