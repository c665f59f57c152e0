/*
 * Builds the caller's main window from the twip layout, then wires each control to a slot that
 * hands the work to the calling functions or the card sheet. The window's state lives in its
 * widgets: BoardControls wraps the cells, the two picture boxes and the call log, so it can only
 * be made after every build step has run. The card sheet, the game session and the game menu are
 * then made in that order, each taking a reference to what came before. Draws go through random_,
 * which points either at the owned clock-seeded source or at one a caller supplies.
 */
#include "window/frm_bingo.h"

#include "caller/accessible_names.h"
#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/calling.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "caller/random_source.h"
#include "cards/card_sheet.h"
#include "cards/numbered_print/numbered_cards_dialog.h"
#include "design/fonts.h"
#include "design/layout.h"
#include "design/own_colours.h"
#include "design/png_reader.h"
#include "game/audience_items.h"
#include "game/game_menu.h"
#include "popup/splash_message.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

namespace {

QPushButton *makeButton(QWidget *parent, const QString &text, const layout::Twips &place, const QFont &font,
                        const QColor &face)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(layout::toPixels(place));
    button->setFont(font);
    own_colours::setButtonFace(*button, face);
    return button;
}

// A transparent label that takes the size of its text, growing right and down from its corner.
QLabel *makeTextLabel(QWidget *parent, const QString &text, const layout::Twips &place, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->move(layout::toPixels(place.left), layout::toPixels(place.top));
    label->adjustSize();
    return label;
}

} // namespace

// clockRandom_ is declared before random_, so it already holds its source when random_ takes its
// address here.
frmBingo::frmBingo(GameSession::Seams seams)
    : clockRandom_(std::make_unique<ClockRandomSource>()), random_(clockRandom_.get())
{
    setObjectName(QStringLiteral("frmBingo"));
    setWindowTitle(tr("Bingo Game"));
    setWindowIcon(QIcon(QPixmap::fromImage(png_reader::read(QStringLiteral(":/icons/bingo-caller-32.png")))));

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    buildButtons();
    buildCallDisplayAndLegend();
    buildCallLog();
    buildBoard();
    buildMenus();
    // Tab runs from Get Number to Clear Board and on to the call log, whatever order the widgets
    // were made in.
    setTabOrder(cmdGenerateNumber_, cmdClearBoard_);
    setTabOrder(cmdClearBoard_, lstOrderNumber_);
    cmdGenerateNumber_->setFocus();

    board_ = std::make_unique<BoardControls>(BoardControls::Controls{lblNumber_, ImageNumbersPicked_, lstOrderNumber_});
    cards_ = std::make_unique<CardSheet>(*board_, [this] { cmdClearBoard_->click(); });
    cards_->setRandomSource(random_);
    // Without a fake from the tests, the session's clear request is a real click, so it goes
    // through cmdClearBoard_Click like a user's press.
    if (!seams.pressClearBoard)
        seams.pressClearBoard = [this] { cmdClearBoard_->click(); };
    // The session starts a draw the same way, by clicking Get Number.
    session_ = std::make_unique<GameSession>(*board_, [this] { cmdGenerateNumber_->click(); }, std::move(seams));
    // Only numbered print runs report their cards to the session; the lambda reads session_ when
    // it is called, so it can be set up on the line after session_ is made.
    cards_->setNumberedPrinted([this](const QList<numbered::NumberedCard> &cards) { session_->cardsPrinted(cards); });
    game_ = new GameMenu(*this, *session_);

    // 13890 x 8760 twips at 15 twips a pixel is 926 x 584 pixels; the menu bar's height is added
    // so the client area keeps that designed size under the bar.
    const QSize client = layout::toPixels(layout::kClientArea).size();
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    // Leaves FreeSpace_ at 1, so cards get the FREE centre until a print command picks otherwise.
    Form_Load();
}

// The menu's views follow the session: they go first.
frmBingo::~frmBingo() { delete game_; }

void frmBingo::buildButtons()
{
    cmdClearBoard_ =
        makeButton(client_, tr("Clear Board"), layout::kClearBoard, fonts::clearBoard(), QColor(255, 255, 192));
    cmdClearBoard_->setObjectName(QStringLiteral("cmdClearBoard"));
    cmdGenerateNumber_ =
        makeButton(client_, tr("Get Number"), layout::kGenerateNumber, fonts::getNumber(), QColor(128, 255, 128));
    cmdGenerateNumber_->setObjectName(QStringLiteral("cmdGenerateNumber"));
    connect(cmdClearBoard_, &QPushButton::clicked, this, &frmBingo::cmdClearBoard_Click);
    connect(cmdGenerateNumber_, &QPushButton::clicked, this, &frmBingo::cmdGenerateNumber_Click);
    // A push button in a main window ignores Enter; the caller expects it to press.
    cmdClearBoard_->installEventFilter(this);
    cmdGenerateNumber_->installEventFilter(this);
}

void frmBingo::buildCallDisplayAndLegend()
{
    for (int i = 0; i < 2; ++i) {
        auto *box = new PictureBox(client_);
        box->setObjectName(QStringLiteral("ImageNumbersPicked_%1").arg(i));
        box->setGeometry(layout::toPixels(layout::kImageNumbersPicked[i]));
        ImageNumbersPicked_[static_cast<std::size_t>(i)] = box;
    }
    // The list heading uses the Clear Board font; the two legend texts share the smaller legend
    // font.
    Label1_[0] = makeTextLabel(client_, tr("Order Of Picked"), layout::kLabel1[0], fonts::clearBoard());
    Label1_[1] = makeTextLabel(client_, tr("Been Played"), layout::kLabel1[1], fonts::legend());
    Label1_[2] = makeTextLabel(client_, tr("Un-Played"), layout::kLabel1[2], fonts::legend());
    for (int i = 0; i < 3; ++i)
        Label1_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
}

void frmBingo::buildCallLog()
{
    lstOrderNumber_ = new QListWidget(client_);
    lstOrderNumber_->setObjectName(QStringLiteral("lstOrderNumber"));
    lstOrderNumber_->setAccessibleName(tr("Order Of Picked"));
    lstOrderNumber_->setGeometry(layout::toPixels(layout::kOrderNumber));
    lstOrderNumber_->setFont(fonts::callLog());
    // With no sorting and one selection at most, the log keeps the order the numbers were called
    // in.
    lstOrderNumber_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstOrderNumber_->setSortingEnabled(false);
    own_colours::setListBackground(*lstOrderNumber_, QColor(255, 255, 128));
    // Entries run down the first of three columns, then the second and the third, then scroll sideways.
    lstOrderNumber_->setFlow(QListView::TopToBottom);
    lstOrderNumber_->setWrapping(true);
    lstOrderNumber_->setMovement(QListView::Static);
    lstOrderNumber_->setUniformItemSizes(true);
    // Wrapping top to bottom fills columns and grows sideways, so a vertical bar would never be
    // needed.
    lstOrderNumber_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstOrderNumber_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // This must follow setGeometry and setFont: the width comes from kOrderNumber's 2850 twips
    // (190 pixels, less the frame) and the height from one line of the log's font, so exactly
    // three columns fit.
    lstOrderNumber_->setGridSize(
        QSize(lstOrderNumber_->contentsRect().width() / 3, QFontMetrics(lstOrderNumber_->font()).height()));
}

void frmBingo::buildBoard()
{
    Frame1_ = new QFrame(client_);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frame1_->setGeometry(layout::toPixels(layout::kFrame1));

    for (int i = 0; i < 5; ++i) {
        QLabel *heading = makeTextLabel(Frame1_, QString::fromLatin1(board::kColumns[i].letter), layout::kHeadings[i],
                                        fonts::letterHeading());
        heading->setObjectName(QStringLiteral("lbl_%1").arg(i));
        lbl_[static_cast<std::size_t>(i)] = heading;
    }

    // Indices below kNumbers are board cells inside Frame1 and show i + 1, so cell 0 reads 1; the
    // remaining indices are legend samples placed in the client area with no text.
    for (int i = 0; i < board::kCellCount; ++i) {
        const bool onBoard = i < board::kNumbers;
        auto *cell = new NumberCell(static_cast<qint16>(i), onBoard ? static_cast<QWidget *>(Frame1_) : client_);
        cell->setObjectName(QStringLiteral("lblNumber_%1").arg(i));
        cell->setGeometry(layout::toPixels(layout::cellTwips(i)));
        cell->setFont(fonts::boardCell());
        cell->setAlignment(Qt::AlignCenter);
        cell->setFrameStyle(QFrame::Box | QFrame::Plain);
        cell->setLineWidth(1);
        // Only the played sample starts in the played colour; every board cell starts unplayed.
        cell->setBackground(i == board::kPlayedSample ? board::kPlayed : board::kUnplayed);
        if (onBoard) {
            cell->setText(QString::number(i + 1));
            cell->setAccessibleName(accessible_names::boardCell(i, false));
        }
        // Legend samples are connected as well, so their indices also reach calling::HandCall.
        connect(cell, &NumberCell::pressed, this, &frmBingo::lblNumber_MouseDown);
        lblNumber_[static_cast<std::size_t>(i)] = cell;
    }
}

void frmBingo::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Exit sits on the menu bar itself as a command, not inside a menu.
    mnuClose_ = bar->addAction(tr("Exit"));
    mnuClose_->setObjectName(QStringLiteral("mnuClose"));
    mnuPrintCards_ = bar->addMenu(tr("Print Bingo Cards"));
    mnuPrintCards_->setObjectName(QStringLiteral("mnuPrintCards"));
    mnuWithFreeSpace_ = mnuPrintCards_->addAction(tr("With FREE space"));
    mnuWithFreeSpace_->setObjectName(QStringLiteral("mnuWithFreeSpace"));
    mnuNoFreeSpace_ = mnuPrintCards_->addAction(tr("No FREE space"));
    mnuNoFreeSpace_->setObjectName(QStringLiteral("mnuNoFreeSpace"));
    connect(mnuClose_, &QAction::triggered, this, &frmBingo::mnuClose_Click);
    connect(mnuWithFreeSpace_, &QAction::triggered, this, &frmBingo::mnuWithFreeSpace_Click);
    connect(mnuNoFreeSpace_, &QAction::triggered, this, &frmBingo::mnuNoFreeSpace_Click);
    // After the two commands of four random cards, which stay as they are.
    mnuNumberedCards_ = mnuPrintCards_->addAction(tr("Numbered Cards\u2026"));
    mnuNumberedCards_->setObjectName(QStringLiteral("mnuNumberedCards"));
    connect(mnuNumberedCards_, &QAction::triggered, this, &frmBingo::mnuNumberedCards_Click);
}

void frmBingo::setRandomSource(RandomSource *source)
{
    // The window and the card sheet are switched together, so both always draw from the same
    // source.
    random_ = source ? source : clockRandom_.get();
    cards_->setRandomSource(random_);
}

// std::array::at throws std::out_of_range for an index outside the array rather than reading past
// it.
NumberCell *frmBingo::lblNumber(int index) const { return lblNumber_.at(static_cast<std::size_t>(index)); }
QLabel *frmBingo::lbl(int index) const { return lbl_.at(static_cast<std::size_t>(index)); }
QLabel *frmBingo::Label1(int index) const { return Label1_.at(static_cast<std::size_t>(index)); }
PictureBox *frmBingo::ImageNumbersPicked(int index) const
{
    return ImageNumbersPicked_.at(static_cast<std::size_t>(index));
}

void frmBingo::cmdGenerateNumber_Click() { calling::GetNumber(*board_, *random_); }
void frmBingo::lblNumber_MouseDown(qint16 index) { calling::HandCall(*board_, index); }
void frmBingo::cmdClearBoard_Click() { calling::ClearBoard(*board_); }
void frmBingo::PrintCards()
{
    // The hold lasts until this method returns, covering the print and the change of the free
    // centre.
    const GameSession::Holding hold(*session_, GameSession::Hold::Print);
    // The cards in the hall change only with cards that went out.
    if (cards_->PrintCards(FreeSpace_))
        session_->setFreeCentre(FreeSpace_ == 1);
}
void frmBingo::PickCardNumber() { cards_->PickCardNumber(); }

bool frmBingo::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two buttons were given this filter, and only a key press on one of them is handled
    // here.
    if (event->type() == QEvent::KeyPress && (watched == cmdGenerateNumber_ || watched == cmdClearBoard_)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad Enter press the button; returning true keeps the
        // key from going further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmBingo::Form_Load() { FreeSpace_ = 1; }

void frmBingo::Form_Unload()
{
    // No window may outlive the main one.
    modSplashMessage::UnloadPopup();
    // Runs on every close, whether from Exit or from the window's own close button.
    game_->audience().setOpen(false);
}

void frmBingo::showEvent(QShowEvent *event)
{
    // Centred on the screen when first shown; the frame is known only now.
    if (!placed_) {
        placed_ = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    }
    QMainWindow::showEvent(event);
}

void frmBingo::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    // Closing is never refused.
    event->accept();
}

void frmBingo::mnuClose_Click()
{
    modSplashMessage::UnloadPopup();
    // close() goes on through closeEvent, so Form_Unload runs as well.
    close();
}

void frmBingo::mnuWithFreeSpace_Click()
{
    // The choice is stored before printing, which reads it, and stays for later commands.
    FreeSpace_ = 1;
    PrintCards();
}

void frmBingo::mnuNoFreeSpace_Click()
{
    FreeSpace_ = 0;
    PrintCards();
}

void frmBingo::mnuNumberedCards_Click()
{
    const GameSession::Holding hold(*session_, GameSession::Hold::Print);
    NumberedCardsDialog dialog(this);
    // A cancelled dialog prints nothing and leaves the session as it was.
    if (dialog.exec() == QDialog::Accepted) {
        if (cards_->PrintNumberedCards(dialog.order()))
            session_->setFreeCentre(dialog.freeCentre());
    }
}
