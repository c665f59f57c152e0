/*
 * Reads and writes the programme's text form. `parse` refuses oversized input, then hands the
 * bytes to a `Parser` that walks the lines, builds one `Draft` game at a time, and appends it to
 * the programme when the next "Game:" line or the end of the file arrives. `read` opens a path and
 * refuses it by size before calling `parse`. `format` writes the same layout back, and `write`
 * saves `format`'s bytes through QSaveFile. Reading stops at the first problem, which is returned
 * as translated words naming the file and, for a line, its number.
 */
#include "night/programme_file.h"

#include "numbered/card_code.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringList>

#include <optional>

namespace programme_file {

namespace {

const QString kHeader = QStringLiteral("Bingo Caller programme");
constexpr int kCustomRows = patterns::kSide;

QString tr(const char *text) { return QCoreApplication::translate("programme_file", text); }

QString quoted(const QString &text) { return QStringLiteral("\u201c%1\u201d").arg(text); }

// Kilobytes round up and megabytes round down: 1500 bytes gives (1500+1023)/1024 = 2 KB, kMaxBytes
// gives 64 KB, and 1.9 MB gives 1 MB.
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return tr("%1 MB").arg(bytes / (1024 * 1024));
    return tr("%1 KB").arg((bytes + 1023) / 1024);
}

// `format` and `patternNamed` both use this word, so a pattern written out reads back as the same
// kind.
QString patternWord(patterns::PatternKind kind)
{
    return kind == patterns::PatternKind::Custom ? QStringLiteral("Custom") : patterns::Pattern::menuText(kind);
}

// Compares without regard to case against each kind's word in kKinds order, so "any line" matches;
// the first match wins.
std::optional<patterns::PatternKind> patternNamed(const QString &word)
{
    for (const patterns::PatternKind kind : patterns::kKinds)
        if (word.compare(patternWord(kind), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

QString patternList()
{
    QStringList names;
    for (const patterns::PatternKind kind : patterns::kKinds)
        names << patternWord(kind);
    return names.join(QStringLiteral(", "));
}

// One custom row, "X . . . X" or "X...X": five cells, X marked, . not.
std::optional<patterns::CellMask> customRow(const QString &line, int row)
{
    // Removing blanks and tabs lets "X . . . X" and "X...X" both come to five marks, while "X . X"
    // comes to three and is refused.
    QString marks = line;
    marks.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (marks.size() != patterns::kSide)
        return std::nullopt;
    patterns::CellMask mask = 0;
    for (int column = 0; column < patterns::kSide; ++column) {
        // A lowercase x counts as X.
        const QChar mark = marks[column].toUpper();
        if (mark == QLatin1Char('X'))
            mask |= patterns::cellBit(column, row);
        else if (mark != QLatin1Char('.'))
            return std::nullopt;
    }
    return mask;
}

// The game being read, with what it has had so far.
struct Draft {
    night::ProgrammeGame game;
    bool hasPattern = false;
    bool hasPrize = false;
    bool hasNote = false;
    int customRowsLeft = 0;
    patterns::CellMask customCells = 0;
};

class Parser {
public:
    // Only the quoted last part of the path is kept, so messages show the file's name without its
    // folder.
    explicit Parser(const QString &fileName) : fileName_(quoted(QFileInfo(fileName).fileName())) {}

    Result run(const QByteArray &bytes);

private:
    QString lineError(const QString &what) const { return tr("%1, line %2: %3").arg(fileName_).arg(line_).arg(what); }
    QString fileError(const QString &what) const { return tr("%1 %2").arg(fileName_, what); }
    // Empty when the line was taken; otherwise what is wrong with it.
    QString take(const QString &line);
    QString takeCards(const QString &value);
    QString finishGame();

    QString fileName_;
    // Counts from 1 and advances for every line, blank and comment lines included, so a message's
    // number is the line an editor shows.
    int line_ = 0;
    bool headerSeen_ = false;
    std::optional<Draft> draft_;
    night::Programme programme_;
};

Result fail(QString text) { return Result{std::nullopt, std::move(text)}; }

Result Parser::run(const QByteArray &bytes)
{
    // A file holding nothing but whitespace is called empty before any decoding is tried.
    if (bytes.trimmed().isEmpty())
        return fail(fileError(tr("is empty: a programme lists at least one game.")));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // NUL bytes decode as valid UTF-8, so they are refused on their own.
    if (bytes.contains('\0') || decoder.hasError())
        return fail(fileError(tr("is not a text file, so it cannot be a programme.")));
    // Splitting "a\nb\n" gives "a", "b" and "". The check below drops the trailing empty piece so
    // it is not counted as a line.
    QStringList lines = text.split(QLatin1Char('\n'));
    // The end of the last line, not a line of its own.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    for (const QString &raw : lines) {
        ++line_;
        QString line = raw;
        // Accepts CRLF line endings.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // While custom rows are due, every line is taken as a row before blank and comment lines
        // are skipped, so a blank or # line there is refused. With five rows, five left gives row
        // 0 and one left gives row 4.
        if (draft_ && draft_->customRowsLeft > 0) {
            const int row = kCustomRows - draft_->customRowsLeft;
            const std::optional<patterns::CellMask> cells = customRow(line, row);
            if (!cells)
                return fail(lineError(tr("a custom pattern has five rows of five cells, each X (needed) or . "
                                         "(not needed), like \u201cX . . . X\u201d; this row is %1.")
                                          .arg(quoted(line.trimmed()))));
            draft_->customCells |= *cells;
            // The pattern is checked and set only once the last row is in: first that some cell is
            // marked, then by customRefusal.
            if (--draft_->customRowsLeft == 0) {
                if (draft_->customCells == 0)
                    return fail(lineError(tr("the custom pattern of %1 has no cell marked X.")
                                              .arg(quoted(draft_->game.name))));
                if (const QString refusal = patterns::customRefusal(draft_->customCells); !refusal.isEmpty())
                    return fail(lineError(tr("the custom pattern of %1: %2")
                                              .arg(quoted(draft_->game.name), refusal)));
                draft_->game.pattern = patterns::Pattern::custom(draft_->customCells);
            }
            continue;
        }
        // Key lines are trimmed, so indentation is allowed.
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The header must be the first line that is neither blank nor a comment, and must match
        // exactly, case included.
        if (!headerSeen_) {
            if (trimmed != kHeader)
                return fail(fileError(tr("is not a programme: its first line should be %1.").arg(quoted(kHeader))));
            headerSeen_ = true;
            continue;
        }
        if (const QString problem = take(trimmed); !problem.isEmpty())
            return fail(lineError(problem));
    }
    // Reached when the file holds only blank and comment lines.
    if (!headerSeen_)
        return fail(fileError(tr("is not a programme: its first line should be %1.").arg(quoted(kHeader))));
    if (draft_ && draft_->customRowsLeft > 0)
        return fail(fileError(tr("ends in the middle of the custom pattern of %1: the file may be cut short.")
                                  .arg(quoted(draft_->game.name))));
    // Checked before finishGame so that this case is reported as a possibly cut-short file rather
    // than a missing line.
    if (draft_ && !draft_->hasPattern)
        return fail(fileError(tr("ends before game %1, %2, has its pattern: the file may be cut short.")
                                  .arg(programme_.games.size() + 1)
                                  .arg(quoted(draft_->game.name))));
    // The last game has no following "Game:" line to finish it, so it is finished here, where it
    // may still fail on kMaxGames.
    if (const QString problem = finishGame(); !problem.isEmpty())
        return fail(fileError(problem));
    // A file with a header and nothing else.
    if (programme_.games.isEmpty())
        return fail(fileError(tr("has no games: each game starts with a line such as \u201cGame: Early Bird\u201d.")));
    return Result{programme_, {}};
}

// Appends the draft, if there is one, and clears it. A game's number in messages is games.size()+1
// because the draft is not yet appended; the game past kMaxGames is refused.
QString Parser::finishGame()
{
    if (!draft_)
        return {};
    if (!draft_->hasPattern)
        return tr("game %1, %2, has no Pattern: line.").arg(programme_.games.size() + 1).arg(quoted(draft_->game.name));
    if (programme_.games.size() >= night::kMaxGames)
        return tr("has more than %1 games.").arg(night::kMaxGames);
    programme_.games.append(draft_->game);
    draft_.reset();
    return {};
}

QString Parser::take(const QString &line)
{
    // Splits at the first colon only, so "Prize: 10:30 draw" keeps "10:30 draw" as its value.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const QString key = colon < 0 ? line : line.left(colon).trimmed();
    const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
    const auto is = [&key](const char *word) { return key.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    const auto tooLong = [](const QString &what, int most) {
        return tr("the %1 is longer than %2 characters.").arg(what).arg(most);
    };
    // Keys compare without regard to case, so "PRIZE:" is taken.
    if (colon < 0 || !(is("Game") || is("Pattern") || is("Prize") || is("Note") || is("Cards")))
        return tr("%1 is not a line a programme has; its lines start with Game:, Pattern:, Prize:, Note: or Cards:.")
            .arg(quoted(line));
    // A Cards line needs no draft, so it may come before the first game or between a game's lines.
    if (is("Cards"))
        return takeCards(value);
    if (is("Game")) {
        // The previous game is finished first, so its errors are reported at the line of the next
        // "Game:".
        if (const QString problem = finishGame(); !problem.isEmpty())
            return problem;
        if (value.isEmpty())
            return tr("a game needs a name after \u201cGame:\u201d.");
        if (value.size() > night::kMaxNameChars)
            return tooLong(tr("game's name"), night::kMaxNameChars);
        draft_ = Draft{};
        draft_->game.name = value;
        return {};
    }
    if (!draft_)
        return tr("%1 comes before the first \u201cGame:\u201d line.").arg(quoted(line));
    // Uses the key as typed in the file.
    const auto twice = [&key, this] {
        return tr("game %1, %2, has a second %3 line.")
            .arg(programme_.games.size() + 1)
            .arg(quoted(draft_->game.name), key + QLatin1Char(':'));
    };
    if (is("Pattern")) {
        if (draft_->hasPattern)
            return twice();
        const std::optional<patterns::PatternKind> kind = patternNamed(value);
        if (!kind)
            return tr("%1 is not a pattern; the patterns are %2.").arg(quoted(value), patternList());
        draft_->hasPattern = true;
        // A custom pattern stays unset here; `run` reads the next five lines as its rows.
        if (*kind == patterns::PatternKind::Custom)
            draft_->customRowsLeft = kCustomRows;
        else
            draft_->game.pattern = patterns::Pattern::standard(*kind);
        return {};
    }
    if (is("Prize")) {
        if (draft_->hasPrize)
            return twice();
        if (value.size() > night::kMaxPrizeChars)
            return tooLong(tr("prize"), night::kMaxPrizeChars);
        draft_->hasPrize = true;
        draft_->game.prize = value;
        return {};
    }
    // Only "Note" is left by this point.
    if (draft_->hasNote)
        return twice();
    if (value.size() > night::kMaxNoteChars)
        return tooLong(tr("note"), night::kMaxNoteChars);
    draft_->hasNote = true;
    draft_->game.note = value;
    return {};
}

// "9290, 40 cards": a set printed before and how many of its cards.
QString Parser::takeCards(const QString &value)
{
    const QString example = tr("like \u201cCards: 9290, 40 cards\u201d");
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 2)
        return tr("a Cards: line names a set and how many of its cards were printed, %1.").arg(example);
    bool setOk = false;
    bool countOk = false;
    const QString setText = parts[0].trimmed();
    QString countText = parts[1].trimmed();
    if (countText.endsWith(QLatin1String("cards"), Qt::CaseInsensitive))
        countText.chop(5);
    const qlonglong set = setText.toLongLong(&setOk);
    const qlonglong cards = countText.trimmed().toLongLong(&countOk);
    if (!setOk || !countOk)
        return tr("a Cards: line names a set and how many of its cards were printed, %1.").arg(example);
    // The length test refuses "09290" even though 9290 is in range.
    if (set < 0 || set >= card_code::kSets || setText.size() > card_code::kSetDigits)
        return tr("set %1 is out of range: a set is 0000 to 9999.").arg(setText);
    if (cards < 1 || cards > card_code::kPlaces)
        return tr("%1 cards is out of range: a set has 1 to %2 cards.").arg(cards).arg(card_code::kPlaces);
    // Each line appends; a set named twice is kept twice.
    if (programme_.earlierSets.size() >= night::kMaxCardSets)
        return tr("more than %1 Cards: lines.").arg(night::kMaxCardSets);
    programme_.earlierSets.append({static_cast<int>(set), static_cast<int>(cards)});
    return {};
}

// Two-space indent, one space between cells and a newline after each row; the parser strips the
// spaces, so the rows read back.
QByteArray customRows(patterns::CellMask cells)
{
    QByteArray rows;
    for (int row = 0; row < patterns::kSide; ++row) {
        rows += "  ";
        for (int column = 0; column < patterns::kSide; ++column) {
            rows += (cells & patterns::cellBit(column, row)) ? 'X' : '.';
            rows += column + 1 < patterns::kSide ? " " : "\n";
        }
    }
    return rows;
}

} // namespace

// Checks the size of the given bytes before any parsing.
Result parse(const QByteArray &text, const QString &fileName)
{
    if (text.size() > kMaxBytes)
        return fail(tr("%1 is %2, too large for a programme (at most %3).")
                        .arg(quoted(QFileInfo(fileName).fileName()), sizeText(text.size()), sizeText(kMaxBytes)));
    return Parser(fileName).run(text);
}

Result read(const QString &path)
{
    const QString name = quoted(QFileInfo(path).fileName());
    QFile file(path);
    const QFileInfo info(path);
    // Tested before open, so a folder gets its own message instead of an open error.
    if (info.isDir())
        return fail(tr("%1 is a folder, not a programme file.").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("%1 cannot be read: %2.").arg(name, file.errorString()));
    // Refused by its size before a byte is read: a 10 MB file is no programme.
    if (file.size() > kMaxBytes)
        return fail(tr("%1 is %2, too large for a programme (at most %3).")
                        .arg(name, sizeText(file.size()), sizeText(kMaxBytes)));
    // One byte more than the limit tells a file that grew while it was read.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    // A file that grew past the limit arrives here with kMaxBytes+1 bytes and is refused by
    // parse's size check.
    return parse(bytes, path);
}

// Writes the header, then each Cards line with its set padded to four digits (42 gives "0042"),
// then each game after a blank line. Prize and Note lines appear only when not empty, since the
// parser leaves them empty when absent.
QByteArray format(const night::Programme &programme)
{
    QByteArray text = kHeader.toUtf8() + '\n';
    for (const night::CardSet &cards : programme.earlierSets)
        text += QStringLiteral("Cards: %1, %2 cards\n").arg(cards.set, card_code::kSetDigits, 10, QLatin1Char('0')).arg(cards.cards).toUtf8();
    for (const night::ProgrammeGame &game : programme.games) {
        text += "\nGame: " + game.name.toUtf8() + '\n';
        text += "Pattern: " + patternWord(game.pattern.kind()).toUtf8() + '\n';
        if (game.pattern.kind() == patterns::PatternKind::Custom)
            text += customRows(game.pattern.ways().value(0));
        if (!game.prize.isEmpty())
            text += "Prize: " + game.prize.toUtf8() + '\n';
        if (!game.note.isEmpty())
            text += "Note: " + game.note.toUtf8() + '\n';
    }
    return text;
}

bool write(const QString &path, const night::Programme &programme, QString *error)
{
    QSaveFile file(path);
    const QString name = quoted(QFileInfo(path).fileName());
    const QByteArray text = format(programme);
    // A short write counts as failure; commit runs only after a full write, and an uncommitted
    // QSaveFile leaves the target untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = tr("%1 could not be saved: %2.").arg(name, file.errorString());
        return false;
    }
    return true;
}

} // namespace programme_file
