#include "gui/mainwindow.h"

#include "base/platform.h"
#include "gui/circle.h"
#include "gui/progressbar.h"
#include "info/productinfo.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>
#include <QtMath>

#include <cmath>

double labelFontScale = 0.0;

namespace {

const int belowCentre = 50;
const QRect buttonRect(207, 417, 250, 40);
const int rightLabelWidth = 228;
const int buttonMinimumHeight = 30;
// The picture's light strip at its bottom, where the status line stands.
const int stripTop = 474;
// The headings above the unit end where its display begins.
const int topBandBottom = 112;
// Texts keep this far from the picture's right edge, as the headings' left margin.
const int sideMargin = 37;
const int gap = 6;
// Room kept for the frame and panels of the desktop around the window.
const double screenShare = 0.92;
// A large screen shows the window at least as large, relative to its height, as a
// 1080-line screen at 96 DPI does.
const int referenceScreenHeight = 1080;
// Texts that do not fit their box are set smaller, down to this share of their size.
const double smallestTextShare = 0.45;

// What the picture shows besides texts: the unit's display, its row of buttons, its
// TEST button and its USB socket. Texts keep off them, the rings and the install button.
const QRect pictureObstacles[] = {
    {213, 110, 211, 150}, {233, 300, 168, 33}, {468, 340, 64, 34}, {598, 298, 36, 18}};
// An obstacle beside less of a text's box than this is only kept off by its lines.
const int sideBySide = 12;

const char* const backgroundResource = ":/resources/background.jpg";

const QColor lightText(175, 175, 175);
const QColor darkText(Qt::black);
const QColor serialText(220, 220, 220);

int truncated(double v)
{
    return static_cast<int>(v);
}

double computeLabelFontScale()
{
    double s = QGuiApplication::primaryScreen()->physicalDotsPerInch() / 110.0;
    if (compiledForOS() == OS::windows)
        s *= 1.3;
    return s;
}

bool isRightHeading(const LabelInfo& info)
{
    return info.id == QLatin1String("4") || info.id == QLatin1String("4_hdr");
}

bool isRichText(const QLabel* label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QTextDocument* laidOutText(QTextDocument& doc, const QLabel* label, qreal width)
{
    doc.setDocumentMargin(0);
    doc.setDefaultFont(label->font());
    QTextOption option(label->alignment());
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    if (isRichText(label))
        doc.setHtml(label->text());
    else
        doc.setPlainText(label->text());
    doc.setTextWidth(width);
    return &doc;
}

// The size the label's text takes when it wraps at width (unbroken words may stick out:
// the returned width is then larger than width).
QSizeF textSize(const QLabel* label, qreal width)
{
    QTextDocument doc;
    laidOutText(doc, label, width);
    return QSizeF(doc.idealWidth(), doc.size().height());
}

// Whether the label's text, wrapped in the box, stays inside it and off the obstacles.
bool fitsIn(const QLabel* label, const QRect& box, const QVector<QRect>& obstacles)
{
    QTextDocument doc;
    laidOutText(doc, label, box.width());
    if (doc.idealWidth() > box.width() || std::ceil(doc.size().height()) > box.height())
        return false;
    for (const QRect& obstacle : obstacles) {
        if (!obstacle.intersects(box))
            continue;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            const QPointF at =
                doc.documentLayout()->blockBoundingRect(block).topLeft() + QPointF(box.topLeft());
            QTextLayout* layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i)
                if (layout->lineAt(i).naturalTextRect().translated(at).intersects(obstacle))
                    return false;
        }
    }
    return true;
}

// The widest line of the label's text, unwrapped.
qreal naturalWidth(const QLabel* label)
{
    return textSize(label, 1e6).width();
}

void setPointSize(QWidget* w, const QFont& base, double factor)
{
    QFont f = base;
    if (base.pixelSize() > 0)
        f.setPixelSize(qMax(1, qRound(base.pixelSize() * factor)));
    else
        f.setPointSizeF(qMax(1.0, base.pointSizeF() * factor));
    w->setFont(f);
}

} // namespace

void InstallButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // A two-colour ring: dark outside, light inside, visible on any button face.
    QPainter p(this);
    const int w = qMax(3, height() / 12);
    QRect r = rect().adjusted(w / 2, w / 2, -(w + 1) / 2, -(w + 1) / 2);
    p.setPen(QPen(QColor(0, 70, 160), w));
    p.drawRect(r);
    r.adjust(w, w, -w, -w);
    p.setPen(QPen(Qt::white, qMax(1, w / 2)));
    p.drawRect(r);
}

MainWindow::MainWindow(const AppConfig& settings, QWidget* parent)
    : QMainWindow(parent), settings(settings)
{
    auto* central = new QWidget(this);
    displayScale = compiledForOS() == OS::macOS
                       ? 1.0
                       : qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()) / 96.0;
    scale = displayScale;
    setCentralWidget(central);
    setAttribute(Qt::WA_OpaquePaintEvent);
    placeWidgets();
    downloadMode = false;
    emit downloadModeChanged();
    connect(this, &MainWindow::downloadModeChanged, this, &MainWindow::updateDownloadMode);
}

double MainWindow::startScale(const QRect& available, const QRect& screen, double displayScale,
                              int height)
{
    double s = displayScale;
    // Large screens: never smaller, relative to the screen, than on a 1080-line one.
    s = qMax(s, double(screen.height()) / referenceScreenHeight);
    // Small screens: as large as fits, keeping room for the window's frame.
    const double fit = qMin(available.width() * screenShare / layoutWidth,
                            available.height() * screenShare / height);
    if (truncated(layoutWidth * s) > available.width() ||
        truncated(height * s) > available.height())
        s = qMin(s, fit);
    else if (truncated(height * s) > available.height() * screenShare)
        s = qMin(s, fit);
    return s;
}

QScreen* MainWindow::screenOfWindow() const
{
    if (windowHandle() && windowHandle()->screen())
        return windowHandle()->screen();
    return QGuiApplication::primaryScreen();
}

void MainWindow::placeWidgets()
{
    QScreen* screen = screenOfWindow();
    const QRect available = screen->availableGeometry();
    scale = startScale(available, screen->geometry(), displayScale, layoutHeight + statusExtra);
    const QSize size(truncated(layoutWidth * scale),
                     truncated((layoutHeight + statusExtra) * scale));
    setMinimumSize(qMin(size.width(), layoutWidth / 2), qMin(size.height(), layoutHeight / 2));
    const QSize centred(qRound(layoutWidth * scale), qRound((layoutHeight + statusExtra) * scale));
    const QRect r =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, centred, screen->geometry());
    // The frame the window system adds (known once the window has been shown) must
    // stay on screen too.
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins =
        isVisible() ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                               frame.right() - inner.right(), frame.bottom() - inner.bottom())
                    : QMargins();
    const QRect wanted =
        QRect(r.topLeft(), size).translated(0, qRound(belowCentre * scale)).marginsAdded(margins);
    m_requestedSize = size;
    setGeometry(fitIntoArea(wanted, available).marginsRemoved(margins));
    if (!placed.isEmpty())
        relayout();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The frame the window system adds is known now: it stays on screen too.
    const QRect area = screenOfWindow()->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame != geometry() && !area.contains(frame))
        move(fitIntoArea(frame, area).topLeft());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    relayout(false);
}

QRect MainWindow::shown(const QRect& r) const
{
    const double s = scale;
    return QRect(offsetX + qRound(r.left() * s), qRound(r.top() * s),
                 qRound((r.right() + 1) * s) - qRound(r.left() * s),
                 qRound((r.bottom() + 1) * s) - qRound(r.top() * s));
}

QVector<QRect> MainWindow::obstacles() const
{
    QVector<QRect> all(std::begin(pictureObstacles), std::end(pictureObstacles));
    all << buttonRect;
    for (const auto& ring : rings)
        all << QRect(ring.second.x - ring.second.radius, ring.second.y - ring.second.radius,
                     2 * ring.second.radius, 2 * ring.second.radius);
    return all;
}

QRect MainWindow::boxOf(const Placed& p) const
{
    const LabelInfo& info = p.info;
    const bool placedAt = info.x > 0 && info.y > 0;
    const int x = placedAt ? info.x : 0;
    const int y = placedAt ? info.y : 0;
    const int bottomOfAll = layoutHeight + statusExtra - 4;
    if (p.label == statusLabel)
        return QRect(QPoint(x, y), QPoint(layoutWidth - x - 1, bottomOfAll - 1));
    // Down to the next label below that shares its column, the display's top for the
    // headings, or the strip's top.
    int bottom = y < topBandBottom ? topBandBottom : y < stripTop ? stripTop : bottomOfAll;
    const bool leftColumn = x < buttonRect.left();
    for (const Placed& other : placed) {
        const bool otherPlaced = other.info.x > 0 && other.info.y > 0;
        const int oy = otherPlaced ? other.info.y : 0;
        const int ox = otherPlaced ? other.info.x : 0;
        if (&other != &p && oy > y && oy < bottom && (ox < buttonRect.left()) == leftColumn &&
            !isRightHeading(other.info))
            bottom = oy;
    }
    if (isRightHeading(info))
        return QRect(QPoint(x, y), QPoint(x + rightLabelWidth - 1, bottom - 1));
    // Rightwards up to what stands beside it.
    int right = layoutWidth - sideMargin;
    for (const QRect& o : obstacles()) {
        const int beside = qMin(bottom, o.bottom() + 1) - qMax(y, o.top());
        if (o.left() > x && beside >= sideBySide)
            right = qMin(right, o.left() - gap);
    }
    return QRect(QPoint(x, y), QPoint(right - 1, bottom - 1));
}

void MainWindow::layOutLabel(Placed& p, const QRect& box)
{
    QLabel* label = p.label;
    const double textScale = scale / displayScale;
    QFont base = QApplication::font();
    if (!p.info.font.isEmpty())
        base.setFamily(p.info.font);
    if (p.info.size > 0) {
        if (labelFontScale == 0.0)
            labelFontScale = computeLabelFontScale();
        const int pixelSize = truncated(p.info.size * labelFontScale);
        if (pixelSize > 0) // a size that scales below one pixel keeps the inherited font
            base.setPixelSize(pixelSize);
    }
    double factor = textScale;
    for (;;) {
        setPointSize(label, base, factor);
        label->setText(scaledFontSizes(p.text, factor));
        if (fitsIn(label, box, m_obstaclesShown) || factor < textScale * smallestTextShare)
            break;
        factor *= 0.92;
    }
    label->setGeometry(box);
}

void MainWindow::relayout(bool force)
{
    if (m_inLayout)
        return;
    if (size() != m_requestedSize) // resized by the user or the window system
        scale = qMin(width() / double(layoutWidth), height() / double(layoutHeight + statusExtra));
    if (!force && size() == m_laidOutSize && scale == m_laidOutScale)
        return;
    m_inLayout = true;
    offsetX = qMax(0, (width() - truncated(layoutWidth * scale)) / 2);
    const double s = scale;
    const auto toWindow = [this](const QRect& r) { return shown(r); };

    m_obstaclesShown.clear();
    for (const QRect& o : obstacles())
        m_obstaclesShown << toWindow(o);

    // The right heading first: the left one ends where its text begins.
    int rightHeadingLeft = layoutWidth - sideMargin;
    for (Placed& p : placed) {
        if (!isRightHeading(p.info))
            continue;
        QRect box = boxOf(p);
        const int right = box.right() + 1;
        const double textScale = scale / displayScale;
        setPointSize(p.label, QApplication::font(), textScale);
        p.label->setText(scaledFontSizes(p.text, textScale));
        const int wanted = qCeil(naturalWidth(p.label) / s) + 1;
        // Grows to the left for a longer text, as far as the window's middle.
        box.setLeft(qMax(layoutWidth / 2, qMin(box.left(), right - wanted)));
        layOutLabel(p, toWindow(box));
        rightHeadingLeft = qMin(rightHeadingLeft, box.left());
    }
    for (Placed& p : placed) {
        if (isRightHeading(p.info))
            continue;
        QRect box = boxOf(p);
        if (box.top() < topBandBottom && box.left() < layoutWidth / 2)
            box.setRight(rightHeadingLeft - 2 * gap);
        layOutLabel(p, toWindow(box));
    }
    const QRect button = toWindow(buttonRect);
    if (installButton) {
        installButton->setGeometry(button);
        // The button's text in the button, set smaller if it needs to be.
        double factor = scale / displayScale;
        const QFont base = QApplication::font();
        for (;;) {
            setPointSize(installButton, base, factor);
            if (QFontMetrics(installButton->font()).horizontalAdvance(installButton->text()) <=
                    button.width() - 12 ||
                factor < 0.3)
                break;
            factor *= 0.92;
        }
    }
    if (progressBar) {
        progressBar->setGeometry(button);
        QFont f = QApplication::font();
        f.setPointSizeF(f.pointSizeF() * scale / displayScale);
        progressBar->setFont(f);
    }
    for (const auto& ring : qAsConst(rings)) {
        CircleInfo c = ring.second;
        c.x = offsetX + qRound(c.x * s);
        c.y = qRound(c.y * s);
        c.radius = truncated(c.radius * s);
        c.penWidth = truncated(c.penWidth * s);
        ring.first->place(c);
    }
    m_laidOutSize = size();
    m_laidOutScale = scale;
    m_inLayout = false;
    emit laidOut();
    update();
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QSize shown(truncated(layoutWidth * scale), truncated(layoutHeight * scale));
    if (m_background.size() != shown) {
        // Decoded once at the size it is shown at (again only when that changes).
        QImageReader reader(QString::fromLatin1(backgroundResource));
        reader.setScaledSize(shown);
        QImage image = reader.read();
        if (!image.isNull()) {
            m_stripColour = image.pixelColor(image.width() / 2, image.height() - 2);
            m_background = QPixmap::fromImage(std::move(image)); // no second copy
        }
    }
    const QRect picture(QPoint(offsetX, 0), m_background.size());
    const QRegion outside = QRegion(rect()).subtracted(picture);
    for (const QRect& r : outside)
        p.fillRect(r, m_stripColour);
    p.drawPixmap(picture.topLeft(), m_background);
    if (!m_painted) {
        m_painted = true;
        emit firstPainted();
    }
}

void MainWindow::setStatusText(const QString& text)
{
    for (Placed& p : placed) {
        if (p.label != statusLabel)
            continue;
        p.text = text;
        QTextDocument plain;
        plain.setHtml(text);
        statusLabel->setAccessibleDescription(plain.toPlainText().simplified());
        // Only the status line changes, unless the window has to grow for it.
        if (growForStatus() || !m_laidOutSize.isValid())
            relayout();
        else
            layOutLabel(p, shown(boxOf(p)));
        return;
    }
}

QString MainWindow::statusText() const
{
    for (const Placed& p : placed)
        if (p.label == statusLabel)
            return p.text;
    return QString();
}

void MainWindow::setSerialText(const QString& text)
{
    for (Placed& p : placed) {
        if (p.label != serialLabel)
            continue;
        p.text = text;
        QTextDocument plain;
        plain.setHtml(text);
        serialLabel->setAccessibleDescription(plain.toPlainText().simplified());
        layOutLabel(p, serialLabel->geometry());
        serialLabel->show();
        return;
    }
}

// A status text longer than its strip makes the window taller, where the screen has
// room; otherwise its text is set smaller (relayout). True when the layout changed.
bool MainWindow::growForStatus()
{
    Placed* status = nullptr;
    for (Placed& p : placed)
        if (p.label == statusLabel)
            status = &p;
    if (!status)
        return false;
    const int oldExtra = statusExtra;
    statusExtra = 0;
    const QRect box = boxOf(*status);
    const double textScale = scale / displayScale;
    setPointSize(statusLabel, QApplication::font(), textScale);
    statusLabel->setText(scaledFontSizes(status->text, textScale));
    const qreal needed = textSize(statusLabel, box.width() * scale).height() / scale;
    // The window keeps its height for a shorter text: the strip is just taller then.
    statusExtra = qMax(oldExtra, qCeil(needed) - box.height());
    if (statusExtra == oldExtra)
        return false;
    const QRect area = screenOfWindow()->availableGeometry();
    const int frameHeight = frameGeometry().height() - geometry().height();
    const int wantedHeight = qRound((layoutHeight + statusExtra) * scale);
    const int height = qMax(this->height(), qMin(wantedHeight, area.height() - frameHeight));
    // Where the screen has no room, the layout becomes smaller to make it.
    m_requestedSize = height < wantedHeight ? QSize() : QSize(width(), height);
    resize(width(), height);
    if (isVisible())
        move(fitIntoArea(frameGeometry(), area).topLeft());
    return true;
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

QString scaledFontSizes(const QString& text, double factor)
{
    if (qFuzzyCompare(factor, 1.0) || !text.contains(QLatin1String("font-size")))
        return text;
    static const QRegularExpression size(
        QStringLiteral("font-size\\s*:\\s*([0-9]+(?:\\.[0-9]+)?)pt"));
    QString out;
    int from = 0;
    QRegularExpressionMatchIterator it = size.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart(1) - from);
        out += QString::number(m.captured(1).toDouble() * factor, 'f', 2);
        from = m.capturedEnd(1);
    }
    out += text.mid(from);
    return out;
}

void createLabels(const AppConfig& config, MainWindow* window, bool simulatorMode)
{
    for (const LabelInfo& info : config.labels) {
        const bool serial = info.id == QLatin1String("record_info");
        if (!info.create) {
            if (info.id == QLatin1String("8b2") && window->installButton) {
                window->installButton->setText(translatedText(info));
                window->installButton->setAccessibleName(translatedText(info));
                continue;
            }
            if (!(info.id == QLatin1String("sim_mode") && simulatorMode) && !serial)
                continue;
        }
        if (info.text.isEmpty())
            continue;

        QString text = translatedText(info);
        if (info.id == QLatin1String("2"))
            text = translatedText(info).arg(typeFullName(config.productType));
        else if (info.id == QLatin1String("4"))
            text = translatedText(info).arg(config.revision);
        auto* label = new QLabel(text, window);
        label->setWordWrap(true);

        if (info.id == QLatin1String("4") || info.id == QLatin1String("4_hdr"))
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        else
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        if (info.id == QLatin1String("status_noDev")) {
            window->statusLabel = label;
            // Its sentences are rich text; what they quote from outside is escaped.
            label->setTextFormat(Qt::RichText);
            label->setAccessibleName(MainWindow::tr("Status"));
        }
        if (serial) {
            window->serialLabel = label;
            label->setTextFormat(Qt::RichText); // the serial in it is escaped
            label->setAccessibleName(MainWindow::tr("Unit"));
            label->hide();
        }
        if (isRightHeading(info))
            qInfo() << "Overriding width to " << truncated(rightLabelWidth * window->scale)
                    << "for text:" << label->text();

        // Colours through the palette; the window has no style sheets.
        QPalette palette = label->palette();
        // The serial line stands where the picture's frame lightens: a lighter grey keeps
        // it at 4.5:1 and more there.
        palette.setColor(QPalette::WindowText, serial       ? serialText
                                               : info.white ? lightText
                                                            : darkText);
        label->setPalette(palette);
        window->placed.append({label, info, text});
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
    button->setAutoDefault(true); // Enter presses it too while it has the focus
    button->setObjectName(QStringLiteral("GUI_8"));
    button->setAccessibleDescription(
        MainWindow::tr("Writes the firmware this program carries to the connected unit. "
                       "Tab moves the focus to it; Space or Enter presses it."));
    QObject::connect(button, &QPushButton::clicked, window, [] { qInfo() << "Install clicked"; });
    window->installButton = button;

    createLabels(config, window, simulatorMode);
    window->updateDownloadMode();

    // Hidden until a transfer: its style sheet waits until the window has been painted.
    window->progressBar = new ProgressBar(window, ProgressBar::StyleSheet::Later);
    window->progressBar->hide();
    QObject::connect(window, &MainWindow::firstPainted, window->progressBar,
                     &ProgressBar::applyStyleSheet, Qt::QueuedConnection);

    for (const CircleInfo& c : config.circles)
        window->rings.append({new Circle(c, window), c});
    // Laid out once, all texts in place (the status line may make the window taller).
    if (window->statusLabel)
        window->setStatusText(window->statusText());
    else
        window->relayout();
    return window;
}
