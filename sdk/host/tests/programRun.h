// Runs a program built beside the test programs and collects what it printed
// (standard output and error) and its exit code.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

struct ProgramRun {
  int exitCode;  // -1 when it did not exit normally
  std::string output;
};

// program: the file name beside the running test; args as the shell takes
// them; wrapper (a command such as "timeout 60") runs the program when given.
inline ProgramRun runProgram(const std::string& program, const std::string& args, const std::string& wrapper = "") {
  const std::string exe = (std::filesystem::canonical("/proc/self/exe").parent_path() / program).string();
  ProgramRun run{-1, {}};
  FILE* pipe = popen((wrapper + " '" + exe + "' " + args + " 2>&1 </dev/null").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The first report of the sanitizers the test build links in that the run
// printed (a line's start), or "" when it printed none.
inline std::string sanitizerReport(const ProgramRun& run) {
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    if (const std::size_t at = run.output.find(report); at != std::string::npos)
      return run.output.substr(at, run.output.find('\n', at) - at);
  return "";
}
