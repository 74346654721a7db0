// Runs a piece of a test in a child process, so that a fault that crashes the engine fails one case instead of
// ending the whole test program: the child's text comes back through a pipe with how the child ended.
#pragma once

#include <csignal>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace enginetest {

struct ChildOutcome {
    bool exitedNormally = false; // ended with exit status 0
    int signal = 0; // the signal that ended it, 0 when none did
    std::string output; // what the body returned
};

// Runs `body` in a forked child. The child shares nothing with the caller's open databases: it opens what it needs.
inline ChildOutcome runInChild(const std::function<std::string()>& body)
{
    ChildOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0)
        return outcome;
    const pid_t pid = ::fork();
    if (pid < 0)
        return outcome;
    if (pid == 0) {
        ::close(fds[0]);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
        }
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        outcome.output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

// Runs `body` in a forked child and kills the child with SIGKILL once the body has returned, as a crash at that
// moment: nothing the child opened is closed or rolled back. What the body returned comes back; "<no report>" when
// the child ended or went silent for a minute before it returned.
inline std::string runAndKill(const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "<no child>";
    if (pid == 0) {
        ::close(fds[0]);
        std::string text;
        try {
            text = body();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
        }
        text += '\n';
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    std::string text;
    for (;;) {
        pollfd p { fds[0], POLLIN, 0 };
        char buffer[4096];
        ssize_t n = 0;
        if (::poll(&p, 1, 60000) <= 0 || (n = ::read(fds[0], buffer, sizeof buffer)) <= 0) {
            text = "<no report>";
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
            break;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(fds[0]);
    return text;
}

} // namespace enginetest
