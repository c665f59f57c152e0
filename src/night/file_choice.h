#pragma once

#include <QString>

class QWidget;

namespace night {

enum class FileUse { Open, Save };

// Asks for a file through Qt's file dialog; empty when the caller cancels. The dialog keeps no
// memory of its folders between runs, as the program keeps nothing.
QString chooseFile(QWidget *parent, FileUse use, const QString &title, const QString &filter);

} // namespace night
