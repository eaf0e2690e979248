// The engine main window's keyboard commands: one table of the keys the window answers, a few of
// them behind the configuration password, and the flip between presentation and normal style.

#include "engine/keldo_98_main.h"

#include "engine/password_files.h"
#include "views/generic_view.h"
#include "views/views_list.h"

#include <QAction>
#include <QMenuBar>

#include <array>
#include <utility>

namespace {
namespace main_window_keys_unit {

// The keys of the table by their key codes of the keyboard driver (letters by their capital's
// character code, digits by theirs); 0 for a key the table does not know.
constexpr std::array<std::pair<int, int>, 12> named_keys{{{Qt::Key_Return, 13},
                                                          {Qt::Key_Enter, 13},
                                                          {Qt::Key_Space, 32},
                                                          {Qt::Key_PageUp, 33},
                                                          {Qt::Key_PageDown, 34},
                                                          {Qt::Key_Left, 37},
                                                          {Qt::Key_Up, 38},
                                                          {Qt::Key_Right, 39},
                                                          {Qt::Key_Down, 40},
                                                          {Qt::Key_F4, 115},
                                                          {Qt::Key_F5, 116},
                                                          {Qt::Key_F7, 118}}};

// The digit of the row above the letters by its physical key, whatever symbol the keyboard layout
// puts on it with Shift: the scan codes of the keys 1 to 9 (X keyboard codes); 0 for other keys.
int digit_of_scan_code(uint32_t scan_code)
{
    constexpr uint32_t key_1 = 10;
    constexpr uint32_t key_9 = 18;
    return scan_code >= key_1 && scan_code <= key_9 ? Qt::Key_1 + int(scan_code - key_1) : 0;
}

int virtual_key(int key, Qt::KeyboardModifiers shift, uint32_t scan_code)
{
    for (const auto& [qt_key, code] : named_keys)
        if (qt_key == key)
            return code;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    // The digits of the numeric pad are keys of their own, which the table leaves out.
    if (shift.testFlag(Qt::KeypadModifier))
        return 0;
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return key;
    return digit_of_scan_code(scan_code);
}

}  // namespace main_window_keys_unit
}  // namespace

void TKELDO_98_main::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held == Qt::ControlModifier || held == Qt::AltModifier)
        return;
    const int code = main_window_keys_unit::virtual_key(key, shift, key_scan_code);
    generic_view* element = active_view_object();
    // The element with the focus takes the text; true when there was one.
    const auto to_element = [element](const QString& text) {
        if (!element)
            return false;
        element->execute_command(text);
        return true;
    };
    const auto locked = [this] { return check_password(keldo_password); };
    switch (code) {
    case 13:
        to_element(QStringLiteral("return"));
        break;
    case 32:
    case 33:
        presentation_nextClick();
        break;
    case 34:
        presentation_previousClick();
        break;
    case 37:
        if (!to_element(QStringLiteral("cursor left")))
            show_previous_view();
        break;
    case 38:
        to_element(QStringLiteral("cursor up"));
        break;
    case 39:
        if (!to_element(QStringLiteral("cursor right")))
            show_next_view();
        break;
    case 40:
        to_element(QStringLiteral("cursor down"));
        break;
    case 115:
        to_element(QStringLiteral("f4"));
        break;
    case 116:
        to_element(QStringLiteral("f5"));
        break;
    case 118:
    case 'O':
        if (locked())
            show_object_tree();
        break;
    case 'A':
        Repeatparameteranimation1Click();
        break;
    case 'B':
        if (locked()) {
            Panel2->setVisible(Panel2->isHidden());
            place_components();
            Onresize();
        }
        break;
    case 'C':
    case 'K':
        activate_next_active_grid();
        break;
    case 'E':
        if (locked())
            views->edit_item();
        break;
    case 'F':
        if (global_fitting)
            global_stop();
        else
            global_start();
        break;
    case 'G':
        if (!global_fitting && locked()) {
            views->snap_to_grids();
            update_plot();
        }
        break;
    case 'H':
        if (!global_fitting && locked())
            go_home();
        break;
    case 'M':
        if (locked()) {
            MainMenu1->setVisible(MainMenu1->isHidden());
            place_components();
        }
        break;
    case 'P':
        if (locked())
            flip_presentation_state();
        break;
    case 'R':
        views->repair();
        update_plot();
        break;
    case 'S':
        if (locked())
            StatusbarClick();
        break;
    case 'T':
        toggle_automation_timer();
        break;
    case 'V':
        if (locked())
            show_view();
        break;
    default:
        if (code >= '1' && code <= '9')
            to_element(QString(QChar(code)));
        break;
    }
}

void TKELDO_98_main::send_key(int key)
{
    process_key_input(key, Qt::NoModifier);
}

void TKELDO_98_main::StatusbarClick()
{
    Statusbar->setChecked(!Statusbar->isChecked());
    place_components();
    Onresize();
}

void TKELDO_98_main::flip_presentation_state()
{
    const bool shown = isVisible();
    if (windowFlags().testFlag(Qt::FramelessWindowHint)) {
        setWindowFlag(Qt::FramelessWindowHint, false);
    } else {
        setWindowFlag(Qt::FramelessWindowHint, true);
        Panel2->hide();
        menu_visible = false;
        MainMenu1->hide();
        Menuvisibleatstart->setChecked(false);
    }
    // Changing the border hides a shown window.
    if (shown)
        show();
    place_components();
    Onresize();
}
