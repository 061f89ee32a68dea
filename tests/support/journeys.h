#pragma once

// One unit's journeys on the emulated units, as every face must tell them: one table, whose
// rows each face's test adds to its own _data() function (addJourneyRows()) and then drives
// through its own face, checking what that face says against the one vocabulary
// (flow/outcomes.h) and the unit's flash afterwards.

#include "flow/outcomes.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QtTest>

// What a journey leaves in the unit's flash.
enum class JourneyFlash
{
    Image,     // the carried image, written or found there
    Untouched, // as the configuration prepared it
    NotImage,  // a write went wrong: not the carried image
};
Q_DECLARE_METATYPE(JourneyFlash)
Q_DECLARE_METATYPE(UnitOutcome)

struct Journey
{
    const char* description;
    const char* config;        // the prepared configuration (emulator/README.md)
    const char* fault;         // a fault switch of unit1; empty: none
    const char* faultArgument; // its argument
    UnitOutcome outcome;       // the unit's final outcome
    JourneyFlash flash;
};

inline const QVector<Journey>& journeys()
{
    static const QVector<Journey> table{
        {"an older unit is written and verified", "older_revision", "", "", UnitOutcome::Verified,
         JourneyFlash::Image},
        {"a unit with the carried revision is verified without a write", "same_revision", "", "",
         UnitOutcome::AlreadyCurrent, JourneyFlash::Image},
        {"a write that stores a wrong byte reads back different", "readback_differs", "", "",
         UnitOutcome::Differs, JourneyFlash::NotImage},
        {"a write that fails is a failure", "older_revision", "write_error", "0x8000",
         UnitOutcome::WriteFailed, JourneyFlash::NotImage},
        {"a read-back that stalls is a failure and writes nothing", "same_revision", "upload_stall",
         "65536", UnitOutcome::ReadBackFailed, JourneyFlash::Untouched},
        {"a blank unit is never written", "blank_otp", "", "", UnitOutcome::Blank,
         JourneyFlash::Untouched},
        {"a unit of another product is never written", "other_product", "", "",
         UnitOutcome::OtherProduct, JourneyFlash::Untouched},
        {"an unreadable unit is never written", "otp_read_fails", "", "", UnitOutcome::Unreadable,
         JourneyFlash::Untouched},
    };
    return table;
}

// Adds the columns config, fault, faultArgument, outcome and flash, and one row per journey.
inline void addJourneyRows()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("faultArgument");
    QTest::addColumn<UnitOutcome>("outcome");
    QTest::addColumn<JourneyFlash>("flash");
    for (const Journey& j : journeys())
        QTest::newRow(j.description)
            << QString::fromLatin1(j.config) << QString::fromLatin1(j.fault)
            << QByteArray(j.faultArgument) << j.outcome << j.flash;
}
