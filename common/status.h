// SPDX-License-Identifier: GPL-3.0-or-later
// The one carrier of a failure's cause, from the layer that finds it to the
// tool's reason line ("caslst: GAME.TAP: No such file or directory").
#pragma once

#include <string>
#include <utility>

namespace zx {

struct Status {
  bool ok = true;
  // For the reason line; empty when the tool's message tells it all.
  std::string reason;
  explicit operator bool() const { return ok; }
};

inline Status succeeded() { return {}; }
inline Status failed(std::string reason = {}) { return {false, std::move(reason)}; }

}  // namespace zx
