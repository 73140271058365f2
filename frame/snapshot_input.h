// The snapshot that a name as typed gives, for BASVIEW, PICVIEW and REPACKER.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"
#include "snapshot/snapshot.h"

namespace zx {

struct SnapshotInput {
  std::optional<SnapshotFormat> format;  // what the extension names; none: no format
  std::string path;                      // the file found
};

// The format from the cleaned name's extension, the file as findInput finds
// it, read once up to the format's bound, and its bytes loaded. A .SCR is
// read only when allowScr is set.
Status loadSnapshotInput(std::string_view typed, bool allowScr, Snapshot& out, SnapshotInput& input);

}  // namespace zx
