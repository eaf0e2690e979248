#pragma once

#include "objects/object_file.h"
#include "objects/window_part.h"

#include <QIcon>
#include <QRect>
#include <QString>
#include <Qt>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QObject;
class QToolButton;
class QWidget;
class generic_keldo_object;

// The border a window gets.
enum class border_style { none, single, sizeable, dialog, tool_window, size_tool_window };

// Gives the window the border: sizeable and single borders make a normal window, a single one of
// fixed size; dialogs and tool windows get their frames.
void apply_border_style(QWidget& window, border_style style);

// The application's help, which the view windows' help command opens: a web address or a file.
extern QString application_help_file;
// Opens the application's help at the context number (as the fragment "context-<number>").
void show_application_help(int context);

// The two kinds of object window: the older model's object, which is its own window, and the view
// of a newer-model object.
enum class object_form_kind { object_window, object_view };

// What the window of an object of either model has and does alike: the menu bar with its File,
// Update and ? menus, the tool bar with its buttons, the status panel, the file, print, report and
// update commands, the key and mouse commands and the translation of the menus. Both windows
// derive from it next to QWidget; it builds the components into the window and places them: the
// menu bar and the tool bar at the top, the status panel at the bottom, and the window's contents
// margins keep them free, so that what a descendant lays out in the window fills the rest.
//
// The components are built when the window is first polished (shown, alone or inside another
// window, or drawn into a picture) or one of them is first used (see window_part.h), with what the
// object's classes add to the window after them.
//
// Keys reach process_key_input before the control that has the focus sees them (and the window
// when none has it); a key set to 0 goes no further. F1 is taken on release. A left-button press
// on the window itself (not on one of its controls) zooms in at that point, a right-button press
// zooms out.
class object_form : public window_builder {
public:
    object_form(QWidget& window, object_form_kind kind);
    virtual ~object_form();
    object_form(const object_form&) = delete;
    object_form& operator=(const object_form&) = delete;

    // The load and save dialogs; what they name is the object's file in the older model.
    object_file_dialog OpenDialog1;
    object_file_dialog ObjectSaveDialog;

    // ---- Components, in the order they are shown ----
    window_part<QMenuBar> MainMenu1{*this};
    window_part<QMenu> File1{*this};
    window_part<QAction> New1{*this};
    window_part<QAction> Open1{*this};
    window_part<QAction> Save1{*this};
    window_part<QAction> SaveAs1{*this};
    window_part<QAction> exportusingoldfileformat1{*this};
    window_part<QAction> Print1{*this};
    window_part<QAction> PrintSetup1{*this};
    window_part<QAction> Options{*this};
    window_part<QAction> report1{*this};
    // The separator above Exit2.
    window_part<QAction> Exit1{*this};
    window_part<QAction> Exit2{*this};
    window_part<QAction> Update1{*this};
    window_part<QAction> Help1{*this};
    // The tool bar, 24 pixels high.
    window_part<QFrame> Panel2{*this};
    window_part<QToolButton> openbutton{*this};
    window_part<QToolButton> savebutton{*this};
    window_part<QToolButton> printerbutton{*this};
    window_part<QToolButton> printersetupbutton{*this};
    window_part<QToolButton> SpeedButton1{*this};
    // The status panel, 18 pixels high; its own text is right-aligned, hint_label's centred and red.
    window_part<QLabel> Panel1{*this};
    window_part<QLabel> hint_label{*this};

    // Builds the components, then runs the steps the object's classes added.
    void ensure_window_built() final;
    bool window_built() const { return build_steps_.done(); }
    // A class of the object adds its parts to the window in a step, after those of its bases; a step
    // added when the window is built runs at once.
    void add_window_step(std::function<void()> step);
    // What the parts of the window that the object's classes add are built by.
    window_builder& parts_builder() { return *this; }
    // The height of the menu bar a new window gets, before any class adds to it.
    static int new_menu_bar_height();

    // The window and the object it shows (null while a view has none).
    QWidget& form_widget() const { return window_; }
    virtual generic_keldo_object* shown_object() const = 0;

    // Appends a flat button to the tool bar, after those already there.
    QToolButton* add_speed_button(const QString& hint, const QIcon& glyph, const QString& caption = QString());
    // Appends a control of the tool bar's (a child of Panel2) after those already there. The row
    // gives each control the width it asks for and moves what does not fit into its overflow menu.
    void add_tool_bar_control(QWidget* control);
    // Places the menu bar, tool bar and status panel after one of them changed its size or
    // visibility; the window's resizing does it by itself. Nothing to place before the window is built.
    void place_components();
    // The area below the tool bar and above the status panel.
    QRect client_area() const;

    // ---- Keys ----
    // The key table of both windows: arrows, Home, End, Page Up and Page Down move the graph;
    // A (unless Ctrl) scales both axes automatically, Alt+X the x axis, Alt+Y the y axis; R (unless
    // Alt or Ctrl) restores the graphics parameters; Ctrl+C and Ctrl+V copy and paste data; the
    // numeric pad's + and - zoom; F4, F5 and F7 run their actions. "Alt" and "Ctrl" mean that modifier
    // alone (the numeric-pad flag aside).
    virtual void process_key_input(int& key, Qt::KeyboardModifiers shift);
    // F1 asks for the object's online help.
    virtual void process_key_release(int& key, Qt::KeyboardModifiers shift);
    // The physical key (native scan code) of the key event being handled; 0 outside one and for
    // keys sent by the program.
    uint32_t key_scan_code = 0;

    // What the keys do that the two windows do differently.
    virtual void restore_graphics_parameters() = 0;
    virtual void data_to_clipboard() = 0;
    virtual void data_from_clipboard() = 0;
    virtual void vk_f4_action() = 0;
    virtual void vk_f5_action() = 0;
    virtual void vk_f7_action() = 0;

    // Menu captions from the word table in the current language, when the table exists; a key word
    // the table does not know (or knows without an entry) gives the caption's default.
    virtual void translate_controls();

    // Whether the window shows itself at least as wide as its whole menu bar.
    virtual bool widens_to_menu_bar() const { return true; }

    // ---- Commands of the menus and buttons ----
    void Open1Click();
    // Saves to the file the open dialog names when it exists (the object window then shows its full
    // path); otherwise SaveAs1Click. True when the file was written.
    bool Save1Click();
    // True when a file was chosen and written.
    virtual bool SaveAs1Click();
    void savebuttonClick();
    void exportusingoldfileformat1Click();
    // The print dialog, then the object's print when it is confirmed.
    virtual void Print1Click();
    // The printer setup dialog; the program's page takes the printer's paper, and the object redraws.
    virtual void PrintSetup1Click();
    // The object's report into the workbook window at level 1, then the workbook window is shown.
    virtual void report1Click();
    virtual void Update1Click();
    virtual void Help1Click() = 0;
    virtual void Exit2Click() = 0;

private:
    void build_components();
    void build_menus();
    void build_tool_bar();
    void build_status_panel();

    QWidget& window_;
    const object_form_kind kind_;
    // Places the components on resizing and turns mouse presses into zooming; owned by the window.
    QObject* frame_;
    window_build_steps build_steps_;
};
