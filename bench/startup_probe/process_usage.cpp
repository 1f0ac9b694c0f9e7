/*
 * Reads a process's costs and ancestry from /proc text files. ReadUsage takes CPU ticks from the
 * process's own stat, then walks its task directory to add up on-CPU time and context switches
 * thread by thread. RunsBelow climbs from a pid through ParentOf, one stat file per step.
 */
#include "bench/startup_probe/process_usage.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {
namespace {

// The parent of a process, from /proc; 0 when it is gone.
pid_t ParentOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The name may itself hold spaces and brackets, so the last ")" ends it: "7 (a) b) S 3" leaves
  // "S 3", parent 3.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string state;
  long parent = 0;
  fields >> state >> parent;
  return static_cast<pid_t>(parent);
}

}  // namespace

bool RunsBelow(long pid, pid_t ancestor) {
  // A vanished process gives parent 0, which ends the climb; the depth limit bounds it to 16
  // lookups.
  for (int depth = 0; pid > 1 && depth < 16; ++depth) {
    if (pid == ancestor) return true;
    pid = ParentOf(static_cast<pid_t>(pid));
  }
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

long long StatusField(const std::string& status, std::string_view name) {
  const std::string key = std::string(name) + ":";
  // The first match counts: "voluntary_ctxt_switches:" also occurs inside the "nonvoluntary" line,
  // which the kernel writes after it.
  const auto at = status.find(key);
  if (at == std::string::npos) return -1;
  return std::strtoll(status.c_str() + at + key.size(), nullptr, 10);
}

Usage ReadUsage(pid_t pid) {
  Usage usage;
  const std::string base = "/proc/" + std::to_string(pid);
  // utime and stime are fields 14 and 15, counted after the parenthesised name.
  const std::string stat = ReadFile(base + "/stat");
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Counting starts at 3 because the state is the first field after the name.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) usage.ticks += std::stoll(field);
    }
  }
  DIR* tasks = opendir((base + "/task").c_str());
  if (tasks == nullptr) return usage;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = base + "/task/" + entry->d_name;
    usage.cpu_ns += std::strtoll(ReadFile(task + "/schedstat").c_str(), nullptr, 10);
    const std::string status = ReadFile(task + "/status");
    usage.voluntary += StatusField(status, "voluntary_ctxt_switches");
    usage.involuntary += StatusField(status, "nonvoluntary_ctxt_switches");
    ++usage.threads;
  }
  closedir(tasks);
  return usage;
}

}  // namespace bench
