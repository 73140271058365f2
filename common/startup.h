// SPDX-License-Identifier: GPL-3.0-or-later
// What every tool does before anything else.
#pragma once

namespace zx {

// Opens /dev/null on those of descriptors 0, 1 and 2 that are closed, so that
// no file the tool opens later takes one of them (a file on descriptor 2 would
// receive the console's text), and remembers which ones were closed; ignores
// SIGXFSZ, so that a write over the file-size limit is a failure to report.
void prepareStandardDescriptors();

// Whether descriptor fd (0, 1 or 2) was closed when the tool started.
bool standardDescriptorWasClosed(int fd);

}  // namespace zx
