/*
 * Runs a print or a save around a caller-supplied compose step. The hourglass goes up first and a
 * printer is made, then compose draws and ends the document. The printer is destroyed on failure,
 * or for a save always, before the arrow returns and the popup or a message box reports the
 * outcome.
 */
#include "cards/print_run.h"

#include "cards/cups_printer.h"
#include "cards/mouse_pointer.h"
#include "cards/printer.h"
#include "popup/splash_message.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>

namespace print_run {

namespace {

void tell(const QString &text)
{
    modSplashMessage::MessageText = text;
    modSplashMessage::ShowMessage();
}

// Messages are looked up under the context print_run, so their translations belong with this file.
QString tr(const char *text) { return QCoreApplication::translate("print_run", text); }

} // namespace

void run(const PrinterFactory &factory, const std::function<bool(Printer &)> &compose,
         const std::function<void()> &afterFailure)
{
    // From the start: finding the printer may take a while, and the caller must see the program is busy.
    Screen::setMousePointer(Screen::kHourglass);
    // A null factory falls back to the system default printer; a null result from either means
    // there is no printer.
    std::unique_ptr<Printer> printer = factory ? factory() : cards::openDefaultPrinter();
    if (!printer) {
        Screen::setMousePointer(Screen::kArrow);
        tell(tr("No Printer Found - Cards Not Printed"));
        return;
    }
    const bool sent = compose(*printer);
    if (!sent) {
        qWarning().noquote() << "Printing failed:" << printer->errorString();
        // Dropping the unfinished document sends nothing.
        printer.reset();
        // This runs only after the unfinished document has been dropped.
        afterFailure();
    }
    Screen::setMousePointer(Screen::kArrow);
    tell(sent ? tr("Bingo Cards Sent to Printer") : tr("Printing Failed - Cards Not Printed"));
}

void save(const PrinterFactory &factory, const std::function<bool(Printer &)> &compose, const QString &file)
{
    Screen::setMousePointer(Screen::kHourglass);
    std::unique_ptr<Printer> printer = factory();
    const bool saved = compose(*printer);
    // The reason is read before the reset, while the printer that holds it still exists.
    const QString reason = printer->errorString();
    // Dropping an unfinished document removes what was written of it.
    printer.reset();
    Screen::setMousePointer(Screen::kArrow);
    if (saved) {
        tell(tr("Bingo Cards Saved as PDF"));
        return;
    }
    qWarning().noquote() << "Saving failed:" << reason;
    QMessageBox box(QMessageBox::Warning, tr("Save as PDF"), tr("The cards could not be saved as %1.").arg(file),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(reason);
    box.exec();
}

} // namespace print_run
