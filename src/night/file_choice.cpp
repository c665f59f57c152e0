/*
 * Opens Qt's static open or save dialog according to FileUse, with no starting folder; an empty
 * result means the caller cancelled.
 */
#include "night/file_choice.h"

#include <QFileDialog>

namespace night {

QString chooseFile(QWidget *parent, FileUse use, const QString &title, const QString &filter)
{
    if (use == FileUse::Open)
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    return QFileDialog::getSaveFileName(parent, title, QString(), filter);
}

} // namespace night
