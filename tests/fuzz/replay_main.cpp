// Replays a fuzz target's corpus without libFuzzer: every file named on the command
// line, and every file inside a directory named there, is passed to the target once.
// A broken invariant or a sanitizer report ends the run with a non-zero status.

#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);

    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QDir dir(arg);
        if (!dir.exists()) {
            files << arg;
            continue;
        }
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...: no input found\n", argv[0]);
        return 2;
    }

    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        const QByteArray name = path.toLocal8Bit();
        fuzz::currentInput = name.constData();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               size_t(bytes.size()));
        fuzz::currentInput = nullptr;
    }
    std::printf("%d inputs replayed\n", int(files.size()));
    return 0;
}
