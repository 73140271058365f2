#include "common/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zx {

namespace {

constexpr int kStandardDescriptors = 3;
bool gClosedAtStart[kStandardDescriptors] = {};

}  // namespace

void prepareStandardDescriptors() {
  for (int fd = 0; fd < kStandardDescriptors; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    gClosedAtStart[fd] = true;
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
