// SPDX-License-Identifier: GPL-3.0-or-later
// The German fatal-error report for run-time faults (the buffers a tool
// refuses in its own words are common/memory_guard.h); the Linux side is
// platform/fatal.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zx {

// Fault numbers of the report.
constexpr int kFaultDivision = 200;
constexpr int kFaultStackOverflow = 202;
constexpr int kFaultHeap = 203;  // an allocation without a guard failed
constexpr int kFaultAccess = 216;
constexpr int kFaultBreak = 255;

// Installs signal handlers that write the report and end the process with the
// fault number as its (non-zero) exit status.
void installFatalErrorReport();

// A temporary file that a signal ending the program removes first (SIGINT,
// SIGTERM, SIGHUP and the faults): kept ready so that the handler only calls
// unlinkat. The name is copied; one at a time. The first call sets the
// handlers of SIGTERM and SIGHUP (unless they are ignored); call it with those
// signals blocked.
void setPendingRemoval(int dirFd, const char* name);
void clearPendingRemoval();

// The report's lines in code page 437, as the console shows them; empty for code 0.
std::string fatalErrorReportText(int exitCode, std::uint32_t errorAddress);

}  // namespace zx
