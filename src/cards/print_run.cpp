#include "cards/print_run.h"

#include "cards/cups_printer.h"
#include "cards/mouse_pointer.h"
#include "cards/printer.h"
#include "popup/splash_message.h"

#include <QDebug>

namespace print_run {

namespace {

void tell(const char *text)
{
    modSplashMessage::MessageText = QString::fromLatin1(text);
    modSplashMessage::ShowMessage();
}

} // namespace

void run(const PrinterFactory &factory, const std::function<bool(Printer &)> &compose,
         const std::function<void()> &afterFailure)
{
    // From the start: finding the printer may take a while, and the caller must see the program is busy.
    Screen::setMousePointer(Screen::kHourglass);
    std::unique_ptr<Printer> printer = factory ? factory() : cards::openDefaultPrinter();
    if (!printer) {
        Screen::setMousePointer(Screen::kArrow);
        tell("No Printer Found - Cards Not Printed");
        return;
    }
    const bool sent = compose(*printer);
    if (!sent) {
        qWarning().noquote() << "Printing failed:" << printer->errorString();
        // Dropping the unfinished document sends nothing.
        printer.reset();
        afterFailure();
    }
    Screen::setMousePointer(Screen::kArrow);
    tell(sent ? "Bingo Cards Sent to Printer" : "Printing Failed - Cards Not Printed");
}

} // namespace print_run
