#include "cards/print_run.h"

#include "cards/cups_printer.h"
#include "cards/mouse_pointer.h"
#include "cards/printer.h"
#include "popup/splash_message.h"

#include <QDebug>

namespace print_run {

namespace {

void tell(const QString &text)
{
    modSplashMessage::MessageText = text;
    modSplashMessage::ShowMessage();
}

} // namespace

void run(const PrinterFactory &factory, const std::function<bool(Printer &)> &compose,
         const std::function<void()> &afterFailure)
{
    run(factory, compose, afterFailure,
        {QStringLiteral("No Printer Found - Cards Not Printed"), QStringLiteral("Printing Failed - Cards Not Printed"),
         QStringLiteral("Bingo Cards Sent to Printer")});
}

void run(const PrinterFactory &factory, const std::function<bool(Printer &)> &compose,
         const std::function<void()> &afterFailure, const Messages &messages)
{
    // From the start: finding the printer may take a while, and the caller must see the program is busy.
    Screen::setMousePointer(Screen::kHourglass);
    std::unique_ptr<Printer> printer = factory ? factory() : cards::openDefaultPrinter();
    if (!printer) {
        Screen::setMousePointer(Screen::kArrow);
        tell(messages.noPrinter);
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
    tell(sent ? messages.sent : messages.failed);
}

} // namespace print_run
