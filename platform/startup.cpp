// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/startup.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zx {

namespace {

constexpr int kStandardDescriptors = 3;
bool gClosedAtStart[kStandardDescriptors] = {};

// The closed ones among 0, 1 and 2, asked in one call: poll marks a closed
// descriptor POLLNVAL and, with no wait, blocks on none.
void findClosed(bool (&closed)[kStandardDescriptors]) {
  pollfd fds[kStandardDescriptors];
  for (int fd = 0; fd < kStandardDescriptors; ++fd) fds[fd] = {fd, 0, 0};
  int polled = 0;
  do polled = ::poll(fds, kStandardDescriptors, 0);
  while (polled < 0 && errno == EINTR);
  for (int fd = 0; fd < kStandardDescriptors; ++fd) {
    // Where poll itself fails, each is asked on its own.
    closed[fd] = polled < 0 ? ::fcntl(fd, F_GETFD) == -1 && errno == EBADF : (fds[fd].revents & POLLNVAL) != 0;
  }
}

}  // namespace

void prepareStandardDescriptors() {
  // A write over the file-size limit then fails as any write does ("File too
  // large") and is reported, instead of ending the program without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  findClosed(gClosedAtStart);
  for (int fd = 0; fd < kStandardDescriptors; ++fd) {
    if (!gClosedAtStart[fd]) continue;
    // The lowest free descriptor is this one, as the lower ones are open.
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool standardDescriptorWasClosed(int fd) {
  return fd >= 0 && fd < kStandardDescriptors && gClosedAtStart[fd];
}

}  // namespace zx
