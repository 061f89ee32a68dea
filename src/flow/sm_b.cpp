#include "flow/sm_b.h"

#include "flow/guardedtransition.h"
#include "info/productinfo.h"

#include <QDebug>

#include <cstdio>

uint8_t SM_B::desiredType = 0;
QString SM_B::desiredRevision;

SM_B::SM_B(SM_A* worker, uint8_t desiredType, const QString& desiredRevision)
    : QStateMachine(nullptr), operating(new QState(this)), B1(new QState(operating)),
      B2(new QState(operating)), B3(new QState(operating)), B4(new QState(operating)),
      B6(new QState(operating)), B7(new QState(operating)), B8(new QState(operating)),
      B9(new QState(operating)), B10(new QState(operating)), B11(new QState(operating)),
      B12(new QState(operating)), B13(new QState(operating)), B14(new QState(operating)),
      B15(new QState(operating)), B16(new QState(operating)), worker(*worker)
{
    SM_B::desiredType = desiredType;
    SM_B::desiredRevision = desiredRevision;
    writePolicy.carriedType = desiredType;
    writePolicy.carriedRevision = desiredRevision;

    B1->setObjectName(QStringLiteral("B1: No (DFU-SE) dev. conn."));
    B2->setObjectName(QStringLiteral("B2: Conn. to (DFU-SE) dev. with diff. FW rev."));
    B3->setObjectName(QStringLiteral("B3: Upgrading FW"));
    B4->setObjectName(QStringLiteral("B4: Uploading and verifying FW"));
    B6->setObjectName(QStringLiteral("B6: FW in dev. matches"));
    B7->setObjectName(QStringLiteral("B7: FW in dev. differs"));
    B8->setObjectName(QStringLiteral("B8: Invalid (DFU-SE) dev. conn."));
    B9->setObjectName(QStringLiteral("B9: Conn. to (DFU-SE) dev. with Empty OTP."));
    B10->setObjectName(QStringLiteral("B10: FW downloaded"));
    B11->setObjectName(QStringLiteral("B11: Waiting for the dev. to restart"));
    B12->setObjectName(QStringLiteral("B12: FW download failed"));
    B13->setObjectName(QStringLiteral("B13: Dev. not back yet after download"));
    B14->setObjectName(QStringLiteral("B14: FW read-back failed"));
    B15->setObjectName(QStringLiteral("B15: Conn. to (DFU-SE) dev. not to be written"));
    B16->setObjectName(QStringLiteral("B16: Dev. changed after download"));
    setInitialState(operating);
    operating->setInitialState(B1);

    // The machine listens to a signal only while a state with a transition on
    // it is active; a worker signal emitted right after another (sig_FwDownloaded,
    // then sig_FwDownloadFailed) could otherwise come before the state that
    // waits for it is entered, and be lost. These transitions of the state that
    // holds all others are never taken; they keep every worker signal heard.
    for (const char* signal :
         {SIGNAL(sig_NoDevConn()), SIGNAL(sig_DevConn(DeviceInfo)), SIGNAL(sig_FwDownloaded()),
          SIGNAL(sig_FwDownloadFailed(QString)), SIGNAL(sig_FwUploadedMatches()),
          SIGNAL(sig_FwUploadedDiffers()), SIGNAL(sig_FwUploadFailed(QString))})
        new GuardedTransition(
            worker, signal, [] { return false; }, operating);

    // The unit announcement: the first transition whose guard holds is taken.
    // Out of B1 the record is taken on leaving B1; out of the other states on
    // the transition itself.
    const auto announceFrom = [this](QState* source, QState* target,
                                     GuardedTransition::Guard guard) {
        auto* t = new GuardedTransition(&this->worker, SIGNAL(sig_DevConn(DeviceInfo)),
                                        std::move(guard), source);
        t->takeArguments = [this](const QList<QVariant>& arguments) {
            announcedDevice =
                arguments.isEmpty() ? DeviceInfo() : arguments.first().value<DeviceInfo>();
        };
        t->setTargetState(target);
        if (source != B1)
            connect(t, &QAbstractTransition::triggered, this, [this] { takeAnnouncedDevice(); });
        return t;
    };
    // Any unit, judged against the image; `also` must hold first. The unit written
    // last is judged by what its flash holds: back without the image, its write
    // failed; back with it, it is verified, also when its identity block is blank.
    const auto announceAnyUnit = [this, announceFrom](QState* source, std::function<bool()> also) {
        // Back as another product: the unit changed after the write.
        auto* changed = announceFrom(source, B16, [this, also] {
            return also() && device_is_written_unit() && !device_is_blank() &&
                   announcedDevice.otp.product.type != SM_B::desiredType;
        });
        connect(changed, &QAbstractTransition::triggered, this, [this] {
            changedProduct = typeShortName(announcedDevice.otp.product.type);
            if (changedProduct.isEmpty())
                changedProduct =
                    QStringLiteral("unit of type %1").arg(announcedDevice.otp.product.rawType);
            qInfo().noquote() << QStringLiteral("Unit \"%1\" came back after its write as a %2: "
                                                "the unit changed after the write")
                                     .arg(announcedDevice.serial, changedProduct);
        });
        // Back, but what its flash holds could not be read: not verified, not failed.
        auto* cameBackUnread = announceFrom(source, B14, [this, also] {
            return also() && device_is_written_unit() &&
                   announcedDevice.firmwareRead == FirmwareRead::Unread;
        });
        connect(cameBackUnread, &QAbstractTransition::triggered, this, [this] {
            readBackFailure = QStringLiteral(QT_TRANSLATE_NOOP(
                "Reason", "the unit came back, but its firmware information could not be read"));
            qInfo().noquote() << "Written unit not verified:" << readBackFailure;
        });
        auto* cameBackWrong = announceFrom(source, B12, [this, also] {
            return also() && device_is_written_unit() && !device_holds_desired_image();
        });
        connect(cameBackWrong, &QAbstractTransition::triggered, this, [this] {
            const FwInfo& fw = announcedDevice.fw;
            writeFailure = fw.revision.isEmpty()
                               ? QStringLiteral(QT_TRANSLATE_NOOP(
                                     "Reason", "the unit came back without readable firmware"))
                               : QStringLiteral("the unit came back with firmware revision "
                                                "\"%1\" instead of \"%2\"")
                                     .arg(fw.revision, SM_B::desiredRevision);
            qInfo().noquote() << "Firmware write failed:" << writeFailure;
        });
        // A blank identity hides the unit's product from the guards below.
        announceFrom(source, B4, [this, also] {
            return also() && device_is_written_unit() && device_is_blank();
        });
        // The write rule's refusals, each to the phase that tells it.
        announceFrom(source, B15, [this, also] {
            return also() && announcedDecision().reason == WriteReason::NotTheSerial;
        });
        announceFrom(source, B9, [this, also] { return also() && device_is_blank(); });
        announceFrom(source, B8, [this, also] { return also() && device_has_other_product(); });
        announceFrom(source, B15, [this, also] {
            const WriteDecision d = announcedDecision();
            return also() && d.kind == WriteDecision::Kind::Refuse &&
                   d.reason != WriteReason::SameRevision;
        });
        announceFrom(source, B2, [this, also] { return also() && device_has_other_revision(); });
        announceFrom(source, B4, [this, also] { return also() && device_has_same_revision(); });
    };
    announceAnyUnit(B1, [] { return true; });

    // A click writes only what the write rule allows for the connected unit.
    const auto writeOnClick = [this](QState* source) {
        auto* t = new GuardedTransition(
            this, SIGNAL(sig_DoDownload()),
            [this] {
                const WriteDecision d =
                    decisionFor(connectedDevice, flashIncomplete, consentConfirmed, consentBlank);
                if (d.write())
                    return true;
                const QString words = writeReasonWords(d.reason);
                qInfo().noquote() << QStringLiteral("Write of unit \"%1\" not started: %2")
                                         .arg(connectedDevice.serial, words);
                emit sig_WriteNotAllowed(words);
                return false;
            },
            source);
        t->setTargetState(B3);
    };
    writeOnClick(B2);
    // A unit with another revision read back and compared, not written (--verify).
    B2->addTransition(this, &SM_B::sig_DoVerify, B4);
    B2->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    // The write never started (the unit left, or the worker dropped the request).
    B3->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B3->addTransition(worker, &SM_A::sig_FwDownloaded, B10);
    // A good write ends with the worker's new cycle; a failed one is reported first.
    auto* failed = new GuardedTransition(worker, SIGNAL(sig_FwDownloadFailed(QString)),
                                         GuardedTransition::Guard(), B10);
    failed->takeArguments = [this](const QList<QVariant>& arguments) {
        writeFailure = arguments.isEmpty() ? QString() : arguments.first().toString();
    };
    failed->setTargetState(B12);
    B10->addTransition(worker, &SM_A::sig_NoDevConn, B11);
    // Waiting for the written unit; another unit is announced as from B1.
    announceAnyUnit(B11, [] { return true; });
    restartTimer.setSingleShot(true);
    B11->addTransition(&restartTimer, &QTimer::timeout, B13);
    writeOnClick(B12);
    B12->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    announceAnyUnit(B13, [] { return true; });

    B4->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B4->addTransition(worker, &SM_A::sig_FwUploadedMatches, B6);
    B4->addTransition(worker, &SM_A::sig_FwUploadedDiffers, B7);
    auto* readFailed = new GuardedTransition(worker, SIGNAL(sig_FwUploadFailed(QString)),
                                             GuardedTransition::Guard(), B4);
    readFailed->takeArguments = [this](const QList<QVariant>& arguments) {
        readBackFailure = arguments.isEmpty() ? QString() : arguments.first().toString();
    };
    readFailed->setTargetState(B14);
    B14->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B6->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    writeOnClick(B7);
    B7->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B8->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B15->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B16->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    writeOnClick(B9);
    B9->addTransition(worker, &SM_A::sig_NoDevConn, B1);

    connect(B1, &QState::entered, this, [this] {
        emit sig_UpgradeImpossible();
        connectedDevice = DeviceInfo();
        flashIncomplete = false;
    });
    connect(B1, &QState::exited, this, [this] { takeAnnouncedDevice(); });
    connect(B2, &QState::entered, this, [this] {
        emit sig_UpgradePossible();
        emit sig_DifferingRevision();
    });
    // Requests name the announced unit; the worker carries them out on no other.
    // The worker asks the rule again, with the unit read afresh, right before the write.
    connect(B3, &QState::entered, this, [this] {
        WritePolicy policy = writePolicy;
        policy.confirmed = consentConfirmed;
        policy.blankAsked = consentBlank;
        this->worker.setRequest(WorkerRequest::Download, connectedDevice.serial, policy);
    });
    // If the unit went away before the worker took the download, the request
    // must not outlive it.
    connect(B3, &QState::exited, this, [this] {
        this->worker.withdrawRequest(WorkerRequest::Download, connectedDevice.serial);
    });
    // The worker is asked first: the read-back starts while the window shows it.
    connect(B4, &QState::entered, this, [this] {
        this->worker.setRequest(WorkerRequest::UploadVerify, connectedDevice.serial);
        emit sig_UploadingVerifying();
    });
    connect(B4, &QState::exited, this, [this] {
        this->worker.withdrawRequest(WorkerRequest::UploadVerify, connectedDevice.serial);
    });
    // A read-back ends the wait for the written unit, whatever it found.
    const auto readBackDone = [this] {
        if (connectedDevice.serial == writtenSerial)
            writtenSerial.clear();
    };
    connect(B6, &QState::entered, this, [this, readBackDone] {
        readBackDone();
        emit sig_FwMatches();
    });
    connect(B7, &QState::entered, this, [this, readBackDone] {
        readBackDone();
        flashIncomplete = true;
        emit sig_UpgradePossible();
        emit sig_FwDiffers();
    });
    connect(B14, &QState::entered, this, [this, readBackDone] {
        readBackDone();
        emit sig_UpgradeImpossible();
        emit sig_ReadBackFailed(readBackFailure);
    });
    connect(B8, &QState::entered, this, [this] { emit sig_InvalidProduct(); });
    connect(B15, &QState::entered, this, [this] { emit sig_UpgradeImpossible(); });
    connect(B16, &QState::entered, this, [this] {
        emit sig_UpgradeImpossible();
        emit sig_UnitChanged(changedProduct);
    });
    connect(B9, &QState::entered, this, [this] {
        emit sig_UpgradeImpossible();
        emit sig_DifferingRevision();
    });
    connect(B10, &QState::entered, this, [this] {
        writtenSerial = connectedDevice.serial;
        writeFailure.clear();
    });
    connect(B11, &QState::entered, this, [this] {
        // As when the unit leaves: nothing to install until it is back.
        emit sig_UpgradeImpossible();
        emit sig_UnitRestarting();
        restartTimer.start(restartTimeoutMs);
    });
    connect(B11, &QState::exited, this, [this] { restartTimer.stop(); });
    connect(B12, &QState::entered, this, [this] {
        writtenSerial.clear(); // nothing to verify
        flashIncomplete = true;
        emit sig_UpgradePossible();
        emit sig_WriteFailed(writeFailure);
    });
    connect(B13, &QState::entered, this, [this] {
        // The unit runs its new firmware; it is verified when it is put into DFU
        // mode again, however long that takes.
        qInfo().noquote() << QStringLiteral("Unit \"%1\" not back in DFU mode within %2 s; "
                                            "waiting for it to verify the write")
                                 .arg(writtenSerial)
                                 .arg(restartTimeoutMs / 1000.0);
        connectedDevice = DeviceInfo();
        emit sig_UpgradeImpossible();
        emit sig_RestartWaitElapsed();
    });
}

void SM_B::takeAnnouncedDevice()
{
    connectedDevice = announcedDevice;
    flashIncomplete = false; // a new identification
    qInfo().noquote() << "Device connected with:\n" << deviceInfoText(connectedDevice);
    emit sig_DeviceConnected();
}

bool SM_B::device_is_written_unit() const
{
    return !writtenSerial.isEmpty() && announcedDevice.serial == writtenSerial;
}

bool SM_B::device_holds_desired_image() const
{
    // What the unit's flash says, whatever its OTP says (a blank OTP hides the
    // revision from the guards above).
    const FwInfo& fw = announcedDevice.fw;
    return fw.product.type == desiredType && fw.revision == desiredRevision;
}

void SM_B::do_download()
{
    requestWrite(false, false);
}

void SM_B::requestWrite(bool confirmed, bool blankAsked)
{
    consentConfirmed = confirmed;
    consentBlank = blankAsked;
    emit sig_DoDownload();
    consentConfirmed = false;
    consentBlank = false;
}

WriteDecision SM_B::decisionFor(const DeviceInfo& unit, bool incomplete, bool confirmed,
                                bool blankAsked) const
{
    UnitReading reading = unitReading(unit);
    reading.flashKnownIncomplete = incomplete;
    WritePolicy policy = writePolicy;
    policy.confirmed = confirmed;
    policy.blankAsked = blankAsked;
    return writeDecision(reading, policy);
}

WriteDecision SM_B::announcedDecision() const
{
    return decisionFor(announcedDevice, false, false, false);
}

WriteDecision SM_B::writeDecisionNow() const
{
    return decisionFor(connectedDevice, flashIncomplete, false, false);
}

void SM_B::do_verify()
{
    emit sig_DoVerify();
}

bool SM_B::device_has_valid_type(uint8_t type) const
{
    const DeviceInfo& w = announcedDevice;
    std::printf("device_has_valid_type(%i): valid %i, device_type: %i\n", int(type),
                w.valid ? 1 : 0, int(w.deviceType));
    std::fflush(stdout);
    return w.valid && type == w.deviceType;
}

bool SM_B::device_is_blank() const
{
    return announcedDevice.otp.blank;
}

bool SM_B::device_has_other_product() const
{
    if (!announcedDevice.valid)
        return false;
    return !device_has_valid_type(desiredType);
}

bool SM_B::device_has_other_revision() const
{
    return device_has_valid_type(desiredType) && desiredRevision != announcedDevice.fwRevision;
}

bool SM_B::device_has_same_revision() const
{
    return device_has_valid_type(desiredType) && desiredRevision == announcedDevice.fwRevision;
}

void SM_B::addDebugConnections()
{
    qInfo() << "SM_B: Add connections to show emitted signals";
    const auto traceSignal = [this](auto signal, const char* name) {
        const QString text = QStringLiteral("SM_B: /sig_%1").arg(QLatin1String(name));
        connect(this, signal, this, [text] { qDebug() << text; });
    };
    traceSignal(&SM_B::sig_UpgradeImpossible, "UpgradeImpossible");
    traceSignal(&SM_B::sig_UpgradePossible, "UpgradePossible");
    traceSignal(&SM_B::sig_DifferingRevision, "DifferingRevision");
    traceSignal(&SM_B::sig_DoDownload, "DoDownload");
    traceSignal(&SM_B::sig_UploadingVerifying, "UploadingVerifying");
    traceSignal(&SM_B::sig_FwMatches, "FwMatches");
    traceSignal(&SM_B::sig_FwDiffers, "FwDiffers");
    traceSignal(&SM_B::sig_DeviceConnected, "DeviceConnected");
    traceSignal(&SM_B::sig_InvalidProduct, "InvalidProduct");
    traceSignal(&SM_B::sig_UnitRestarting, "UnitRestarting");
    traceSignal(&SM_B::sig_WriteFailed, "WriteFailed");
    traceSignal(&SM_B::sig_RestartWaitElapsed, "RestartWaitElapsed");
    traceSignal(&SM_B::sig_ReadBackFailed, "ReadBackFailed");
    traceSignal(&SM_B::sig_UnitChanged, "UnitChanged");
    traceSignal(&SM_B::sig_WriteNotAllowed, "WriteNotAllowed");

    for (QState* state : {B1, B2, B3, B4, B6, B7, B8, B9, B10, B11, B12, B13, B14, B15, B16}) {
        const QString text = QStringLiteral("SM_B: entered %1").arg(state->objectName());
        connect(state, &QState::entered, this, [text] { qDebug() << text; });
    }
}
