// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fatal.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <exception>
#include <new>

namespace zx {

namespace {

constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr std::uint8_t kUmlautA = 132;  // ä in code page 437
constexpr char kBell = 7;

// Taken at installation, so the signal handler only reads them.
std::uintptr_t gLoadBase = 0;
std::uintptr_t gStackTop = 0;
std::uintptr_t gStackLimit = 0;
bool gConsoleIsTerminal = false;
// A copy of standard error: the report still reaches the console while a
// library has pointed descriptor 2 elsewhere for a moment.
int gReportFd = STDERR_FILENO;
alignas(16) char gAltStack[kAltStackSize];

constexpr std::size_t kPendingNameSize = 32;
struct PendingRemoval {
  volatile sig_atomic_t armed = 0;
  int dirFd = -1;
  char name[kPendingNameSize] = {};
};
PendingRemoval gPending;

void removePending() {
  if (gPending.armed) ::unlinkat(gPending.dirFd, gPending.name, 0);
  gPending.armed = 0;
}

int findLoadBase(dl_phdr_info* info, std::size_t, void* data) {
  *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the first object is the program itself
}

// Async-signal-safe formatting into a fixed buffer.
struct ReportBuffer {
  char bytes[512];
  std::size_t size = 0;
  void add(const char* text) {
    while (*text && size < sizeof bytes) bytes[size++] = *text++;
  }
  void addChar(char c) {
    if (size < sizeof bytes) bytes[size++] = c;
  }
  void addSigned(int value) {
    char digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) addChar('-');
    while (n > 0) addChar(digits[--n]);
  }
  void addHexAddress(std::uint32_t value) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) {
      addChar(kHex[(value >> shift) & 0xF]);
      if (shift == 16) addChar(':');
    }
  }
};

// Builds the report in code page 437 (the only byte above 127 is the ä).
void buildReport(ReportBuffer& out, int exitCode, std::uint32_t errorAddress) {
  out.addChar(kBell);
  out.addChar(kBell);
  out.add("\n----------------------------------------\n\n");
  out.add("Es trat ein Systemfehler Nr.");
  out.addSigned(exitCode);
  out.add("\nan Adresse [");
  out.addHexAddress(errorAddress);
  out.add("] auf.\nBitte setzen Sie sich umgehend mit uns\nzur Kl");
  out.addChar(static_cast<char>(kUmlautA));
  out.add("rung des Problems in Verbindung !\n\n");
}

void writeRaw(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(gReportFd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::uint32_t faultAddress(void* context) {
  if (context == nullptr) return 0;
#if defined(__x86_64__)
  auto pc = static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  auto pc = static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
  std::uintptr_t pc = 0;
#endif
  return static_cast<std::uint32_t>(pc - gLoadBase);
}

// Sent by kill or raise rather than raised by an instruction.
bool sentByProcess(const siginfo_t* info) { return info->si_code <= 0; }

int faultNumber(int signal, const siginfo_t* info) {
  switch (signal) {
    case SIGFPE:
      return kFaultDivision;
    case SIGINT:
      return kFaultBreak;
    default: {
      auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
      bool inStackGuard = address < gStackTop && address + gStackLimit + kAltStackSize >= gStackTop;
      return signal == SIGSEGV && !sentByProcess(info) && inStackGuard && address != 0 ? kFaultStackOverflow
                                                                                         : kFaultAccess;
    }
  }
}

[[noreturn]] void writeReportAndEnd(int code, std::uint32_t address) {
  removePending();
  if (gConsoleIsTerminal) writeRaw("\x1b[H\x1b[2J", 7);
  ReportBuffer report;
  buildReport(report, code, address);
  // The console speaks UTF-8: the ä becomes its two bytes.
  char utf8[600];
  std::size_t n = 0;
  for (std::size_t i = 0; i < report.size; ++i) {
    if (static_cast<std::uint8_t>(report.bytes[i]) == kUmlautA) {
      utf8[n++] = static_cast<char>(0xC3);
      utf8[n++] = static_cast<char>(0xA4);
    } else {
      utf8[n++] = report.bytes[i];
    }
  }
  writeRaw(utf8, n);
  _exit(code);
}

void onFault(int signal, siginfo_t* info, void* context) {
  bool noInstruction = signal == SIGINT || sentByProcess(info);
  writeReportAndEnd(faultNumber(signal, info), noInstruction ? 0 : faultAddress(context));
}

// Ends as the signal would have, once nothing half-made is left.
void onEndingSignal(int signal) {
  removePending();
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // arrives when the handler returns
}

// An allocation that no guard asked for failed, or an exception got away: the
// report, not the C++ run time's own message and abort.
[[noreturn]] void onTerminate() {
  int code = kFaultAccess;
  try {
    if (std::exception_ptr pending = std::current_exception()) std::rethrow_exception(pending);
  } catch (const std::bad_alloc&) {
    code = kFaultHeap;
  } catch (...) {
  }
  writeReportAndEnd(code, 0);
}

}  // namespace

void installFatalErrorReport() {
  dl_iterate_phdr(findLoadBase, &gLoadBase);
  int local = 0;
  gStackTop = reinterpret_cast<std::uintptr_t>(&local);
  rlimit limit{};
  gStackLimit = getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                    ? static_cast<std::uintptr_t>(limit.rlim_cur)
                    : 8u * 1024 * 1024;
  gConsoleIsTerminal = isatty(STDERR_FILENO) != 0;
  int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (copy >= 0) gReportFd = copy;
  std::set_terminate(onTerminate);

  stack_t altStack{};
  altStack.ss_sp = gAltStack;
  altStack.ss_size = sizeof gAltStack;
  sigaltstack(&altStack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigfillset(&action.sa_mask);  // one report only: no second signal while it is written
  for (int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGINT}) sigaction(signal, &action, nullptr);
}

void setPendingRemoval(int dirFd, const char* name) {
  // SIGTERM and SIGHUP have nothing to do but remove this file: their
  // handlers come with the first one, and a run that never names a temporary
  // file ends by them as by default.
  static bool endingHandlersSet = false;
  if (!endingHandlersSet) {
    endingHandlersSet = true;
    struct sigaction ending {};
    ending.sa_handler = onEndingSignal;
    sigfillset(&ending.sa_mask);
    for (int signal : {SIGTERM, SIGHUP}) {
      struct sigaction old {};
      // A signal the caller chose to ignore stays ignored.
      if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      sigaction(signal, &ending, nullptr);
    }
  }
  gPending.armed = 0;
  std::size_t n = 0;
  for (; name[n] != '\0' && n + 1 < kPendingNameSize; ++n) gPending.name[n] = name[n];
  gPending.name[n] = '\0';
  gPending.dirFd = dirFd;
  gPending.armed = 1;
}

void clearPendingRemoval() { gPending.armed = 0; }

std::string fatalErrorReportText(int exitCode, std::uint32_t errorAddress) {
  if (exitCode == 0) return std::string();
  ReportBuffer report;
  buildReport(report, exitCode, errorAddress);
  return std::string(report.bytes, report.size);
}

}  // namespace zx
