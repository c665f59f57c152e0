/*
 * Hands the choice of a save file to the chooser stored by setChooser when one is held, and
 * otherwise to a modal desktop save dialog filtered to PDF files; the chooser lives in one
 * function-local static.
 */
#include "cards/numbered_print/save_file_choice.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace save_file_choice {

namespace {

Chooser &replacement()
{
    static Chooser chooser;
    return chooser;
}

QString askDesktop(QWidget *parent, const QString &suggested)
{
    QFileDialog dialog(parent, QCoreApplication::translate("save_file_choice", "Save as PDF"), suggested,
                       QCoreApplication::translate("save_file_choice", "PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    // A rejected dialog or an empty selection returns the empty string that callers treat as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString choose(QWidget *parent, const QString &suggested)
{
    return replacement() ? replacement()(parent, suggested) : askDesktop(parent, suggested);
}

void setChooser(Chooser chooser) { replacement() = std::move(chooser); }

} // namespace save_file_choice
