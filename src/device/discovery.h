#pragma once

#include <QString>
#include <QStringList>

enum class DfuListingKind : int
{
    no_dfu_device = 0,
    one_dfu_device = 1,
    invalid_dfu_device = 2,
    multiple_dfu_devices = 3,
};

struct DfuListing
{
    int32_t status = 1; // 0 only for exactly one unit
    QStringList serials;
};

struct ParsedDfuListing
{
    DfuListingKind kind = DfuListingKind::no_dfu_device;
    QStringList serials;
};

ParsedDfuListing parseDfuListing(const QString& output);
DfuListing listDfuDevices();
