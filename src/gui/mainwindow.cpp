#include "gui/mainwindow.h"

#include "base/platform.h"
#include "gui/circle.h"
#include "gui/progressbar.h"
#include "info/productinfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>

double labelFontScale = 0.0;

namespace {

const int layoutWidth = 665;
const int layoutHeight = 517;
const int belowCentre = 50;
const QRect buttonRect(207, 417, 250, 40);
const int rightLabelWidth = 228;
const int buttonMinimumHeight = 30;

const char* const windowStyleSheet =
    "QMainWindow { border-image:url(\"://resources/background.jpg\") 0 0 0 0 stretch stretch; }";
const char* const whiteLabelStyleSheet =
    "QLabel { background-color : rgba(0,0,0,0%); color : rgba(175,175,175,100%); }";
const char* const blackLabelStyleSheet =
    "QLabel { background-color : rgba(0,0,0,0%); color : black; }";

int truncated(double v)
{
    return static_cast<int>(v);
}

QRect scaledRect(const QRect& r, double scale)
{
    return QRect(truncated(r.left() * scale), truncated(r.top() * scale),
                 truncated(r.width() * scale), truncated(r.height() * scale));
}

double computeLabelFontScale()
{
    double s = QGuiApplication::primaryScreen()->physicalDotsPerInch() / 110.0;
    if (compiledForOS() == OS::windows)
        s *= 1.3;
    return s;
}

} // namespace

MainWindow::MainWindow(const AppConfig& settings, QWidget* parent)
    : QMainWindow(parent), settings(settings)
{
    auto* central = new QWidget(this);
    setStyleSheet(QString::fromLatin1(windowStyleSheet));
    scale = compiledForOS() == OS::macOS
                ? 1.0
                : qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()) / 96.0;
    setCentralWidget(central);
    placeWidgets();
    downloadMode = false;
    emit downloadModeChanged();
    connect(this, &MainWindow::downloadModeChanged, this, &MainWindow::updateDownloadMode);
}

void MainWindow::placeWidgets()
{
    setFixedSize(truncated(layoutWidth * scale), truncated(layoutHeight * scale));
    const QSize centred(qRound(layoutWidth * scale), qRound(layoutHeight * scale));
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary->geometry();
    const QRect r = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, centred, screen);
    // The frame the window system adds (known once the window has been shown) must
    // stay on screen too.
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins =
        isVisible() ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                               frame.right() - inner.right(), frame.bottom() - inner.bottom())
                    : QMargins();
    const QRect wanted = r.translated(0, qRound(belowCentre * scale)).marginsAdded(margins);
    setGeometry(fitIntoArea(wanted, primary->availableGeometry()).marginsRemoved(margins));
    if (installButton)
        installButton->setGeometry(scaledRect(buttonRect, scale));
    if (progressBar) {
        progressBar->setGeometry(scaledRect(buttonRect, scale));
        progressBar->hide();
    }
}

void MainWindow::enableDownload()
{
    downloadMode = true;
    emit downloadModeChanged();
}

void MainWindow::disableDownload()
{
    downloadMode = false;
    emit downloadModeChanged();
}

void MainWindow::toggleDownload()
{
    if (downloadLocked && !downloadMode)
        return; // a button that would do nothing is not lit
    downloadMode = !downloadMode;
    emit downloadModeChanged();
}

void MainWindow::updateDownloadMode()
{
    if (installButton) {
        qInfo() << "MainWindow downloadMode: setEnabled" << downloadMode;
        installButton->setEnabled(downloadMode);
    }
    qInfo() << "Download " << (downloadMode ? "enabled" : "disabled");
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Q:
    case Qt::Key_Escape:
        emit finished();
        break;
    case Qt::Key_A:
        toggleDownload();
        break;
    default:
        break;
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeGuard && !closeGuard()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QRect fitIntoArea(const QRect& window, const QRect& area)
{
    QRect r = window;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void createLabels(const AppConfig& config, MainWindow* window, bool simulatorMode)
{
    window->show();
    for (const LabelInfo& info : config.labels) {
        if (!info.create) {
            if (info.id == QLatin1String("8b2") && window->installButton) {
                window->installButton->setText(info.text);
                continue;
            }
            if (!(info.id == QLatin1String("sim_mode") && simulatorMode))
                continue;
        }
        if (info.text.isEmpty())
            continue;

        auto* label = new QLabel(info.text, window);
        if (info.id == QLatin1String("2"))
            label->setText(info.text.arg(typeFullName(config.productType)));
        else if (info.id == QLatin1String("4"))
            label->setText(info.text.arg(config.revision));

        if (info.id == QLatin1String("2") || info.id == QLatin1String("3"))
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        else if (info.id == QLatin1String("4") || info.id == QLatin1String("4_hdr"))
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);

        if (info.id == QLatin1String("status_noDev"))
            window->statusLabel = label;

        if (!info.font.isEmpty()) {
            QFont font = label->font();
            font.setFamily(info.font);
            label->setFont(font);
        }
        if (info.size > 0) {
            if (labelFontScale == 0.0)
                labelFontScale = computeLabelFontScale();
            const int pixelSize = truncated(info.size * labelFontScale);
            if (pixelSize > 0) { // a size that scales below one pixel keeps the inherited font
                QFont font = label->font();
                font.setPixelSize(pixelSize);
                label->setFont(font);
            }
        }

        const QFontMetrics metrics(label->font());
        int width = metrics.horizontalAdvance(label->text());
        const int lines = label->text().count(QLatin1Char('\n')) + 1;
        const int height = lines * metrics.height();
        if (info.id == QLatin1String("4") || info.id == QLatin1String("4_hdr")) {
            width = truncated(rightLabelWidth * window->scale);
            qInfo() << "Overriding width to " << width << "for text:" << label->text();
        }
        label->resize(width, height);
        label->setStyleSheet(
            QString::fromLatin1(info.white ? whiteLabelStyleSheet : blackLabelStyleSheet));
        if (info.x > 0 && info.y > 0)
            label->move(qRound(info.x * window->scale), qRound(info.y * window->scale));
        label->show();
    }
}

MainWindow* createMainWindow(const AppConfig& config, QWidget* parent, bool simulatorMode)
{
    if (config.labelText(QStringLiteral("status_noDev")).isEmpty())
        qFatal("No message with id '%s' found, aborting", "status_noDev");

    auto* window = new MainWindow(config, parent);

    auto* button = new InstallButton(window);
    button->setFlat(false);
    button->setEnabled(true);
    button->setMinimumHeight(buttonMinimumHeight);
    button->setObjectName(QStringLiteral("GUI_8"));
    QObject::connect(button, &QPushButton::clicked, window, [] { qInfo() << "Install clicked"; });
    window->installButton = button;

    createLabels(config, window, simulatorMode);
    window->updateDownloadMode();

    window->progressBar = new ProgressBar(window);
    window->placeWidgets();

    for (CircleInfo c : config.circles) {
        c.x = qRound(c.x * window->scale);
        c.y = qRound(c.y * window->scale);
        c.radius = truncated(c.radius * window->scale);
        c.penWidth = truncated(c.penWidth * window->scale);
        auto* ring = new Circle(c, window);
        ring->show();
    }
    return window;
}
