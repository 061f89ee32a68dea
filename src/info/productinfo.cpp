/*
 * Turns the type byte of a product identity into a row of a fixed catalogue, and the identity into
 * text. makeProductInfo() splits a 32-bit word into its bytes and folds a type without a row into
 * 254. The name lookups and productInfoText() then search that same catalogue, which does not
 * change once it is built.
 */
#include "info/productinfo.h"

#include <QDebugStateSaver>

const QVector<ProductEntry>& productCatalogue()
{
    // Keep the types unique: findEntry() returns the first match, so a second row with the same
    // type would never be found. The row for 254 must stay, as normaliseType() falls back to that
    // type.
    static const QVector<ProductEntry> rows{
        {0, QStringLiteral("invalid"), QStringLiteral("Invalid"), QStringLiteral("N/A"),
         QStringLiteral("N/A")},
        {255, QStringLiteral("undefined"), QStringLiteral("Undefined"), QStringLiteral("?"),
         QStringLiteral("?")},
        {3, QStringLiteral("VELK"), QStringLiteral("Corvale"), QStringLiteral("Studio-7"),
         QStringLiteral("Studio-7 Link")},
        {4, QStringLiteral("DORN"), QStringLiteral("Imbra"), QStringLiteral("Studio-9"),
         QStringLiteral("Kelvaro Studio-9")},
        {43, QStringLiteral("HASK"), QStringLiteral("Sorel"), QStringLiteral("M4"),
         QStringLiteral("M4 Link")},
        {11, QStringLiteral("M4F"), QStringLiteral("M4f"), QStringLiteral("M4 Factory"),
         QStringLiteral("M4 Factory")},
        {132, QStringLiteral("BRIX"), QStringLiteral("Falka"), QStringLiteral("K3 Plus"),
         QStringLiteral("Kelvaro K3 & K3 Plus")},
        {30, QStringLiteral("QUIL"), QStringLiteral("Dulo"), QStringLiteral("K30"),
         QStringLiteral("Kelvaro K30")},
        {36, QStringLiteral("FENT"), QStringLiteral("Pirn"), QStringLiteral("K7"),
         QStringLiteral("Kelvaro K7")},
        {140, QStringLiteral("ZOLD"), QStringLiteral("Vesmar"), QStringLiteral("R5 or R5 Plus"),
         QStringLiteral("Kelvaro R5 Plus & R5 series")},
        {254, QStringLiteral("unknown"), QStringLiteral("Unknown"), QStringLiteral("unknown"),
         QStringLiteral("unknown")},
    };
    return rows;
}

namespace {

// Builds the catalogue while the process initialises its static data, so that it exists
// before any thread can ask for it.
const QVector<ProductEntry>& catalogueAtStart = productCatalogue();

const ProductEntry* findEntry(uint8_t t)
{
    for (const ProductEntry& row : productCatalogue()) {
        if (row.type == t)
            return &row;
    }
    // Callers must expect null here; a non-null result points into the static catalogue and stays
    // valid after the call.
    return nullptr;
}

QString hexByte(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

} // namespace

uint8_t normaliseType(uint8_t t)
{
    // 43 has a row and stays 43; 35 has none and becomes 254. 0 and 255 have rows too, so they
    // pass unchanged.
    return findEntry(t) ? t : uint8_t(254);
}

bool isTypeSet(uint8_t t)
{
    return t >= 1 && t <= 254;
}

bool isTypeKnown(uint8_t t)
{
    // A range test, not a lookup: 5 passes although it has no row. Pass a normalised type, where a
    // missing row already shows as 254.
    return t >= 1 && t <= 253;
}

QString typeCode(uint8_t t)
{
    const ProductEntry* row = findEntry(t);
    return row ? row->code : QStringLiteral("impossible type");
}

QString typeShortName(uint8_t t)
{
    const ProductEntry* row = findEntry(t);
    return row ? row->shortName : QString();
}

QString typeFullName(uint8_t t)
{
    const ProductEntry* row = findEntry(t);
    return row ? row->fullName : QString();
}

ProductInfo makeProductInfo(uint32_t word)
{
    ProductInfo p;
    // Keeps the byte that normalising may replace: 0x23 gives rawType 35 but type 254.
    p.rawType = int32_t(word & 0xFFu);
    p.type = normaliseType(uint8_t(word & 0xFFu));
    p.byte1 = uint8_t((word >> 8) & 0xFFu);
    p.byte2 = uint8_t((word >> 16) & 0xFFu);
    p.byte3 = uint8_t((word >> 24) & 0xFFu);
    return p;
}

QString productInfoText(const ProductInfo& p)
{
    QString text = QStringLiteral("ProductInfo: %1 (%2)").arg(typeCode(p.type)).arg(int(p.type));
    // The raw bytes are shown when the type is unknown or a further byte differs from 0xFF. The
    // word 0xFFFFFF2B gives "ProductInfo: HASK (43)", and 0xFFFF012B adds " [2b 01 ff ff]".
    if (p.type == 254 || p.byte1 != 0xFF || p.byte2 != 0xFF || p.byte3 != 0xFF) {
        text += QStringLiteral(" [%1 %2 %3 %4]")
                    .arg(hexByte(p.rawType), hexByte(p.byte1), hexByte(p.byte2), hexByte(p.byte3));
    }
    return text;
}

QDebug operator<<(QDebug dbg, const ProductInfo& p)
{
    // Restores the caller's quoting when the function returns.
    QDebugStateSaver saver(dbg);
    dbg.noquote() << productInfoText(p);
    return dbg;
}
