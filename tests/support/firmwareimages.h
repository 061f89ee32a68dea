#pragma once

// Firmware images for the tests: the one the program carries, others made by the firmware
// generator, and whether a unit's flash holds the carried one.

#include <QByteArray>
#include <QString>

// The image the program carries (firmware.bin of the payload).
QByteArray embeddedImage();

// An image of the generator with another revision ("25": newer than the carried one);
// empty when the generator failed.
QByteArray firmwareWithRevision(const char* revision);

// Empty when the flash holds exactly the carried image (erased bytes after it); otherwise
// what differs.
QString imageCheck(const QByteArray& flash);
