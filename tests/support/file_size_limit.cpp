/*
 * Runs a piece of test work in a forked child whose file-size limit, soft and hard, is set to the
 * given bytes, with SIGXFSZ ignored. The child writes the work's result text into a pipe and
 * exits. The parent reads the pipe to end of file, reaps the child, and fails the test unless the
 * child exited with status 0.
 */
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillwen::testing {

std::string UnderFileSizeLimit(rlim_t limit, const std::function<std::string()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const rlimit fileSize{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    ::signal(SIGXFSZ, SIG_IGN);
    const std::string error = work();
    const bool sent =
        ::write(pipeEnds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string error;
  char buffer[512];
  ssize_t n = 0;
  // This loop reaches end of file only because the parent closed its own write end above; the
  // child's copy closes when it exits.
  while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    error.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return error;
}

}  // namespace quillwen::testing
