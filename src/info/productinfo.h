#pragma once

#include <QDebug>
#include <QString>
#include <QVector>

#include <cstdint>

// One row of the product catalogue.
struct ProductEntry
{
    uint8_t type;
    QString code;
    QString codeName;
    QString shortName;
    QString fullName;
};

// The fixed, ordered list of eleven known product types.
const QVector<ProductEntry>& productCatalogue();

// One product identity as read from a device or an image.
struct ProductInfo
{
    uint8_t type = 0; // normalised: a catalogue type, else 254
    uint8_t byte1 = 0xFF;
    uint8_t byte2 = 0xFF;
    uint8_t byte3 = 0xFF;
    int32_t rawType = 0; // type byte exactly as read
};

uint8_t normaliseType(uint8_t t);
bool isTypeSet(uint8_t t);   // 1..254
bool isTypeKnown(uint8_t t); // 1..253
QString typeCode(uint8_t t); // "impossible type" without a row
QString typeShortName(uint8_t t);
QString typeFullName(uint8_t t);

ProductInfo makeProductInfo(uint32_t word);
QString productInfoText(const ProductInfo& p);

// Same product: equal normalised types; the other bytes are not compared.
inline bool isSameProduct(const ProductInfo& a, const ProductInfo& b)
{
    return a.type == b.type;
}

QDebug operator<<(QDebug dbg, const ProductInfo& p);
