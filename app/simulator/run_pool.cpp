/*
 * Plays numbered runs in parallel, each in a process of its own, so that a crash ends one run and
 * not the caller. PlayRuns forks the workers and feeds them indices through one shared pipe; a
 * worker forks again for each index it takes. Results come back as lines of text, one pipe per
 * worker, and PlayRuns passes them to pool.line. The end of work is signalled by closed pipes, so
 * which process closes which end matters.
 */
#include "app/simulator/run_pool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace skyknock::sim {

namespace {

// A worker: takes run indices from `jobs` (4 bytes each) until it is empty, and plays each in a
// process forked for it.
int work(const RunPool& pool, int jobs, int out) {
    for (;;) {
        int32_t index = -1;
        const ssize_t n = ::read(jobs, &index, sizeof index);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes means the pipe is empty and every write end is closed: no work is
        // left.
        if (n != sizeof index) return 0;
        // A fork copies unwritten stdio buffers, and the child would print them a second time.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) {
            WriteAll(out, pool.failed(index, std::string("cannot start a run: ") + std::strerror(errno)));
            return 1;
        }
        if (pid == 0) {
            ::close(jobs);
            const int code = pool.play(index, out);
            std::fflush(nullptr);
            // Leaves without running the exit handlers and static destructors inherited from the
            // parent process.
            _exit(code);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Only a death by signal is reported from here; a nonzero exit code adds no line. Either
        // way this worker ends, and the indices still in the pipe are left to the others.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (!WIFEXITED(status))
                WriteAll(out, pool.failed(index, "the run stopped with signal " + std::to_string(WTERMSIG(status))));
            return 1;
        }
    }
}

}  // namespace

// A write to a pipe may take only part of the text, so it goes on from where the last one stopped.
// False means an error, possibly after part was written.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, left -= static_cast<size_t>(n);
    }
    return true;
}

bool PlayRuns(const std::vector<int32_t>& runs, int workers, const RunPool& pool, std::string* error) {
    int jobs[2];
    if (pipe(jobs) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    std::vector<Worker> workerList(static_cast<size_t>(workers));
    for (auto& w : workerList) {
        int out[2];
        if (pipe(out) != 0) {
            *error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return false;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            *error = std::string("cannot start a worker: ") + std::strerror(errno);
            return false;
        }
        if (pid == 0) {
            ::close(jobs[1]);
            ::close(out[0]);
            // Read ends of the workers started earlier, inherited through the fork. This worker's
            // own entry is still -1, as the parent fills it in after forking.
            for (auto& other : workerList)
                if (other.fd >= 0) ::close(other.fd);
            const int code = work(pool, jobs[0], out[1]);
            ::close(out[1]);
            std::fflush(nullptr);
            _exit(code);
        }
        ::close(out[1]);
        w.pid = pid;
        w.fd = out[0];
    }
    ::close(jobs[0]);
    // Every index up front: a write of one index is atomic, so each goes to exactly one worker.
    // The pipe holds thousands; beyond that the writes wait for the workers to take some.
    signal(SIGPIPE, SIG_IGN);
    // If all workers have gone, the write fails instead of ending the process, because SIGPIPE is
    // ignored and this process has closed its own read end.
    for (const int32_t i : runs)
        if (!WriteAll(jobs[1], std::string(reinterpret_cast<const char*>(&i), sizeof i))) break;
    ::close(jobs[1]);

    int open = workers;
    while (open > 0) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        // Rebuilt on each pass, so finished workers drop out; owners runs parallel to fds and
        // leads back to the worker.
        for (auto& w : workerList)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0}), owners.push_back(&w);
        // The timeout of half a second lets pool.tick run even while no worker has anything to
        // say.
        const int ready = poll(fds.data(), fds.size(), 500);
        if (ready < 0 && errno != EINTR) break;
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[k];
            char buffer[8192];
            const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // End of file: the worker and any run holding the pipe's write end are done with it.
            if (n <= 0) {
                ::close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.pending.append(buffer, static_cast<size_t>(n));
            // A read can stop in mid-line: "ab\ncd" hands on "ab" and keeps "cd" until the rest
            // arrives.
            for (size_t eol; (eol = w.pending.find('\n')) != std::string::npos;) {
                const std::string text = w.pending.substr(0, eol);
                w.pending.erase(0, eol + 1);
                if (pool.line) pool.line(text);
            }
        }
        if (pool.tick) pool.tick();
    }
    bool ok = true;
    for (auto& w : workerList) {
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Only the first worker killed by a signal is described in error. One that exited with
        // code 1 does not make the result false.
        if (ok && WIFSIGNALED(status)) {
            *error = "a worker stopped on signal " + std::to_string(WTERMSIG(status)) + " (" +
                     strsignal(WTERMSIG(status)) + ")";
            ok = false;
        }
    }
    return ok;
}

}  // namespace skyknock::sim
