// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace zx::test {

namespace {

void drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = (outFd >= 0) + (errFd >= 0);
  char buffer[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
}

}  // namespace

std::string binPath(const std::string& program) {
  return program.find('/') == std::string::npos ? std::string(ZX_BIN_DIR) + "/" + program : program;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  RunResult result;
  int outPipe[2] = {-1, -1}, errPipe[2];
  if (options.stdoutMode == StdoutMode::capture && pipe(outPipe) != 0) return result;
  if (options.stdoutMode == StdoutMode::terminal) {
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&outPipe[0], &outPipe[1], nullptr, &raw, nullptr) != 0) return result;
  }
  if (pipe(errPipe) != 0) return result;
  std::string path = binPath(program);
  pid_t pid = fork();
  if (pid == 0) {
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    if (options.stdoutMode == StdoutMode::capture || options.stdoutMode == StdoutMode::terminal)
      dup2(outPipe[1], 1);
    else if (options.stdoutMode == StdoutMode::devFull) dup2(open("/dev/full", O_WRONLY), 1);
    else if (options.stdoutMode == StdoutMode::file)
      dup2(open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    else close(1);
    dup2(errPipe[1], 2);
    if (outPipe[0] >= 0) close(outPipe[0]), close(outPipe[1]);
    close(errPipe[0]), close(errPipe[1]);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.fileSizeLimit > 0) {
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
      // As a shell leaves it: the tools themselves turn the signal into a failed write.
      signal(SIGXFSZ, SIG_DFL);
    }
    for (const auto& name : options.unset) unsetenv(name.c_str());
    for (const auto& entry : options.env) putenv(strdup(entry.c_str()));
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execve(path.c_str(), argv.data(), environ);
    _exit(127);
  }
  if (outPipe[1] >= 0) close(outPipe[1]);
  close(errPipe[1]);
  // Forked once the pipes' write ends are closed, so it cannot hold them open.
  pid_t breaker = -1;
  if (options.breakAfterMs > 0 && (breaker = fork()) == 0) {
    usleep(static_cast<useconds_t>(options.breakAfterMs) * 1000);
    kill(pid, SIGINT);
    _exit(0);
  }
  drain(outPipe[0], errPipe[0], result.out, result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  if (breaker > 0) {
    kill(breaker, SIGKILL);
    waitpid(breaker, nullptr, 0);
  }
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace zx::test
