#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: cupsd on a Unix socket in a temporary folder,
// with its own configuration, spool, cache, state and logs, and no network port. It
// never reads or writes the machine's CUPS set-up. Each queue has a small PPD with one
// paper size; the usual one is Letter with uneven margins, so that a page placed against
// the wrong corner shows.
class PrivateCups {
public:
    // A paper and its printable area, in points: the paper's size and its margins.
    struct Paper {
        QString name; // the PPD's name for the size
        double width;
        double height;
        double left;
        double top;
        double right;
        double bottom;
    };
    static inline const Paper kLetter{QStringLiteral("Letter"), 612, 792, 20, 22, 20, 18};

    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Points this process's libcups at the scheduler (before its first use of CUPS) and
    // keeps it off the machine's client.conf and lpoptions.
    void useFromThisProcess() const;

    bool start();
    void stop();
    bool isRunning() const { return cupsd_.state() == QProcess::Running; }

    // Stops the scheduler where it stands (SIGSTOP): it keeps its socket and takes
    // connections, but answers nothing until it is resumed.
    void pause();
    void resume();

    // A queue that takes jobs and holds them, paused, exactly as they were submitted.
    bool addHoldingQueue(const QString &name, const Paper &paper = kLetter);
    // A queue that refuses every job with `reason`.
    bool addRefusingQueue(const QString &name, const QString &reason);
    bool setDefault(const QString &name);

    // The documents of every job the scheduler has taken, oldest first.
    QStringList spooledDocuments() const;

    QString socketPath() const;
    // What went wrong last, for a failure message: a tool's output or the error log's tail.
    QString diagnostics() const { return diagnostics_; }

private:
    bool run(const QString &tool, const QStringList &arguments);
    bool addQueue(const QString &name, const Paper &paper);
    QString path(const QString &name) const;
    QString errorLogTail() const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    QString diagnostics_;
    bool paused_ = false;
};
