/*
 * Changes and reads the emulated units of one state directory. Most operations go through
 * withState(), which opens the directory, hands its descriptor to a kunit_ call and closes it
 * again, so no descriptor outlives the operation. readFile() and writeFile() go straight to a
 * unit's files by path instead. In both ways an empty path stands for the directory named by
 * KELVARO_SIM_STATE.
 */
#include "unitstate.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace units {

namespace {

// Runs f on the open state directory (path, else the environment's; created when missing).
template <typename F> bool withState(const QString& path, F f)
{
    char dir[4096], why[256];
    const bool hadState = qEnvironmentVariableIsSet("KELVARO_SIM_STATE");
    const QByteArray saved = qgetenv("KELVARO_SIM_STATE");
    // kunit_open_state() is given no path to open, so the wanted directory is passed through the
    // environment. The old value, or its absence, is put back before f runs.
    if (!path.isEmpty())
        qputenv("KELVARO_SIM_STATE", QFile::encodeName(path));
    const int state = kunit_open_state(1, dir, sizeof dir, why, sizeof why);
    if (!path.isEmpty()) {
        if (hadState)
            qputenv("KELVARO_SIM_STATE", saved);
        else
            qunsetenv("KELVARO_SIM_STATE");
    }
    if (state < 0)
        return false;
    const bool ok = f(state, QFile::decodeName(dir));
    ::close(state);
    return ok;
}

} // namespace

bool State::prepare(const QString& config, const QByteArray& serial) const
{
    return withState(m_path, [&](int state, const QString&) {
        char err[512];
        // An empty serial is passed as a null pointer, not as an empty text.
        return kunit_prepare(state, config.toLatin1().constData(),
                             serial.isEmpty() ? nullptr : serial.constData(), err, sizeof err) == 0;
    });
}

bool State::plug(const QString& unitName, bool in) const
{
    return withState(m_path, [&](int state, const QString&) {
        const QByteArray name = QFile::encodeName(unitName);
        const int unit = kunit_open_unit(state, name.constData());
        if (unit < 0)
            return false;
        const int done = in ? kunit_enter_dfu(state, unit, name.constData())
                            : kunit_leave_dfu(state, unit, name.constData(), 0);
        ::close(unit);
        return done == 0;
    });
}

bool State::set(const char* setting, const QByteArray& value, const QString& unitName) const
{
    return withState(m_path, [&](int state, const QString& dir) {
        // Without a unit name the setting goes to every unit directory, in name order. When there
        // is none, the loop does not run and the result is true.
        const QStringList names =
            unitName.isEmpty() ? QDir(dir + QStringLiteral("/units"))
                                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)
                               : QStringList{unitName};
        bool ok = true;
        for (const QString& name : names) {
            const int unit = kunit_open_unit(state, QFile::encodeName(name).constData());
            // After the first failure nothing more is written: if the second of three units fails,
            // the first keeps the new value and the third its old one.
            ok = ok && unit >= 0 &&
                 kunit_write_text_at(unit, setting, (value + '\n').constData()) == 0;
            if (unit >= 0)
                ::close(unit);
        }
        return ok;
    });
}

bool State::setFault(const QString& unitName, const QString& fault, const QByteArray& argument,
                     bool on) const
{
    const int f = kunit_fault_by_name(fault.toLatin1().constData());
    // An unknown fault name gives a negative number and ends here, before the state directory is
    // opened or created.
    return f >= 0 && withState(m_path, [&](int state, const QString&) {
               const int unit = kunit_open_unit(state, QFile::encodeName(unitName).constData());
               const bool ok =
                   unit >= 0 && (on ? kunit_set_fault(unit, kunit_fault(f), argument.constData())
                                    : kunit_clear_fault(unit, kunit_fault(f))) == 0;
               if (unit >= 0)
                   ::close(unit);
               return ok;
           });
}

namespace {

QString unitFilePath(const QString& state, const QString& unitName, const QString& file)
{
    // The variable is read at each call. State "/tmp/s", unit "a" and file "b" give
    // "/tmp/s/units/a/b".
    return (state.isEmpty() ? qEnvironmentVariable("KELVARO_SIM_STATE") : state) +
           QStringLiteral("/units/") + unitName + QLatin1Char('/') + file;
}

} // namespace

bool State::swapUnit(const QString& name, const QByteArray& serial, const QByteArray& otp,
                     const QByteArray& flash) const
{
    return withState(m_path, [&](int state, const QString&) {
        // An empty flash goes in as a null pointer with size 0, whereas serial and otp are passed
        // as they are even when empty.
        return kunit_swap_unit(state, QFile::encodeName(name).constData(), serial.constData(),
                               otp.constData(), size_t(otp.size()),
                               flash.isEmpty() ? nullptr : flash.constData(),
                               size_t(flash.size())) == 0;
    });
}

QByteArray State::readFile(const QString& unitName, const QString& file) const
{
    QFile f(unitFilePath(m_path, unitName, file));
    // A file that cannot be opened and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool State::writeFile(const QString& unitName, const QString& file, const QByteArray& content) const
{
    QFile f(unitFilePath(m_path, unitName, file));
    // Opening replaces the old content and creates a missing file, but not a missing unit
    // directory, so an unknown unit gives false.
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace units
