/*
 * Runs a private cupsd from a temporary folder. start writes a cupsd.conf and cups-files.conf that
 * keep every path inside that folder, launches cupsd in the foreground, and polls its Unix socket
 * until it accepts connections. Queues are then made by running CUPS command-line tools against
 * that socket, each with a one-size PPD written beside it, so start must succeed before any add or
 * setDefault call. Each failing step stores its reason in diagnostics_. stop, which the destructor
 * also calls, resumes a paused scheduler before ending it and removes the socket file.
 */
#include "cups/private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Searched only when PATH finds nothing, since cupsd and lpadmin often live in sbin folders that a
// user's PATH lacks.
const QStringList kToolDirs{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                            QStringLiteral("/bin")};

// Returns an empty string when neither search finds the program; each caller reports that as not
// found.
QString tool(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, kToolDirs) : found;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A short write counts as failure, so callers never go on with a half-written configuration or
    // PPD.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// A PPD with one paper size, which is therefore the queue's default. PPDs give the
// printable area from the bottom-left corner of the paper.
QByteArray ppd(const PrivateCups::Paper &paper)
{
    const QByteArray name = paper.name.toLatin1();
    const QByteArray size = QByteArray::number(paper.width) + ' ' + QByteArray::number(paper.height);
    // Converts margins to the PPD's lower-left and upper-right corners: kLetter (612 x 792, left
    // 20, top 22, right 20, bottom 18) gives "20 18 592 770".
    const QByteArray area = QByteArray::number(paper.left) + ' ' + QByteArray::number(paper.bottom) + ' '
                            + QByteArray::number(paper.width - paper.right) + ' '
                            + QByteArray::number(paper.height - paper.top);
    const QByteArray setSize = "\"<</PageSize[" + size + "]>>setpagedevice\"";
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"TESTQ.PPD\"\n"
           "*Manufacturer: \"Test\"\n"
           "*Product: \"(Test Queue)\"\n"
           "*ModelName: \"Test Queue\"\n"
           "*ShortNickName: \"Test Queue\"\n"
           "*NickName: \"Test Queue\"\n"
           "*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n"
           "*ColorDevice: True\n"
           "*DefaultColorSpace: RGB\n"
           "*FileSystem: False\n"
           "*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n"
           "*TTRasterizer: Type42\n"
           "*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n"
           "*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: "
           + name
           + "\n"
             "*PageSize "
           + name + ": " + setSize
           + "\n"
             "*CloseUI: *PageSize\n"
             "*OpenUI *PageRegion: PickOne\n"
             "*OrderDependency: 10 AnySetup *PageRegion\n"
             "*DefaultPageRegion: "
           + name
           + "\n"
             "*PageRegion "
           + name + ": " + setSize
           + "\n"
             "*CloseUI: *PageRegion\n"
             "*DefaultImageableArea: "
           + name
           + "\n"
             "*ImageableArea "
           + name + ": \"" + area
           + "\"\n"
             "*DefaultPaperDimension: "
           + name
           + "\n"
             "*PaperDimension "
           + name + ": \"" + size + "\"\n";
}

} // namespace

// QTemporaryDir replaces XXXXXX with unique characters; if the folder cannot be made,
// dir_.isValid() is false, and start checks that first.
PrivateCups::PrivateCups() : dir_(QDir::tempPath() + QStringLiteral("/bingo-cups-XXXXXX"))
{
    // Merged channels let the failure path in start collect all of cupsd's output with one
    // readAll.
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes must not leave its scheduler running, even while it is paused.
    cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

PrivateCups::~PrivateCups() { stop(); }

QString PrivateCups::path(const QString &name) const { return dir_.filePath(name); }

QString PrivateCups::socketPath() const { return path(QStringLiteral("cups.sock")); }

void PrivateCups::useFromThisProcess() const
{
    qputenv("CUPS_SERVER", socketPath().toLocal8Bit());
    // libcups looks for client.conf and lpoptions here; an empty folder of ours has neither.
    qputenv("CUPS_SERVERROOT", path(QStringLiteral("client")).toLocal8Bit());
    // Either variable would override the default destination that setDefault gives the scheduler.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

bool PrivateCups::start()
{
    if (!dir_.isValid()) {
        diagnostics_ = QStringLiteral("no temporary folder");
        return false;
    }
    // Run as root, cupsd hands some work to the user lp: it must be able to reach the folders.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther);
    // These are the folders cups-files.conf names below, plus client, which stays empty as the
    // clients' CUPS_SERVERROOT.
    for (const char *sub : {"client", "spool", "cache", "state", "log", "tmp"})
        QDir(dir_.path()).mkpath(QString::fromLatin1(sub));

    const QByteArray root = dir_.path().toLocal8Bit();
    // cupsd listens only on the socket. PreserveJobFiles keeps each job's document in spool, which
    // spooledDocuments relies on. The open Location and policy let lpadmin and the other tools act
    // without authentication.
    const QByteArray cupsdConf = "Listen " + socketPath().toLocal8Bit()
                                 + "\n"
                                   "LogLevel debug\n"
                                   "Browsing No\n"
                                   "WebInterface No\n"
                                   "DefaultAuthType None\n"
                                   "PreserveJobFiles Yes\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Every path cupsd writes, including printcap and the logs that errorLogTail reads, lies under
    // the temporary folder.
    const QByteArray filesConf = "ServerRoot " + root
                                 + "\n"
                                   "RequestRoot "
                                 + root
                                 + "/spool\n"
                                   "CacheDir "
                                 + root
                                 + "/cache\n"
                                   "StateDir "
                                 + root
                                 + "/state\n"
                                   "TempDir "
                                 + root
                                 + "/tmp\n"
                                   "ErrorLog "
                                 + root
                                 + "/log/error_log\n"
                                   "AccessLog "
                                 + root
                                 + "/log/access_log\n"
                                   "PageLog "
                                 + root
                                 + "/log/page_log\n"
                                   "Printcap "
                                 + root + "/printcap\n";
    if (!writeFile(path(QStringLiteral("cupsd.conf")), cupsdConf)
        || !writeFile(path(QStringLiteral("cups-files.conf")), filesConf)) {
        diagnostics_ = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }

    const QString cupsd = tool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        diagnostics_ = QStringLiteral("cupsd not found");
        return false;
    }
    // -f keeps cupsd in the foreground, so cupsd_ is the scheduler itself and its state tells
    // whether the scheduler still runs.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                         QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    if (!cupsd_.waitForStarted(10000)) {
        diagnostics_ = cupsd_.errorString();
        return false;
    }

    // Ready once the socket takes connections.
    const QByteArray socket = socketPath().toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array that also needs room for the terminating NUL, hence >=; a long
    // temporary path can exceed it.
    if (static_cast<std::size_t>(socket.size()) >= sizeof address.sun_path) {
        diagnostics_ = QStringLiteral("socket path too long");
        return false;
    }
    qstrcpy(address.sun_path, socket.constData());
    const QDeadlineTimer deadline(20000);
    // A fresh socket is opened for each try, every 50 ms for up to 20 s. The loop ends early when
    // cupsd exits, leaving its output for the diagnostics.
    while (!deadline.hasExpired() && cupsd_.state() == QProcess::Running) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool up = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        if (up)
            return true;
        QThread::msleep(50);
    }
    diagnostics_ = QString::fromLocal8Bit(cupsd_.readAll()) + errorLogTail();
    // Ends a scheduler that runs but never opened its socket, so it does not outlive the failed
    // start.
    stop();
    return false;
}

void PrivateCups::stop()
{
    // Returns at once when cupsd never started or has already ended, so the destructor can call
    // stop after an explicit stop.
    if (cupsd_.state() == QProcess::NotRunning)
        return;
    // A stopped process leaves SIGTERM pending until it is continued; without resume, the 15 s
    // wait would run out and end in SIGKILL.
    resume();
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(15000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
    // A socket file left behind would still look like a scheduler to libcups.
    QFile::remove(socketPath());
}

void PrivateCups::pause()
{
    // paused_ is set only when SIGSTOP was delivered, so resume sends SIGCONT only to a process
    // that this object stopped.
    if (cupsd_.state() == QProcess::Running && ::kill(static_cast<pid_t>(cupsd_.processId()), SIGSTOP) == 0)
        paused_ = true;
}

void PrivateCups::resume()
{
    if (paused_ && ::kill(static_cast<pid_t>(cupsd_.processId()), SIGCONT) == 0)
        paused_ = false;
}

// Reaches the scheduler both through the environment and with -h. diagnostics_ takes the tool's
// output whether or not the tool succeeds, so after a success it no longer holds an earlier error.
bool PrivateCups::run(const QString &name, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    environment.insert(QStringLiteral("CUPS_SERVERROOT"), path(QStringLiteral("client")));
    process.setProcessEnvironment(environment);
    const QString program = tool(name);
    if (program.isEmpty()) {
        diagnostics_ = name + QStringLiteral(" not found");
        return false;
    }
    process.start(program, QStringList{QStringLiteral("-h"), socketPath()} + arguments);
    // waitForFinished is false when the program could not start or ran over 30 s; a crash or a
    // nonzero exit code also counts as failure.
    const bool ok =
        process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    diagnostics_ = name + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
    return ok;
}

bool PrivateCups::addQueue(const QString &name, const Paper &paper)
{
    const QString ppdFile = path(name + QStringLiteral(".ppd"));
    if (!writeFile(ppdFile, ppd(paper))) {
        diagnostics_ = QStringLiteral("cannot write the PPD of ") + name;
        return false;
    }
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                           QStringLiteral("file:///dev/null"), QStringLiteral("-P"), ppdFile});
}

bool PrivateCups::addHoldingQueue(const QString &name, const Paper &paper)
{
    return addQueue(name, paper) && run(QStringLiteral("cupsdisable"), {name});
}

bool PrivateCups::addRefusingQueue(const QString &name, const QString &reason)
{
    // The queue always has kLetter paper; cupsreject -r makes it refuse new jobs, with reason as
    // its message.
    return addQueue(name, kLetter) && run(QStringLiteral("cupsreject"), {QStringLiteral("-r"), reason, name});
}

bool PrivateCups::setDefault(const QString &name)
{
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

QStringList PrivateCups::spooledDocuments() const
{
    QDir spool(path(QStringLiteral("spool")));
    QStringList documents;
    // CUPS document files start with d and carry the zero-padded job number, so name order is job
    // order; control files, which start with c, are left out.
    for (const QString &name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
        documents << spool.filePath(name);
    return documents;
}

QString PrivateCups::errorLogTail() const
{
    // Empty when the log cannot be opened, for example before cupsd has written it.
    QFile log(path(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = log.readAll();
    return QString::fromLocal8Bit(text.right(4000));
}
