/*
 * Turns the record of upgraded units into a set of hashed serials that can be searched. read()
 * goes through the file line by line, verifiedSerial() picks out the serial of a line that counts,
 * and contains() searches the sorted hashes. Both sides use the same hash over raw bytes, so a
 * serial is found if the record holds it in UTF-8.
 */
#include "record/recordserials.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

constexpr char verified[] = "verified";

// The serial (field 1) of a record line whose result (field 5) is "verified"; null
// otherwise. The line has no line end.
const char* verifiedSerial(const char* line, std::size_t size, std::size_t* serialSize)
{
    const char* end = line + size;
    const char* field = line;
    const char* serial = nullptr;
    // The bound is <= so that an empty last field, where field equals end, is still looked at; the
    // break on a missing tab ends the loop.
    for (int index = 0; field <= end; ++index) {
        const char* tab = static_cast<const char*>(std::memchr(field, '\t', size_t(end - field)));
        const char* fieldEnd = tab ? tab : end;
        if (index == 1) {
            serial = field;
            *serialSize = std::size_t(fieldEnd - field);
        } else if (index == 5) {
            const bool isVerified = std::size_t(fieldEnd - field) == sizeof verified - 1 &&
                                    std::memcmp(field, verified, sizeof verified - 1) == 0;
            return isVerified && *serialSize > 0 ? serial : nullptr;
        }
        if (!tab)
            break;
        field = tab + 1;
    }
    return nullptr;
}

} // namespace

std::uint64_t VerifiedSerials::hash(const char* bytes, std::size_t size)
{
    std::uint64_t h = 1469598103934665603ULL; // FNV-1a
    for (std::size_t i = 0; i < size; ++i) {
        // Without the cast a byte from 0x80 up would be sign-extended where char is signed and
        // give another hash.
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

VerifiedSerials VerifiedSerials::read(const QString& path)
{
    VerifiedSerials serials;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return serials;
    // Room for a line in 48 bytes (a record line has more): reserved, not touched.
    serials.m_hashes.reserve(std::size_t(file.size() / 48 + 16));
    char line[4096];
    bool continued = false; // the rest of a line longer than the buffer
    for (;;) {
        const qint64 n = file.readLine(line, sizeof line);
        if (n <= 0)
            break;
        std::size_t size = std::size_t(n);
        const bool whole = line[size - 1] == '\n';
        const bool rest = continued;
        // readLine() hands over at most 4095 bytes, so a line of 10000 comes in three pieces: the
        // first is parsed, the other two are skipped.
        continued = !whole;
        if (rest)
            continue; // the fields that count are at the front
        while (size > 0 && (line[size - 1] == '\n' || line[size - 1] == '\r'))
            --size;
        std::size_t serialSize = 0;
        if (const char* serial = verifiedSerial(line, size, &serialSize))
            serials.m_hashes.push_back(hash(serial, serialSize));
    }
    // contains() needs this order for its binary search, and unique() drops equal neighbours: a
    // serial verified twice counts once in size().
    std::sort(serials.m_hashes.begin(), serials.m_hashes.end());
    serials.m_hashes.erase(std::unique(serials.m_hashes.begin(), serials.m_hashes.end()),
                           serials.m_hashes.end());
    return serials;
}

bool VerifiedSerials::contains(const QString& serial) const
{
    if (serial.isEmpty())
        return false;
    const QByteArray bytes = serial.toUtf8();
    return std::binary_search(m_hashes.begin(), m_hashes.end(),
                              hash(bytes.constData(), std::size_t(bytes.size())));
}
