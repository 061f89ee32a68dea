/*
 * kelvaro-unit: steers the emulated units of a state directory (see README.md).
 *
 *   kelvaro-unit check                       create the state if needed, refuse an unsafe one,
 *                                            bring back units whose return is due
 *   kelvaro-unit state                       print the state directory
 *   kelvaro-unit prepare NAME [SERIAL]       set up a prepared configuration
 *   kelvaro-unit session                     a fresh older_revision unit, unless another
 *                                            configuration was prepared (./run.sh -s)
 *   kelvaro-unit configs                     list the prepared configurations
 *   kelvaro-unit faults                      list the fault switches with their meaning
 *   kelvaro-unit fault UNIT SWITCH [ARG]     switch a fault on
 *   kelvaro-unit clear UNIT SWITCH           switch a fault off
 *   kelvaro-unit set UNIT SETTING VALUE      download_ms, upload_ms, return_delay_ms (ms|never),
 *                                            port (B-P.P...)
 *   kelvaro-unit plug UNIT                   the unit enters DFU mode (re-entered by hand)
 *   kelvaro-unit unplug UNIT                 the unit leaves the bus and does not come back
 *   kelvaro-unit return STATE UNIT AT DEV INO  (internal) bring a unit back at time AT
 */
#define _GNU_SOURCE
#include "unit.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char self[] = "kelvaro-unit";

static int fail(int code, const char* what)
{
    fprintf(stderr, "%s: %s\n", self, what);
    return code;
}

static int usage(void)
{
    return fail(
        KUNIT_EX_USAGE,
        "usage: kelvaro-unit check | state | prepare NAME [SERIAL] | session | configs | faults | "
        "fault UNIT SWITCH [ARG] | clear UNIT SWITCH | set UNIT SETTING VALUE | "
        "plug UNIT | unplug UNIT");
}

static int open_state(char* dir, size_t cap)
{
    char why[256];
    const int fd = kunit_open_state(1, dir, cap, why, sizeof why);
    if (fd < 0)
        fprintf(stderr, "%s: refusing the state directory %s: %s\n", self, dir, why);
    return fd;
}

/* Sleeps until AT, then brings the unit back unless it was swapped, re-entered or left again
 * meanwhile (its directory or its return_at changed). */
static int return_unit(int argc, char** argv)
{
    if (argc != 7)
        return usage();
    const char* state = argv[2];
    const char* name = argv[3];
    const uint64_t at = strtoull(argv[4], NULL, 10);
    const unsigned long long dev = strtoull(argv[5], NULL, 10);
    const unsigned long long ino = strtoull(argv[6], NULL, 10);
    const uint64_t now = kunit_now_ms();
    if (at > now) {
        const uint64_t left = at - now;
        struct timespec ts = {(time_t)(left / 1000), (long)(left % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0) {
        }
    }
    const int state_fd = open(state, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (state_fd < 0)
        return 0;
    const int lock = kunit_lock(state_fd, 0);
    const int unit = kunit_open_unit(state_fd, name);
    struct stat st;
    if (unit >= 0 && fstat(unit, &st) == 0 && st.st_dev == dev && st.st_ino == ino &&
        kunit_read_number_at(unit, "return_at", 0) == at)
        kunit_return_if_due(state_fd, unit, name);
    if (unit >= 0)
        close(unit);
    kunit_unlock(lock);
    close(state_fd);
    return 0;
}

static int with_unit(int state_fd, const char* name)
{
    const int unit = kunit_open_unit(state_fd, name);
    if (unit < 0)
        fprintf(stderr, "%s: no unit \"%s\"\n", self, name);
    return unit;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const char* cmd = argv[1];
    if (strcmp(cmd, "return") == 0)
        return return_unit(argc, argv);
    if (strcmp(cmd, "faults") == 0 && argc == 2) {
        for (int i = 0; i < KUNIT_FAULT_COUNT; ++i)
            printf("%-20s %s\n", kunit_fault_name((enum kunit_fault)i),
                   kunit_fault_meaning((enum kunit_fault)i));
        return 0;
    }
    if (strcmp(cmd, "configs") == 0 && argc == 2) {
        for (const char* const* c = kunit_configs(); *c; ++c)
            printf("%s\n", *c);
        return 0;
    }

    char dir[4096];
    char err[512];
    const int state_fd = open_state(dir, sizeof dir);
    if (state_fd < 0)
        return KUNIT_EX_NOPERM;

    if (strcmp(cmd, "state") == 0 && argc == 2) {
        printf("%s\n", dir);
        return 0;
    }
    if (strcmp(cmd, "check") == 0 && argc == 2) {
        const int r = kunit_ensure_units(state_fd, err, sizeof err);
        if (r != 0)
            return fail(r, err);
        kunit_return_due_units(state_fd);
        return 0;
    }
    if (strcmp(cmd, "prepare") == 0 && (argc == 3 || argc == 4)) {
        const int r = kunit_prepare(state_fd, argv[2], argc == 4 ? argv[3] : NULL, err, sizeof err);
        if (r != 0)
            return fail(r, err);
        printf("Prepared configuration \"%s\" in %s\n", argv[2], dir);
        return 0;
    }
    if (strcmp(cmd, "session") == 0 && argc == 2) {
        char config[128];
        if (kunit_read_text_at(state_fd, "config", config, sizeof config) <= 0 ||
            strcmp(config, "older_revision") == 0) {
            const int r = kunit_prepare(state_fd, "older_revision", NULL, err, sizeof err);
            if (r != 0)
                return fail(r, err);
            strcpy(config, "older_revision");
        }
        printf("Simulated units: \"%s\" in %s\n", config, dir);
        return 0;
    }
    if ((strcmp(cmd, "fault") == 0 && (argc == 4 || argc == 5)) ||
        (strcmp(cmd, "clear") == 0 && argc == 4)) {
        const int fault = kunit_fault_by_name(argv[3]);
        if (fault < 0) {
            snprintf(err, sizeof err, "unknown fault switch \"%s\" (kelvaro-unit faults)", argv[3]);
            return fail(KUNIT_EX_USAGE, err);
        }
        const int unit = with_unit(state_fd, argv[2]);
        if (unit < 0)
            return KUNIT_EX_USAGE;
        const int r = cmd[0] == 'f' ? kunit_set_fault(unit, fault, argc == 5 ? argv[4] : "")
                                    : kunit_clear_fault(unit, fault);
        return r == 0 ? 0 : fail(KUNIT_EX_SOFTWARE, "cannot change the fault switch");
    }
    if (strcmp(cmd, "set") == 0 && argc == 5) {
        static const char* const settings[] = {"download_ms", "upload_ms", "return_delay_ms",
                                               "port"};
        int known = 0;
        for (size_t i = 0; i < sizeof settings / sizeof settings[0]; ++i)
            known |= strcmp(settings[i], argv[3]) == 0;
        if (!known)
            return fail(KUNIT_EX_USAGE, "settings: download_ms, upload_ms, return_delay_ms, port");
        const int unit = with_unit(state_fd, argv[2]);
        if (unit < 0)
            return KUNIT_EX_USAGE;
        char text[64];
        snprintf(text, sizeof text, "%s\n", argv[4]);
        return kunit_write_text_at(unit, argv[3], text) == 0
                   ? 0
                   : fail(KUNIT_EX_SOFTWARE, "cannot write the setting");
    }
    if ((strcmp(cmd, "plug") == 0 || strcmp(cmd, "unplug") == 0) && argc == 3) {
        const int unit = with_unit(state_fd, argv[2]);
        if (unit < 0)
            return KUNIT_EX_USAGE;
        const int r = cmd[0] == 'p' ? kunit_enter_dfu(state_fd, unit, argv[2])
                                    : kunit_leave_dfu(state_fd, unit, argv[2], 0);
        return r == 0 ? 0 : fail(KUNIT_EX_SOFTWARE, "cannot change the unit");
    }
    return usage();
}
