#pragma once

#include <QString>

#include <functional>

class QWidget;

// Where a PDF of cards is saved: the desktop's save dialog, which asks before a file is
// replaced. Tests put their own answer in its place.
namespace save_file_choice {

// The file chosen, or empty when the caller cancelled.
using Chooser = std::function<QString(QWidget *parent, const QString &suggested)>;

QString choose(QWidget *parent, const QString &suggested);

// Replaces the dialog; an empty chooser puts it back.
void setChooser(Chooser chooser);

} // namespace save_file_choice
