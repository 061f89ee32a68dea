#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// The serial numbers the record of upgraded units says were verified, kept as a sorted
// list of 64-bit hashes of their bytes: 8 bytes a serial however long the record grows.
// A serial that is not there may in principle share a hash with one that is (odds of
// about one in 10^13 with a million serials); the station's question about a repeated
// serial is a warning, never a reason to write or not.
class VerifiedSerials
{
public:
    // Reads the record at path (tab-separated: time, serial, product, revision before,
    // revision after, result, ...); lines whose result is "verified" count. A record
    // that cannot be read gives an empty list. Reads the whole file: not for the GUI
    // thread.
    static VerifiedSerials read(const QString& path);

    bool contains(const QString& serial) const;
    std::size_t size() const { return m_hashes.size(); }

    static std::uint64_t hash(const char* bytes, std::size_t size);

private:
    std::vector<std::uint64_t> m_hashes;
};
