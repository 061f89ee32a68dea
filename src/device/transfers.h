#pragma once

#include "info/fwinfo.h"

#include <QString>

void removeFileIfPresent(const QString& path);
FwInfo uploadFwInfo();
int downloadFirmware(const QString& imagePath);
int uploadFirmware(const QString& path, int32_t byteCount);
int32_t fileSizeOrMinusOne(const QString& path);
bool filesEqual(const QString& a, const QString& b);
bool uploadAndVerify(const QString& reference, const QString& readBack);
