#include "flow/sm_b.h"

#include "flow/guardedtransition.h"

#include <QDebug>

#include <cstdio>

uint8_t SM_B::desiredType = 0;
QString SM_B::desiredRevision;

SM_B::SM_B(SM_A* worker, uint8_t desiredType, const QString& desiredRevision)
    : QStateMachine(nullptr), B1(new QState(this)), B2(new QState(this)), B3(new QState(this)),
      B4(new QState(this)), B6(new QState(this)), B7(new QState(this)), B8(new QState(this)),
      B9(new QState(this)), worker(*worker)
{
    SM_B::desiredType = desiredType;
    SM_B::desiredRevision = desiredRevision;

    B1->setObjectName(QStringLiteral("B1: No (DFU-SE) dev. conn."));
    B2->setObjectName(QStringLiteral("B2: Conn. to (DFU-SE) dev. with diff. FW rev."));
    B3->setObjectName(QStringLiteral("B3: Upgrading FW"));
    B4->setObjectName(QStringLiteral("B4: Uploading and verifying FW"));
    B6->setObjectName(QStringLiteral("B6: FW in dev. matches"));
    B7->setObjectName(QStringLiteral("B7: FW in dev. differs"));
    B8->setObjectName(QStringLiteral("B8: Invalid (DFU-SE) dev. conn."));
    B9->setObjectName(QStringLiteral("B9: Conn. to (DFU-SE) dev. with Empty OTP."));
    setInitialState(B1);

    // The unit announcement: the first transition whose guard holds is taken.
    const auto announce = [this](QState* target, GuardedTransition::Guard guard) {
        auto* t = new GuardedTransition(&this->worker, SIGNAL(sig_DevConn(DeviceInfo)),
                                        std::move(guard), B1);
        t->takeArguments = [this](const QList<QVariant>& arguments) {
            announcedDevice =
                arguments.isEmpty() ? DeviceInfo() : arguments.first().value<DeviceInfo>();
        };
        t->setTargetState(target);
    };
    announce(B9, [this] { return device_is_blank(); });
    announce(B8, [this] { return device_has_other_product(); });
    announce(B2, [this] { return device_has_other_revision(); });
    announce(B4, [this] { return device_has_same_revision(); });

    B2->addTransition(this, &SM_B::sig_DoDownload, B3);
    B2->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B3->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B4->addTransition(worker, &SM_A::sig_FwUploadedMatches, B6);
    B4->addTransition(worker, &SM_A::sig_FwUploadedDiffers, B7);
    B6->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B7->addTransition(this, &SM_B::sig_DoDownload, B3);
    B7->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B8->addTransition(worker, &SM_A::sig_NoDevConn, B1);
    B9->addTransition(this, &SM_B::sig_DoDownload, B3);
    B9->addTransition(worker, &SM_A::sig_NoDevConn, B1);

    connect(B1, &QState::entered, this, [this] {
        emit sig_UpgradeImpossible();
        connectedDevice = DeviceInfo();
    });
    connect(B1, &QState::exited, this, [this] {
        connectedDevice = announcedDevice;
        qInfo().noquote() << "Device connected with:\n" << deviceInfoText(connectedDevice);
        emit sig_DeviceConnected();
    });
    connect(B2, &QState::entered, this, [this] {
        emit sig_UpgradePossible();
        emit sig_DifferingRevision();
    });
    connect(B3, &QState::entered, this,
            [this] { this->worker.setRequest(WorkerRequest::Download); });
    // B3 is left when the worker starts a new cycle. If the unit went away
    // before the worker took the download, the request must not be carried
    // over to whatever unit is connected next.
    connect(B3, &QState::exited, this, [this] {
        if (this->worker.pendingRequest() == WorkerRequest::Download)
            this->worker.setRequest(WorkerRequest::None);
    });
    connect(B4, &QState::entered, this, [this] {
        emit sig_UploadingVerifying();
        this->worker.setRequest(WorkerRequest::UploadVerify);
    });
    connect(B6, &QState::entered, this, [this] { emit sig_FwMatches(); });
    connect(B7, &QState::entered, this, [this] {
        emit sig_UpgradePossible();
        emit sig_FwDiffers();
    });
    connect(B8, &QState::entered, this, [this] { emit sig_InvalidProduct(); });
    connect(B9, &QState::entered, this, [this] {
        emit sig_UpgradeImpossible();
        emit sig_DifferingRevision();
    });
}

void SM_B::do_download()
{
    emit sig_DoDownload();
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

    for (QState* state : {B1, B2, B3, B4, B6, B7, B8, B9}) {
        const QString text = QStringLiteral("SM_B: entered %1").arg(state->objectName());
        connect(state, &QState::entered, this, [text] { qDebug() << text; });
    }
}
