/* The floor of the idle rows of tools/benchmark: the leanest program that lists
 * the DFU devices at the program's pace. It starts the listing with posix_spawn,
 * reads its standard output through a pipe to the end, reaps it, then sleeps.
 *
 *     bench_spawn_loop INTERVAL_MS TOOL [ARGUMENTS...]
 *
 * Runs until it is killed. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    const long interval = atol(argv[1]);
    const struct timespec pause = {interval / 1000, (interval % 1000) * 1000000L};
    for (;;) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        const int failed = posix_spawnp(&pid, argv[2], &actions, NULL, argv + 2, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (!failed) {
            char buffer[4096];
            while (read(out[0], buffer, sizeof buffer) > 0) {
            }
            int status;
            waitpid(pid, &status, 0);
        }
        close(out[0]);
        nanosleep(&pause, NULL);
    }
}
