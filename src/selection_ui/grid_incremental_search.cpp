/*
 * Turns keys typed on a selection grid into an incremental search. VirtualKeyOf maps a Qt key
 * press to a Windows virtual key. keyPressed turns that key into a character through
 * IncrementalSearch, shows the gathered text in a read-only box above the grid and restarts a
 * single-shot timer. When the timer fires, run matches the text against the code column, starting
 * from the current row. It then focuses the hit and resets the text, the box and the timer.
 */
#include "selection_ui/grid_incremental_search.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <string>
#include <vector>

namespace verda {

// Keypad digits give 96 plus the digit, so keypad 7 gives 103. A keypad key that is neither a
// digit nor one of the six operators gives 0.
int VirtualKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            return 96 + key - Qt::Key_0;
        }
        switch (key) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Comma:
            return 108;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            return 0;
        }
    }
    // Digits and letters pass through unchanged, because Qt's codes for them equal their character
    // codes: 'A' gives 65.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return key;
    }
    // A character typed with Shift names the key it is on, as the key's
    // code does whatever the shift state (Japanese keyboard layout): Shift+1
    // searches for "1", Shift+@ for "@".
    switch (key) {
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_QuoteDbl:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_Ampersand:
        return '6';
    case Qt::Key_Apostrophe:
        return '7';
    case Qt::Key_ParenLeft:
        return '8';
    case Qt::Key_ParenRight:
        return '9';
    case Qt::Key_Asterisk:
        return 186;
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Equal:
        return 189;
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Question:
        return 191;
    case Qt::Key_QuoteLeft:
        return 192;
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Bar:
    case Qt::Key_yen:
        // The yen key ("¥", "|") stands where other layouts have "\".
        return 220;
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_AsciiTilde:
        return 222;
    case Qt::Key_Underscore:
        // Shift on the "ろ" key ("\", "_").
        return 226;
    default:
        break;
    }
    // Unshifted punctuation shares the code of its shifted partner in the switch above, so ':' and
    // '*' both give 186 and either character reaches the same key.
    switch (key) {
    case Qt::Key_Colon:
        return 186;
    case Qt::Key_Semicolon:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Slash:
        return 191;
    case Qt::Key_At:
        return 192;
    case Qt::Key_BracketLeft:
        return 219;
    case Qt::Key_Backslash:
        return 220;
    case Qt::Key_BracketRight:
        return 221;
    case Qt::Key_AsciiCircum:
        return 222;
    default:
        return 0;
    }
}

GridIncrementalSearch::GridIncrementalSearch(QTableWidget* grid, int codeColumn, QWidget* owner)
    : QObject(owner), grid_(grid), codeColumn_(codeColumn) {
    // The box is read-only and never takes focus, so keys keep going to the grid. Its length is
    // capped at what IncrementalSearch shows.
    box_ = new QLineEdit(owner);
    box_->setMaxLength(static_cast<int>(IncrementalSearch::kMaxShown));
    box_->setReadOnly(true);
    box_->setFocusPolicy(Qt::NoFocus);
    box_->hide();
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &GridIncrementalSearch::run);
}

bool GridIncrementalSearch::keyPressed(const QKeyEvent* event) {
    // Characters come with Shift or from the keypad; with Ctrl, Alt or Meta
    // a key is a command, not a character.
    const Qt::KeyboardModifiers characterModifiers = Qt::KeypadModifier | Qt::ShiftModifier;
    // With no rows, or with Ctrl, Alt or Meta held, false lets the grid handle the key as usual.
    if (grid_->rowCount() == 0 || event->modifiers() != (event->modifiers() & characterModifiers)) {
        return false;
    }
    const std::optional<char> c = IncrementalSearch::charOfVirtualKey(VirtualKeyOf(event));
    if (!c) {
        return false;
    }
    // A character the search does not add still counts as taken. Each added character restarts the
    // timer, so the search runs one interval after the last key.
    if (search_.append(*c)) {
        box_->setText(QString::fromStdString(search_.text()));
        // A tenth of the grid's width right of its left edge, just above it.
        box_->move(grid_->x() + grid_->width() / 10 + 4, grid_->y() - 12);
        box_->show();
        box_->raise();
        timer_->start(search_.interval());
    }
    return true;
}

void GridIncrementalSearch::run() {
    // A row with no item in the code column counts as an empty code, so positions in codes match
    // the grid's rows.
    std::vector<std::string> codes;
    codes.reserve(static_cast<std::size_t>(grid_->rowCount()));
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const QTableWidgetItem* item = grid_->item(row, codeColumn_);
        codes.push_back(item != nullptr ? item->text().toStdString() : std::string());
    }
    // A miss (below zero) leaves the focus where it was. The text is cleared either way, and
    // stopping the timer covers a direct call made while it is still running.
    const int row = search_.find(codes, grid_->currentRow());
    if (row >= 0) {
        grid_->setCurrentCell(row, codeColumn_);
        grid_->scrollToItem(grid_->item(row, codeColumn_));
    }
    search_.clear();
    box_->clear();
    box_->hide();
    timer_->stop();
}

} // namespace verda
