/*
 * Reads this process's state back from Linux's /proc files and from an external decoder.
 * listeningPorts() first gathers the socket inode numbers behind this process's open descriptors.
 * It then keeps the rows of the kernel's TCP tables that are in the listening state and carry one
 * of those inodes. decodeQr() writes the picture to a temporary PNG and runs zbarimg on it, and
 * residentKiB() reads the VmRSS line of the status file.
 */
#include "room/room_checks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace room_checks {

QList<quint16> listeningPorts()
{
    QSet<QByteArray> mine;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        // When the entry's own target comes back empty, the link is read again through QFile.
        const QString target = fd.symLinkTarget().isEmpty() ? QFile::symLinkTarget(fd.filePath()) : fd.symLinkTarget();
        // Only the last path component is compared, so a link text resolved against the fd folder
        // still matches. "socket:[4321]" yields the inode text 4321 once the 8-character prefix
        // and the closing bracket are cut.
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith(QLatin1String("socket:[")))
            mine.insert(name.mid(8, name.size() - 9).toLatin1());
    }
    QList<quint16> ports;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Row 0 holds the column titles.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
            const QList<QByteArray> columns = lines[i].simplified().split(' ');
            // 0A in the st column is the kernel's listening state. Rows with fewer columns, such
            // as the empty one after the final '\n', are skipped.
            if (columns.size() < 10 || columns[3] != "0A" || !mine.contains(columns[9]))
                continue;
            // The local address ends in the port in hexadecimal: "0100007F:1F90" gives 0x1F90,
            // port 8080. A port listened on in both tables is listed once for each.
            ports.append(static_cast<quint16>(columns[1].split(':').last().toUInt(nullptr, 16)));
        }
    }
    return ports;
}

QString decodeQr(const QImage &image)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qr.png"));
    if (!image.save(path))
        return QStringLiteral("(could not save the picture)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // A normal exit with any exit code is accepted and its trimmed output returned; only a timeout
    // or a crash fails the test.
    if (!zbar.waitForFinished(20000) || zbar.exitStatus() != QProcess::NormalExit) {
        QTest::qFail("zbarimg (Debian: zbar-tools) did not run", __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:    1234 kB" gives 1234; -1 comes back when no such line is read.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace room_checks
