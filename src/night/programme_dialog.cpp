/*
 * Edits a copy of a programme as a list of games plus fields for the selected one. programme_ is
 * the single source: each edit writes into it, showGames rebuilds the whole list from it, and
 * showSelected loads the selected game into the fields. showing_ is set while code fills the list
 * and fields, so editSelected does not take those fills as edits. Open and Save go through
 * chooseFile_, which a caller may supply; without one it is Qt's file dialog.
 */
#include "night/programme_dialog.h"

#include "checking/custom_pattern_dialog.h"
#include "night/file_choice.h"
#include "night/programme_file.h"
#include "night/tonights_cards.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString fileFilter() { return ProgrammeDialog::tr("Programmes (*.txt);;All files (*)"); }

QString askForFile(QWidget *parent, night::FileUse use)
{
    const QString title =
        use == night::FileUse::Open ? ProgrammeDialog::tr("Open Programme") : ProgrammeDialog::tr("Save Programme");
    return night::chooseFile(parent, use, title, fileFilter());
}

QString patternText(patterns::PatternKind kind)
{
    // Custom gets its own text ending in an ellipsis, as choosing it opens a dialog; every other
    // kind uses the pattern's menu text.
    return kind == patterns::PatternKind::Custom ? ProgrammeDialog::tr("Custom\u2026")
                                                 : patterns::Pattern::menuText(kind);
}

QString entryText(int index, const night::ProgrammeGame &game)
{
    // Numbered from 1: row 0 shows as "1. ", the name and the pattern, with " — " and the prize
    // only when there is one.
    QString text = ProgrammeDialog::tr("%1. %2 \u2014 %3").arg(index + 1).arg(game.name, game.pattern.name());
    if (!game.prize.isEmpty())
        text += ProgrammeDialog::tr(" \u2014 %1").arg(game.prize);
    return text;
}

} // namespace

// An empty chooser falls back to askForFile.
ProgrammeDialog::ProgrammeDialog(night::Programme programme, QWidget *parent, FileChooser chooseFile)
    : QDialog(parent), programme_(std::move(programme)), chooseFile_(chooseFile ? std::move(chooseFile) : askForFile),
      list_(new QListWidget(this)), name_(new QLineEdit(this)), pattern_(new QComboBox(this)),
      prize_(new QLineEdit(this)), note_(new QLineEdit(this)), cards_(new QLabel(this)),
      add_(new QPushButton(tr("&Add"), this)), remove_(new QPushButton(tr("&Remove"), this)),
      up_(new QPushButton(tr("&Up"), this)), down_(new QPushButton(tr("Do&wn"), this)),
      open_(new QPushButton(tr("&Open\u2026"), this)), save_(new QPushButton(tr("&Save\u2026"), this))
{
    setWindowTitle(tr("Programme"));
    // Each item carries its kind as an int, which showSelected finds by findData and patternChosen
    // reads back.
    for (const patterns::PatternKind kind : patterns::kKinds)
        pattern_->addItem(patternText(kind), static_cast<int>(kind));
    name_->setMaxLength(night::kMaxNameChars);
    prize_->setMaxLength(night::kMaxPrizeChars);
    note_->setMaxLength(night::kMaxNoteChars);
    prize_->setPlaceholderText(tr("\u00a310, a bottle of wine"));
    note_->setPlaceholderText(tr("on your second card"));
    buildLayout();
    connect(list_, &QListWidget::currentRowChanged, this, &ProgrammeDialog::showSelected);
    // textEdited fires on typing only, not on setText from showSelected.
    for (QLineEdit *field : {name_, prize_, note_})
        connect(field, &QLineEdit::textEdited, this, &ProgrammeDialog::editSelected);
    // activated fires on every choice, even the item already shown, so picking Custom again
    // reopens its dialog.
    connect(pattern_, &QComboBox::activated, this, &ProgrammeDialog::patternChosen);
    connect(add_, &QPushButton::clicked, this, &ProgrammeDialog::addGame);
    connect(remove_, &QPushButton::clicked, this, &ProgrammeDialog::removeGame);
    connect(up_, &QPushButton::clicked, this, &ProgrammeDialog::moveUp);
    connect(down_, &QPushButton::clicked, this, &ProgrammeDialog::moveDown);
    connect(open_, &QPushButton::clicked, this, &ProgrammeDialog::openFile);
    connect(save_, &QPushButton::clicked, this, &ProgrammeDialog::saveFile);
    showGames(0);
}

void ProgrammeDialog::buildLayout()
{
    list_->setAccessibleName(tr("Games"));
    // Room for a game's whole line: a long name, its pattern and its prize.
    constexpr int kListChars = 64;
    // Width from the font's average character width, so it scales with the font.
    list_->setMinimumWidth(list_->fontMetrics().averageCharWidth() * kListChars);
    auto *form = new QFormLayout;
    form->addRow(tr("&Name:"), name_);
    form->addRow(tr("&Pattern:"), pattern_);
    form->addRow(tr("Pri&ze:"), prize_);
    form->addRow(tr("No&te:"), note_);
    form->addRow(QString(), cards_);
    cards_->setWordWrap(true);

    // Enter means OK wherever the focus is, never another press of the button just used.
    for (QPushButton *button : {add_, remove_, up_, down_, open_, save_})
        button->setAutoDefault(false);
    auto *listButtons = new QVBoxLayout;
    for (QPushButton *button : {add_, remove_, up_, down_})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(listButtons);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(open_, QDialogButtonBox::ActionRole);
    buttons->addButton(save_, QDialogButtonBox::ActionRole);
    // OK is the default button, so Enter accepts the dialog.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Tonight's games, in the order they are played:"), this));
    layout->addLayout(top, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int ProgrammeDialog::selected() const { return list_->currentRow(); }

void ProgrammeDialog::showGames(int select)
{
    // Marks the list and fields as filled by code while the list is rebuilt.
    showing_ = true;
    list_->clear();
    for (int i = 0; i < programme_.games.size(); ++i)
        list_->addItem(entryText(i, programme_.games[i]));
    if (!programme_.games.isEmpty())
        list_->setCurrentRow(std::clamp(select, 0, static_cast<int>(programme_.games.size()) - 1));
    QStringList sets;
    for (const night::CardSet &set : programme_.earlierSets)
        sets << tr("set %1 (%2 cards)").arg(night::setText(set.set)).arg(set.cards);
    cards_->setText(sets.isEmpty() ? QString() : tr("Cards printed before: %1").arg(sets.join(QStringLiteral(", "))));
    cards_->setVisible(!sets.isEmpty());
    showing_ = false;
    // Called here as well, since an empty list or an unchanged row sends no currentRowChanged to
    // refresh the buttons.
    showSelected();
}

void ProgrammeDialog::showSelected()
{
    const int row = selected();
    // The row is -1 with no selection, as in an empty list.
    const bool any = row >= 0 && row < programme_.games.size();
    for (QWidget *field : std::initializer_list<QWidget *>{name_, pattern_, prize_, note_, remove_})
        field->setEnabled(any);
    up_->setEnabled(any && row > 0);
    down_->setEnabled(any && row + 1 < programme_.games.size());
    // Add depends only on the count, so it stays available with nothing selected.
    add_->setEnabled(programme_.games.size() < night::kMaxGames);
    save_->setEnabled(!programme_.games.isEmpty());
    if (!any)
        return;
    showing_ = true;
    const night::ProgrammeGame &game = programme_.games[row];
    name_->setText(game.name);
    pattern_->setCurrentIndex(pattern_->findData(static_cast<int>(game.pattern.kind())));
    prize_->setText(game.prize);
    note_->setText(game.note);
    showing_ = false;
}

void ProgrammeDialog::editSelected()
{
    const int row = selected();
    if (showing_ || row < 0)
        return;
    night::ProgrammeGame &game = programme_.games[row];
    // A blank name is stored as the default for its place: row 2 left blank becomes "Game 3",
    // while the field itself stays empty.
    game.name = name_->text().trimmed().isEmpty() ? night::defaultGameName(row + 1) : name_->text().trimmed();
    game.prize = prize_->text().trimmed();
    game.note = note_->text().trimmed();
    // Only this row's text is changed, keeping the selection and the focus in the field being
    // typed in.
    list_->item(row)->setText(entryText(row, game));
}

void ProgrammeDialog::patternChosen(int index)
{
    const int row = selected();
    if (row < 0)
        return;
    night::ProgrammeGame &game = programme_.games[row];
    const auto kind = static_cast<patterns::PatternKind>(pattern_->itemData(index).toInt());
    if (kind == patterns::PatternKind::Custom) {
        // The custom dialog starts from the game's current custom cells, its first way, or from an
        // empty mask.
        const patterns::CellMask cells =
            game.pattern.kind() == patterns::PatternKind::Custom ? game.pattern.ways().value(0) : 0;
        CustomPatternDialog dialog(cells, this);
        // Cancel keeps the earlier pattern, and showGames below sets the combo back to it.
        if (dialog.exec() == QDialog::Accepted)
            game.pattern = dialog.pattern();
    } else {
        game.pattern = patterns::Pattern::standard(kind);
    }
    showGames(row);
}

void ProgrammeDialog::addGame()
{
    if (programme_.games.size() >= night::kMaxGames)
        return;
    // The new game goes after the selected one; with none selected (-1) it goes first.
    const int row = selected() + 1;
    // Named by the place it is inserted at: inserting at row 2 gives "Game 3", and other games
    // keep their names.
    programme_.games.insert(row, {night::defaultGameName(row + 1), patterns::Pattern(), {}, {}});
    showGames(row);
    name_->setFocus();
    name_->selectAll();
}

void ProgrammeDialog::removeGame()
{
    const int row = selected();
    if (row < 0)
        return;
    programme_.games.removeAt(row);
    // The same row now holds the game that followed; at the end the clamp in showGames selects the
    // new last game.
    showGames(row);
}

void ProgrammeDialog::move(int step)
{
    const int row = selected();
    const int to = row + step;
    // A move past either end is ignored.
    if (row < 0 || to < 0 || to >= programme_.games.size())
        return;
    programme_.games.swapItemsAt(row, to);
    showGames(to);
}

void ProgrammeDialog::moveUp() { move(-1); }
void ProgrammeDialog::moveDown() { move(1); }

void ProgrammeDialog::openFile()
{
    const QString path = chooseFile_(this, FileUse::Open);
    if (path.isEmpty())
        return;
    const programme_file::Result result = programme_file::read(path);
    // On a failed read the programme being edited is kept as it was.
    if (!result.programme) {
        QMessageBox::warning(this, tr("Open Programme"), result.error + QLatin1Char('\n') + tr("Nothing was changed."));
        return;
    }
    // The file's programme replaces all of it, earlier card sets included, and the first game is
    // selected.
    programme_ = *result.programme;
    showGames(0);
}

void ProgrammeDialog::saveFile()
{
    const QString path = chooseFile_(this, FileUse::Save);
    if (path.isEmpty())
        return;
    QString error;
    // The message is the one write() reports.
    if (!programme_file::write(path, programme_, &error))
        QMessageBox::warning(this, tr("Save Programme"), error);
}
