/* The floor of the USB change, click to Done and batch rows of tools/bench/benchmark:
 * the leanest run of a sequence of tool runs. Each command is started with
 * posix_spawn, its standard output and error are read through a pipe to the end,
 * and it is reaped before the next one starts; "=cmp A B" compares two files in
 * this process (read and memcmp), as the program compares a read-back.
 *
 *     bench_spawn_sequence COMMAND [ARGUMENTS...] [";" COMMAND [ARGUMENTS...]]...
 *
 * Prints the milliseconds from the first start to the last end on standard output;
 * exits 1 when a command fails or a compare finds a difference. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static char* read_file(const char* path, size_t* size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return NULL;
    char* data = malloc((size_t)st.st_size + 1);
    size_t done = 0;
    while (data && done < (size_t)st.st_size) {
        const ssize_t n = read(fd, data + done, (size_t)st.st_size - done);
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    close(fd);
    *size = done;
    return data;
}

static int compare(const char* a, const char* b)
{
    size_t sa = 0, sb = 0;
    char* da = read_file(a, &sa);
    char* db = read_file(b, &sb);
    const int same = da && db && sa == sb && memcmp(da, db, sa) == 0;
    free(da);
    free(db);
    return same ? 0 : 1;
}

static int run(char** argv)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    pid_t pid;
    const int failed = posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        return 1;
    }
    char buffer[65536];
    while (read(out[0], buffer, sizeof buffer) > 0)
        ;
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        ;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

int main(int argc, char* argv[])
{
    const double start = now_ms();
    int code = 0;
    for (int i = 1; i < argc && code == 0;) {
        int end = i;
        while (end < argc && strcmp(argv[end], ";") != 0)
            ++end;
        argv[end < argc ? end : argc] = NULL;
        if (strcmp(argv[i], "=cmp") == 0)
            code = end - i == 3 ? compare(argv[i + 1], argv[i + 2]) : 1;
        else
            code = run(argv + i);
        i = end + 1;
    }
    printf("%.3f\n", now_ms() - start);
    return code;
}
