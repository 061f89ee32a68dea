/*
 * Mounts a tmpfs with the system's mount command and runs umount on destruction, if the mount
 * succeeded.
 */
#include "tmpfsmount.h"

#include <QDir>
#include <QProcess>

TmpfsMount::~TmpfsMount()
{
    if (!m_dir.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {m_dir});
}

bool TmpfsMount::mount(const QString& dir, const QString& options)
{
    if (!QDir().mkpath(dir))
        return false;
    QProcess p;
    p.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                      QStringLiteral("-o"), options, QStringLiteral("tmpfs"), dir});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    // Set only after success: the destructor takes a non-empty directory as the sign that
    // something needs unmounting.
    m_dir = dir;
    return true;
}
