/*
 * Keeps a log of text lines in a plain-text document, where each block is one line. Free functions
 * forward texts to the single board through a guarded pointer, and flags choose whether error
 * texts go to a popup and whether debug texts are written. Adding and replacing lines first split
 * the text at its line breaks, then edit the document through a cursor and scroll to the end. A
 * flag tells a cleared document from one that holds a single empty line, which the document cannot
 * show by itself.
 */
#include "foundation/message_board.h"

#include "foundation/tree_node_window.h"
#include "foundation/user_dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

QPointer<Tmessage_board> message_board;
bool show_error_message_popups = true;
bool read_debug_info = false;
bool debug_info_in_message_board = false;
bool use_treeview = true;

namespace {

// One text per line; each of "\r\n", "\n\r", "\n" and "\r" ends a line.
QStringList board_lines_of(const QString& text)
{
    QStringList result;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        // Only a different break character joins the pair, so "a\r\nb" gives two lines while
        // "a\n\nb" gives three, the middle one empty.
        if (i + 1 < text.size() && (text.at(i + 1) == '\n' || text.at(i + 1) == '\r') && text.at(i + 1) != c)
            ++i;
        result << line;
        line.clear();
    }
    // The rest after the last break is a line even when empty: "a\n" gives "a" and "", and an
    // empty text gives one empty line, so callers get at least one part.
    result << line;
    return result;
}

}  // namespace

Tmessage_board::Tmessage_board() : QWidget(nullptr)
{
    setWindowTitle("Message board");
    clear_button = new QPushButton("Clear", this);
    clear_button->setFixedHeight(25);
    messages = new QPlainTextEdit(this);
    messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    messages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The board collects lines for the life of the process; an undo history would grow with it.
    messages->setUndoRedoEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(clear_button);
    layout->addWidget(messages, 1);
    resize(360, 455);

    connect(clear_button, &QPushButton::clicked, this, &Tmessage_board::clear);
}

void Tmessage_board::clear()
{
    messages->clear();
    holds_no_line_ = true;
}

void Tmessage_board::show_in_new_window()
{
    // setParent hides the widget even when it was visible, so show() has to follow.
    if (parentWidget() || windowFlags() != Qt::Window)
        setParent(nullptr, Qt::Window);
    show();
    raise();
    activateWindow();
}

void Tmessage_board::create_treeview_item(QTreeWidgetItem* node)
{
    if (!use_treeview || !node || !node->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(node, QStringList{windowTitle()});
    set_tree_node_window(*my_tree_node, this);
}

void Tmessage_board::add_line(const QString& text)
{
    QTextCursor cursor(messages->document());
    cursor.movePosition(QTextCursor::End);
    // Must be read before the flag is cleared. When true, the first part fills the existing empty
    // block: "a" after clear() gives one line, but on a new board it gives "" and "a".
    const bool first = holds_no_line_ && messages->document()->isEmpty();
    holds_no_line_ = false;
    const QStringList parts = board_lines_of(text);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0 || !first)
            cursor.insertBlock();
        cursor.insertText(parts.at(i));
    }
    scroll_to_end();
}

void Tmessage_board::replace_last_line(const QString& text)
{
    if (lines().isEmpty()) {
        add_line(text);
        return;
    }
    QTextCursor cursor(messages->document()->lastBlock());
    // With the last block's text selected, the first insertText replaces it; further parts open
    // blocks of their own.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const QStringList parts = board_lines_of(text);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(parts.at(i));
    }
    scroll_to_end();
}

QStringList Tmessage_board::lines() const
{
    const QTextDocument* document = messages->document();
    if (holds_no_line_ && document->isEmpty())
        return {};
    QStringList result;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}

void Tmessage_board::scroll_to_end()
{
    // Moving to the end of a long line can scroll sideways, so the horizontal bar is put back to
    // the line starts.
    messages->moveCursor(QTextCursor::End);
    messages->horizontalScrollBar()->setValue(0);
}

void create_message_board()
{
    if (!message_board)
        message_board = new Tmessage_board;
}

void destroy_message_board()
{
    // The QPointer turns null by itself, so a second call deletes null, which does nothing, and
    // create_message_board can make a new board.
    delete message_board.data();
}

void reset_message_board_globals()
{
    show_error_message_popups = true;
    read_debug_info = false;
    debug_info_in_message_board = false;
    use_treeview = true;
}

void message_board_message(const QString& text)
{
    if (message_board)
        message_board->add_line(text);
}

void message_board_replace_last_line(const QString& text)
{
    if (message_board)
        message_board->replace_last_line(text);
}

void message_board_message_if_visible(const QString& text)
{
    if (message_board && message_board->isVisible())
        message_board->add_line(text);
}

void read_debug_info_message(const QString& text)
{
    if (read_debug_info)
        message_board_message(text);
}

void show_error_message(const QString& text)
{
    if (show_error_message_popups)
        show_message(text);
    else
        message_board_message(text);
}
