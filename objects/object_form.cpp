
/*
 * Gives an object's window its menu bar, tool bar and status panel, and routes keys, mouse presses
 * and menu commands to the object it shows. The constructor only queues the building; the first
 * polish or first use of a component runs the queue, and from then on resizing, showing or hiding
 * leads to place_components. Two event filters feed the form: one on the window and its bars for
 * layout and zooming, one on the application for keys. Commands ask shown_object() afresh each
 * time and do nothing while it is null.
 */
#include "objects/object_form.h"

#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/standard_icons.h"
#include "foundation/tool_row_layout.h"
#include "foundation/user_dialogs.h"
#include "objects/generic_keldo_object.h"
#include "objects/object_printing.h"
#include "objects/report_window_service.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <initializer_list>

QString application_help_file;

namespace {
namespace object_form_unit {

constexpr int tool_bar_height = 24;
constexpr int status_panel_height = 18;
constexpr QSize speed_button_size(23, 22);
constexpr int glyph_size = 16;

const QString panel_font_family = QStringLiteral("Times New Roman");
// These three captions are shared by build_menus and new_menu_bar_height, so the throwaway bar
// that is measured matches the bar a new window really gets.
const QString file_menu_caption = QStringLiteral("&File");
const QString update_caption = QStringLiteral("&Update");
const QString help_caption = QStringLiteral("&?");

// The menu bar takes the height its items need in the width, at least one row.
int menu_bar_height(const QMenuBar& bar, int width)
{
    return std::max(bar.heightForWidth(width), bar.sizeHint().height());
}

// A window of either model shows itself at least as wide as its whole menu bar, whatever size it
// was given or stored, so that no menu folds away behind the extension.
void widen_to_menu_bar(QWidget& window, const QMenuBar& bar)
{
    // isHidden() tells whether the bar was hidden explicitly, so the test also works before the
    // window is on screen. The width only grows and the height stays: a window of 200 by 400 whose
    // bar asks for 300 becomes 300 by 400.
    if (!bar.isHidden() && window.width() < bar.sizeHint().width())
        window.resize(bar.sizeHint().width(), window.height());
}

// The keys of the form see a key before its controls: an application-wide filter hands each key
// to the window of an object once, where Qt delivers it first (the control with the window's focus,
// else the window), before that receiver sees it.
class key_preview final : public QObject {
public:
    using QObject::QObject;

    // Called by every form's constructor, but only the first call installs a filter; with a second
    // one each key would be handled twice.
    static void install()
    {
        // The filter is a child of qApp, so this pointer turns null by itself when the application
        // object is destroyed.
        static QPointer<key_preview> installed;
        if (installed || !qApp)
            return;
        installed = new key_preview(qApp);
        qApp->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (!receiver)
            return false;
        QWidget* window = receiver->window();
        // object_form is no QWidget, so this is a cross-cast that needs the run-time type: it
        // succeeds when the window's class derives from both, and gives null for other windows.
        auto* form = dynamic_cast<object_form*>(window);
        // A key that a control ignores is passed on to its parents, and each of them comes through
        // this filter again. Comparing with the focus widget lets the form act on the first
        // delivery only.
        if (!form || receiver != (window->focusWidget() ? window->focusWidget() : window))
            return false;
        auto* key_event = static_cast<QKeyEvent*>(event);
        // The handlers get this local copy by reference; setting it to 0 is how they swallow the
        // key. The event itself keeps its key.
        int key = key_event->key();
        // A key may close the window.
        const QPointer<QWidget> alive(window);
        form->key_scan_code = key_event->nativeScanCode();
        // Repeated presses of a held key are passed on, so a held arrow keeps moving the graph.
        // The repeated releases in between are dropped, so a release counts once per key stroke.
        if (event->type() == QEvent::KeyPress)
            form->process_key_input(key, key_event->modifiers());
        else if (!key_event->isAutoRepeat())
            form->process_key_release(key, key_event->modifiers());
        // A handler may have destroyed the form together with its window, so the scan code is
        // reset only while the window still exists.
        if (alive)
            form->key_scan_code = 0;
        // A key the window itself receives ends there; one the handler cleared goes no further.
        if (key != 0 && receiver != window)
            return false;
        event->accept();
        return true;
    }
};

// Places the components when the window or one of them changes, and turns presses on the window
// itself into zooming.
class form_frame final : public QObject {
public:
    // Calls form_widget() while the form is still under construction, so object_form must declare
    // window_ before frame_.
    explicit form_frame(object_form& form) : QObject(&form.form_widget()), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the window and on its three bars, so watched has to be compared
        // wherever only the window's own event counts.
        QWidget& window = form_.form_widget();
        switch (event->type()) {
        // QWidget answers this event by polishing itself, which would reach the Polish case below
        // and build the window at once; returning true stops it.
        case QEvent::PolishRequest:
            // Asked for by every new widget once events are processed: a window not built yet waits
            // for its first showing or use instead.
            if (watched == &window && !form_.window_built())
                return true;
            break;
        case QEvent::Polish:
            // Showing the window, on its own or with a window it is placed in, and drawing it into a
            // picture polish it first.
            if (watched == &window)
                form_.ensure_window_built();
            break;
        // Widening goes first so that the components are placed in the final width. A bar that is
        // shown also arrives here and only causes a new placement.
        case QEvent::Show:
            if (watched == &window && form_.widens_to_menu_bar())
                object_form_unit::widen_to_menu_bar(window, *form_.MainMenu1);
            form_.place_components();
            break;
        // Placing a bar can resize it and so lead back here. That ends by itself, because setting
        // an unchanged geometry sends no further resize event.
        case QEvent::Resize:
        case QEvent::Hide:
            form_.place_components();
            break;
        case QEvent::MouseButtonPress:
            if (watched == &window)
                press_on_window(window, *static_cast<QMouseEvent*>(event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Positions are counted from the top left corner below the menu bar.
    void press_on_window(QWidget& window, const QMouseEvent& press)
    {
        const QPoint at = press.position().toPoint();
        generic_keldo_object* object = form_.shown_object();
        // A press that a child ignores is passed up to the window with its position translated;
        // childAt finds that child, so such a press does not zoom.
        if (!object || window.childAt(at))
            return;
        const int32_t x = at.x();
        // Only the menu bar is taken off; the tool bar's height stays in y. With a menu bar 22
        // pixels high, a press at window height 100 gives y = 78.
        const int32_t y = at.y() - (form_.MainMenu1->isHidden() ? 0 : form_.MainMenu1->height());
        if (press.button() == Qt::LeftButton)
            object->mouse_zoom(x, y, press.modifiers());
        else if (press.button() == Qt::RightButton)
            object->mouse_dezoom(x, y, press.modifiers());
    }

    object_form& form_;
};

// Draws the icon in code, from back to front: the upper sheet, the grey body over its lower edge,
// then the lower sheet over the body. With a one-pixel pen, drawRect covers one pixel more than
// the given width and height, so the body spans columns 1 to 14 of the 16.
QIcon printer_glyph()
{
    QPixmap glyph(glyph_size, glyph_size);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 7, 5);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(1, 6, 13, 6);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 10, 7, 4);
    painter.setPen(QColor(0, 160, 0));
    painter.drawPoint(12, 8);
    return QIcon(glyph);
}

// Uses translations without a null check; translate_controls tests it before the first call.
QString word_table_caption(const char* key_word, const char* default_caption)
{
    return translations->translation(QString::fromLatin1(key_word), language, QString::fromLatin1(default_caption));
}

}  // namespace object_form_unit
}  // namespace

void apply_border_style(QWidget& window, border_style style)
{
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case border_style::none:
        flags |= Qt::FramelessWindowHint;
        break;
    case border_style::dialog:
        // Qt::Dialog and Qt::Tool already contain the Qt::Window bit, so they replace the flags
        // instead of being added to them.
        flags = Qt::Dialog;
        break;
    case border_style::tool_window:
    case border_style::size_tool_window:
        flags = Qt::Tool;
        break;
    case border_style::single:
    case border_style::sizeable:
        break;
    }
    // Qt hides a visible window when its flags are set, so a caller that changes the border of a
    // window on screen has to show it again.
    window.setWindowFlags(flags);
    const bool fixed =
        style == border_style::single || style == border_style::dialog || style == border_style::tool_window;
    if (fixed) {
        // Freezes the size the window has at this moment, so the window must get its size before
        // the border is applied.
        window.setFixedSize(window.size());
    } else {
        // Lifts the limits an earlier fixed-size style may have left; without this the window
        // would stay unresizable after a change to a sizeable border.
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void show_application_help(int context)
{
    // A text of blanks alone counts as no help file.
    if (application_help_file.trimmed().isEmpty()) {
        show_message(QStringLiteral("No help file set."));
        return;
    }
    const QUrl given(application_help_file);
    // Only these three schemes count as addresses. A path such as C:/help/index.html parses with
    // the scheme "c" and so falls through to the local file branch, where a relative path is made
    // absolute.
    const QString scheme = given.scheme().toLower();
    QUrl address = scheme == u"http" || scheme == u"https" || scheme == u"file"
                       ? given
                       : QUrl::fromLocalFile(QFileInfo(local_path(application_help_file)).absoluteFilePath());
    // Replaces any fragment the address already has; context 12 gives "context-12".
    address.setFragment(QStringLiteral("context-") + integer_to_string(context, 0));
    QDesktopServices::openUrl(address);
}

// ---- object_form ----

object_form::object_form(QWidget& window, object_form_kind kind)
    : OpenDialog1(object_file_dialog::load_dialog(QString::fromLatin1(
          kind == object_form_kind::object_window ? object_file_filter : view_object_file_filter))),
      ObjectSaveDialog(object_file_dialog::save_dialog(QString::fromLatin1(
          kind == object_form_kind::object_window ? object_file_filter : view_object_file_filter))),
      window_(window),
      kind_(kind),
      frame_(new object_form_unit::form_frame(*this))
{
    window_.installEventFilter(frame_);
    object_form_unit::key_preview::install();
    // Queued here, before the constructors of derived classes run, so the components exist when
    // the steps those classes add are executed.
    build_steps_.add([this] { build_components(); });
}

// Needs the window to be still alive. frame_ is the window's child, so a window destroyed earlier
// would have deleted it already and this would delete it twice. Bases are destroyed in reverse
// order, hence QWidget has to stand before object_form in a window's base list.
object_form::~object_form()
{
    // The window outlives this part of it: its last events must not reach the frame.
    delete frame_;
}

void object_form::ensure_window_built()
{
    build_steps_.run();
}

void object_form::add_window_step(std::function<void()> step)
{
    build_steps_.add(std::move(step));
}

int object_form::new_menu_bar_height()
{
    // Every new window's menu bar holds the same captions, in the window's default width.
    static const int height = [] {
        QWidget window;
        QMenuBar bar(&window);
        bar.setNativeMenuBar(false);
        bar.addMenu(object_form_unit::file_menu_caption);
        bar.addAction(object_form_unit::update_caption);
        bar.addAction(object_form_unit::help_caption);
        return object_form_unit::menu_bar_height(bar, window.width());
    }();
    return height;
}

void object_form::build_components()
{
    build_menus();
    build_tool_bar();
    build_status_panel();
    // A view starts with its status panel hidden, so place_components leaves those 18 pixels to
    // the window's contents.
    if (kind_ == object_form_kind::object_view)
        Panel1->hide();
    // Installed after the bars exist; from here on, showing, hiding or resizing one of them places
    // them all again.
    for (QObject* watched : std::initializer_list<QObject*>{MainMenu1, Panel2, Panel1})
        watched->installEventFilter(frame_);
    place_components();
}

void object_form::build_menus()
{
    // Creates a menu entry and connects it in one go. A null hint leaves the status tip unset, a
    // null command leaves the action unconnected, as with New1 and Options. Calling through the
    // member pointer still dispatches virtually, so an override in a derived window is the one
    // that runs.
    const auto item = [this](QMenu* menu, const char* caption, const char* hint, void (object_form::*command)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        if (hint)
            action->setStatusTip(QString::fromLatin1(hint));
        if (command)
            QObject::connect(action, &QAction::triggered, &window_, [this, command] { (this->*command)(); });
        return action;
    };
    MainMenu1 = new QMenuBar(&window_);
    MainMenu1->setNativeMenuBar(false);
    File1 = MainMenu1->addMenu(object_form_unit::file_menu_caption);
    New1 = item(File1, "&New", "Clear the current configuration", nullptr);
    Open1 = item(File1, "&Open...", nullptr, &object_form::Open1Click);
    Save1 = item(File1, "&Save", nullptr, nullptr);
    // Save1Click and SaveAs1Click return bool and do not fit the void member pointer that item
    // takes, so they are connected by hand.
    QObject::connect(Save1, &QAction::triggered, &window_, [this] { Save1Click(); });
    SaveAs1 = item(File1, "Save &As...", nullptr, nullptr);
    QObject::connect(SaveAs1, &QAction::triggered, &window_, [this] { SaveAs1Click(); });
    exportusingoldfileformat1 =
        item(File1, "Export using old file format", nullptr, &object_form::exportusingoldfileformat1Click);
    File1->addSeparator();
    Print1 = item(File1, "&Print...", "Print the page to the printer", &object_form::Print1Click);
    PrintSetup1 = item(File1, "P&rint Setup...", "Modify the printer setup", &object_form::PrintSetup1Click);
    File1->addSeparator();
    Options = item(File1, "&Options", "Change general program options", nullptr);
    File1->addSeparator();
    report1 = item(File1, "&Report", nullptr, &object_form::report1Click);
    Exit1 = File1->addSeparator();
    Exit1->setStatusTip(QStringLiteral("Exit the program"));
    Exit2 = item(File1, "Exit", nullptr, &object_form::Exit2Click);

    // Update and Help are actions placed directly on the bar, not menus, so one click triggers
    // them.
    Update1 = MainMenu1->addAction(object_form_unit::update_caption);
    Update1->setStatusTip(QStringLiteral("Update the current page"));
    QObject::connect(Update1, &QAction::triggered, &window_, [this] { Update1Click(); });
    Help1 = MainMenu1->addAction(object_form_unit::help_caption);
    QObject::connect(Help1, &QAction::triggered, &window_, [this] { Help1Click(); });
}

void object_form::build_tool_bar()
{
    Panel2 = new QFrame(&window_);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* row = new tool_row_layout(Panel2);
    row->setContentsMargins(1, 0, 1, 0);
    row->setSpacing(0);
    // This stretch stays the last item of the row: it keeps the buttons to the left, and
    // add_tool_bar_control counts on it when it inserts before the end.
    row->addStretch(1);

    // Hands the button back so that creating, connecting and storing it fit in one expression.
    const auto connected = [this](QToolButton* button, void (object_form::*command)()) {
        QObject::connect(button, &QToolButton::clicked, &window_, [this, command] { (this->*command)(); });
        return button;
    };
    openbutton = connected(add_speed_button(QStringLiteral("Load new configuration from file"),
                                            standard_icon(QStyle::SP_DialogOpenButton)),
                           &object_form::Open1Click);
    savebutton = connected(
        add_speed_button(QStringLiteral("Save configuration"), standard_icon(QStyle::SP_DialogSaveButton)),
        &object_form::savebuttonClick);
    printerbutton = connected(add_speed_button(QStringLiteral("Print the graphics"), object_form_unit::printer_glyph()),
                              &object_form::Print1Click);
    printersetupbutton =
        connected(add_speed_button(QStringLiteral("Printer setup"), QIcon(), QStringLiteral("Setup")),
                  &object_form::PrintSetup1Click);
    SpeedButton1 = connected(
        add_speed_button(QStringLiteral("Exit the program"), standard_icon(QStyle::SP_DialogCloseButton)),
        &object_form::Exit2Click);
}

void object_form::build_status_panel()
{
    // Starts from the window's font, so only the family changes and the size follows the window.
    QFont panel_font = window_.font();
    panel_font.setFamily(object_form_unit::panel_font_family);
    Panel1 = new QLabel(&window_);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    Panel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel1->setFont(panel_font);
    // A child that the layout below stretches over the whole panel. It paints no background of its
    // own, so the panel's own text at the right stays visible behind it.
    hint_label = new QLabel(Panel1);
    hint_label->setAlignment(Qt::AlignCenter);
    hint_label->setFont(panel_font);
    QPalette red_text = hint_label->palette();
    red_text.setColor(QPalette::WindowText, Qt::red);
    hint_label->setPalette(red_text);
    auto* fill = new QHBoxLayout(Panel1);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(hint_label);
}

QToolButton* object_form::add_speed_button(const QString& hint, const QIcon& glyph, const QString& caption)
{
    auto* button = new QToolButton(Panel2);
    button->setAutoRaise(true);
    // A click leaves the focus where it was, so keys keep reaching the same control afterwards.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    // The caption decides the form of the button: without one it shows the glyph in a fixed 23 by
    // 22 square, with one the glyph is ignored and only the height is fixed, so the width can
    // follow a translated text.
    if (caption.isEmpty()) {
        button->setIcon(glyph);
        button->setIconSize(QSize(object_form_unit::glyph_size, object_form_unit::glyph_size));
        button->setFixedSize(object_form_unit::speed_button_size);
    } else {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedHeight(object_form_unit::speed_button_size.height());
    }
    add_tool_bar_control(button);
    return button;
}

void object_form::add_tool_bar_control(QWidget* control)
{
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    // The last index belongs to the stretch. With five buttons and the stretch, count() is 6 and
    // the new control goes to index 5, pushing the stretch to 6.
    row->insertWidget(row->count() - 1, control);
}

void object_form::place_components()
{
    // Tests instead of building: the window can get resize or hide events before its first use,
    // and these must not force the components into existence.
    if (!window_built())
        return;
    const int width = window_.width();
    int top = 0;
    // top collects the height used so far, so a hidden menu bar lets the tool bar move up to the
    // window's edge.
    if (!MainMenu1->isHidden()) {
        const int menu_height = object_form_unit::menu_bar_height(*MainMenu1, width);
        MainMenu1->setGeometry(0, 0, width, menu_height);
        top = menu_height;
    }
    if (!Panel2->isHidden()) {
        Panel2->setGeometry(0, top, width, object_form_unit::tool_bar_height);
        top += object_form_unit::tool_bar_height;
    }
    int bottom = 0;
    if (!Panel1->isHidden()) {
        bottom = object_form_unit::status_panel_height;
        Panel1->setGeometry(0, window_.height() - bottom, width, bottom);
    }
    // With a menu bar of 22 pixels, the tool bar's 24 and the status panel's 18, a window 300 high
    // gets margins of 46 and 18, which leaves 236 for the contents.
    window_.setContentsMargins(0, top, 0, bottom);
}

// Const for the caller, though the first call may build the whole window.
QRect object_form::client_area() const
{
    // The components' places set the window's contents margins.
    const_cast<object_form*>(this)->ensure_window_built();
    return window_.contentsRect();
}

// Never clears key, so a key handled here still goes on to the control with the focus. An override
// that wants to keep a key from that control has to set it to 0.
void object_form::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    generic_keldo_object* object = shown_object();
    if (!object)
        return;
    // Drops the numeric-pad and Meta flags, then compares for equality: Ctrl+Shift+C leaves two
    // bits in held, so neither ctrl nor alt is true and nothing is copied.
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = held == Qt::ControlModifier;
    const bool alt = held == Qt::AltModifier;
    const bool numeric_pad = shift.testFlag(Qt::KeypadModifier);
    switch (key) {
    // The navigation keys are taken with any modifiers, from the numeric pad too.
    case Qt::Key_Left:
        object->move_graphic_view_left();
        break;
    case Qt::Key_Up:
        object->move_graphic_view_up();
        break;
    case Qt::Key_Right:
        object->move_graphic_view_right();
        break;
    case Qt::Key_Down:
        object->move_graphic_view_down();
        break;
    case Qt::Key_Home:
        object->move_graphic_view_left_up();
        break;
    case Qt::Key_End:
        object->move_graphic_view_left_down();
        break;
    case Qt::Key_PageUp:
        object->move_graphic_view_right_up();
        break;
    case Qt::Key_PageDown:
        object->move_graphic_view_right_down();
        break;
    case Qt::Key_A:
        if (!ctrl)
            object->auto_scale_graphics(true, true);
        break;
    case Qt::Key_X:
        if (alt)
            object->auto_scale_graphics(true, false);
        break;
    case Qt::Key_Y:
        if (alt)
            object->auto_scale_graphics(false, true);
        break;
    case Qt::Key_R:
        if (!alt && !ctrl)
            restore_graphics_parameters();
        break;
    case Qt::Key_C:
        if (ctrl)
            data_to_clipboard();
        break;
    case Qt::Key_V:
        if (ctrl)
            data_from_clipboard();
        break;
    // The + and - of the main keyboard come without the keypad flag and are left to the focused
    // control.
    case Qt::Key_Plus:
        if (numeric_pad)
            object->key_zoom();
        break;
    case Qt::Key_Minus:
        if (numeric_pad)
            object->key_dezoom();
        break;
    case Qt::Key_F4:
        vk_f4_action();
        break;
    case Qt::Key_F5:
        vk_f5_action();
        break;
    case Qt::Key_F7:
        vk_f7_action();
        break;
    default:
        break;
    }
}

void object_form::process_key_release(int& key, Qt::KeyboardModifiers)
{
    generic_keldo_object* object = shown_object();
    // The key filter drops releases that come from auto-repeat, so holding F1 asks for help once.
    if (object && key == Qt::Key_F1)
        object->get_online_help();
}

void object_form::translate_controls()
{
    // Without a word table the captions stay as build_menus set them, mnemonics included.
    if (!translations)
        return;
    using object_form_unit::word_table_caption;
    // The first argument is the key word to look up, the second the caption used when there is no
    // entry. They can differ: without an entry for "Help" the menu keeps its "?". The defaults
    // carry no ampersand, so they replace "&New" by a plain "New".
    File1->setTitle(word_table_caption("File", "File"));
    Exit2->setText(word_table_caption("Exit", "Exit"));
    New1->setText(word_table_caption("New", "New"));
    Open1->setText(word_table_caption("Open", "Open"));
    Save1->setText(word_table_caption("Save", "Save"));
    SaveAs1->setText(word_table_caption("Save as", "Save as ..."));
    exportusingoldfileformat1->setText(
        word_table_caption("Export using old file format", "Export using old file format"));
    Print1->setText(word_table_caption("Print", "Print"));
    PrintSetup1->setText(word_table_caption("Print setup", "Print setup"));
    Options->setText(word_table_caption("Options", "Options"));
    report1->setText(word_table_caption("Report", "Report"));
    Update1->setText(word_table_caption("Update", "Update"));
    Help1->setText(word_table_caption("Help", "?"));
    printersetupbutton->setText(word_table_caption("Setup", "Setup"));
    // Other captions can change the height the menu bar needs, and with it the place of everything
    // below.
    place_components();
}

void object_form::Open1Click()
{
    if (generic_keldo_object* object = shown_object())
        open_object_file_command(OpenDialog1, ObjectSaveDialog, *object);
}

bool object_form::Save1Click()
{
    generic_keldo_object* object = shown_object();
    if (!object)
        return false;
    // Covers both a name never chosen and a file that has since disappeared. SaveAs1Click is
    // virtual, so a derived window's own version is used.
    if (!exist(OpenDialog1.file_name))
        return SaveAs1Click();
    // Has to come before saving: save_configuration gets no name as argument, and the message
    // below shows the path from the save dialog.
    ObjectSaveDialog.take(OpenDialog1.file_name);
    if (!object->save_configuration())
        return false;
    if (kind_ == object_form_kind::object_window)
        show_message(QFileInfo(local_path(ObjectSaveDialog.file_name)).absoluteFilePath());
    return true;
}

bool object_form::SaveAs1Click()
{
    generic_keldo_object* object = shown_object();
    // Gives false without an object, the same answer as for a file that was not written.
    return object && save_object_file_as_command(OpenDialog1, ObjectSaveDialog, *object);
}

// Not the same as the Save entry of the menu: it works from the save dialog alone, neither looks
// at the file the open dialog names nor reports a result.
void object_form::savebuttonClick()
{
    if (generic_keldo_object* object = shown_object())
        save_chosen_object_file_command(ObjectSaveDialog, *object);
}

void object_form::exportusingoldfileformat1Click()
{
    if (generic_keldo_object* object = shown_object())
        export_object_file_command(OpenDialog1, ObjectSaveDialog, *object);
}

void object_form::Print1Click()
{
    if (generic_keldo_object* object = shown_object())
        print_command(*object);
}

void object_form::PrintSetup1Click()
{
    if (generic_keldo_object* object = shown_object())
        printer_setup_command(*object);
}

void object_form::report1Click()
{
    generic_keldo_object* object = shown_object();
    if (!object)
        return;
    // The report is written before the workbook window opens, and report_window is tested only
    // after this call.
    object->write_report(report_window, 1);
    if (report_window)
        report_window->open_workbook();
}

void object_form::Update1Click()
{
    if (generic_keldo_object* object = shown_object()) {
        // The data is brought up to date first, so that the plot update follows it.
        object->update_data();
        object->update_plot();
    }
}
