#pragma once

#include "info/fwinfo.h"
#include "worker/sm_a.h"

#include <QState>
#include <QStateMachine>
#include <QString>
#include <QTimer>

#include <cstdint>

// The upgrade flow: turns what the worker reports about the connected unit into
// the phases the user sees, and asks the worker for downloads and verifications.
class SM_B : public QStateMachine
{
    Q_OBJECT

public:
    SM_B(SM_A* worker, uint8_t desiredType, const QString& desiredRevision);

    // Writes a debug line for every emitted signal and every state entry.
    void addDebugConnections();

private:
    QState* const operating; // holds the phases below; active while the machine runs

public:
    QState* const B1; // "B1: No (DFU-SE) dev. conn."
    QState* const B2; // "B2: Conn. to (DFU-SE) dev. with diff. FW rev."
    QState* const B3; // "B3: Upgrading FW"
    QState* const B4; // "B4: Uploading and verifying FW"
    QState* const B6; // "B6: FW in dev. matches"
    QState* const B7; // "B7: FW in dev. differs"
    QState* const B8; // "B8: Invalid (DFU-SE) dev. conn."
    QState* const B9; // "B9: Conn. to (DFU-SE) dev. with Empty OTP."
    // After a write: the tool's verdict, the unit's return, and the two failures.
    QState* const B10; // "B10: FW downloaded"
    QState* const B11; // "B11: Waiting for the dev. to restart"
    QState* const B12; // "B12: FW download failed"
    QState* const B13; // "B13: Dev. not back yet after download"
    QState* const B14; // "B14: FW read-back failed"

    // How long B11 waits for the written unit to come back in DFU mode (it
    // restarts in about 4 s) before the user is asked to put it into DFU mode;
    // the wait for it goes on in B13. Read when B11 is entered.
    int restartTimeoutMs = 30000;

    // The announced unit; empty while no unit is announced.
    DeviceInfo connectedDevice;

    // The firmware this program carries (process-wide, set by the constructor).
    static uint8_t desiredType;
    static QString desiredRevision;

    // Guards of the transitions out of B1. They judge the record that came with
    // the worker's last sig_DevConn.
    bool device_has_valid_type(uint8_t type) const; // prints a trace line on stdout
    bool device_is_blank() const;
    bool device_has_other_product() const;
    bool device_has_other_revision() const;
    bool device_has_same_revision() const;

signals:
    void sig_UpgradeImpossible();
    void sig_UpgradePossible();
    void sig_DifferingRevision();
    void sig_DoDownload();
    void sig_DoVerify();
    void sig_UploadingVerifying();
    void sig_FwMatches();
    void sig_FwDiffers();
    void sig_DeviceConnected();
    void sig_InvalidProduct();
    // The write finished well; waiting for the unit to come back in DFU mode
    // (follows sig_UpgradeImpossible).
    void sig_UnitRestarting();
    // The tool reported a failure, or the unit came back without the image's
    // revision.
    void sig_WriteFailed(QString reason);
    // The written unit did not come back within restartTimeoutMs; it is still
    // waited for, and verified when it comes back.
    void sig_RestartWaitElapsed();
    // The read-back could not be made; nothing is known about the unit's flash.
    void sig_ReadBackFailed(QString reason);

public slots:
    void do_download();
    // In B2 (another revision): read the unit back and compare it instead of writing.
    void do_verify();

private:
    // Takes the record carried by sig_DevConn into connectedDevice, logs it and
    // emits sig_DeviceConnected (on leaving B1, or B11/B13 for an announcement).
    void takeAnnouncedDevice();
    // The announced unit's flash holds the image's product type and revision.
    bool device_holds_desired_image() const;

    SM_A& worker;
    // The record carried by the sig_DevConn being judged.
    DeviceInfo announcedDevice;
    // The announced unit is the one written last, back to be verified.
    bool device_is_written_unit() const;

    // The unit last written, until it has been read back (or its write failed),
    // and why its write failed.
    QString writtenSerial;
    QString readBackFailure;
    QString writeFailure;
    QTimer restartTimer;
};
