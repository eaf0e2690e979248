/*
 * Checks the message board window and the free functions that write to it. Text goes in through
 * those functions and is read back as a list from lines() or as plain text from the field. The
 * functions find the board through the global message_board and obey global switches for popups,
 * debug lines and the tree, so the fixture resets these globals around each test. Later tests
 * cover the board's ties to a parent window and to a tree entry.
 */
#include "foundation/message_board.h"
#include "foundation/tree_node_window.h"

#include "test_support/scripted_user_dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a newly created board and globals in their reset state, so a switch changed in
// one test doesn't reach the next.
class MessageBoard : public testing::Test {
protected:
    void SetUp() override
    {
        reset_message_board_globals();
        create_message_board();
    }
    void TearDown() override
    {
        // Some tests have already destroyed the board, or lost it with its parent, when this runs,
        // so the call has to accept a missing board.
        destroy_message_board();
        reset_message_board_globals();
    }

    static QString shown_text() { return message_board->messages->toPlainText(); }
};

TEST_F(MessageBoard, StartsAsAHiddenOwnerlessWindowWithOneEmptyLine)
{
    Tmessage_board* board = message_board;
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(board->parentWidget(), nullptr);
    EXPECT_EQ(board->windowTitle(), "Message board");
    EXPECT_EQ(board->size(), QSize(360, 455));
    EXPECT_EQ(board->clear_button->text(), "Clear");
    EXPECT_EQ(board->messages->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(board->messages->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(board->messages->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(board->lines(), QStringList{""});

    board->show();
    // The button's 25 pixels and the field's 430 add up to the window height of 455.
    EXPECT_EQ(board->clear_button->geometry(), QRect(0, 0, 360, 25));
    EXPECT_EQ(board->messages->geometry(), QRect(0, 25, 360, 430));

    // A second creation keeps the board and its lines.
    message_board_message("kept");
    create_message_board();
    EXPECT_EQ(message_board.data(), board);
    EXPECT_EQ(board->lines(), (QStringList{"", "kept"}));
}

TEST_F(MessageBoard, KeepsLinesWhileHiddenExceptThoseForAVisibleBoard)
{
    message_board_message("first");
    // Dropped, not stored for later: the text is still missing from the field after the board is
    // shown below.
    message_board_message_if_visible("not kept");
    message_board_message("second");
    EXPECT_EQ(message_board->lines(), (QStringList{"", "first", "second"}));

    message_board->show_in_new_window();
    EXPECT_TRUE(message_board->isVisible());
    message_board_message_if_visible("while shown");
    // Plain text joins lines with a newline, so the empty first line appears as the leading "\n".
    EXPECT_EQ(shown_text(), "\nfirst\nsecond\nwhile shown");

    message_board->hide();
    message_board_message_if_visible("hidden again");
    EXPECT_EQ(message_board->lines().last(), "while shown");
}

TEST_F(MessageBoard, ReplacesTheLastLineOrAppendsToAnEmptyField)
{
    // On a new board the empty first line is the last line.
    message_board_replace_last_line("progress 1");
    EXPECT_EQ(message_board->lines(), QStringList{"progress 1"});

    message_board_message("step");
    // Only "step", the last line, gives way; "progress 1" above it stays.
    message_board_replace_last_line("progress 2");
    EXPECT_EQ(message_board->lines(), (QStringList{"progress 1", "progress 2"}));

    // A cleared board has no lines at all, unlike a new one, which has one empty line. Replacing
    // then has nothing to replace and must append.
    message_board->clear();
    EXPECT_TRUE(message_board->lines().isEmpty());
    message_board_replace_last_line("only");
    EXPECT_EQ(message_board->lines(), QStringList{"only"});
    EXPECT_EQ(shown_text(), "only");
}

TEST_F(MessageBoard, ClearButtonEmptiesTheFieldAndTheNextLineComesFirst)
{
    message_board_message("old");
    message_board->clear_button->click();
    EXPECT_EQ(shown_text(), "");
    EXPECT_TRUE(message_board->lines().isEmpty());
    message_board_message("new");
    // An empty message counts as a line of its own, so the board must tell a field holding one
    // empty line from a cleared one.
    message_board_message("");
    message_board_message("after an empty one");
    EXPECT_EQ(message_board->lines(), (QStringList{"new", "", "after an empty one"}));
}

TEST_F(MessageBoard, LineBreaksInsideATextStartNewLines)
{
    message_board->clear();
    // The pairs "\n\r" and "\r\n" count as one break each, as do a lone "\n" and a lone "\r". Two
    // "\n" in a row are two breaks, which gives the empty line between "e" and "f".
    message_board_message("a\n\rb\r\nc\nd\re\n\nf");
    EXPECT_EQ(message_board->lines(), (QStringList{"a", "b", "c", "d", "e", "", "f"}));
    // Only "f" is replaced, but the new text holds a break, so seven lines become eight.
    message_board_replace_last_line("g\n\rh");
    EXPECT_EQ(message_board->lines(), (QStringList{"a", "b", "c", "d", "e", "", "g", "h"}));
}

TEST_F(MessageBoard, ErrorMessagesPopUpOrGoToTheBoard)
{
    show_error_message("Error: popped up");
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error: popped up"});
    EXPECT_EQ(message_board->lines(), QStringList{""});

    show_error_message_popups = false;
    show_error_message("Error: on the board");
    // Still the one earlier popup: with popups off the text goes to the board alone.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error: popped up"});
    EXPECT_EQ(message_board->lines(), (QStringList{"", "Error: on the board"}));
}

TEST_F(MessageBoard, DebugLinesOnlyWhileSwitchedOn)
{
    read_debug_info_message("not written");
    read_debug_info = true;
    read_debug_info_message("written");
    EXPECT_EQ(message_board->lines(), (QStringList{"", "written"}));
}

TEST_F(MessageBoard, FreeFunctionsDoNothingWithoutABoard)
{
    destroy_message_board();
    EXPECT_FALSE(message_board);
    message_board_message("a");
    message_board_replace_last_line("b");
    message_board_message_if_visible("c");
    read_debug_info = true;
    read_debug_info_message("d");
    show_error_message_popups = false;
    show_error_message("e");
    // With popups off and no board, the error text is dropped; it doesn't fall back to a dialog.
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // The message box does not need the board.
    show_error_message_popups = true;
    show_error_message("f");
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"f"});
}

TEST_F(MessageBoard, ADeletedDockingWindowTakesTheBoardWithIt)
{
    auto dock = std::make_unique<QWidget>();
    message_board->setParent(dock.get());
    // A Qt parent deletes its children, so the board dies here without destroy_message_board().
    // The global must turn null by itself, or the write below would reach a deleted object.
    dock.reset();
    EXPECT_FALSE(message_board);
    message_board_message("after the dock is gone");
}

TEST_F(MessageBoard, ShowInNewWindowUndocksTheBoard)
{
    // Undocking takes the board out of this widget's children, so the board outlives the local
    // dock and is left for TearDown.
    QWidget dock;
    message_board->setParent(&dock);
    dock.show();
    message_board->show_in_new_window();
    EXPECT_EQ(message_board->parentWidget(), nullptr);
    EXPECT_TRUE(message_board->isWindow());
    EXPECT_TRUE(message_board->isVisible());
    EXPECT_FALSE(message_board->windowFlags() & Qt::FramelessWindowHint);
    message_board->hide();
}

TEST_F(MessageBoard, TreeEntryCarriesTheBoard)
{
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{"Objects"});

    message_board->create_treeview_item(root);
    ASSERT_NE(message_board->my_tree_node, nullptr);
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(message_board->my_tree_node->parent(), root);
    EXPECT_EQ(message_board->my_tree_node->text(0), "Message board");
    EXPECT_EQ(window_of_tree_node(message_board->my_tree_node), message_board.data());
    EXPECT_EQ(window_of_tree_node(root), nullptr);
    EXPECT_EQ(window_of_tree_node(nullptr), nullptr);

    // No entry with the tree switched off or for a node outside any tree.
    QTreeWidgetItem* const entry = message_board->my_tree_node;
    use_treeview = false;
    message_board->create_treeview_item(root);
    // Switched back on first, so that the refusal for the loose node can come only from its lack
    // of a tree.
    use_treeview = true;
    QTreeWidgetItem loose(QStringList{"loose"});
    message_board->create_treeview_item(&loose);
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(loose.childCount(), 0);
    EXPECT_EQ(message_board->my_tree_node, entry);
}

}  // namespace
