/* runhidden: run PROGRAM [ARG ...] detached from the terminal, silently,
 * and exit with its exit status (128 + N when killed by signal N, 127 when
 * nothing could be started). Linux counterpart of the Windows launcher. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

/* Runs in the forked child and never returns. The descriptors above 2 are
 * marked close-on-exec rather than closed, so the error pipe stays usable
 * until exec succeeds. */
static void child(char **argv, int nul, int errfd)
{
    int err;

    if (dup2(nul, 0) < 0 || dup2(nul, 1) < 0 || dup2(nul, 2) < 0)
        goto fail;
    setsid(); /* cannot fail: a fresh child is never a group leader */
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
#endif
    {
        /* Kernel before 5.11: walk every possible descriptor. */
        long max = sysconf(_SC_OPEN_MAX);
        for (long fd = 3; fd < max; fd++)
            fcntl((int)fd, F_SETFD, FD_CLOEXEC);
    }
    execvp(argv[0], argv);
fail:
    err = errno;
    if (write(errfd, &err, sizeof err) < 0) {
        /* nothing to report to: the exit status still says 127 */
    }
    _exit(127);
}

int main(int argc, char **argv)
{
    int nul, pfd[2], err, status = 0;
    ssize_t n;
    pid_t pid;

    if (argc < 2 || argv[1][0] == '\0')
        return 127;
    /* An inherited "ignore SIGCHLD" would make waitpid lose the status. */
    signal(SIGCHLD, SIG_DFL);
    /* Loop until /dev/null lands above 2: this also fills any standard
     * descriptor we were started without, so the pipe below cannot end up
     * on 0..2 and be overwritten by the child's dup2. */
    do
        nul = open("/dev/null", O_RDWR | O_CLOEXEC);
    while (nul >= 0 && nul < 3);
    if (nul < 0 || pipe2(pfd, O_CLOEXEC) != 0)
        return 127;
    pid = fork();
    if (pid < 0)
        return 127;
    if (pid == 0)
        child(argv + 1, nul, pfd[1]);
    close(pfd[1]);
    /* EOF means exec succeeded (the pipe closed on exec); data is an errno. */
    while ((n = read(pfd[0], &err, sizeof err)) < 0 && errno == EINTR)
        ;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return 0; /* as the Windows launcher: status unreadable gives 0 */
    }
    if (n > 0)
        return 127;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
