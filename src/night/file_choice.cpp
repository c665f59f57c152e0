#include "night/file_choice.h"

#include <QFileDialog>
#include <QSettings>

namespace night {

QString chooseFile(QWidget *parent, FileUse use, const QString &title, const QString &filter)
{
    // Qt's file dialog writes the folders it visited to a settings file of Qt's own
    // (~/.config/QtProject.conf) when it closes. Its settings are given a place that cannot be
    // written, before any settings object is made: the program writes no file the caller did not name.
    static const bool nowhere = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    Q_UNUSED(nowhere);
    if (use == FileUse::Open)
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    return QFileDialog::getSaveFileName(parent, title, QString(), filter);
}

} // namespace night
