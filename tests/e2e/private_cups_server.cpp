// The tests' private CUPS scheduler for a test written in Python: starts it with one holding
// queue as the default destination, prints the environment that points a program at it, and
// then answers on standard input: "count" prints how many documents have been spooled so far,
// "documents" their paths, oldest first, one a line, and then a line "end"; the end of input
// stops the scheduler.
#include "cups/private_cups.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PrivateCups cups;
    if (!cups.start() || !cups.addHoldingQueue(QStringLiteral("cards")) || !cups.setDefault(QStringLiteral("cards"))) {
        std::fprintf(stderr, "private CUPS scheduler: %s\n", qPrintable(cups.diagnostics()));
        return 1;
    }
    cups.useFromThisProcess();
    std::printf("CUPS_SERVER=%s\nCUPS_SERVERROOT=%s\nready\n", qgetenv("CUPS_SERVER").constData(),
                qgetenv("CUPS_SERVERROOT").constData());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "count") {
            std::printf("%lld\n", static_cast<long long>(cups.spooledDocuments().size()));
            std::fflush(stdout);
        } else if (line == "documents") {
            for (const QString &document : cups.spooledDocuments())
                std::printf("%s\n", qPrintable(document));
            std::printf("end\n");
            std::fflush(stdout);
        }
    }
    cups.stop();
    return 0;
}
