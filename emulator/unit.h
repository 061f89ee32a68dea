/*
 * The state of emulated units: one small C library shared by the emulated boot loader
 * (libusb-1.0.so.0), the command kelvaro-unit and the tests. It owns the state directory and
 * everything in it: prepared configurations, serial numbers, swaps, plugging, fault switches,
 * timings and the marks of the units on the emulated bus. See emulator/README.md.
 *
 * Every file is reached relative to an open directory and never through a symbolic link in
 * its last component; files are replaced (written beside, then renamed), so a link planted in
 * the state is never written through.
 */
#ifndef KELVARO_UNIT_H
#define KELVARO_UNIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum kunit_fault
{
#define KELVARO_FAULT(id, name, meaning) KUNIT_FAULT_##id,
#include "faults.h"
#undef KELVARO_FAULT
    KUNIT_FAULT_COUNT
};

/* Exit codes of kelvaro-unit (sysexits). */
enum
{
    KUNIT_EX_OK = 0,
    KUNIT_EX_USAGE = 64,
    KUNIT_EX_SOFTWARE = 70,
    KUNIT_EX_NOPERM = 77,
};

/* Times in milliseconds. */
enum
{
    KUNIT_WRITE_MS_REAL = 20000,
    KUNIT_WRITE_MS_FAST = 200,
    KUNIT_RETURN_MS_REAL = 4000,
    KUNIT_RETURN_MS_FAST = 300,
    KUNIT_READBACK_MS_REAL = 3500, /* the embedded image's size read over full-speed USB */
    KUNIT_READBACK_MS_FAST = 0,
    KUNIT_NEVER = -1,
};

/* The bytes the paced times refer to: the embedded image's erase (its ten sectors) and size. */
#define KUNIT_PACED_ERASE_BYTES 0xC0000u
#define KUNIT_PACED_IMAGE_BYTES 733656u

const char* kunit_fault_name(enum kunit_fault fault);
const char* kunit_fault_meaning(enum kunit_fault fault);
/* The switch of a name, or -1. */
int kunit_fault_by_name(const char* name);

/* The state directory: $KELVARO_SIM_STATE, else kelvaro-simulator in $XDG_RUNTIME_DIR (when it
 * is a private directory of the user), else in ${XDG_CACHE_HOME:-~/.cache}. With create, a
 * missing one is made (0700). Returns an open descriptor, or -1 with why set (empty: there is
 * no state and create was off). dir receives the path. */
int kunit_open_state(int create, char* dir, size_t dir_cap, char* why, size_t why_cap);

/* Fast timings for every unit of the state: $KELVARO_SIM_FAST is 1 or <state>/fast_progress
 * exists. */
int kunit_fast(int state_fd);

/* Shared (listing) or exclusive (swap) lock on <state>/lock; returns the lock's descriptor to
 * give to kunit_unlock, or -1. */
int kunit_lock(int state_fd, int exclusive);
void kunit_unlock(int lock_fd);

/* Names of the prepared configurations, NULL-terminated. */
const char* const* kunit_configs(void);
/* Replaces the units by those of a configuration in one step; serial (NULL: the default) is
 * unit1's. Returns an exit code; err receives the reason of a failure. */
int kunit_prepare(int state_fd, const char* config, const char* serial, char* err, size_t cap);
/* Sets up older_revision when the state has no units yet. */
int kunit_ensure_units(int state_fd, char* err, size_t cap);
/* Puts a unit of the caller's own (in DFU mode) in the place of unit `name` in one step, or
 * adds it. serial NULL: no serial file; flash NULL: no flash.bin (all erased). */
int kunit_swap_unit(int state_fd, const char* name, const char* serial, const void* otp,
                    size_t otp_len, const void* flash, size_t flash_len);

/* A unit's directory (units/<name>), opened without following links; -1 when missing. */
int kunit_open_unit(int state_fd, const char* name);

/* The unit enters DFU mode: dfu_mode, a new device number, and its entry in <state>/usb. */
int kunit_enter_dfu(int state_fd, int unit_fd, const char* name);
/* The unit leaves DFU mode: dfu_mode and its usb entry go. With schedule, it comes back after
 * its return delay (return_at, and a detached kelvaro-unit that brings it back on time). */
int kunit_leave_dfu(int state_fd, int unit_fd, const char* name, int schedule);
/* Brings the unit back when its return_at is due. Returns 1 when it did. */
int kunit_return_if_due(int state_fd, int unit_fd, const char* name);
/* The same for every unit of the state. */
void kunit_return_due_units(int state_fd);

int kunit_fault_on(int unit_fd, enum kunit_fault fault);
/* The switch's content (empty when it has none or is off). */
void kunit_fault_arg(int unit_fd, enum kunit_fault fault, char* buf, size_t cap);
uint64_t kunit_fault_number(int unit_fd, enum kunit_fault fault, uint64_t fallback);
int kunit_set_fault(int unit_fd, enum kunit_fault fault, const char* argument);
int kunit_clear_fault(int unit_fd, enum kunit_fault fault);

/* The unit's timings for this run (its own files win over the mode's defaults). */
uint64_t kunit_write_ms(int state_fd, int unit_fd);
int64_t kunit_return_ms(int state_fd, int unit_fd); /* KUNIT_NEVER: only when re-entered */
uint64_t kunit_readback_ms(int state_fd, int unit_fd);

/* Small file helpers, relative to an open directory. */
int kunit_exists_at(int dir, const char* name);
int kunit_read_text_at(int dir, const char* name, char* buf, size_t cap); /* -1: unreadable */
int kunit_write_text_at(int dir, const char* name, const char* text);
int kunit_write_bytes_at(int dir, const char* name, const void* data, size_t len);
uint64_t kunit_read_number_at(int dir, const char* name, uint64_t fallback);
int kunit_remove_tree_at(int dir, const char* name);
uint64_t kunit_now_ms(void);

#ifdef __cplusplus
}
#endif

#endif
