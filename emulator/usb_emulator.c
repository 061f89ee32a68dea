/*
 * A stand-in for libusb-1.0 that emulates STM32F4 DfuSe ROM boot loaders for the real
 * dfu-util. Built as libusb-1.0.so.0; a dfu-util started with this library's directory on
 * LD_LIBRARY_PATH talks to the emulated units instead of the USB bus.
 *
 * The units live in the state directory owned by unit.c ($KELVARO_SIM_STATE, else
 * kelvaro-simulator in $XDG_RUNTIME_DIR or ~/.cache): every units/<name>/ with a dfu_mode file
 * is one device 0483:df11 (bcdDevice 0x2200) with four alternate settings (internal flash,
 * option bytes, OTP memory, device feature). Every erase and every written block goes through
 * to flash.bin (and OTP writes to otp.bin) at once, so a later dfu-util run sees what an
 * earlier one wrote, also when that one was killed half-way. See README.md beside this file
 * for the files, the timings and the fault switches.
 *
 * dfu-util uses the synchronous API from one thread only, so nothing in this process is
 * locked. What this file keeps at file scope is this run's own: the units it listed, each
 * bound to its directory, and the state directory. Everything a unit keeps between runs, and
 * everything several runs meet at, is in the unit's own files or behind a lock of the state
 * (unit.c), so runs on different units at the same time share nothing but the listing lock;
 * a run that claims a unit another run has claimed is refused (LIBUSB_ERROR_BUSY), as a
 * device whose interface another program holds.
 */

#include "unit.h"

#include <libusb.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* ------------------------------------------------------------------------------------------ */
/* Constants of the emulated boot loader                                                      */

enum
{
    MAX_UNITS = 16, /* a full hub of eight units beside other devices */
    MAX_PORT_DEPTH = 7,
    NUM_ALTS = 4,
    TRANSFER_SIZE = 2048,
    MAX_SEGMENTS = 8,
    DEFAULT_UPLOAD_STALL_BYTES = 2048,
    DEFAULT_CORRUPT_OFFSET = 2048, /* the first byte after the FW info area */
    OTP_FILE_SIZE = 512,
    PATH_CAP = 4096,
    MASS_ERASE_POLL_MS = 8000, /* F405 typical, 1 MiB; the maximum is 16 s */
};

/* DFU class requests */
enum
{
    DFU_DETACH = 0,
    DFU_DNLOAD = 1,
    DFU_UPLOAD = 2,
    DFU_GETSTATUS = 3,
    DFU_CLRSTATUS = 4,
    DFU_GETSTATE = 5,
    DFU_ABORT = 6,
};

/* DFU states */
enum
{
    STATE_APP_IDLE = 0,
    STATE_DFU_IDLE = 2,
    STATE_DNLOAD_SYNC = 3,
    STATE_DNBUSY = 4,
    STATE_DNLOAD_IDLE = 5,
    STATE_MANIFEST_SYNC = 6,
    STATE_MANIFEST = 7,
    STATE_UPLOAD_IDLE = 9,
    STATE_ERROR = 10,
};

/* DFU status codes */
enum
{
    STATUS_OK = 0,
    STATUS_ERR_TARGET = 1,
    STATUS_ERR_WRITE = 3,
    STATUS_ERR_ERASE = 4,
    STATUS_ERR_ADDRESS = 8,
    STATUS_ERR_FIRMWARE = 10,
    STATUS_ERR_STALLEDPKT = 15,
};

/* DfuSe commands sent with DNLOAD wValue 0 */
enum
{
    CMD_GET = 0x00,
    CMD_SET_ADDRESS = 0x21,
    CMD_ERASE = 0x41,
    CMD_READ_UNPROTECT = 0x92,
};

static const char* const alt_names[NUM_ALTS] = {
    "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg",
    "@Option Bytes  /0x1FFFC000/01*016 e",
    "@OTP Memory /0x1FFF7800/01*512 e,01*016 e",
    "@Device Feature/0xFFFF0000/01*004 e",
};

/* The older F4 ROM (bcdDevice 0x2100) marks option bytes, OTP and device feature "g". */
static const char* const alt_names_2100[NUM_ALTS] = {
    "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg",
    "@Option Bytes  /0x1FFFC000/01*016 g",
    "@OTP Memory /0x1FFF7800/01*512 g,01*016 g",
    "@Device Feature/0xFFFF0000/01*004 g",
};

/* Factory option bytes of an unprotected STM32F405 (RDP level 0, no write protection). */
static const unsigned char default_option_bytes[16] = {
    0xEF, 0xAA, 0x10, 0x55, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x0F, 0x00, 0xF0, 0xFF, 0xFF, 0x00, 0x00,
};

/* The DFU functional descriptor: can download, can upload, will detach; detach time-out 255
 * ms; transfer size 2048; DfuSe version 1.1a. */
static const unsigned char dfu_functional[9] = {0x09, 0x21, 0x0B, 0xFF, 0x00,
                                                0x00, 0x08, 0x1A, 0x01};

/* ------------------------------------------------------------------------------------------ */
/* Memory layout, read from the alternate setting's name                                      */

struct segment
{
    uint32_t start;
    uint32_t page_size;
    uint32_t pages;
    unsigned type; /* 1 readable, 2 erasable, 4 writeable */
};

struct memory
{
    uint32_t base;
    uint32_t size;
    int num_segments;
    struct segment segments[MAX_SEGMENTS];
    unsigned char* data;
};

/* Parses "@name/0xADDR/NN*SSSu,NN*SSSu" where the unit u is ' ' or 'B' (bytes), 'K' or 'M'
 * and is followed by the type letter 'a'..'g'. */
static void parse_layout(const char* name, struct memory* mem)
{
    const char* p = strchr(name, '/');
    memset(mem, 0, sizeof(*mem));
    if (!p)
        return;
    mem->base = (uint32_t)strtoul(p + 1, (char**)&p, 0);
    if (*p != '/')
        return;
    ++p;
    uint32_t address = mem->base;
    while (*p && mem->num_segments < MAX_SEGMENTS) {
        char* end;
        unsigned long count = strtoul(p, &end, 10);
        if (*end != '*')
            break;
        p = end + 1;
        unsigned long size = strtoul(p, &end, 10);
        p = end;
        if (*p == 'K')
            size *= 1024, ++p;
        else if (*p == 'M')
            size *= 1024 * 1024, ++p;
        else if (*p == 'B' || *p == ' ')
            ++p;
        unsigned type = (*p >= 'a' && *p <= 'g') ? (unsigned)(*p - 'a' + 1) : 0;
        if (*p)
            ++p;
        struct segment* s = &mem->segments[mem->num_segments++];
        s->start = address;
        s->page_size = (uint32_t)size;
        s->pages = (uint32_t)count;
        s->type = type;
        address += (uint32_t)(count * size);
        if (*p == ',')
            ++p;
        else
            break;
    }
    mem->size = address - mem->base;
}

/* The segment holding an address, or NULL. */
static const struct segment* segment_at(const struct memory* mem, uint32_t address)
{
    for (int i = 0; i < mem->num_segments; ++i) {
        const struct segment* s = &mem->segments[i];
        if (address >= s->start && address - s->start < s->page_size * s->pages)
            return s;
    }
    return NULL;
}

/* True when every byte of [address, address + length) lies in segments with the type bit. */
static int range_has_type(const struct memory* mem, uint32_t address, uint32_t length, unsigned bit)
{
    uint64_t a = address;
    const uint64_t end = (uint64_t)address + length;
    while (a < end) {
        const struct segment* s = segment_at(mem, (uint32_t)a);
        if (!s || !(s->type & bit))
            return 0;
        a = (uint64_t)s->start + (uint64_t)s->page_size * s->pages;
    }
    return 1;
}

/* ------------------------------------------------------------------------------------------ */
/* Units and their files                                                                      */

struct libusb_context
{
    int unused;
};

struct libusb_device
{
    int index;
    int refcount;
    char name[256]; /* the unit's directory name under <state>/units */
    int dir_fd;     /* that directory, opened without following links */
    dev_t dir_dev;  /* its identity: a unit swapped in under the same name is another one */
    ino_t dir_ino;
    char serial[64];
    int has_serial; /* no serial file: no serial string (iSerialNumber 0) */
    uint8_t devnum; /* the device number of this enumeration */
    uint8_t bus;    /* the bus and the port numbers of the unit's place: path B-P.P.P */
    uint8_t ports[MAX_PORT_DEPTH];
    int num_ports;
    int claimed;          /* this run holds the unit's interface */
    uint16_t bcd_device;  /* 0x2200, or 0x2100 for the older ROM */
    uint16_t vendor;      /* 0x0483 unless the unit's usb_id says otherwise */
    uint16_t product;     /* 0xDF11 likewise */
    int runtime;          /* a DFU interface in runtime mode, not a boot loader */
    uint64_t write_ms;    /* a write of the embedded image takes this long */
    uint64_t readback_ms; /* a read of the embedded image takes this long */
    uint64_t transferred; /* data bytes moved in this run, for vanish_after_bytes */
    uint64_t requests;    /* DFU requests in this run, for request_timeout */
    int loaded;
    int gone; /* left DFU mode, reset or unplugged during this run */
    int state;
    int status;
    int alt;
    uint32_t address_pointer;
    /* the request that the next GETSTATUS executes */
    int pending_kind; /* 0 none, 1 command, 2 data, 3 leave */
    uint16_t pending_block;
    uint16_t pending_length;
    unsigned char pending[TRANSFER_SIZE];
    int busy_status; /* outcome reported once the busy period is over */
    uint64_t uploaded;
    /* flash written during this run, for corrupt_write */
    int corrupted;
    uint64_t written_end;
    struct memory mem[NUM_ALTS];
    int mem_fd[NUM_ALTS]; /* flash.bin and otp.bin, opened on the first write */
    int dfu_state_fd;     /* dfu_state, opened on the first request */
};

struct libusb_device_handle
{
    struct libusb_device* dev;
};

static const char* alt_name(const struct libusb_device* dev, int alt)
{
    return (dev->bcd_device == 0x2100 ? alt_names_2100 : alt_names)[alt];
}

static struct libusb_context the_context;
static libusb_device* empty_device_list[1];
static struct libusb_device units[MAX_UNITS];
static int num_units = -1;
static int state_fd = -1;
static int init_error = LIBUSB_SUCCESS;

/* The backing file of each alternate setting that keeps its contents, and how many bytes of the
 * memory it holds at most (0: no limit). Option bytes and device feature are not kept. */
static const char* const alt_files[NUM_ALTS] = {"flash.bin", NULL, "otp.bin", NULL};
static const uint32_t alt_file_cap[NUM_ALTS] = {0, 0, OTP_FILE_SIZE, 0};

static int exists_at(int dir, const char* name)
{
    return kunit_exists_at(dir, name);
}

static int fault_on(const struct libusb_device* dev, enum kunit_fault fault)
{
    return kunit_fault_on(dev->dir_fd, fault);
}

static void fault_arg(const struct libusb_device* dev, enum kunit_fault fault, char* buf,
                      size_t cap)
{
    kunit_fault_arg(dev->dir_fd, fault, buf, cap);
}

static uint64_t fault_number(const struct libusb_device* dev, enum kunit_fault fault,
                             uint64_t fallback)
{
    return kunit_fault_number(dev->dir_fd, fault, fallback);
}

/* Fills buf (size bytes) from a file of the unit, 0xFF beyond its end. */
static void load_file(const struct libusb_device* dev, const char* name, unsigned char* buf,
                      uint32_t size)
{
    memset(buf, 0xFF, size);
    const int fd = openat(dev->dir_fd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    uint32_t n = 0;
    while (n < size) {
        const ssize_t r = read(fd, buf + n, size - n);
        if (r <= 0)
            break;
        n += (uint32_t)r;
    }
    close(fd);
}

static void load_memory(struct libusb_device* dev)
{
    if (dev->loaded)
        return;
    for (int alt = 0; alt < NUM_ALTS; ++alt) {
        struct memory* m = &dev->mem[alt];
        parse_layout(alt_names[alt], m);
        m->data = malloc(m->size ? m->size : 1);
        memset(m->data, 0xFF, m->size);
        dev->mem_fd[alt] = -1;
    }
    load_file(dev, "flash.bin", dev->mem[0].data, dev->mem[0].size);
    memcpy(dev->mem[1].data, default_option_bytes,
           dev->mem[1].size < sizeof default_option_bytes ? dev->mem[1].size
                                                          : sizeof default_option_bytes);
    load_file(dev, "otp.bin", dev->mem[2].data,
              dev->mem[2].size < OTP_FILE_SIZE ? dev->mem[2].size : OTP_FILE_SIZE);
    memset(dev->mem[3].data, 0, dev->mem[3].size);
    dev->loaded = 1;
}

static int write_all_at(int fd, const unsigned char* buf, uint32_t length, uint32_t offset)
{
    while (length > 0) {
        const ssize_t w = pwrite(fd, buf, length, (off_t)offset);
        if (w <= 0)
            return -1;
        buf += w, length -= (uint32_t)w, offset += (uint32_t)w;
    }
    return 0;
}

/* Writes the changed bytes [offset, offset + length) of an alternate setting's memory through
 * to its file at once, as flash keeps what was erased or programmed even when the tool dies
 * right after. The file keeps its length when only erased bytes beyond its end would be
 * added (they read as 0xFF anyway) and grows as far as programmed bytes reach. */
static void store_range(struct libusb_device* dev, int alt, uint32_t offset, uint32_t length,
                        int programmed)
{
    const struct memory* mem = &dev->mem[alt];
    if (!alt_files[alt])
        return;
    if (alt_file_cap[alt] && offset + length > alt_file_cap[alt])
        length = offset < alt_file_cap[alt] ? alt_file_cap[alt] - offset : 0;
    if (length == 0)
        return;
    if (dev->mem_fd[alt] < 0)
        dev->mem_fd[alt] =
            openat(dev->dir_fd, alt_files[alt], O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    const int fd = dev->mem_fd[alt];
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return;
    const uint32_t size = (uint32_t)st.st_size;
    uint32_t start = offset, end = offset + length;
    if (!programmed && end > size)
        end = size;
    if (programmed && start > size)
        start = size; /* the gap up to the block reads as erased: fill it in */
    if (start < end)
        write_all_at(fd, mem->data + start, end - start, start);
}

static void close_files(struct libusb_device* dev)
{
    for (int alt = 0; alt < NUM_ALTS; ++alt) {
        if (dev->loaded && dev->mem_fd[alt] >= 0) {
            close(dev->mem_fd[alt]);
            dev->mem_fd[alt] = -1;
        }
    }
}

/* False once the unit has been pulled: its directory was removed or replaced by another unit
 * (a swap), or its dfu_mode file is gone. */
static int unit_present(const struct libusb_device* dev)
{
    char path[300];
    struct stat st;
    const int n = snprintf(path, sizeof path, "units/%s", dev->name);
    if (n < 0 || (size_t)n >= sizeof path)
        return 0;
    return fstatat(state_fd, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == dev->dir_dev &&
           st.st_ino == dev->dir_ino && exists_at(dev->dir_fd, "dfu_mode");
}

static void load_dfu_state(struct libusb_device* dev);

/* The unit's place on the bus: its port file ("1-2.3": bus 1, port 3 of the hub at port 2),
 * else port 4 + its place among the state's units (unit1 "1-4", unit2 "1-5"), counted over
 * every unit whether it is in DFU mode or away, so a unit keeps its path while another one
 * restarts. */
static void read_port(struct libusb_device* dev, int dir_fd, int place)
{
    char text[64];
    dev->bus = 1;
    dev->num_ports = 1;
    dev->ports[0] = (uint8_t)(4 + place);
    if (kunit_read_text_at(dir_fd, "port", text, sizeof text) <= 0)
        return;
    uint8_t ports[MAX_PORT_DEPTH];
    int n = 0;
    char* p = text;
    char* end;
    const unsigned long bus = strtoul(p, &end, 10);
    if (end == p || *end != '-' || bus < 1 || bus > 255)
        return;
    p = end + 1;
    for (;;) {
        const unsigned long port = strtoul(p, &end, 10);
        if (end == p || port < 1 || port > 255 || n == MAX_PORT_DEPTH)
            return;
        ports[n++] = (uint8_t)port;
        if (*end == '\0')
            break;
        if (*end != '.')
            return;
        p = end + 1;
    }
    dev->bus = (uint8_t)bus;
    dev->num_ports = n;
    memcpy(dev->ports, ports, (size_t)n);
}

/* Claims the unit's interface for this run: an exclusive lock on the unit's directory, which
 * the system drops when the run ends, however it ends. */
static int claim_unit(struct libusb_device* dev)
{
    if (dev->claimed)
        return LIBUSB_SUCCESS;
    if (flock(dev->dir_fd, LOCK_EX | LOCK_NB) != 0)
        return LIBUSB_ERROR_BUSY;
    dev->claimed = 1;
    return LIBUSB_SUCCESS;
}

static void release_unit(struct libusb_device* dev)
{
    if (dev->claimed)
        flock(dev->dir_fd, LOCK_UN);
    dev->claimed = 0;
}

/* Another device than the boot loader: usb_id "VVVV:PPPP" (hexadecimal) names another vendor
 * and product; runtime (present) makes it a DFU interface in runtime mode, whose content, if
 * any, is its VVVV:PPPP. */
static void read_usb_id(struct libusb_device* dev, int dir_fd)
{
    char text[32];
    unsigned vendor = 0x0483, product = 0xDF11;
    dev->runtime = kunit_exists_at(dir_fd, "runtime");
    if ((dev->runtime && kunit_read_text_at(dir_fd, "runtime", text, sizeof text) > 0) ||
        kunit_read_text_at(dir_fd, "usb_id", text, sizeof text) > 0)
        sscanf(text, "%x:%x", &vendor, &product);
    dev->vendor = (uint16_t)vendor;
    dev->product = (uint16_t)product;
}

/* The unit leaves DFU mode: it is no longer listed, and comes back after its return delay. */
static void leave_dfu_mode(struct libusb_device* dev)
{
    dev->gone = 1;
    kunit_leave_dfu(state_fd, dev->dir_fd, dev->name, 1);
}

static int compare_names(const void* a, const void* b)
{
    return strcmp(*(char* const*)a, *(char* const*)b);
}

/* With <state>/run_log present, every run appends a line to it: the time (ms since the
 * epoch), its process id and its arguments, so a benchmark can count the tool runs of a
 * program, listings included. One write per line, appended whole. */
static void log_run(void)
{
    if (!exists_at(state_fd, "run_log"))
        return;
    char line[2048], args[1536];
    ssize_t n = 0;
    const int cmdline = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (cmdline >= 0) {
        n = read(cmdline, args, sizeof args - 1);
        close(cmdline);
    }
    if (n < 0)
        n = 0;
    for (ssize_t i = 0; i < n; ++i)
        if (args[i] == '\0' || args[i] == '\n')
            args[i] = ' ';
    while (n > 0 && args[n - 1] == ' ')
        --n;
    args[n] = '\0';
    const int len = snprintf(line, sizeof line, "%llu %d %s\n", (unsigned long long)kunit_now_ms(),
                             (int)getpid(), args);
    const int fd = openat(state_fd, "run_log", O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || len <= 0)
        return;
    const ssize_t w = write(fd, line, (size_t)len < sizeof line ? (size_t)len : sizeof line - 1);
    (void)w;
    close(fd);
}

/* Brings back units whose return time has come and collects those in DFU mode. The listing
 * is taken under a shared lock on <state>/lock, which a swap of units holds exclusively, so it
 * sees the units before or after a swap, never half of one. Each unit is bound to its
 * directory as it was then: what this run writes goes to that unit. A missing state holds no
 * units; an unsafe one makes libusb_init fail with LIBUSB_ERROR_ACCESS. */
static void scan_units(void)
{
    char dir[PATH_CAP], why[256];
    num_units = 0;
    state_fd = kunit_open_state(0, dir, sizeof dir, why, sizeof why);
    if (state_fd < 0) {
        if (why[0]) {
            fprintf(stderr, "usb_emulator: refusing the state directory %s: %s\n", dir, why);
            init_error = LIBUSB_ERROR_ACCESS;
        }
        return;
    }
    log_run();
    const int lock_fd = kunit_lock(state_fd, 0);

    const int units_fd = openat(state_fd, "units", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* d = units_fd >= 0 ? fdopendir(dup(units_fd)) : NULL;
    char* names[64];
    int n = 0;
    if (d) {
        struct dirent* e;
        while ((e = readdir(d)) != NULL && n < 64) {
            if (e->d_name[0] == '.' || strlen(e->d_name) >= sizeof units[0].name)
                continue;
            names[n++] = strdup(e->d_name);
        }
        closedir(d);
    }
    qsort(names, (size_t)n, sizeof names[0], compare_names);

    for (int i = 0; i < n; ++i) {
        const int dir_fd =
            openat(units_fd, names[i], O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (dir_fd < 0 || fstat(dir_fd, &st) != 0) {
            if (dir_fd >= 0)
                close(dir_fd);
            free(names[i]);
            continue;
        }
        kunit_return_if_due(state_fd, dir_fd, names[i]);
        if (!exists_at(dir_fd, "dfu_mode") || num_units >= MAX_UNITS) {
            close(dir_fd);
            free(names[i]);
            continue;
        }

        struct libusb_device* dev = &units[num_units];
        memset(dev, 0, sizeof *dev);
        dev->index = num_units;
        strcpy(dev->name, names[i]);
        free(names[i]);
        dev->dir_fd = dir_fd;
        dev->dir_dev = st.st_dev;
        dev->dir_ino = st.st_ino;
        dev->has_serial =
            kunit_read_text_at(dir_fd, "serial", dev->serial, sizeof dev->serial) >= 0;
        dev->devnum = (uint8_t)kunit_read_number_at(dir_fd, "devnum", 7u + (unsigned)num_units);
        dev->bcd_device = (uint16_t)kunit_read_number_at(dir_fd, "bcd_device", 0x2200);
        read_port(dev, dir_fd, i);
        read_usb_id(dev, dir_fd);
        dev->write_ms = kunit_write_ms(state_fd, dir_fd);
        dev->readback_ms = kunit_readback_ms(state_fd, dir_fd);
        if (fault_on(dev, KUNIT_FAULT_START_IN_DFU_ERROR)) {
            dev->state = STATE_ERROR;
            dev->status = STATUS_ERR_FIRMWARE;
        } else {
            dev->state = STATE_DFU_IDLE;
            dev->status = STATUS_OK;
        }
        dev->address_pointer = 0x08000000;
        dev->dfu_state_fd = -1;
        if (!fault_on(dev, KUNIT_FAULT_START_IN_DFU_ERROR))
            load_dfu_state(dev);
        ++num_units;
    }
    if (units_fd >= 0)
        close(units_fd);
    kunit_unlock(lock_fd); /* releases the lock */
}

__attribute__((destructor)) static void close_on_exit(void)
{
    for (int i = 0; i < num_units; ++i)
        close_files(&units[i]);
}

/* ------------------------------------------------------------------------------------------ */
/* The DfuSe state machine                                                                    */

static int stall(struct libusb_device* dev, int status)
{
    dev->state = STATE_ERROR;
    dev->status = status;
    return LIBUSB_ERROR_PIPE;
}

/* A phase of the write takes its share of the unit's write time spread over the bytes of the
 * embedded image: 40 % over the ten sectors its erase touches, 60 % over its 733,656 bytes
 * written. */
static unsigned paced_ms(uint64_t phase_ms, uint32_t bytes, uint32_t phase_bytes)
{
    const uint64_t ms = phase_ms * bytes / phase_bytes;
    return ms > 0xFFFFFF ? 0xFFFFFF : (unsigned)ms;
}

/* The datasheet's maximum sector erase time (STM32F405, x32 parallelism). */
static unsigned erase_max_ms(uint32_t page_size)
{
    if (page_size <= 16 * 1024)
        return 800;
    if (page_size <= 64 * 1024)
        return 2400;
    return 4000 * (page_size / (128 * 1024));
}

/* Runs the pending command or data block. Returns the DFU status; *poll_ms receives the
 * time the device asks the host to wait. */
static int execute_pending(struct libusb_device* dev, unsigned* poll_ms)
{
    struct memory* mem = &dev->mem[dev->alt];
    *poll_ms = 0;
    /* read for every command and block, so a test can hold a write and then let it finish */
    dev->write_ms = kunit_write_ms(state_fd, dev->dir_fd);

    if (dev->pending_kind == 1) {
        const unsigned char* c = dev->pending;
        const uint32_t address =
            (uint32_t)c[1] | (uint32_t)c[2] << 8 | (uint32_t)c[3] << 16 | (uint32_t)c[4] << 24;
        if (c[0] == CMD_SET_ADDRESS && dev->pending_length == 5) {
            if (!segment_at(mem, address))
                return STATUS_ERR_TARGET;
            dev->address_pointer = address;
            return STATUS_OK;
        }
        if (c[0] == CMD_ERASE && dev->pending_length == 5) {
            const struct segment* s = segment_at(mem, address);
            if (!s || !(s->type & 2))
                return STATUS_ERR_TARGET;
            if (fault_on(dev, KUNIT_FAULT_ERASE_ERROR))
                return STATUS_ERR_ERASE;
            const uint32_t page = s->start + (address - s->start) / s->page_size * s->page_size;
            memset(mem->data + (page - mem->base), 0xFF, s->page_size);
            store_range(dev, dev->alt, page - mem->base, s->page_size, 0);
            if (fault_on(dev, KUNIT_FAULT_ERASE_MAX))
                *poll_ms = erase_max_ms(s->page_size);
            else
                *poll_ms = paced_ms(dev->write_ms * 2 / 5, s->page_size, KUNIT_PACED_ERASE_BYTES);
            return STATUS_OK;
        }
        if ((c[0] == CMD_ERASE || c[0] == CMD_READ_UNPROTECT) && dev->pending_length == 1) {
            if (dev->alt != 0)
                return STATUS_ERR_TARGET;
            if (fault_on(dev, KUNIT_FAULT_ERASE_ERROR))
                return STATUS_ERR_ERASE;
            memset(mem->data, 0xFF, mem->size);
            store_range(dev, dev->alt, 0, mem->size, 0);
            if (dev->write_ms >= KUNIT_WRITE_MS_REAL)
                *poll_ms = MASS_ERASE_POLL_MS;
            return STATUS_OK;
        }
        return STATUS_ERR_STALLEDPKT;
    }

    /* a data block */
    const uint64_t address =
        (uint64_t)dev->address_pointer + (uint64_t)(dev->pending_block - 2) * TRANSFER_SIZE;
    const uint32_t length = dev->pending_length;
    if (address < mem->base || address + length > (uint64_t)mem->base + mem->size ||
        !range_has_type(mem, (uint32_t)address, length, 4))
        return STATUS_ERR_ADDRESS;
    if (fault_on(dev, KUNIT_FAULT_WRITE_ERROR)) {
        const uint64_t at = mem->base + fault_number(dev, KUNIT_FAULT_WRITE_ERROR, 0);
        if (at >= address && at < address + length)
            return STATUS_ERR_WRITE;
    }
    if (dev->alt == 0 && fault_on(dev, KUNIT_FAULT_CORRUPT_WRITE)) {
        /* one byte goes in inverted, so it differs from the image whatever its value */
        const uint64_t at =
            mem->base + fault_number(dev, KUNIT_FAULT_CORRUPT_WRITE, DEFAULT_CORRUPT_OFFSET);
        if (at >= address && at < address + length) {
            dev->pending[at - address] = (unsigned char)~dev->pending[at - address];
            dev->corrupted = 1;
        }
    }
    if (dev->alt == 0 && address + length > dev->written_end)
        dev->written_end = address + length;
    /* programming can only clear bits; only an erase sets them again */
    unsigned char* dst = mem->data + (address - mem->base);
    for (uint32_t i = 0; i < length; ++i)
        dst[i] &= dev->pending[i];
    store_range(dev, dev->alt, (uint32_t)(address - mem->base), length, 1);
    dev->transferred += length;
    *poll_ms = paced_ms(dev->write_ms - dev->write_ms * 2 / 5, length, KUNIT_PACED_IMAGE_BYTES);
    return STATUS_OK;
}

/* With corrupt_write, an image that ends before the byte to corrupt gets its last byte
 * inverted instead. */
static void corrupt_short_write(struct libusb_device* dev)
{
    struct memory* mem = &dev->mem[0];
    if (dev->corrupted || dev->written_end <= mem->base ||
        !fault_on(dev, KUNIT_FAULT_CORRUPT_WRITE))
        return;
    unsigned char* last = mem->data + (dev->written_end - 1 - mem->base);
    *last = (unsigned char)~*last;
    store_range(dev, 0, (uint32_t)(dev->written_end - 1 - mem->base), 1, 1);
    dev->corrupted = 1;
}

static int reply_status(unsigned char* data, uint16_t length, int status, unsigned poll_ms,
                        int state)
{
    unsigned char reply[6] = {(unsigned char)status,         (unsigned char)(poll_ms & 0xFF),
                              (unsigned char)(poll_ms >> 8), (unsigned char)(poll_ms >> 16),
                              (unsigned char)state,          0};
    const int n = length < 6 ? length : 6;
    memcpy(data, reply, (size_t)n);
    return n;
}

static int get_status(struct libusb_device* dev, unsigned char* data, uint16_t length)
{
    switch (dev->state) {
    case STATE_DNLOAD_SYNC: {
        unsigned poll_ms = 0;
        char arg[32];
        const int status = execute_pending(dev, &poll_ms);
        const int reset = dev->pending_kind == 1 && dev->pending_length == 1 &&
                          dev->pending[0] == CMD_READ_UNPROTECT;
        dev->pending_kind = 0;
        fault_arg(dev, KUNIT_FAULT_ERASE_ERROR, arg, sizeof arg);
        if (status == STATUS_ERR_ERASE && strcmp(arg, "first") == 0) {
            dev->state = STATE_ERROR;
            dev->status = STATUS_ERR_TARGET;
            return reply_status(data, length, dev->status, 0, dev->state);
        }
        dev->busy_status = status;
        dev->state = STATE_DNBUSY;
        if (reset) {
            /* the boot loader resets after the mass erase and enumerates again */
            dev->gone = 1;
        }
        return reply_status(data, length, STATUS_OK, poll_ms, STATE_DNBUSY);
    }
    case STATE_DNBUSY:
        if (dev->busy_status != STATUS_OK) {
            dev->state = STATE_ERROR;
            dev->status = dev->busy_status;
        } else {
            dev->state = STATE_DNLOAD_IDLE;
        }
        return reply_status(data, length, dev->status, 0, dev->state);
    case STATE_MANIFEST_SYNC:
        /* the boot loader jumps to the application and drops off the bus */
        corrupt_short_write(dev);
        leave_dfu_mode(dev);
        if (fault_on(dev, KUNIT_FAULT_VANISH_AFTER_LEAVE))
            return LIBUSB_ERROR_NO_DEVICE;
        dev->state = STATE_MANIFEST;
        return reply_status(data, length, STATUS_OK, 0, STATE_MANIFEST);
    default:
        return reply_status(data, length, dev->status, 0, dev->state);
    }
}

static int download(struct libusb_device* dev, uint16_t block, const unsigned char* data,
                    uint16_t length)
{
    if (dev->state != STATE_DFU_IDLE && dev->state != STATE_DNLOAD_IDLE)
        return stall(dev, STATUS_ERR_STALLEDPKT);
    if (length == 0) {
        dev->pending_kind = 3;
        dev->state = STATE_MANIFEST_SYNC;
        return 0;
    }
    if (block == 1 || length > TRANSFER_SIZE || (block == 0 && length > 5))
        return stall(dev, STATUS_ERR_STALLEDPKT);
    memcpy(dev->pending, data, length);
    dev->pending_length = length;
    dev->pending_block = block;
    dev->pending_kind = block == 0 ? 1 : 2;
    dev->state = STATE_DNLOAD_SYNC;
    return length;
}

static int upload(struct libusb_device* dev, uint16_t block, unsigned char* data, uint16_t length)
{
    if (dev->state != STATE_DFU_IDLE && dev->state != STATE_UPLOAD_IDLE)
        return stall(dev, STATUS_ERR_STALLEDPKT);
    if (block == 0) {
        static const unsigned char commands[4] = {CMD_GET, CMD_SET_ADDRESS, CMD_ERASE,
                                                  CMD_READ_UNPROTECT};
        const int n = length < 4 ? length : 4;
        memcpy(data, commands, (size_t)n);
        dev->state = STATE_UPLOAD_IDLE;
        return n;
    }
    if (block == 1)
        return stall(dev, STATUS_ERR_STALLEDPKT);

    const struct memory* mem = &dev->mem[dev->alt];
    const uint64_t address = (uint64_t)dev->address_pointer + (uint64_t)(block - 2) * TRANSFER_SIZE;
    if (address < mem->base || address >= (uint64_t)mem->base + mem->size ||
        !range_has_type(mem, (uint32_t)address, 1, 1))
        return stall(dev, STATUS_ERR_ADDRESS);
    if (dev->alt == 2 && fault_on(dev, KUNIT_FAULT_OTP_READ_FAILS)) {
        /* the switch's content, if any, is printed as a line of its own on standard output:
         * it starts after the progress bar dfu-util has begun */
        char message[1024];
        message[0] = '\n';
        fault_arg(dev, KUNIT_FAULT_OTP_READ_FAILS, message + 1, sizeof message - 2);
        if (message[1]) {
            strcat(message, "\n");
            const ssize_t written = write(STDOUT_FILENO, message, strlen(message));
            (void)written;
        }
        return stall(dev, STATUS_ERR_TARGET);
    }
    if (fault_on(dev, KUNIT_FAULT_UPLOAD_STALL) &&
        dev->uploaded + length >
            fault_number(dev, KUNIT_FAULT_UPLOAD_STALL, DEFAULT_UPLOAD_STALL_BYTES))
        return stall(dev, STATUS_ERR_STALLEDPKT);

    uint64_t n = length;
    if (address + n > (uint64_t)mem->base + mem->size)
        n = (uint64_t)mem->base + mem->size - address;
    memcpy(data, mem->data + (address - mem->base), (size_t)n);
    dev->uploaded += n;
    dev->transferred += n;
    /* full-speed USB: the read-back of the embedded image takes the unit's read-back time */
    const uint64_t pause_us = dev->readback_ms * 1000u * n / KUNIT_PACED_IMAGE_BYTES;
    if (pause_us > 0) {
        struct timespec ts = {(time_t)(pause_us / 1000000u), (long)(pause_us % 1000000u) * 1000L};
        while (nanosleep(&ts, &ts) != 0) {
        }
    }
    dev->state = STATE_UPLOAD_IDLE;
    return (int)n;
}

/* The boot loader keeps its DFU state while it is powered, also between dfu-util runs: a run
 * killed between a download request and its status request leaves the next run to meet
 * dfuDNLOAD-SYNC with the block still pending. The state goes to the unit's dfu_state file
 * after every request (a header line, then the pending bytes at offset 128); entering DFU
 * mode again (a new enumeration) starts afresh. */
enum
{
    DFU_STATE_HEADER = 128,
};

static void save_dfu_state(struct libusb_device* dev)
{
    if (dev->gone)
        return;
    if (dev->dfu_state_fd < 0)
        dev->dfu_state_fd =
            openat(dev->dir_fd, "dfu_state", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (dev->dfu_state_fd < 0)
        return;
    char header[DFU_STATE_HEADER];
    memset(header, ' ', sizeof header);
    const int n = snprintf(header, sizeof header, "%d %d %d %d %d %d %u %d", dev->state,
                           dev->status, dev->busy_status, dev->pending_kind, dev->pending_block,
                           dev->pending_length, (unsigned)dev->address_pointer, dev->alt);
    if (n > 0 && n < DFU_STATE_HEADER - 1) {
        header[n] = ' ';
        header[DFU_STATE_HEADER - 1] = '\n';
    }
    const ssize_t w = pwrite(dev->dfu_state_fd, header, sizeof header, 0);
    if (w == (ssize_t)sizeof header && dev->pending_kind && dev->pending_length > 0) {
        const ssize_t d =
            pwrite(dev->dfu_state_fd, dev->pending, dev->pending_length, DFU_STATE_HEADER);
        (void)d;
    }
}

/* The state a former run left, when it was in the middle of something. */
static void load_dfu_state(struct libusb_device* dev)
{
    const int fd = openat(dev->dir_fd, "dfu_state", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    char header[DFU_STATE_HEADER + 1];
    const ssize_t n = pread(fd, header, DFU_STATE_HEADER, 0);
    int v[7];
    unsigned address;
    if (n == DFU_STATE_HEADER) {
        header[DFU_STATE_HEADER] = '\0';
        if (sscanf(header, "%d %d %d %d %d %d %u %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                   &address, &v[6]) == 8 &&
            v[0] != STATE_DFU_IDLE && v[5] >= 0 && v[5] <= TRANSFER_SIZE && v[6] >= 0 &&
            v[6] < NUM_ALTS &&
            pread(fd, dev->pending, (size_t)v[5], DFU_STATE_HEADER) == (ssize_t)v[5]) {
            dev->state = v[0];
            dev->status = v[1];
            dev->busy_status = v[2];
            dev->pending_kind = v[3];
            dev->pending_block = (uint16_t)v[4];
            dev->pending_length = (uint16_t)v[5];
            dev->address_pointer = address;
            dev->alt = v[6];
        }
    }
    close(fd);
}

static int class_request(struct libusb_device* dev, uint8_t request, uint16_t value,
                         unsigned char* data, uint16_t length);

static int stateful_request(struct libusb_device* dev, uint8_t request, uint16_t value,
                            unsigned char* data, uint16_t length)
{
    const int r = class_request(dev, request, value, data, length);
    save_dfu_state(dev);
    return r;
}

static int class_request(struct libusb_device* dev, uint8_t request, uint16_t value,
                         unsigned char* data, uint16_t length)
{
    switch (request) {
    case DFU_DNLOAD:
        return download(dev, value, data, length);
    case DFU_UPLOAD:
        return upload(dev, value, data, length);
    case DFU_GETSTATUS:
        return get_status(dev, data, length);
    case DFU_GETSTATE:
        if (length < 1)
            return stall(dev, STATUS_ERR_STALLEDPKT);
        data[0] = (unsigned char)dev->state;
        return 1;
    case DFU_CLRSTATUS:
        if (dev->state != STATE_ERROR)
            return stall(dev, STATUS_ERR_STALLEDPKT);
        dev->state = STATE_DFU_IDLE;
        dev->status = STATUS_OK;
        return 0;
    case DFU_ABORT:
        if (dev->state != STATE_DFU_IDLE && dev->state != STATE_DNLOAD_SYNC &&
            dev->state != STATE_DNLOAD_IDLE && dev->state != STATE_MANIFEST_SYNC &&
            dev->state != STATE_UPLOAD_IDLE)
            return stall(dev, STATUS_ERR_STALLEDPKT);
        dev->pending_kind = 0;
        dev->state = STATE_DFU_IDLE;
        dev->status = STATUS_OK;
        return 0;
    case DFU_DETACH:
        return 0;
    default:
        return stall(dev, STATUS_ERR_STALLEDPKT);
    }
}

/* ------------------------------------------------------------------------------------------ */
/* Descriptors                                                                                */

static int copy_out(unsigned char* data, uint16_t length, const unsigned char* src, int n)
{
    if (n > length)
        n = length;
    memcpy(data, src, (size_t)n);
    return n;
}

static int string_descriptor(const struct libusb_device* dev, uint8_t index, unsigned char* data,
                             uint16_t length)
{
    unsigned char buf[255];
    if (index == 0) {
        static const unsigned char langids[4] = {4, LIBUSB_DT_STRING, 0x09, 0x04};
        return copy_out(data, length, langids, 4);
    }
    const char* text;
    if (index == 1)
        text = "STMicroelectronics";
    else if (index == 2)
        text = "STM32  BOOTLOADER";
    else if (index == 3 && dev->has_serial)
        text = dev->serial;
    else if (index >= 4 && index < 4 + NUM_ALTS)
        text = alt_name(dev, index - 4);
    else
        return LIBUSB_ERROR_PIPE;
    int n = 2;
    for (const char* c = text; *c && n + 2 <= (int)sizeof buf; ++c) {
        buf[n++] = (unsigned char)*c;
        buf[n++] = 0;
    }
    buf[0] = (unsigned char)n;
    buf[1] = LIBUSB_DT_STRING;
    return copy_out(data, length, buf, n);
}

static void fill_device_descriptor(const struct libusb_device* dev,
                                   struct libusb_device_descriptor* d)
{
    memset(d, 0, sizeof *d);
    d->bLength = LIBUSB_DT_DEVICE_SIZE;
    d->bDescriptorType = LIBUSB_DT_DEVICE;
    d->bcdUSB = dev->bcd_device == 0x2100 ? 0x0100 : 0x0200;
    d->bMaxPacketSize0 = 64;
    d->idVendor = dev->vendor;
    d->idProduct = dev->product;
    d->bcdDevice = dev->bcd_device;
    d->iManufacturer = 1;
    d->iProduct = 2;
    d->iSerialNumber = dev->has_serial ? 3 : 0;
    d->bNumConfigurations = 1;
}

/* The configuration descriptor as it travels on the wire (54 bytes). */
static int wire_config(unsigned char* out)
{
    int n = 0;
    const unsigned char config[9] = {9, LIBUSB_DT_CONFIG, 54, 0, 1, 1, 0, 0xC0, 50};
    memcpy(out + n, config, 9);
    n += 9;
    for (int alt = 0; alt < NUM_ALTS; ++alt) {
        const unsigned char intf[9] = {
            9,    LIBUSB_DT_INTERFACE,     0, (unsigned char)alt, 0, 0xFE, 0x01,
            0x02, (unsigned char)(4 + alt)};
        memcpy(out + n, intf, 9);
        n += 9;
    }
    memcpy(out + n, dfu_functional, 9);
    return n + 9;
}

static int standard_request(struct libusb_device* dev, uint8_t request, uint16_t value,
                            unsigned char* data, uint16_t length)
{
    if (request != LIBUSB_REQUEST_GET_DESCRIPTOR)
        return LIBUSB_ERROR_PIPE;
    const uint8_t type = (uint8_t)(value >> 8);
    const uint8_t index = (uint8_t)(value & 0xFF);
    if (type == LIBUSB_DT_STRING)
        return string_descriptor(dev, index, data, length);
    if (type == LIBUSB_DT_DEVICE) {
        struct libusb_device_descriptor d;
        unsigned char raw[18];
        fill_device_descriptor(dev, &d);
        raw[0] = d.bLength;
        raw[1] = d.bDescriptorType;
        raw[2] = (unsigned char)d.bcdUSB, raw[3] = (unsigned char)(d.bcdUSB >> 8);
        raw[4] = raw[5] = raw[6] = 0;
        raw[7] = d.bMaxPacketSize0;
        raw[8] = (unsigned char)d.idVendor, raw[9] = (unsigned char)(d.idVendor >> 8);
        raw[10] = (unsigned char)d.idProduct, raw[11] = (unsigned char)(d.idProduct >> 8);
        raw[12] = (unsigned char)d.bcdDevice, raw[13] = (unsigned char)(d.bcdDevice >> 8);
        raw[14] = 1, raw[15] = 2, raw[16] = d.iSerialNumber, raw[17] = 1;
        return copy_out(data, length, raw, 18);
    }
    if (type == LIBUSB_DT_CONFIG && index == 0) {
        unsigned char raw[54];
        return copy_out(data, length, raw, wire_config(raw));
    }
    if (type == 0x21)
        return copy_out(data, length, dfu_functional, 9);
    return LIBUSB_ERROR_PIPE;
}

/* ------------------------------------------------------------------------------------------ */
/* The libusb-1.0 functions                                                                   */

int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    if (num_units < 0)
        scan_units();
    if (init_error != LIBUSB_SUCCESS)
        return init_error;
    if (ctx)
        *ctx = &the_context;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_exit(libusb_context* ctx)
{
    (void)ctx;
}

const struct libusb_version* LIBUSB_CALL libusb_get_version(void)
{
    static const struct libusb_version version = {1,     0,  26,
                                                  11724, "", "emulated STM32 boot loader"};
    return &version;
}

int LIBUSB_CALL libusb_set_option(libusb_context* ctx, enum libusb_option option, ...)
{
    (void)ctx;
    (void)option;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_set_debug(libusb_context* ctx, int level)
{
    (void)ctx;
    (void)level;
}

const char* LIBUSB_CALL libusb_error_name(int code)
{
    switch (code) {
    case LIBUSB_SUCCESS:
        return "LIBUSB_SUCCESS";
    case LIBUSB_ERROR_IO:
        return "LIBUSB_ERROR_IO";
    case LIBUSB_ERROR_INVALID_PARAM:
        return "LIBUSB_ERROR_INVALID_PARAM";
    case LIBUSB_ERROR_ACCESS:
        return "LIBUSB_ERROR_ACCESS";
    case LIBUSB_ERROR_NO_DEVICE:
        return "LIBUSB_ERROR_NO_DEVICE";
    case LIBUSB_ERROR_NOT_FOUND:
        return "LIBUSB_ERROR_NOT_FOUND";
    case LIBUSB_ERROR_BUSY:
        return "LIBUSB_ERROR_BUSY";
    case LIBUSB_ERROR_TIMEOUT:
        return "LIBUSB_ERROR_TIMEOUT";
    case LIBUSB_ERROR_OVERFLOW:
        return "LIBUSB_ERROR_OVERFLOW";
    case LIBUSB_ERROR_PIPE:
        return "LIBUSB_ERROR_PIPE";
    case LIBUSB_ERROR_INTERRUPTED:
        return "LIBUSB_ERROR_INTERRUPTED";
    case LIBUSB_ERROR_NO_MEM:
        return "LIBUSB_ERROR_NO_MEM";
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return "LIBUSB_ERROR_NOT_SUPPORTED";
    case LIBUSB_ERROR_OTHER:
        return "LIBUSB_ERROR_OTHER";
    default:
        return "**UNKNOWN**";
    }
}

ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* ctx, libusb_device*** list)
{
    (void)ctx;
    if (num_units < 0)
        scan_units();
    libusb_device** devices = calloc((size_t)num_units + 1, sizeof *devices);
    if (!devices) {
        /* dfu-util frees the list even on failure: hand back an empty one instead */
        *list = empty_device_list;
        return 0;
    }
    int n = 0;
    for (int i = 0; i < num_units; ++i) {
        if (units[i].gone)
            continue;
        units[i].refcount++;
        devices[n++] = &units[i];
    }
    *list = devices;
    return n;
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unref_devices)
{
    if (!list || list == empty_device_list)
        return;
    if (unref_devices)
        for (libusb_device** d = list; *d; ++d)
            (*d)->refcount--;
    free(list);
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev)
{
    dev->refcount++;
    return dev;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* dev)
{
    dev->refcount--;
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev,
                                             struct libusb_device_descriptor* desc)
{
    fill_device_descriptor(dev, desc);
    return LIBUSB_SUCCESS;
}

struct config_block
{
    struct libusb_config_descriptor config; /* first, so that freeing it frees the block */
    struct libusb_interface interface;
    struct libusb_interface_descriptor alts[NUM_ALTS];
    unsigned char extra[sizeof dfu_functional];
};

int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* dev, uint8_t config_index,
                                             struct libusb_config_descriptor** config)
{
    if (config_index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    struct config_block* b = calloc(1, sizeof *b);
    if (!b)
        return LIBUSB_ERROR_NO_MEM;
    b->config.bLength = LIBUSB_DT_CONFIG_SIZE;
    b->config.bDescriptorType = LIBUSB_DT_CONFIG;
    b->config.wTotalLength = 54;
    b->config.bNumInterfaces = 1;
    b->config.bConfigurationValue = 1;
    b->config.bmAttributes = 0xC0;
    b->config.MaxPower = 50;
    b->config.interface = &b->interface;
    b->interface.altsetting = b->alts;
    /* a runtime interface: one alternate setting, protocol 1, no name */
    const int alts = dev->runtime ? 1 : NUM_ALTS;
    b->interface.num_altsetting = alts;
    for (int alt = 0; alt < alts; ++alt) {
        struct libusb_interface_descriptor* a = &b->alts[alt];
        a->bLength = LIBUSB_DT_INTERFACE_SIZE;
        a->bDescriptorType = LIBUSB_DT_INTERFACE;
        a->bInterfaceNumber = 0;
        a->bAlternateSetting = (uint8_t)alt;
        a->bInterfaceClass = 0xFE;
        a->bInterfaceSubClass = 0x01;
        a->bInterfaceProtocol = dev->runtime ? 0x01 : 0x02;
        a->iInterface = dev->runtime ? 0 : (uint8_t)(4 + alt);
    }
    /* on the wire the functional descriptor follows the last alternate setting */
    memcpy(b->extra, dfu_functional, sizeof dfu_functional);
    b->alts[alts - 1].extra = b->extra;
    b->alts[alts - 1].extra_length = (int)sizeof dfu_functional;
    *config = &b->config;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_free_config_descriptor(struct libusb_config_descriptor* config)
{
    free(config);
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev)
{
    return dev->bus;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev)
{
    return dev->devnum;
}

int LIBUSB_CALL libusb_get_port_numbers(libusb_device* dev, uint8_t* port_numbers,
                                        int port_numbers_len)
{
    if (port_numbers_len < dev->num_ports)
        return LIBUSB_ERROR_OVERFLOW;
    memcpy(port_numbers, dev->ports, (size_t)dev->num_ports);
    return dev->num_ports;
}

int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** dev_handle)
{
    if (dev->gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (fault_on(dev, KUNIT_FAULT_ACCESS_DENIED))
        return LIBUSB_ERROR_ACCESS;
    /* a new device node is not accessible until the system grants access to it */
    if (fault_on(dev, KUNIT_FAULT_ACCESS_LATE)) {
        struct stat st;
        const uint64_t grant_ms = fault_number(dev, KUNIT_FAULT_ACCESS_LATE, 1500);
        if (fstatat(dev->dir_fd, "dfu_mode", &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const uint64_t entered =
                (uint64_t)st.st_mtim.tv_sec * 1000u + (uint64_t)st.st_mtim.tv_nsec / 1000000u;
            if (kunit_now_ms() < entered + grant_ms)
                return LIBUSB_ERROR_ACCESS;
        }
    }
    libusb_device_handle* h = calloc(1, sizeof *h);
    if (!h)
        return LIBUSB_ERROR_NO_MEM;
    h->dev = dev;
    dev->refcount++;
    *dev_handle = h;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* dev_handle)
{
    if (!dev_handle)
        return;
    release_unit(dev_handle->dev);
    dev_handle->dev->refcount--;
    free(dev_handle);
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* dev_handle, int interface_number)
{
    if (dev_handle->dev->gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface_number != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    /* another run holds the unit (two programs on one device) */
    return claim_unit(dev_handle->dev);
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* dev_handle, int interface_number)
{
    if (interface_number != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    release_unit(dev_handle->dev);
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_set_interface_alt_setting(libusb_device_handle* dev_handle,
                                                 int interface_number, int alternate_setting)
{
    struct libusb_device* dev = dev_handle->dev;
    if (dev->gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface_number != 0 || alternate_setting < 0 || alternate_setting >= NUM_ALTS)
        return LIBUSB_ERROR_NOT_FOUND;
    dev->alt = alternate_setting;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_reset_device(libusb_device_handle* dev_handle)
{
    return dev_handle->dev->gone ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* dev_handle, uint8_t request_type,
                                        uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                        unsigned char* data, uint16_t wLength, unsigned int timeout)
{
    (void)wIndex;
    struct libusb_device* dev = dev_handle->dev;
    if (dev->gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (wLength > 0 && !data)
        return LIBUSB_ERROR_INVALID_PARAM;
    const int type = request_type & (0x03 << 5);
    /* descriptors come from the listing's snapshot, so a listing shows the unit as it was */
    if (type == LIBUSB_REQUEST_TYPE_STANDARD && (request_type & LIBUSB_ENDPOINT_IN))
        return standard_request(dev, bRequest, wValue, data, wLength);
    if (type == LIBUSB_REQUEST_TYPE_CLASS && (request_type & 0x1F) == LIBUSB_RECIPIENT_INTERFACE) {
        /* a unit pulled or swapped since the listing answers no more */
        if (!unit_present(dev)) {
            dev->gone = 1;
            return LIBUSB_ERROR_NO_DEVICE;
        }
        /* a unit pulled in the middle of a transfer: the kernel reports the device gone */
        if (fault_on(dev, KUNIT_FAULT_VANISH_AFTER_BYTES) &&
            dev->transferred >= fault_number(dev, KUNIT_FAULT_VANISH_AFTER_BYTES, 0)) {
            kunit_leave_dfu(state_fd, dev->dir_fd, dev->name, 0);
            dev->gone = 1;
            return LIBUSB_ERROR_NO_DEVICE;
        }
        /* a request the unit never answers: libusb gives up after the request's time-out */
        if (fault_on(dev, KUNIT_FAULT_REQUEST_TIMEOUT) &&
            dev->requests++ == fault_number(dev, KUNIT_FAULT_REQUEST_TIMEOUT, 0)) {
            const unsigned ms = timeout ? timeout : 5000;
            struct timespec ts = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
            while (nanosleep(&ts, &ts) != 0) {
            }
            return LIBUSB_ERROR_TIMEOUT;
        }
        const int in = (request_type & LIBUSB_ENDPOINT_IN) != 0;
        const int wants_in =
            bRequest == DFU_UPLOAD || bRequest == DFU_GETSTATUS || bRequest == DFU_GETSTATE;
        if (in != wants_in)
            return stall(dev, STATUS_ERR_STALLEDPKT);
        /* the memory is read on the first DFU request: a listing reads no unit's flash */
        load_memory(dev);
        return stateful_request(dev, bRequest, wValue, data, wLength);
    }
    return LIBUSB_ERROR_PIPE;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* dev_handle,
                                                   uint8_t desc_index, unsigned char* data,
                                                   int length)
{
    unsigned char buf[255];
    if (desc_index == 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    int r = string_descriptor(dev_handle->dev, desc_index, buf, sizeof buf);
    if (r < 0)
        return r;
    int n = 0;
    for (int i = 2; i + 1 < r && n < length - 1; i += 2)
        data[n++] = buf[i + 1] ? '?' : buf[i];
    if (length > 0)
        data[n] = '\0';
    return n;
}
