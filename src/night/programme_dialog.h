#pragma once

#include "night/file_choice.h"
#include "night/programme.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Programme…": the night's games in order, each with its name, pattern, prize and note; games added,
// removed and moved; the whole read from or saved to a file the caller chooses. OK puts it in play.
class ProgrammeDialog final : public QDialog {
    Q_OBJECT
public:
    using FileUse = night::FileUse;
    // Asks the caller for a file to open or to save to; empty when they cancel. Tests answer it.
    using FileChooser = std::function<QString(QWidget *parent, FileUse use)>;

    explicit ProgrammeDialog(night::Programme programme, QWidget *parent = nullptr,
                             FileChooser chooseFile = FileChooser());

    night::Programme programme() const { return programme_; }

    QListWidget *gameList() const { return list_; }
    QLineEdit *nameField() const { return name_; }
    QComboBox *patternBox() const { return pattern_; }
    QLineEdit *prizeField() const { return prize_; }
    QLineEdit *noteField() const { return note_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *removeButton() const { return remove_; }
    QPushButton *upButton() const { return up_; }
    QPushButton *downButton() const { return down_; }
    QPushButton *openButton() const { return open_; }
    QPushButton *saveButton() const { return save_; }

public slots:
    void addGame();
    void removeGame();
    void moveUp();
    void moveDown();
    // Reads a programme file; one that is not a programme is named with what is wrong, and changes nothing.
    void openFile();
    void saveFile();

private:
    void buildLayout();
    void showGames(int select);
    void showSelected();
    void editSelected();
    void patternChosen(int index);
    void move(int step);
    int selected() const;

    night::Programme programme_;
    FileChooser chooseFile_;
    bool showing_ = false; // the fields are being filled from the programme, not edited
    QListWidget *list_;
    QLineEdit *name_;
    QComboBox *pattern_;
    QLineEdit *prize_;
    QLineEdit *note_;
    QLabel *cards_;
    QPushButton *add_;
    QPushButton *remove_;
    QPushButton *up_;
    QPushButton *down_;
    QPushButton *open_;
    QPushButton *save_;
};
