// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/special_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_program.h"

namespace zx::test {

namespace {

// A reader that went away gives EPIPE here, not a signal for the whole test.
void blockSigpipeInThisThread() {
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
}

// Opens the FIFO that inode holds, not whatever its name now stands for.
int openFifo(int inode, int flags) {
  return ::open(("/proc/self/fd/" + std::to_string(inode)).c_str(), flags);
}

}  // namespace

FifoWriter::FifoWriter(std::string path, std::vector<std::uint8_t> bytes) : path_(std::move(path)) {
  ::mkfifo(path_.c_str(), 0644);
  inode_ = ::open(path_.c_str(), O_PATH | O_CLOEXEC);
  thread_ = std::thread([this, bytes = std::move(bytes)] {
    blockSigpipeInThisThread();
    int fd = openFifo(inode_, O_WRONLY);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
}

FifoWriter::~FifoWriter() {
  // A reader of our own lets a writer that is still waiting go.
  int fd = openFifo(inode_, O_RDONLY | O_NONBLOCK);
  thread_.join();
  if (fd >= 0) ::close(fd);
  ::close(inode_);
}

FifoReader::FifoReader(std::string path) : path_(std::move(path)) {
  ::mkfifo(path_.c_str(), 0644);
  inode_ = ::open(path_.c_str(), O_PATH | O_CLOEXEC);
  thread_ = std::thread([this] {
    int fd = openFifo(inode_, O_RDONLY);
    if (fd < 0) return;
    std::uint8_t buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes_.insert(bytes_.end(), buffer, buffer + n);
    ::close(fd);
  });
}

std::vector<std::uint8_t> FifoReader::take() {
  if (thread_.joinable()) {
    // A writer of our own ends a reader that nobody wrote to.
    int fd = openFifo(inode_, O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    thread_.join();
  }
  return bytes_;
}

FifoReader::~FifoReader() {
  take();
  ::close(inode_);
}

std::vector<int> runTogether(const std::vector<std::vector<std::string>>& commands, const std::string& cwd) {
  std::vector<pid_t> pids;
  for (const auto& command : commands) {
    std::string path = binPath(command[0]);
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (std::size_t i = 1; i < command.size(); ++i) argv.push_back(const_cast<char*>(command[i].c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_RDWR);
      for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
    pids.push_back(pid);
  }
  std::vector<int> statuses;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  return statuses;
}

}  // namespace zx::test
