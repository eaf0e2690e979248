#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

// The process-wide log window: progress, diagnostics and non-fatal problems of every part of the
// system arrive here as lines, whether the window is shown or not, so that opening it shows
// everything reported since the start.
class Tmessage_board : public QWidget {
    Q_OBJECT

public:
    Tmessage_board();

    QPushButton* clear_button;  // "Clear", across the top
    QPlainTextEdit* messages;   // the lines; starts with one empty line
    QTreeWidgetItem* my_tree_node = nullptr;

    // Empties the text field: afterwards it holds no line at all.
    void clear();
    // Detaches the board from any window it was docked into and shows it as a free, sizeable,
    // non-modal window.
    void show_in_new_window();
    // With use_treeview on and a node that belongs to a tree: adds a child node captioned like the
    // board and carrying it (window_of_tree_node), and keeps it in my_tree_node.
    virtual void create_treeview_item(QTreeWidgetItem* node);

    // Line breaks inside a text ("\r\n", "\n\r", "\n" or "\r") start further lines.
    void add_line(const QString& text);
    // Replaces the last line; appends when the field holds no line.
    void replace_last_line(const QString& text);
    QStringList lines() const;

private:
    void scroll_to_end();

    // clear() leaves an empty document that holds no line, while a new board's empty document
    // holds one empty line; the two look alike but differ for the next line added.
    bool holds_no_line_ = false;
};

// The one board of the process; null until create_message_board and after destroy_message_board
// (or when the window was deleted along with a window it was docked into).
extern QPointer<Tmessage_board> message_board;
// Error texts go to message boxes (true) or to the board.
extern bool show_error_message_popups;
// read_debug_info_message writes its lines.
extern bool read_debug_info;
// Callers add diagnostic lines to the board.
extern bool debug_info_in_message_board;
// Objects, lists and the board show themselves as nodes of the object tree.
extern bool use_treeview;

// Creates the hidden board without owner when there is none yet.
void create_message_board();
// Deletes the board.
void destroy_message_board();
// Gives the board globals their start values.
void reset_message_board_globals();

// The free functions on the board do nothing while there is no board.
void message_board_message(const QString& text);
void message_board_replace_last_line(const QString& text);
void message_board_message_if_visible(const QString& text);
void read_debug_info_message(const QString& text);
// A message box with the text when show_error_message_popups is on, otherwise a board line.
void show_error_message(const QString& text);
