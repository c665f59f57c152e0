#pragma once

#include <QString>

#include <functional>
#include <memory>

class Printer;

// The course every print command takes: the hourglass while the default printer is found and
// the document composed, the arrow again on every path, and one honest message in the popup.
namespace print_run {

// Gives each print its printer; null means there is no default printer.
using PrinterFactory = std::function<std::unique_ptr<Printer>()>;

// Finds the printer (through `factory`, or the system's default CUPS printer without one).
// Without a printer: "No Printer Found - Cards Not Printed", and `compose` never runs. Otherwise
// `compose` draws the whole document and ends it; when it fails, the unfinished document is
// dropped (nothing is sent), `afterFailure` runs, and "Printing Failed - Cards Not Printed" is
// shown; "Bingo Cards Sent to Printer" only once the spooler accepted the document.
void run(const PrinterFactory &factory, const std::function<bool(Printer &)> &compose,
         const std::function<void()> &afterFailure);

// The same course for a document saved as a file by the printer `factory` makes: "Bingo Cards
// Saved as PDF" once the file is complete; otherwise a warning that names `file` and the reason,
// which also goes to standard error.
void save(const PrinterFactory &factory, const std::function<bool(Printer &)> &compose, const QString &file);

} // namespace print_run
