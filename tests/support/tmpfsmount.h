#pragma once

// A small tmpfs mounted for one test (it needs the right to mount file systems), unmounted
// when the object goes.

#include <QString>

class TmpfsMount
{
public:
    TmpfsMount() = default;
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    // Mounts a tmpfs with the mount options (e.g. "noexec,size=64m") on dir, made first when
    // missing; false when it cannot be mounted.
    bool mount(const QString& dir, const QString& options);

private:
    QString m_dir;
};
