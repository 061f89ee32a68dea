/*
 * A stand-in for libusb-1.0 that emulates STM32F4 DfuSe ROM boot loaders for the real
 * dfu-util. Built as libusb-1.0.so.0; a dfu-util started with this library's directory on
 * LD_LIBRARY_PATH talks to the emulated units instead of the USB bus.
 *
 * The units live in the simulator's state directory ($KELVARO_SIM_STATE, else
 * kelvaro-simulator in $XDG_RUNTIME_DIR or ~/.cache): every units/<name>/ with a dfu_mode file
 * is one device 0483:df11 (bcdDevice 0x2200) with four alternate settings (internal flash,
 * option bytes, OTP memory, device feature). Every erase and every written block goes through
 * to flash.bin (and OTP writes to otp.bin) at once, so a later dfu-util run sees what an
 * earlier one wrote, also when that one was killed half-way. See simulator/README.md for the
 * files and the fault switches.
 *
 * dfu-util uses the synchronous API from one thread only, so nothing here is locked.
 */

#include <libusb.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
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
    MAX_UNITS = 8,
    NUM_ALTS = 4,
    TRANSFER_SIZE = 2048,
    MAX_SEGMENTS = 8,
    DEFAULT_RETURN_DELAY_MS = 4000,
    FAST_RETURN_DELAY_MS = 300,
    DEFAULT_UPLOAD_STALL_BYTES = 2048,
    DEFAULT_CORRUPT_OFFSET = 2048, /* the first byte after the FW info area */
    OTP_FILE_SIZE = 512,
    PATH_CAP = 4096,
    SLOW_WRITE_POLL_MS = 20,
    SLOW_MASS_ERASE_POLL_MS = 8000,
    PACED_ERASE_BYTES = 0xC0000,
    PACED_WRITE_BYTES = 733656,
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
    uint64_t download_ms; /* 0: no download_ms file */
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
};

struct libusb_device_handle
{
    struct libusb_device* dev;
};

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

static uint64_t now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}

/* Every file below is reached relative to an open directory and never through a symbolic
 * link in its last component, so a link planted in the state directory is not followed. */

static int exists_at(int dir, const char* name)
{
    struct stat st;
    return dir >= 0 && fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

/* Reads at most cap-1 bytes of a small text file; returns -1 when it cannot be read. */
static int read_text_at(int dir, const char* name, char* buf, size_t cap)
{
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
    while (n > 0 &&
           (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == ' ' || buf[n - 1] == '\t'))
        buf[--n] = '\0';
    return (int)n;
}

/* Replaces a file by a new one written beside it, so that a link in its place is replaced
 * rather than followed. */
static int write_text_at(int dir, const char* name, const char* text)
{
    char tmp[320];
    const int t = snprintf(tmp, sizeof tmp, ".%s.tmp%d", name, (int)getpid());
    if (t < 0 || (size_t)t >= sizeof tmp)
        return -1;
    unlinkat(dir, tmp, 0);
    const int fd = openat(dir, tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const size_t len = strlen(text);
    const int ok = write(fd, text, len) == (ssize_t)len;
    if (close(fd) != 0 || !ok || renameat(dir, tmp, dir, name) != 0) {
        unlinkat(dir, tmp, 0);
        return -1;
    }
    return 0;
}

/* A number from a file ("123" or "0x7b"); fallback when missing or empty. */
static uint64_t read_number_at(int dir, const char* name, uint64_t fallback)
{
    char buf[64];
    if (read_text_at(dir, name, buf, sizeof buf) <= 0)
        return fallback;
    char* end;
    unsigned long long v = strtoull(buf, &end, 0);
    return end == buf ? fallback : (uint64_t)v;
}

/* "faults/<fault>" relative to the unit's directory; false when it does not fit. */
static int fault_path(const char* fault, char* out, size_t cap)
{
    const int n = snprintf(out, cap, "faults/%s", fault);
    return n > 0 && (size_t)n < cap;
}

static int fault_on(const struct libusb_device* dev, const char* fault)
{
    char path[300];
    return fault_path(fault, path, sizeof path) && exists_at(dev->dir_fd, path);
}

/* The fault switch's content (its argument); empty when the file is empty. */
static void fault_arg(const struct libusb_device* dev, const char* fault, char* buf, size_t cap)
{
    char path[300];
    if (!fault_path(fault, path, sizeof path) || read_text_at(dev->dir_fd, path, buf, cap) < 0)
        buf[0] = '\0';
}

static uint64_t fault_number(const struct libusb_device* dev, const char* fault, uint64_t fallback)
{
    char path[300];
    return fault_path(fault, path, sizeof path) ? read_number_at(dev->dir_fd, path, fallback)
                                                : fallback;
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

/* The unit leaves DFU mode: it is no longer listed, and comes back after its return delay. */
static void leave_dfu_mode(struct libusb_device* dev)
{
    char text[32];
    dev->gone = 1;

    uint64_t delay = DEFAULT_RETURN_DELAY_MS;
    if (exists_at(state_fd, "fast_progress"))
        delay = FAST_RETURN_DELAY_MS;
    delay = read_number_at(dev->dir_fd, "return_delay_ms", delay);

    snprintf(text, sizeof text, "%llu\n", (unsigned long long)(now_ms() + delay));
    write_text_at(dev->dir_fd, "return_at", text);
    unlinkat(dev->dir_fd, "dfu_mode", 0);
}

static int compare_names(const void* a, const void* b)
{
    return strcmp(*(char* const*)a, *(char* const*)b);
}

/* The state directory: $KELVARO_SIM_STATE, else kelvaro-simulator in $XDG_RUNTIME_DIR when
 * that is a private directory of this user, else in ${XDG_CACHE_HOME:-$HOME/.cache}. */
static int private_dir_ok(const char* dir, uid_t uid)
{
    struct stat st;
    return lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
           (st.st_mode & 022) == 0;
}

static uid_t expected_owner(void)
{
    /* a test seam: the user the state must belong to */
    const char* owner = getenv("KELVARO_SIM_OWNER_UID");
    if (owner && *owner)
        return (uid_t)strtoul(owner, NULL, 10);
    return geteuid();
}

static int default_state_dir(char* out, size_t cap)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* cache = getenv("XDG_CACHE_HOME");
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') {
        const struct passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : NULL;
    }
    int n;
    if (runtime && runtime[0] == '/' && private_dir_ok(runtime, expected_owner()))
        n = snprintf(out, cap, "%s/kelvaro-simulator", runtime);
    else if (cache && cache[0] == '/')
        n = snprintf(out, cap, "%s/kelvaro-simulator", cache);
    else if (home && home[0] == '/')
        n = snprintf(out, cap, "%s/.cache/kelvaro-simulator", home);
    else
        return 0;
    return n > 0 && (size_t)n < cap;
}

static void refuse_state(const char* dir, const char* why)
{
    fprintf(stderr, "usb_emulator: refusing the state directory %s: %s\n", dir, why);
    init_error = LIBUSB_ERROR_ACCESS;
}

/* Opens the state directory when it is safe to use: a real directory (not a link) of this
 * user that nobody else may write to. A missing one holds no units. */
static int open_state_dir(void)
{
    char dir[PATH_CAP];
    const char* env = getenv("KELVARO_SIM_STATE");
    if (env && *env) {
        if (strlen(env) >= sizeof dir)
            return -1;
        strcpy(dir, env);
    } else if (!default_state_dir(dir, sizeof dir)) {
        return -1;
    }
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        if (lstat(dir, &st) == 0)
            refuse_state(dir,
                         S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a directory");
        return -1;
    }
    if (fstat(fd, &st) != 0 || st.st_uid != expected_owner()) {
        refuse_state(dir, "it is owned by another user");
    } else if (st.st_mode & 022) {
        refuse_state(dir, "others may write to it");
    } else {
        return fd;
    }
    close(fd);
    return -1;
}

/* Brings back units whose return time has come and collects those in DFU mode. The listing
 * is taken under a shared lock on <state>/lock, which a swap of units holds exclusively, so it
 * sees the units before or after a swap, never half of one. Each unit is bound to its
 * directory as it was then: what this run writes goes to that unit. */
static void scan_units(void)
{
    num_units = 0;
    state_fd = open_state_dir();
    if (state_fd < 0)
        return;
    const int lock_fd = openat(state_fd, "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_fd >= 0)
        flock(lock_fd, LOCK_SH);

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

    const uint64_t now = now_ms();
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
        if (exists_at(dir_fd, "return_at") && read_number_at(dir_fd, "return_at", 0) <= now) {
            write_text_at(dir_fd, "dfu_mode", "");
            unlinkat(dir_fd, "return_at", 0);
        }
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
        if (read_text_at(dir_fd, "serial", dev->serial, sizeof dev->serial) < 0)
            dev->serial[0] = '\0';
        dev->download_ms = read_number_at(dir_fd, "download_ms", 0);
        if (fault_on(dev, "start_in_dfu_error")) {
            dev->state = STATE_ERROR;
            dev->status = STATUS_ERR_FIRMWARE;
        } else {
            dev->state = STATE_DFU_IDLE;
            dev->status = STATUS_OK;
        }
        dev->address_pointer = 0x08000000;
        ++num_units;
    }
    if (units_fd >= 0)
        close(units_fd);
    if (lock_fd >= 0)
        close(lock_fd); /* releases the lock */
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

/* With the unit's download_ms, a phase of the write takes its share of that time spread over
 * the bytes of the embedded image: the ten sectors its erase touches, its 733,656 bytes
 * written. */
static unsigned paced_ms(uint64_t phase_ms, uint32_t bytes, uint32_t phase_bytes)
{
    const uint64_t ms = phase_ms * bytes / phase_bytes;
    return ms > 0xFFFFFF ? 0xFFFFFF : (unsigned)ms;
}

static unsigned erase_poll_ms(uint32_t page_size)
{
    if (page_size <= 16 * 1024)
        return 250;
    if (page_size <= 64 * 1024)
        return 550;
    return 1000 * (page_size / (128 * 1024));
}

/* Runs the pending command or data block. Returns the DFU status; *poll_ms receives the
 * time the device asks the host to wait. */
static int execute_pending(struct libusb_device* dev, unsigned* poll_ms)
{
    struct memory* mem = &dev->mem[dev->alt];
    const int slow = fault_on(dev, "slow");
    *poll_ms = 0;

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
            if (fault_on(dev, "erase_error"))
                return STATUS_ERR_ERASE;
            const uint32_t page = s->start + (address - s->start) / s->page_size * s->page_size;
            memset(mem->data + (page - mem->base), 0xFF, s->page_size);
            store_range(dev, dev->alt, page - mem->base, s->page_size, 0);
            if (dev->download_ms)
                *poll_ms = paced_ms(dev->download_ms * 2 / 5, s->page_size, PACED_ERASE_BYTES);
            else if (slow)
                *poll_ms = erase_poll_ms(s->page_size);
            return STATUS_OK;
        }
        if ((c[0] == CMD_ERASE || c[0] == CMD_READ_UNPROTECT) && dev->pending_length == 1) {
            if (dev->alt != 0)
                return STATUS_ERR_TARGET;
            if (fault_on(dev, "erase_error"))
                return STATUS_ERR_ERASE;
            memset(mem->data, 0xFF, mem->size);
            store_range(dev, dev->alt, 0, mem->size, 0);
            if (slow)
                *poll_ms = SLOW_MASS_ERASE_POLL_MS;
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
    if (fault_on(dev, "write_error")) {
        const uint64_t at = mem->base + fault_number(dev, "write_error", 0);
        if (at >= address && at < address + length)
            return STATUS_ERR_WRITE;
    }
    if (dev->alt == 0 && fault_on(dev, "corrupt_write")) {
        /* one byte goes in inverted, so it differs from the image whatever its value */
        const uint64_t at = mem->base + fault_number(dev, "corrupt_write", DEFAULT_CORRUPT_OFFSET);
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
    if (dev->download_ms)
        *poll_ms = paced_ms(dev->download_ms - dev->download_ms * 2 / 5, length, PACED_WRITE_BYTES);
    else if (slow)
        *poll_ms = SLOW_WRITE_POLL_MS;
    return STATUS_OK;
}

/* With corrupt_write, an image that ends before the byte to corrupt gets its last byte
 * inverted instead. */
static void corrupt_short_write(struct libusb_device* dev)
{
    struct memory* mem = &dev->mem[0];
    if (dev->corrupted || dev->written_end <= mem->base || !fault_on(dev, "corrupt_write"))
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
        fault_arg(dev, "erase_error", arg, sizeof arg);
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
        if (fault_on(dev, "vanish_after_leave"))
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
    if (dev->alt == 2 && fault_on(dev, "otp_read_fails")) {
        /* the switch's content, if any, is the tool's message on standard output */
        char message[1024];
        fault_arg(dev, "otp_read_fails", message, sizeof message - 1);
        if (message[0]) {
            strcat(message, "\n");
            const ssize_t written = write(STDOUT_FILENO, message, strlen(message));
            (void)written;
        }
        return stall(dev, STATUS_ERR_TARGET);
    }
    if (fault_on(dev, "upload_stall") &&
        dev->uploaded + length > fault_number(dev, "upload_stall", DEFAULT_UPLOAD_STALL_BYTES))
        return stall(dev, STATUS_ERR_STALLEDPKT);

    uint64_t n = length;
    if (address + n > (uint64_t)mem->base + mem->size)
        n = (uint64_t)mem->base + mem->size - address;
    memcpy(data, mem->data + (address - mem->base), (size_t)n);
    dev->uploaded += n;
    dev->state = STATE_UPLOAD_IDLE;
    return (int)n;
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
    else if (index == 3)
        text = dev->serial;
    else if (index >= 4 && index < 4 + NUM_ALTS)
        text = alt_names[index - 4];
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

static void fill_device_descriptor(struct libusb_device_descriptor* d)
{
    memset(d, 0, sizeof *d);
    d->bLength = LIBUSB_DT_DEVICE_SIZE;
    d->bDescriptorType = LIBUSB_DT_DEVICE;
    d->bcdUSB = 0x0200;
    d->bMaxPacketSize0 = 64;
    d->idVendor = 0x0483;
    d->idProduct = 0xDF11;
    d->bcdDevice = 0x2200;
    d->iManufacturer = 1;
    d->iProduct = 2;
    d->iSerialNumber = 3;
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
        fill_device_descriptor(&d);
        raw[0] = d.bLength;
        raw[1] = d.bDescriptorType;
        raw[2] = 0x00, raw[3] = 0x02;
        raw[4] = raw[5] = raw[6] = 0;
        raw[7] = d.bMaxPacketSize0;
        raw[8] = 0x83, raw[9] = 0x04, raw[10] = 0x11, raw[11] = 0xDF;
        raw[12] = 0x00, raw[13] = 0x22;
        raw[14] = 1, raw[15] = 2, raw[16] = 3, raw[17] = 1;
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
    (void)dev;
    fill_device_descriptor(desc);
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
    (void)dev;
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
    b->interface.num_altsetting = NUM_ALTS;
    for (int alt = 0; alt < NUM_ALTS; ++alt) {
        struct libusb_interface_descriptor* a = &b->alts[alt];
        a->bLength = LIBUSB_DT_INTERFACE_SIZE;
        a->bDescriptorType = LIBUSB_DT_INTERFACE;
        a->bInterfaceNumber = 0;
        a->bAlternateSetting = (uint8_t)alt;
        a->bInterfaceClass = 0xFE;
        a->bInterfaceSubClass = 0x01;
        a->bInterfaceProtocol = 0x02;
        a->iInterface = (uint8_t)(4 + alt);
    }
    /* on the wire the functional descriptor follows the last alternate setting */
    memcpy(b->extra, dfu_functional, sizeof dfu_functional);
    b->alts[NUM_ALTS - 1].extra = b->extra;
    b->alts[NUM_ALTS - 1].extra_length = (int)sizeof dfu_functional;
    *config = &b->config;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_free_config_descriptor(struct libusb_config_descriptor* config)
{
    free(config);
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev)
{
    (void)dev;
    return 1;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev)
{
    return (uint8_t)(7 + dev->index);
}

int LIBUSB_CALL libusb_get_port_numbers(libusb_device* dev, uint8_t* port_numbers,
                                        int port_numbers_len)
{
    if (port_numbers_len < 1)
        return LIBUSB_ERROR_OVERFLOW;
    port_numbers[0] = (uint8_t)(4 + dev->index);
    return 1;
}

int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** dev_handle)
{
    if (dev->gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (fault_on(dev, "access_denied"))
        return LIBUSB_ERROR_ACCESS;
    libusb_device_handle* h = calloc(1, sizeof *h);
    if (!h)
        return LIBUSB_ERROR_NO_MEM;
    load_memory(dev);
    h->dev = dev;
    dev->refcount++;
    *dev_handle = h;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* dev_handle)
{
    if (!dev_handle)
        return;
    dev_handle->dev->refcount--;
    free(dev_handle);
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* dev_handle, int interface_number)
{
    if (dev_handle->dev->gone)
        return LIBUSB_ERROR_NO_DEVICE;
    return interface_number == 0 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* dev_handle, int interface_number)
{
    (void)dev_handle;
    return interface_number == 0 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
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
    (void)timeout;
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
        const int in = (request_type & LIBUSB_ENDPOINT_IN) != 0;
        const int wants_in =
            bRequest == DFU_UPLOAD || bRequest == DFU_GETSTATUS || bRequest == DFU_GETSTATE;
        if (in != wants_in)
            return stall(dev, STATUS_ERR_STALLEDPKT);
        return class_request(dev, bRequest, wValue, data, wLength);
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
