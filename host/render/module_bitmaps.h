// The bitmap resources of a Windows module file (a built .gau), read from the
// file's bytes without loading it: the PE headers locate the resource
// section, whose directory tree leads from type BITMAP to each id, then to a
// language, then to the data.
#pragma once

#include "host/common/checked_bytes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Each bitmap resource by id: its bytes, a DIB without the file header (the
// first language found when an id has several). A module with no resources
// gives an empty map. False with error set when the file is malformed.
bool readModuleBitmaps(Bytes file, std::map<int32_t, std::vector<uint8_t>>& bitmaps,
                       std::string& error);
