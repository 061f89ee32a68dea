/* The state of emulated units (see unit.h and README.md). */
#define _GNU_SOURCE
#include "unit.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#ifndef KELVARO_UNIT_IMAGE_DIR
#error "KELVARO_UNIT_IMAGE_DIR: the directory of the generated firmware images"
#endif
#ifndef KELVARO_UNIT_COMMAND
#error "KELVARO_UNIT_COMMAND: the path of the kelvaro-unit command"
#endif

/* Keeps emulated DFU units as directories of small files below one state directory, so that
   separate processes share them through the file system alone. A unit is in DFU mode while its
   directory holds dfu_mode, and an entry of the same name in usb/ mirrors that for the bus.
   Leaving DFU mode can record a due time and start a detached waiter; the process that first finds
   the time passed, waiter or not, brings the unit back. Whole sets and single units are built
   aside and renamed into place under the exclusive state lock. A caller opens the state first and
   reaches units relative to that descriptor. */
enum
{
    OTP_SIZE = 512,
    /* Start of the device number counter, and the fallback for a missing or out-of-range number.
       kunit_prepare writes the same value as the text "7\n", so the two have to change together. */
    FIRST_DEVNUM = 7,
    PATH_CAP = 4096,
};

/* Names and meanings expand from the same list in the same order, so one index serves both arrays.
   The values of enum kunit_fault have to follow that order too. */
static const char* const fault_names[] = {
#define KELVARO_FAULT(id, name, meaning) name,
#include "faults.h"
#undef KELVARO_FAULT
};
static const char* const fault_meanings[] = {
#define KELVARO_FAULT(id, name, meaning) meaning,
#include "faults.h"
#undef KELVARO_FAULT
};

/* A value out of range, KUNIT_FAULT_COUNT included, gives "" instead of a null pointer, so the
   result can go straight into a format string. */
const char* kunit_fault_name(enum kunit_fault fault)
{
    return fault >= 0 && fault < KUNIT_FAULT_COUNT ? fault_names[fault] : "";
}

const char* kunit_fault_meaning(enum kunit_fault fault)
{
    return fault >= 0 && fault < KUNIT_FAULT_COUNT ? fault_meanings[fault] : "";
}

/* Gives the index usable as enum kunit_fault, or -1 for an unknown name. The comparison is exact,
   including case. */
int kunit_fault_by_name(const char* name)
{
    for (int i = 0; i < KUNIT_FAULT_COUNT; ++i)
        if (strcmp(fault_names[i], name) == 0)
            return i;
    return -1;
}

/* Uses the wall clock because the result is stored in return_at and compared later by other
   processes, possibly after a reboot, when a monotonic clock would have started again. */
uint64_t kunit_now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    /* Fractions of a millisecond are cut: 5 s and 250999999 ns give 5250. */
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

/* ------------------------------------------------------------------------------------------ */
/* Files                                                                                      */

int kunit_exists_at(int dir, const char* name)
{
    struct stat st;
    /* A symbolic link counts as present by itself, even if its target is gone. A negative dir
       counts as absent. */
    return dir >= 0 && fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

/* Returns the length after trimming, 0 for an empty or blank file and -1 if the file cannot be
   opened, so callers test for <= 0 when they need a value. Content longer than cap - 1 bytes is
   cut; cap must be at least 1. */
int kunit_read_text_at(int dir, const char* name, char* buf, size_t cap)
{
    /* Set before the first return, so buf is a valid empty string on failure too. */
    buf[0] = '\0';
    if (dir < 0)
        return -1;
    const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t n = 0;
    while (n < cap - 1) {
        const ssize_t r = read(fd, buf + n, cap - 1 - n);
        if (r <= 0)
            break;
        n += (size_t)r;
    }
    close(fd);
    buf[n] = '\0';
    /* Settings are written with a newline at the end. Trimming turns "never\n" into "never", which
       callers can compare with strcmp. */
    while (n > 0 &&
           (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == ' ' || buf[n - 1] == '\t'))
        buf[--n] = '\0';
    return (int)n;
}

/* Writes a temporary file in the same directory and renames it over name, so a reader finds either
   the whole old content or the whole new one. The name must be a plain file name: a path such as
   "faults/slow" would put the temporary file below ".faults". */
int kunit_write_bytes_at(int dir, const char* name, const void* data, size_t len)
{
    char tmp[320];
    const int t = snprintf(tmp, sizeof tmp, ".%s.tmp%d", name, (int)getpid());
    if (dir < 0 || t < 0 || (size_t)t >= sizeof tmp)
        return -1;
    /* A process that was killed may have left a file under the same pid; O_EXCL would then refuse
       to create it. */
    unlinkat(dir, tmp, 0);
    const int fd = openat(dir, tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const unsigned char* p = data;
    size_t left = len;
    int ok = 1;
    /* write may take less than asked for, so the loop continues with the rest. */
    while (left > 0) {
        const ssize_t w = write(fd, p, left);
        if (w <= 0) {
            ok = 0;
            break;
        }
        p += w, left -= (size_t)w;
    }
    /* close comes first in the condition so that it runs in each case, and its result counts
       because some file systems report a write error only there. The rename happens only after a
       complete write. */
    if (close(fd) != 0 || !ok || renameat(dir, tmp, dir, name) != 0) {
        unlinkat(dir, tmp, 0);
        return -1;
    }
    return 0;
}

int kunit_write_text_at(int dir, const char* name, const char* text)
{
    return kunit_write_bytes_at(dir, name, text, strlen(text));
}

/* A missing, empty or non-numeric file gives the fallback. */
uint64_t kunit_read_number_at(int dir, const char* name, uint64_t fallback)
{
    char buf[64];
    if (kunit_read_text_at(dir, name, buf, sizeof buf) <= 0)
        return fallback;
    char* end;
    /* Base 0 accepts decimal and 0x forms, so "2048" and "0x800" are the same, but a leading zero
       means octal: "010" is 8. Text after the digits is ignored. */
    const unsigned long long v = strtoull(buf, &end, 0);
    return end == buf ? fallback : (uint64_t)v;
}

/* Removes a file or a whole directory tree below dir, never following a link. */
int kunit_remove_tree_at(int dir, const char* name)
{
    struct stat st;
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : -1;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(dir, name, 0);
    const int sub = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0) {
        /* closedir closes the descriptor given to fdopendir. The duplicate keeps sub open for the
           recursive calls and its own close. */
        DIR* d = fdopendir(dup(sub));
        if (d) {
            struct dirent* e;
            while ((e = readdir(d)) != NULL)
                if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                    kunit_remove_tree_at(sub, e->d_name);
            closedir(d);
        }
        close(sub);
    }
    /* Results of the recursive calls are not looked at, because removing the directory fails here
       if an entry is left in it. */
    return unlinkat(dir, name, AT_REMOVEDIR);
}

/* On success the caller owns *data and frees it; on failure *data is NULL and nothing is left to
   free. */
static int read_file(const char* path, unsigned char** data, size_t* len)
{
    *data = NULL;
    *len = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return -1;
    }
    /* malloc(0) may return NULL, which would look like a failure, so an empty file gets one byte. */
    unsigned char* buf = malloc(st.st_size ? (size_t)st.st_size : 1);
    size_t n = 0;
    while (buf && n < (size_t)st.st_size) {
        const ssize_t r = read(fd, buf + n, (size_t)st.st_size - n);
        if (r <= 0)
            break;
        n += (size_t)r;
    }
    close(fd);
    /* Fewer bytes than fstat announced, for example because the file shrank meanwhile, count as
       failure rather than as a shorter image. */
    if (!buf || n != (size_t)st.st_size) {
        free(buf);
        return -1;
    }
    *data = buf;
    *len = n;
    return 0;
}

/* ------------------------------------------------------------------------------------------ */
/* The state directory                                                                        */

static uid_t expected_owner(void)
{
    /* a test seam: the user the state must belong to */
    const char* owner = getenv("KELVARO_SIM_OWNER_UID");
    /* An empty variable counts as unset. */
    if (owner && *owner)
        return (uid_t)strtoul(owner, NULL, 10);
    return geteuid();
}

/* lstat makes a symbolic link fail the directory test even if it points to a suitable directory.
   The mask 022 is write permission for group and others: mode 0755 passes, 0775 does not. */
static int private_dir_ok(const char* dir)
{
    struct stat st;
    return lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == expected_owner() &&
           (st.st_mode & 022) == 0;
}

/* Tries the runtime directory, then the cache directory, then .cache in the home directory, and
   skips values that are not absolute paths. Returns 1 with the path in out, or 0 if none is usable
   or the path does not fit. */
static int default_state_dir(char* out, size_t cap)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* cache = getenv("XDG_CACHE_HOME");
    const char* home = getenv("HOME");
    /* Without a usable HOME the home directory comes from the user database. */
    if (!home || home[0] != '/') {
        const struct passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : NULL;
    }
    int n;
    if (runtime && runtime[0] == '/' && private_dir_ok(runtime))
        n = snprintf(out, cap, "%s/kelvaro-simulator", runtime);
    else if (cache && cache[0] == '/')
        n = snprintf(out, cap, "%s/kelvaro-simulator", cache);
    else if (home && home[0] == '/')
        n = snprintf(out, cap, "%s/.cache/kelvaro-simulator", home);
    else
        return 0;
    /* snprintf returns the length the full text needs, so n >= cap means the path was cut. */
    return n > 0 && (size_t)n < cap;
}

/* mkdir -p with mode 0700 for what is created. */
static void make_private_dirs(const char* path)
{
    char buf[PATH_CAP];
    if (strlen(path) >= sizeof buf)
        return;
    strcpy(buf, path);
    /* Starts after the first character so that a leading slash does not produce an empty name. For
       "/a/b" the loop creates "/a" and the call after it "/a/b". */
    for (char* p = buf + 1; *p; ++p) {
        if (*p == '/') {
            *p = '\0';
            /* The result is ignored because existing parents are the normal case, and they keep
               their mode. Whether the directory is there in the end shows when kunit_open_state
               opens it. */
            mkdir(buf, 0700);
            *p = '/';
        }
    }
    mkdir(buf, 0700);
}

/* Returns a descriptor the caller closes, or -1. The reason goes into why, which stays empty if
   the directory simply does not exist. */
int kunit_open_state(int create, char* dir, size_t dir_cap, char* why, size_t why_cap)
{
    why[0] = '\0';
    const char* env = getenv("KELVARO_SIM_STATE");
    if (env && *env) {
        if (strlen(env) >= dir_cap) {
            snprintf(why, why_cap, "its name is too long");
            return -1;
        }
        strcpy(dir, env);
    } else if (!default_state_dir(dir, dir_cap)) {
        snprintf(why, why_cap, "no home directory");
        return -1;
    }
    struct stat st;
    /* lstat also sees a dangling link as existing, so nothing is created through it and the open
       below refuses it. */
    if (create && lstat(dir, &st) != 0)
        make_private_dirs(dir);
    /* Opened before the checks, so that owner, mode and entries are those of the very directory
       later calls work in, even if the path is renamed in between. */
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (lstat(dir, &st) == 0)
            snprintf(why, why_cap, "%s",
                     S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a directory");
        return -1;
    }
    if (fstat(fd, &st) != 0 || st.st_uid != expected_owner())
        snprintf(why, why_cap, "it is owned by another user");
    else if (st.st_mode & 022)
        snprintf(why, why_cap, "others may write to it");
    else if (fstatat(fd, "units", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        snprintf(why, why_cap, "it holds a symbolic link");
    else if (fstatat(fd, "lock", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        snprintf(why, why_cap, "it holds a symbolic link");
    else if (fstatat(fd, "usb", &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
        snprintf(why, why_cap, "it holds a symbolic link");
    else
        return fd;
    close(fd);
    return -1;
}

/* The file fast_progress has the same effect as the variable and also reaches processes that do
   not get the caller's environment. */
int kunit_fast(int state_fd)
{
    const char* env = getenv("KELVARO_SIM_FAST");
    return (env && strcmp(env, "1") == 0) || kunit_exists_at(state_fd, "fast_progress");
}

/* Waits until the lock is granted. Work on the existing units takes it shared; replacing unit
   directories takes it exclusive. The result may be -1, which kunit_unlock accepts. */
int kunit_lock(int state_fd, int exclusive)
{
    const int fd = openat(state_fd, "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        flock(fd, exclusive ? LOCK_EX : LOCK_SH);
    return fd;
}

void kunit_unlock(int lock_fd)
{
    /* Closing is enough to release the lock, because flock ties it to the open file; a duplicate
       of the descriptor still open elsewhere would go on holding it. */
    if (lock_fd >= 0)
        close(lock_fd);
}

/* Looks the name up afresh, so after a swap it finds the new directory, while a descriptor opened
   earlier stays with the old one. A name with a slash or one that is too long gives -1. */
int kunit_open_unit(int state_fd, const char* name)
{
    char path[300];
    const int n = snprintf(path, sizeof path, "units/%s", name);
    if (n < 0 || (size_t)n >= sizeof path || strchr(name, '/'))
        return -1;
    return openat(state_fd, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

/* ------------------------------------------------------------------------------------------ */
/* The emulated bus: <state>/usb/<unit> while the unit is in DFU mode                         */

static int usb_dir(int state_fd)
{
    /* The result is ignored since the directory usually exists already; the open below decides. */
    mkdirat(state_fd, "usb", 0700);
    return openat(state_fd, "usb", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

/* Writes or removes the unit's entry on the bus, for example "devnum=7 serial=3276357E3036". The
   unit's directory is read only when present is set, and its devnum file must be up to date by
   then. */
static void usb_mark(int state_fd, const char* name, int present, int unit_fd)
{
    const int usb = usb_dir(state_fd);
    if (usb < 0)
        return;
    if (present) {
        char text[128], serial[64];
        /* A unit may have no serial file, as kunit_swap_unit permits; it is then listed with an
           empty serial. */
        if (kunit_read_text_at(unit_fd, "serial", serial, sizeof serial) < 0)
            serial[0] = '\0';
        snprintf(text, sizeof text, "devnum=%llu serial=%s\n",
                 (unsigned long long)kunit_read_number_at(unit_fd, "devnum", FIRST_DEVNUM), serial);
        kunit_write_text_at(usb, name, text);
    } else {
        unlinkat(usb, name, 0);
    }
    close(usb);
}

/* Hands out the stored number and stores its successor. It has a lock file of its own because
   callers may hold the state lock shared, or not at all, and two units must not get the same
   number at once. */
static uint64_t next_devnum(int state_fd)
{
    const int lock =
        openat(state_fd, "devnum.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    uint64_t devnum = kunit_read_number_at(state_fd, "next_devnum", FIRST_DEVNUM);
    /* Numbers stay within 1 to 127. A stored 0 or 200 restarts at 7; a stored 127 is handed out
       and 1 is stored next. */
    if (devnum < 1 || devnum > 127)
        devnum = FIRST_DEVNUM;
    char text[32];
    snprintf(text, sizeof text, "%llu\n", (unsigned long long)(devnum >= 127 ? 1 : devnum + 1));
    kunit_write_text_at(state_fd, "next_devnum", text);
    if (lock >= 0)
        close(lock);
    return devnum;
}

/* The order matters: the device number is written before dfu_mode, so a process that sees the unit
   in DFU mode also finds its new number, and the bus entry comes last because it copies that
   number. */
int kunit_enter_dfu(int state_fd, int unit_fd, const char* name)
{
    char text[32];
    snprintf(text, sizeof text, "%llu\n", (unsigned long long)next_devnum(state_fd));
    if (kunit_write_text_at(unit_fd, "devnum", text) != 0 ||
        kunit_write_text_at(unit_fd, "dfu_mode", "") != 0)
        return -1;
    /* With return_at gone the return is no longer due, so a waiter still asleep or another listing
       process does nothing. */
    unlinkat(unit_fd, "return_at", 0);
    unlinkat(unit_fd, "dfu_state", 0); /* a new enumeration starts in dfuIDLE */
    usb_mark(state_fd, name, 1, unit_fd);
    return 0;
}

/* The path of an open directory. */
static int fd_path(int fd, char* out, size_t cap)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    /* readlink does not terminate the text, hence the byte kept free for the terminator. */
    const ssize_t n = readlink(link, out, cap - 1);
    if (n <= 0)
        return -1;
    out[n] = '\0';
    return 0;
}

/* Starts `kelvaro-unit return STATE NAME AT DEV INO` detached from the caller (its own session,
 * no inherited descriptors or environment), so it neither holds the caller's pipes nor becomes
 * its child. */
static void start_return(int state_fd, int unit_fd, const char* name, uint64_t at)
{
    char state[PATH_CAP], at_text[32], dev_text[32], ino_text[32];
    struct stat st;
    /* The waiter opens the state by path, so the descriptor is turned back into one. Device and
       inode numbers let it notice that another directory has taken the unit's name meanwhile. */
    if (fd_path(state_fd, state, sizeof state) != 0 || fstat(unit_fd, &st) != 0)
        return;
    /* The arguments are formatted before the fork, so the child has only system calls left to
       make, which matters if the caller has several threads. */
    snprintf(at_text, sizeof at_text, "%llu", (unsigned long long)at);
    snprintf(dev_text, sizeof dev_text, "%llu", (unsigned long long)st.st_dev);
    snprintf(ino_text, sizeof ino_text, "%llu", (unsigned long long)st.st_ino);
    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        setsid();
        /* The middle process exits at once and the waiter passes to init. The caller's waitpid
           therefore returns quickly, however long the waiter sleeps. _exit skips the stdio buffers
           copied from the caller, which would otherwise be printed twice. */
        if (fork() != 0)
            _exit(0);
        /* The standard descriptors are redirected rather than just closed, so that files the
           waiter opens later do not land on 0 to 2. */
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
        }
        /* Covers descriptors the caller opened without close-on-exec, such as a pipe whose reader
           would otherwise wait for the waiter to end. */
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        char* const argv[] = {(char*)KELVARO_UNIT_COMMAND,
                              (char*)"return",
                              state,
                              (char*)name,
                              at_text,
                              dev_text,
                              ino_text,
                              NULL};
        /* no environment: nothing of the caller's (KELVARO_SIM_STATE, LD_LIBRARY_PATH) */
        char* const envp[] = {NULL};
        execve(KELVARO_UNIT_COMMAND, argv, envp);
        _exit(127);
    }
    int status;
    /* Reaps the middle process so it does not stay a zombie; a signal interrupting the wait only
       repeats it. */
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

/* Takes the unit off the bus and cancels a return planned earlier. Without schedule, as for
   unplug, or with a delay of "never", no new return is planned and the unit stays away until it
   enters DFU mode by another call. */
int kunit_leave_dfu(int state_fd, int unit_fd, const char* name, int schedule)
{
    unlinkat(unit_fd, "dfu_mode", 0);
    unlinkat(unit_fd, "return_at", 0);
    unlinkat(unit_fd, "dfu_state", 0);
    usb_mark(state_fd, name, 0, unit_fd);
    if (!schedule)
        return 0;
    const int64_t delay = kunit_return_ms(state_fd, unit_fd);
    if (delay == KUNIT_NEVER)
        return 0;
    /* With the clock at 100000 and a delay of 3000 the unit is due at 103000. */
    const uint64_t at = kunit_now_ms() + (uint64_t)delay;
    char text[32];
    snprintf(text, sizeof text, "%llu\n", (unsigned long long)at);
    /* Written before the waiter starts, because the waiter acts only if return_at equals the time
       it was given. If the waiter cannot start, the file still lets a later kunit_return_due_units
       bring the unit back. */
    kunit_write_text_at(unit_fd, "return_at", text);
    start_return(state_fd, unit_fd, name, at);
    return 0;
}

/* A return_at without a readable number counts as the largest possible time and so is not due. */
static int return_due(int unit_fd)
{
    return kunit_exists_at(unit_fd, "return_at") &&
           kunit_read_number_at(unit_fd, "return_at", UINT64_MAX) <= kunit_now_ms();
}

/* Runs that list at the same time, and the unit's own waiter, may all find its return due:
 * one of them brings it back (one new device number, one mark on the bus), under the
 * state's return.lock; the others find it back already. */
int kunit_return_if_due(int state_fd, int unit_fd, const char* name)
{
    /* A first look without the lock keeps the common case, nothing due, cheap. */
    if (!return_due(unit_fd))
        return 0;
    const int lock =
        openat(state_fd, "return.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    /* Checked again under the lock: a process that waited here finds return_at removed by the one
       before it and returns 0. Only the caller that brought the unit back gets 1. */
    const int back = return_due(unit_fd) && kunit_enter_dfu(state_fd, unit_fd, name) == 0;
    if (lock >= 0)
        close(lock);
    return back;
}

/* Calls visit for every unit of the state, with the unit's directory open. */
static void for_each_unit(int state_fd, void (*visit)(int state_fd, int unit_fd, const char* name))
{
    const int units = openat(state_fd, "units", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    /* The duplicate belongs to the directory stream and is closed with it; units is closed
       separately below. */
    DIR* d = units >= 0 ? fdopendir(dup(units)) : NULL;
    if (d) {
        struct dirent* e;
        while ((e = readdir(d)) != NULL) {
            /* Skips "." and ".." together with other hidden names. An entry that is not a
               directory fails to open and is passed over as well. */
            if (e->d_name[0] == '.')
                continue;
            const int unit = kunit_open_unit(state_fd, e->d_name);
            if (unit >= 0) {
                visit(state_fd, unit, e->d_name);
                close(unit);
            }
        }
        closedir(d);
    }
    if (units >= 0)
        close(units);
}

/* Drops the result of kunit_return_if_due to fit the type for_each_unit expects. */
static void return_if_due(int state_fd, int unit_fd, const char* name)
{
    kunit_return_if_due(state_fd, unit_fd, name);
}

void kunit_return_due_units(int state_fd)
{
    /* The shared lock lets several listings run side by side but keeps kunit_prepare from renaming
       the units directory during the walk. */
    const int lock = kunit_lock(state_fd, 0);
    for_each_unit(state_fd, return_if_due);
    kunit_unlock(lock);
}

/* ------------------------------------------------------------------------------------------ */
/* Fault switches and timings                                                                 */

static int fault_path(enum kunit_fault fault, char* out, size_t cap)
{
    const int n = snprintf(out, cap, "faults/%s", kunit_fault_name(fault));
    return n > 0 && (size_t)n < cap;
}

/* Presence alone decides, so an empty switch file is on. */
int kunit_fault_on(int unit_fd, enum kunit_fault fault)
{
    char path[300];
    return fault_path(fault, path, sizeof path) && kunit_exists_at(unit_fd, path);
}

/* Gives "" both for a switch that is off and for one without an argument; kunit_fault_on tells
   them apart. */
void kunit_fault_arg(int unit_fd, enum kunit_fault fault, char* buf, size_t cap)
{
    char path[300];
    if (!fault_path(fault, path, sizeof path) || kunit_read_text_at(unit_fd, path, buf, cap) < 0)
        buf[0] = '\0';
}

/* The fallback also applies to a switch that is on but empty: corrupt_write without an argument,
   asked with fallback 2048, gives 2048. */
uint64_t kunit_fault_number(int unit_fd, enum kunit_fault fault, uint64_t fallback)
{
    char path[300];
    return fault_path(fault, path, sizeof path) ? kunit_read_number_at(unit_fd, path, fallback)
                                                : fallback;
}

/* Switching on a fault that is on already replaces its argument. NULL means no argument. */
int kunit_set_fault(int unit_fd, enum kunit_fault fault, const char* argument)
{
    char path[300];
    mkdirat(unit_fd, "faults", 0755);
    const int faults = openat(unit_fd, "faults", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (faults < 0 || !fault_path(fault, path, sizeof path)) {
        if (faults >= 0)
            close(faults);
        return -1;
    }
    /* Goes through the descriptor of the faults directory because kunit_write_text_at needs a
       plain name for its temporary file. */
    const int r = kunit_write_text_at(faults, kunit_fault_name(fault), argument ? argument : "");
    close(faults);
    return r;
}

int kunit_clear_fault(int unit_fd, enum kunit_fault fault)
{
    char path[300];
    if (!fault_path(fault, path, sizeof path))
        return -1;
    /* The condition covers both tests before the ?:, so clearing a switch that is off succeeds
       too. */
    return unlinkat(unit_fd, path, 0) == 0 || errno == ENOENT ? 0 : -1;
}

/* The slow switch cancels fast mode for this one unit and leaves the others fast. */
static int fast_for(int state_fd, int unit_fd)
{
    return kunit_fast(state_fd) && !kunit_fault_on(unit_fd, KUNIT_FAULT_SLOW);
}

/* The unit's own download_ms wins over both defaults, in fast mode and with the slow switch too. */
uint64_t kunit_write_ms(int state_fd, int unit_fd)
{
    return kunit_read_number_at(unit_fd, "download_ms",
                                fast_for(state_fd, unit_fd) ? KUNIT_WRITE_MS_FAST
                                                            : KUNIT_WRITE_MS_REAL);
}

/* Milliseconds until the unit comes back, or KUNIT_NEVER. The text is read here directly because
   kunit_read_number_at would turn "never" into its fallback. */
int64_t kunit_return_ms(int state_fd, int unit_fd)
{
    char text[32];
    if (kunit_read_text_at(unit_fd, "return_delay_ms", text, sizeof text) > 0) {
        if (strcmp(text, "never") == 0)
            return KUNIT_NEVER;
        char* end;
        const unsigned long long v = strtoull(text, &end, 0);
        /* Text without a leading number is ignored and the default applies, whereas "0" is a valid
           delay and means at once. */
        if (end != text)
            return (int64_t)v;
    }
    return fast_for(state_fd, unit_fd) ? KUNIT_RETURN_MS_FAST : KUNIT_RETURN_MS_REAL;
}

uint64_t kunit_readback_ms(int state_fd, int unit_fd)
{
    return kunit_read_number_at(unit_fd, "upload_ms",
                                fast_for(state_fd, unit_fd) ? KUNIT_READBACK_MS_FAST
                                                            : KUNIT_READBACK_MS_REAL);
}

/* ------------------------------------------------------------------------------------------ */
/* Prepared configurations                                                                    */

static const char* const configs[] = {
    "no_unit",      "older_revision", "same_revision",  "blank_otp",     "other_product",
    "unknown_type", "erased_flash",   "otp_read_fails", "two_units",     "readback_differs",
    "three_units",  "four_units",     "eight_units",    "shared_serial", NULL,
};

static const char default_serial1[] = "3276357E3036";
static const char default_serial2[] = "3574364C3034";

/* The units on a hub (three_units, four_units, eight_units, shared_serial): unit1 ... unit8
 * at ports 1 ... 8 of a hub at port 2 of bus 1, each with a serial of its own (unit1's is
 * the configuration's serial). */
enum
{
    /* Upper limit for the count given to make_hub, which indexes hub_serials with it. */
    HUB_MAX_UNITS = 8,
};
/* Indexed by unit number minus one. make_hub replaces the first entry by the configuration's
   serial, and with a shared serial the second as well. */
static const char* const hub_serials[HUB_MAX_UNITS] = {
    default_serial1, default_serial2, "3377358A3031", "3478359B3032",
    "3579360C3033",  "367A361D3034",  "377B362E3035", "387C363F3036",
};
static const char otp_read_fails_message[] =
    "dfu-util: dfuse_upload: libusb_control_transfer returned -9 (LIBUSB_ERROR_PIPE)";

const char* const* kunit_configs(void)
{
    return configs;
}

/* The 512-byte OTP block: one 16-byte record at offset 0 (marker 11 47 23 01, type, FF FF FF,
 * 8 further bytes), the rest erased; type < 0: all erased. */
static void make_otp(unsigned char* otp, int type)
{
    static const unsigned char tail[8] = {0x18, 0x0B, 0x1E, 0x07, 0x00, 0x00, 0x01, 0x2C};
    /* Erased memory reads as FF, so this alone is a blank OTP. */
    memset(otp, 0xFF, OTP_SIZE);
    if (type < 0)
        return;
    /* Bytes 5 to 7 keep their FF from the memset. Type 30 is stored as 1E in byte 4, and the tail
       fills bytes 8 to 15. */
    otp[0] = 0x11, otp[1] = 0x47, otp[2] = 0x23, otp[3] = 0x01, otp[4] = (unsigned char)type;
    memcpy(otp + 8, tail, sizeof tail);
}

/* The limit of 63 matches the 64-byte buffer usb_mark reads the serial into, terminator included.
   Allowing only hexadecimal digits also keeps spaces and line breaks out of the bus entry. */
static int serial_ok(const char* s)
{
    const size_t n = strlen(s);
    if (n < 1 || n > 63)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return 0;
    }
    return 1;
}

/* A unit in DFU mode in dir/name: image "" for an empty flash.bin (all erased). */
static int make_unit(int state_fd, int dir, const char* name, const char* serial, int otp_type,
                     const char* image, enum kunit_fault fault, const char* argument)
{
    unsigned char otp[OTP_SIZE];
    /* Fails if the name exists already, so dir has to be a freshly made set. After a later failure
       the half-built unit stays there for the caller to remove. */
    if (mkdirat(dir, name, 0755) != 0)
        return -1;
    const int unit = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (unit < 0)
        return -1;
    char text[80];
    snprintf(text, sizeof text, "%s\n", serial);
    make_otp(otp, otp_type);
    int ok = mkdirat(unit, "faults", 0755) == 0 && kunit_write_text_at(unit, "serial", text) == 0 &&
             kunit_write_bytes_at(unit, "otp.bin", otp, sizeof otp) == 0;
    if (ok && *image) {
        char path[PATH_CAP];
        unsigned char* data;
        size_t len;
        snprintf(path, sizeof path, "%s/%s.bin", KELVARO_UNIT_IMAGE_DIR, image);
        ok = read_file(path, &data, &len) == 0 &&
             kunit_write_bytes_at(unit, "flash.bin", data, len) == 0;
        if (ok)
            free(data);
    } else if (ok) {
        ok = kunit_write_bytes_at(unit, "flash.bin", "", 0) == 0;
    }
    /* KUNIT_FAULT_COUNT stands for no fault. */
    if (ok && fault != KUNIT_FAULT_COUNT)
        ok = kunit_set_fault(unit, fault, argument) == 0;
    if (ok) {
        /* The counter lives in the state directory, not in dir. No bus entry is made here, because
           the set is not in place yet; mark_all does that after the rename. */
        snprintf(text, sizeof text, "%llu\n", (unsigned long long)next_devnum(state_fd));
        ok = kunit_write_text_at(unit, "devnum", text) == 0 &&
             kunit_write_text_at(unit, "dfu_mode", "") == 0;
    }
    close(unit);
    return ok ? 0 : -1;
}

/* Marks every unit of the state that is in DFU mode on the bus, after the old marks went. */
static void mark_if_in_dfu_mode(int state_fd, int unit_fd, const char* name)
{
    if (kunit_exists_at(unit_fd, "dfu_mode"))
        usb_mark(state_fd, name, 1, unit_fd);
}

static void mark_all(int state_fd)
{
    for_each_unit(state_fd, mark_if_in_dfu_mode);
}

static void unmark_all(int state_fd)
{
    const int usb = usb_dir(state_fd);
    DIR* d = usb >= 0 ? fdopendir(dup(usb)) : NULL;
    if (d) {
        struct dirent* e;
        /* Goes by the entries found on the bus rather than by the units, so entries of units that
           the new set no longer has disappear as well. */
        while ((e = readdir(d)) != NULL)
            if (e->d_name[0] != '.')
                unlinkat(usb, e->d_name, 0);
        closedir(d);
    }
    if (usb >= 0)
        close(usb);
}

/* count older_revision units on a hub; with shared, unit2 reports unit1's serial. */
static int make_hub(int state_fd, int dir, int count, const char* serial1, int shared)
{
    for (int i = 0; i < count; ++i) {
        char name[16], port[16];
        snprintf(name, sizeof name, "unit%d", i + 1);
        snprintf(port, sizeof port, "1-2.%d\n", i + 1);
        /* With shared, unit1 and unit2 get serial1 and unit3 gets the third table entry; without
           it unit2 gets the second. */
        const char* serial = i == 0 || (shared && i == 1) ? serial1 : hub_serials[i];
        if (make_unit(state_fd, dir, name, serial, 30, "older", KUNIT_FAULT_COUNT, NULL) != 0)
            return -1;
        /* make_unit has closed its descriptor, and kunit_open_unit would look in the current units
           directory instead of the set being built, so the unit is opened relative to dir. */
        const int unit = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int ok = unit >= 0 && kunit_write_text_at(unit, "port", port) == 0;
        if (unit >= 0)
            close(unit);
        if (!ok)
            return -1;
    }
    return 0;
}

/* Replaces the whole set of units. The slow work, building the new set and deleting the old one,
   happens outside the exclusive lock; only the exchange runs inside it. Returns a KUNIT_EX code,
   with the message for a failure in err. */
int kunit_prepare(int state_fd, const char* config, const char* serial, char* err, size_t cap)
{
    int known = 0;
    for (const char* const* c = configs; *c; ++c)
        known |= strcmp(*c, config) == 0;
    if (!known) {
        int n = snprintf(err, cap, "unknown prepared configuration \"%s\" (known:", config);
        /* n is the length so far. The loop ends once the text no longer fits, since err + n would
           then point past the buffer. */
        for (const char* const* c = configs; *c && n > 0 && (size_t)n < cap; ++c)
            n += snprintf(err + n, cap - (size_t)n, " %s", *c);
        if (n > 0 && (size_t)n < cap)
            snprintf(err + n, cap - (size_t)n, ")");
        return KUNIT_EX_USAGE;
    }
    const char* s1 = serial ? serial : default_serial1;
    if (!serial_ok(s1)) {
        snprintf(err, cap, "a serial number is 1 to 63 hexadecimal digits, not \"%s\"", s1);
        return KUNIT_EX_USAGE;
    }
    char fresh[64], old[64];
    snprintf(fresh, sizeof fresh, "units.new.%d", (int)getpid());
    snprintf(old, sizeof old, "units.old.%d", (int)getpid());
    /* Clears what an interrupted run with the same pid may have left behind. */
    kunit_remove_tree_at(state_fd, fresh);
    kunit_remove_tree_at(state_fd, old);
    if (mkdirat(state_fd, fresh, 0755) != 0) {
        snprintf(err, cap, "cannot write to the state directory");
        return KUNIT_EX_SOFTWARE;
    }
    /* Restarting the counter gives a configuration the same numbers on each preparation: unit1
       gets 7, unit2 gets 8. */
    kunit_write_text_at(state_fd, "next_devnum", "7\n");
    const int dir = openat(state_fd, fresh, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const enum kunit_fault none = KUNIT_FAULT_COUNT;
    int r = -1;
    /* A name listed in configs needs a branch here as well; without one r stays -1 and the
       preparation is reported as failed. An OTP type of -1 makes the OTP blank, and an empty image
       name makes the flash erased. */
    if (strcmp(config, "no_unit") == 0)
        r = 0;
    else if (strcmp(config, "older_revision") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 30, "older", none, NULL);
    else if (strcmp(config, "same_revision") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 30, "embedded", none, NULL);
    else if (strcmp(config, "blank_otp") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, -1, "older", none, NULL);
    else if (strcmp(config, "other_product") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 36, "other", none, NULL);
    else if (strcmp(config, "unknown_type") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 7, "older", none, NULL);
    else if (strcmp(config, "erased_flash") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 30, "", none, NULL);
    else if (strcmp(config, "otp_read_fails") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 30, "older", KUNIT_FAULT_OTP_READ_FAILS,
                      otp_read_fails_message);
    else if (strcmp(config, "two_units") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 30, "older", none, NULL) == 0
                ? make_unit(state_fd, dir, "unit2", default_serial2, 30, "older", none, NULL)
                : -1;
    else if (strcmp(config, "readback_differs") == 0)
        r = make_unit(state_fd, dir, "unit1", s1, 30, "older", KUNIT_FAULT_CORRUPT_WRITE, NULL);
    else if (strcmp(config, "three_units") == 0)
        r = make_hub(state_fd, dir, 3, s1, 0);
    else if (strcmp(config, "four_units") == 0)
        r = make_hub(state_fd, dir, 4, s1, 0);
    else if (strcmp(config, "eight_units") == 0)
        r = make_hub(state_fd, dir, 8, s1, 0);
    else if (strcmp(config, "shared_serial") == 0)
        r = make_hub(state_fd, dir, 3, s1, 1);
    if (dir >= 0)
        close(dir);
    if (r != 0) {
        kunit_remove_tree_at(state_fd, fresh);
        snprintf(err, cap, "cannot set up the units of \"%s\" (firmware images in %s)", config,
                 KELVARO_UNIT_IMAGE_DIR);
        return KUNIT_EX_SOFTWARE;
    }
    /* Waits for running holders of the shared lock to finish and keeps new ones out until the set
       and its bus entries agree again. */
    const int lock = kunit_lock(state_fd, 1);
    unmark_all(state_fd);
    const int had = kunit_exists_at(state_fd, "units");
    /* A rename cannot replace a directory that has entries, so the old set is moved aside first.
       In a new state there is none to move. */
    if ((had && renameat(state_fd, "units", state_fd, old) != 0) ||
        renameat(state_fd, fresh, state_fd, "units") != 0) {
        kunit_unlock(lock);
        kunit_remove_tree_at(state_fd, fresh);
        snprintf(err, cap, "cannot replace the units");
        return KUNIT_EX_SOFTWARE;
    }
    char text[80];
    snprintf(text, sizeof text, "%s\n", config);
    /* Remembered for the session command, which keeps a configuration other than older_revision. */
    kunit_write_text_at(state_fd, "config", text);
    mark_all(state_fd);
    kunit_unlock(lock);
    kunit_remove_tree_at(state_fd, old);
    return KUNIT_EX_OK;
}

/* An existing set is left as it is, even an empty one from no_unit. */
int kunit_ensure_units(int state_fd, char* err, size_t cap)
{
    if (kunit_exists_at(state_fd, "units"))
        return KUNIT_EX_OK;
    return kunit_prepare(state_fd, "older_revision", NULL, err, cap);
}

/* Puts a different unit under the same name. It is built from the arguments alone, so settings and
   fault switches of the previous unit do not carry over. Without serial or flash the matching file
   is left out. The new directory has its own inode, by which a waiter started for the previous
   unit sees that it no longer applies. */
int kunit_swap_unit(int state_fd, const char* name, const char* serial, const void* otp,
                    size_t otp_len, const void* flash, size_t flash_len)
{
    char fresh[320], old[320];
    /* With at most 200 characters the name fits all three path buffers: ".swap-new-" adds 10 and
       "units/" adds 6. */
    if (strchr(name, '/') || strlen(name) > 200)
        return -1;
    snprintf(fresh, sizeof fresh, ".swap-new-%s", name);
    snprintf(old, sizeof old, ".swap-old-%s", name);
    kunit_remove_tree_at(state_fd, fresh);
    kunit_remove_tree_at(state_fd, old);
    /* Needed when a unit is swapped in before a set was ever prepared; otherwise it fails without
       effect. */
    mkdirat(state_fd, "units", 0755);
    if (mkdirat(state_fd, fresh, 0755) != 0)
        return -1;
    const int unit = openat(state_fd, fresh, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (unit < 0)
        return -1;
    int ok = mkdirat(unit, "faults", 0755) == 0 &&
             kunit_write_bytes_at(unit, "otp.bin", otp, otp_len) == 0;
    if (ok && serial) {
        char text[300];
        snprintf(text, sizeof text, "%s\n", serial);
        ok = kunit_write_text_at(unit, "serial", text) == 0;
    }
    if (ok && flash)
        ok = kunit_write_bytes_at(unit, "flash.bin", flash, flash_len) == 0;
    if (ok) {
        char text[32];
        snprintf(text, sizeof text, "%llu\n", (unsigned long long)next_devnum(state_fd));
        ok = kunit_write_text_at(unit, "devnum", text) == 0 &&
             kunit_write_text_at(unit, "dfu_mode", "") == 0;
    }
    char target[300];
    snprintf(target, sizeof target, "units/%s", name);
    /* If building failed there is nothing to exchange; lock stays -1 and kunit_unlock ignores it. */
    const int lock = ok ? kunit_lock(state_fd, 1) : -1;
    if (ok) {
        usb_mark(state_fd, name, 0, unit);
        const int had = kunit_exists_at(state_fd, target);
        ok = (!had || renameat(state_fd, target, state_fd, old) == 0) &&
             renameat(state_fd, fresh, state_fd, target) == 0;
        /* The descriptor follows the directory through the rename, so the serial and number read
           through it are those of the unit now in place. */
        if (ok)
            usb_mark(state_fd, name, 1, unit);
    }
    kunit_unlock(lock);
    close(unit);
    kunit_remove_tree_at(state_fd, old);
    if (!ok)
        kunit_remove_tree_at(state_fd, fresh);
    return ok ? 0 : -1;
}
