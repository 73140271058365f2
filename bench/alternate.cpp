// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of several commands taking turns, one run of each per round (the
// order moved on by one each round), so that a shared machine's changing load
// meets them all alike; hyperfine runs one command's runs in a row.
//
//   alternate ROUNDS REMOVE -- CMD ARGS... -- CMD ARGS...
//
// REMOVE is a file removed before every run ("-": none), for runs that must
// make a new target. Each command's output goes to /dev/null; its wall time
// runs from just before the spawn until it has been waited for. Ten rounds of
// warm-up are not counted. Prints per command the median, mean and quartiles
// in milliseconds.
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWarmupRounds = 10;

double millisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: alternate ROUNDS REMOVE -- CMD ARGS... [-- CMD ARGS...]\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const std::string remove = argv[2];
  std::vector<std::vector<char*>> commands;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) commands.emplace_back();
    else commands.back().push_back(argv[i]);
  }
  for (auto& command : commands) command.push_back(nullptr);

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<std::vector<double>> times(commands.size());
  for (int round = 0; round < rounds + kWarmupRounds; ++round) {
    for (std::size_t k = 0; k < commands.size(); ++k) {
      const std::size_t which = (k + static_cast<std::size_t>(round)) % commands.size();
      if (remove != "-") unlink(remove.c_str());
      timespec start{};
      clock_gettime(CLOCK_MONOTONIC, &start);
      pid_t child = 0;
      if (posix_spawn(&child, commands[which][0], &quiet, nullptr, commands[which].data(), environ) != 0) {
        std::perror(commands[which][0]);
        return 1;
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (round >= kWarmupRounds) times[which].push_back(millisecondsSince(start));
    }
  }
  for (std::size_t k = 0; k < commands.size(); ++k) {
    std::vector<double>& t = times[k];
    std::sort(t.begin(), t.end());
    const double mean = std::accumulate(t.begin(), t.end(), 0.0) / static_cast<double>(t.size());
    std::string line;
    for (char** word = commands[k].data(); *word != nullptr; ++word) line += std::string(line.empty() ? "" : " ") + *word;
    std::printf("%-70s median %.3f  mean %.3f  quartiles %.3f %.3f\n", line.c_str(), t[t.size() / 2], mean,
                t[t.size() / 4], t[3 * t.size() / 4]);
  }
  return 0;
}
