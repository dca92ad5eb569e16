// Runs a POSIX shell command line in a test's folder, with $CLI naming zr250pro-cli: the exit
// status, standard output and standard error, so that pipes, redirections and the environment are
// the technician's own.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "temp_dir.h"

namespace zr::testing {

struct Shell {
    int status;
    std::string out;
    std::string err;
};

inline Shell RunShell(const std::string& line, const TempDir& dir) {
    const auto err = dir / "stderr";
    const std::string command = "CLI=" + std::string(ZR250PRO_CLI) + "; cd " + dir.path().string() + " && { " + line +
                                "; } 2>" + err.string();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    const auto errBytes = ReadAll(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, {errBytes.begin(), errBytes.end()}};
}

}  // namespace zr::testing
