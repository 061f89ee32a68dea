#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// The private working directory that receives the extracted payload and the
// files the DFU tool reads and writes. Created on first use (the start-up makes
// it right after reading the command line, so --help and --version never do) and
// removed with everything in it when the process ends.
namespace workdir {

enum FileId
{
    dfu_util = 0,
    firmware_dfu = 1,
    firmware_bin = 2,
    uploaded_FW = 3,
    uploaded_FW_info = 4,
    uploaded_OTP = 5,
};

// The directory object, created on first call under baseDirectory(); invalid (with
// an error text) when the directory cannot be made.
QTemporaryDir& tempDir();
// Where the directory is made: the system's temporary path, or, when TMPDIR names
// nothing that exists, that name as given (so creating there fails and never lands
// at the file-system root).
QString baseDirectory();
// baseDirectory() + "/upgrade_XXXXXX".
QString templatePath();

extern QMap<FileId, QString> fileNames;

extern const QString firmwareDfu;    // "firmware.dfu"
extern const QString firmwareBin;    // "firmware.bin"
extern const QString uploadedFw;     // "uploaded_FW.bin"
extern const QString uploadedFwInfo; // "uploaded_FW_info.bin"
extern const QString uploadedOtp;    // "uploaded_OTP.bin"
extern const QString dfuUtilExe;     // "dfu-util.exe" on Windows, "dfu-util" elsewhere

// The working directory's path, "/", and the file name; empty text when the
// directory could not be created.
QString path(const QString& name);
// "%1/%2" with the working directory's path and dfuUtilExe; empty text when the
// directory could not be created.
QString dfuUtilPath();

} // namespace workdir

// True when the program carries its DFU tool and extracts it into the working directory;
// false in a build that runs the system's dfu-util instead (systemToolPath()).
bool carriesTool();
// The system's dfu-util that such a build runs ("/usr/bin/dfu-util"); empty when the program
// carries its own.
QString systemToolPath();
// The directory the tool runner starts dfu-util from: the working directory (the carried
// tool), or the system tool's directory.
QString toolDirectoryPath();

// Copies the named resources into the working directory, in order; never over an
// existing file. The first failure is described in *failure ("<name>: <reason>").
bool extractPayload(const QList<workdir::FileId>& ids, bool strict, QString* failure = nullptr);

// Adds the three execute bits to the file's permissions.
bool makeExecutable(const QString& path);

// Why the working directory could not be made, with what to do; empty when it exists.
QString workingDirectoryFailure();

// Creates the working directory, extracts the firmware files and, when the program
// carries it, the DFU tool, and marks the tool executable. When any of it fails, removes what was
// made and returns false with a sentence in *failure that names the directory, the reason and what
// to do.
bool prepareWorkingDirectory(QString* failure);
