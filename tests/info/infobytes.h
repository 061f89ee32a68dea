#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>

// Builders for the byte blocks that units and firmware images carry.
namespace infobytes {

using Details = QVector<QPair<QString, QString>>;

inline QByteArray otpMarker()
{
    return QByteArray("\x11\x47\x23\x01", 4);
}
inline QByteArray fwBeginMarker()
{
    return QByteArray("\x12\x47\x23\x01", 4);
}
inline QByteArray fwEndMarker()
{
    return QByteArray("\x13\x47\x23\x01", 4);
}

// An erased area: every byte 0xFF.
inline QByteArray erased(int size)
{
    return QByteArray(size, char(0xFF));
}

// Copies part into bytes at offset, growing bytes with 0xFF when needed.
inline QByteArray put(QByteArray bytes, int offset, const QByteArray& part)
{
    if (bytes.size() < offset + part.size())
        bytes.append(erased(offset + part.size() - bytes.size()));
    bytes.replace(offset, part.size(), part);
    return bytes;
}

// A 16-byte OTP record.
inline QByteArray otpRecord(uint8_t type, uint8_t b1 = 0xFF, uint8_t b2 = 0xFF, uint8_t b3 = 0xFF,
                            const QByteArray& extra = QByteArray(8, char(0xFF)))
{
    QByteArray r = otpMarker();
    r.append(char(type)).append(char(b1)).append(char(b2)).append(char(b3));
    r.append(extra.left(8));
    return r;
}

// A 32-byte text field: the UTF-8 bytes, zero-filled. raw is used as it is (cut or
// zero-filled to 32 bytes) so that fields without a zero byte can be built.
inline QByteArray rawField(const QByteArray& raw)
{
    QByteArray f = raw.left(32);
    f.append(QByteArray(32 - f.size(), '\0'));
    return f;
}
inline QByteArray textField(const QString& text)
{
    return rawField(text.toUtf8());
}

// A complete FW info block: begin marker, product word, name, revision, pairs, end marker.
inline QByteArray fwBlock(uint8_t type, const QString& name, const QString& revision,
                          const Details& details, uint8_t b1 = 0xFF, uint8_t b2 = 0xFF,
                          uint8_t b3 = 0xFF)
{
    QByteArray b = fwBeginMarker();
    b.append(char(type)).append(char(b1)).append(char(b2)).append(char(b3));
    b.append(textField(name)).append(textField(revision));
    for (const auto& pair : details)
        b.append(textField(pair.first)).append(textField(pair.second));
    b.append(fwEndMarker());
    return b;
}

// size bytes of a non-erased, non-zero filler with the block placed at offset.
inline QByteArray imageWith(int size, int offset, const QByteArray& block)
{
    QByteArray image(size, char(0xA5));
    return put(image, offset, block);
}

} // namespace infobytes
