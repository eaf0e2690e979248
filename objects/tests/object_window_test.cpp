// The windows of both object models: their components and how they are laid out, the life of the
// view, the key and mouse commands, printing with the page check, printer setup, report, update,
// help, exit and the translation of the menus.
#include "foundation/plot/drawing_target.h"
#include "foundation/plot/page_transform.h"
#include "foundation/sprachen.h"
#include "objects/generic_keldo_object.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_form.h"
#include "objects/object_printing.h"
#include "objects/tests/window_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <initializer_list>

namespace object_window_test {

using window_test_support::installed_shown_report_window;
using window_test_support::opened_urls;

// Keeps every command an object is given, in order, and what do_plot found when it drew: it
// fills the left half of its drawing area black.
template <class Root>
class recorder_impl : public Root {
public:
    using Root::Root;

    // Filled by the overrides below in the order the commands arrive. The tests compare the whole
    // list, so a command given twice or an unexpected one shows up as well as a missing one.
    QStringList calls;
    // Set while do_plot runs: true when both global drawing targets pointed at the very canvas
    // that do_plot was given.
    bool plotted_on_current_targets = false;
    // Offset and extent of the drawing area as do_plot found them, kept because the object may
    // hold other values by the time a test looks.
    QRect plotted_area;

    void move_graphic_view_up() override { calls << QStringLiteral("up"); }
    void move_graphic_view_down() override { calls << QStringLiteral("down"); }
    void move_graphic_view_left() override { calls << QStringLiteral("left"); }
    void move_graphic_view_right() override { calls << QStringLiteral("right"); }
    void move_graphic_view_left_up() override { calls << QStringLiteral("left up"); }
    void move_graphic_view_left_down() override { calls << QStringLiteral("left down"); }
    void move_graphic_view_right_up() override { calls << QStringLiteral("right up"); }
    void move_graphic_view_right_down() override { calls << QStringLiteral("right down"); }
    void auto_scale_graphics(bool x, bool y) override
    {
        // The bools go through int so that they are written as digits: auto_scale_graphics(true,
        // false) becomes "auto 1 0", the form the key table expects.
        calls << QStringLiteral("auto %1 %2").arg(int(x)).arg(int(y));
    }
    void restore_graphics_parameters() override { calls << QStringLiteral("restore"); }
    void key_zoom() override { calls << QStringLiteral("zoom"); }
    void key_dezoom() override { calls << QStringLiteral("dezoom"); }
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override
    {
        // The modifiers are written as their flag value, so a press without modifiers at 50, 60
        // ends in "50 60 0".
        calls << QStringLiteral("mouse zoom %1 %2 %3").arg(x).arg(y).arg(int(shift));
    }
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override
    {
        calls << QStringLiteral("mouse dezoom %1 %2 %3").arg(x).arg(y).arg(int(shift));
    }
    void show_view() override { calls << QStringLiteral("show_view"); }
    void get_online_help() override { calls << QStringLiteral("help"); }
    void update_data() override { calls << QStringLiteral("update_data"); }
    void update_plot() override { calls << QStringLiteral("update_plot"); }
    void do_plot(drawing_target& canvas) override
    {
        calls << QStringLiteral("do_plot");
        // Addresses are compared, not contents: text measured on another target than the one drawn
        // on would not fit the page.
        plotted_on_current_targets = current_dc == &canvas && measure_textextent_dc == &canvas;
        plotted_area = QRect(pixel_offset_x, pixel_offset_y, pixel_maxx, pixel_maxy);
        // Without a pen the rectangle has no outline that could spill over its edge. With an
        // offset of 0 and pixel_maxx of 1000, black reaches from 0 to 500; expect_printed_page
        // looks for this edge between a quarter and three quarters of the page.
        canvas.select_pen({ps_null, 0, 0, 0});
        canvas.select_brush({false, 0x000000});
        canvas.rectangle(pixel_offset_x, pixel_offset_y, pixel_offset_x + pixel_maxx / 2, pixel_offset_y + pixel_maxy);
    }
};

// Here the object is itself the window, so clipboard commands and close events are recorded by the
// same class as the drawing commands. With the other model they belong to the view, see
// view_recorder.
class form_recorder : public recorder_impl<Tgeneric_keldo_object> {
public:
    using recorder_impl::recorder_impl;

    int close_events = 0;

    void data_to_clipboard() override { calls << QStringLiteral("copy"); }
    void data_from_clipboard() override { calls << QStringLiteral("paste"); }
    // Paint events are not plots asked for.
    void dopaint() override {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Counts first, then goes straight to QWidget's handler, which accepts the event. A
        // handler in a class between would be bypassed, so the count tells a real close from a
        // mere hide.
        ++close_events;
        QWidget::closeEvent(event);
    }
};

// A view whose own commands are told apart from the object's.
class view_recorder final : public Tv_generic_keldo_object {
public:
    // The view writes into a list owned by someone else, normally that of its object, so that
    // commands of both land in one sequence. The list has to outlive the view.
    explicit view_recorder(QStringList& calls) : calls_(calls) {}

    void restore_graphics_parameters() override { calls_ << QStringLiteral("view restore"); }
    void data_to_clipboard() override { calls_ << QStringLiteral("view copy"); }
    void data_from_clipboard() override { calls_ << QStringLiteral("view paste"); }
    void vk_f4_action() override { calls_ << QStringLiteral("view f4"); }
    void vk_f5_action() override { calls_ << QStringLiteral("view f5"); }
    // Recorded under its own name although no test expects it: the key table wants "auto 1 1" from
    // the view, so a key A that ended here and not at the object would be noticed.
    void auto_scale_graphics(bool, bool) override { calls_ << QStringLiteral("view auto"); }

private:
    QStringList& calls_;
};

// The object of the newer model is no window. It gets one through create_view when it is shown,
// and v_object points to it for as long as it exists.
class plain_recorder final : public recorder_impl<nv_generic_keldo_object> {
public:
    // The name turns up as the window title of the view and in the "Name:" line of the report,
    // which is how the tests recognise it.
    explicit plain_recorder(const QString& name = QStringLiteral("Plain")) : recorder_impl(name) {}

    view_recorder* view() const { return static_cast<view_recorder*>(v_object.data()); }

protected:
    // Replaces the ordinary view by a recording one that shares this object's list. The view is
    // made without a parent, so it is a top-level window and views_of can find it.
    Tv_generic_keldo_object* create_view() override { return new view_recorder(calls); }
};

// The calls other than the redrawing that paint events of a shown view cause.
QStringList commands(const QStringList& calls)
{
    // Order and repetitions of the remaining calls are kept: "update_plot", "mouse zoom 70 90 0",
    // "update_plot" comes back as the mouse zoom alone. How often a shown view paints depends on
    // the platform, so those entries can't be compared exactly.
    QStringList given;
    for (const QString& call : calls)
        if (call != u"update_plot")
            given << call;
    return given;
}

// A widget given to deleteLater lives on until its deferred delete event is delivered, which
// doesn't happen by itself while a test runs outside an event loop. Delivering these events at
// once, for every receiver, lets the tests check that a QPointer to the view has become null.
void delete_closed_windows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A separator is written as "-" whatever text or status tip it carries, so one list comparison
// covers the entries, their order and the dividing lines.
QStringList menu_entries(const QList<QAction*>& actions)
{
    QStringList entries;
    for (const QAction* action : actions)
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// The menus, tool bar and status panel as both windows have them.
void expect_components(const object_form& form, bool with_status_panel)
{
    EXPECT_EQ(menu_entries(form.MainMenu1->actions()), (QStringList{"&File", "&Update", "&?"}));
    EXPECT_EQ(form.File1->menuAction(), form.MainMenu1->actions().value(0));
    EXPECT_EQ(menu_entries(form.File1->actions()),
              (QStringList{"&New", "&Open...", "&Save", "Save &As...", "Export using old file format", "-",
                           "&Print...", "P&rint Setup...", "-", "&Options", "-", "&Report", "-", "Exit"}));
    const QList<QAction*> items = form.File1->actions();
    // Compared by pointer below: the members must be the very actions in the menu, not others with
    // the same caption.
    const QList<QAction*> named{form.New1,    form.Open1,   form.Save1,   form.SaveAs1, form.exportusingoldfileformat1,
                                form.Print1,  form.PrintSetup1, form.Options, form.report1, form.Exit1, form.Exit2};
    for (QAction* action : named)
        EXPECT_TRUE(items.contains(action));
    // The names mislead here: Exit1 is the dividing line, though it carries the status tip, and
    // Exit2 right below it is the entry that reads Exit and does the work.
    EXPECT_TRUE(form.Exit1->isSeparator());
    EXPECT_EQ(items.indexOf(form.Exit1) + 1, items.indexOf(form.Exit2));
    EXPECT_EQ(form.New1->statusTip(), QStringLiteral("Clear the current configuration"));
    EXPECT_EQ(form.Print1->statusTip(), QStringLiteral("Print the page to the printer"));
    EXPECT_EQ(form.PrintSetup1->statusTip(), QStringLiteral("Modify the printer setup"));
    EXPECT_EQ(form.Options->statusTip(), QStringLiteral("Change general program options"));
    EXPECT_EQ(form.Exit1->statusTip(), QStringLiteral("Exit the program"));
    EXPECT_EQ(form.Update1->statusTip(), QStringLiteral("Update the current page"));
    EXPECT_EQ(form.MainMenu1->actions().value(1), form.Update1);
    EXPECT_EQ(form.MainMenu1->actions().value(2), form.Help1);

    const QList<QToolButton*> buttons{form.openbutton, form.savebutton, form.printerbutton, form.printersetupbutton,
                                      form.SpeedButton1};
    const QStringList hints{"Load new configuration from file", "Save configuration", "Print the graphics",
                            "Printer setup", "Exit the program"};
    // Buttons and hints are paired by index, so both lists have to keep the same order and length.
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->parentWidget(), form.Panel2);
        EXPECT_EQ(buttons[i]->toolTip(), hints[i]);
        EXPECT_TRUE(buttons[i]->autoRaise());
        // Without a focus policy a click on the tool bar leaves the keyboard focus with the
        // control that had it.
        EXPECT_EQ(buttons[i]->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form.printersetupbutton->text(), QStringLiteral("Setup"));
    EXPECT_FALSE(form.openbutton->icon().isNull());
    EXPECT_FALSE(form.printerbutton->icon().isNull());

    // isHidden asks whether the panel was hidden explicitly. isVisible would be false in either
    // case, since the window itself has not been shown yet.
    EXPECT_EQ(form.Panel1->isHidden(), !with_status_panel);
    EXPECT_EQ(form.hint_label->parentWidget(), form.Panel1);
    EXPECT_EQ(form.hint_label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(form.hint_label->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form.hint_label->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(form.Panel1->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(form.Panel1->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(form.Panel1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(form.Panel1->lineWidth(), 2);

    EXPECT_EQ(form.OpenDialog1.title, QStringLiteral("Load configuration from"));
    EXPECT_EQ(form.ObjectSaveDialog.title, QStringLiteral("Save configuration to"));
    // The status panel also serves as the mark of the model: the object window has it and the
    // plain filter, the view lacks it and has a filter of its own.
    EXPECT_EQ(form.OpenDialog1.filter,
              QString::fromLatin1(with_status_panel ? object_file_filter : view_object_file_filter));
}

// The components lie where they belong, apart from each other, and what a descendant lays out in
// the window fills the rest.
void expect_tidy_layout(object_form& form, bool with_status_panel)
{
    // Works on any window of the two models through object_form. The window has to be shown for
    // real, because the geometry of the components is settled by the resize and layout events.
    QWidget& window = form.form_widget();
    auto* content = new QWidget(&window);
    auto* fill = new QVBoxLayout(&window);
    // With margins of 0 the content takes whatever the window leaves free, so its geometry can be
    // compared directly with client_area.
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    window.resize(640, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A layout normally waits for a posted event before it places its widgets. Activating it does
    // this now, before the geometry is read.
    fill->activate();

    const int menu_height = form.MainMenu1->height();
    EXPECT_GT(menu_height, 10);
    EXPECT_EQ(form.MainMenu1->geometry(), QRect(0, 0, 640, menu_height));
    EXPECT_EQ(form.Panel2->geometry(), QRect(0, menu_height, 640, 24));
    // The status panel takes the last 18 of 400 pixels, so the client area ends at 382, or at 400
    // without the panel. With a menu bar of 22 pixels and the tool bar of 24 it would be 382 - 22
    // - 24 = 336 high.
    const int bottom = with_status_panel ? 400 - 18 : 400;
    if (with_status_panel) {
        EXPECT_EQ(form.Panel1->geometry(), QRect(0, 400 - 18, 640, 18));
    }
    EXPECT_EQ(form.client_area(), QRect(0, menu_height + 24, 640, bottom - menu_height - 24));
    EXPECT_EQ(content->geometry(), form.client_area());

    // First free pixel to the right of the button before. QRect::right() is the last pixel inside,
    // hence the 1 added below: a button at x 4 with a width of 22 has right() 25, and the next may
    // start at 26.
    int right_of_last = 0;
    for (QToolButton* button : std::initializer_list<QToolButton*>{form.openbutton, form.savebutton, form.printerbutton,
                                                                   form.printersetupbutton, form.SpeedButton1}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_GE(button->x(), right_of_last);
        // The geometry of a button is relative to Panel2, so the panel's area is taken from its
        // size with the origin at 0, 0 and not from its place in the window.
        EXPECT_TRUE(QRect(QPoint(0, 0), form.Panel2->size()).contains(button->geometry()));
        EXPECT_GE(button->width(), 22);
        right_of_last = button->geometry().right() + 1;
    }
    // This button shows a caption, so the minimum of 22 pixels is not enough and the text must fit
    // its width in the current font.
    EXPECT_GE(form.printersetupbutton->width(),
              form.printersetupbutton->fontMetrics().horizontalAdvance(QStringLiteral("Setup")));
    // The callers go on using the window, so the layout and the content are taken out again. The
    // new size stays, and so does the window on the screen.
    delete fill;
    delete content;
}

// Screens of a given size for the windows, for one test.
class assumed_screen {
public:
    // Set for the lifetime of the object. The destructor hands over an empty QSize even when a
    // failed ASSERT leaves the test early, so the size doesn't leak into the next test.
    explicit assumed_screen(QSize size) { assume_screen_size(size); }
    ~assumed_screen() { assume_screen_size(QSize()); }
    // A copy would end the assumption with its own destructor while the first object still counts
    // on it.
    assumed_screen(const assumed_screen&) = delete;
    assumed_screen& operator=(const assumed_screen&) = delete;
};

TEST(object_window, components_of_both_windows)
{
    form_recorder form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Generic keldo object"));
    // The height of the menu bar depends on font and style, so it is added to the fixed 348 and
    // not written as a number.
    EXPECT_EQ(form.size(), QSize(584, 348 + form.MainMenu1->height()));
    expect_components(form, true);

    Tv_generic_keldo_object view;
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Generic keldo object"));
    EXPECT_EQ(view.size(), QSize(753, 424 + view.MainMenu1->height()));
    // The view has two spellings of this member, and both must point to the same action, or code
    // that uses one of them would change an entry that is not in the menu.
    EXPECT_EQ(view.Exportusingoldfileformat1, view.exportusingoldfileformat1);
    expect_components(view, false);
}

TEST(object_window, components_leave_the_client_area_to_the_descendants)
{
    form_recorder form;
    expect_tidy_layout(form, true);
    // The view gets no object here. The layout of its components has to work without one.
    view_recorder view(form.calls);
    expect_tidy_layout(view, false);

    // A hidden tool bar gives its room to the client area.
    form.Panel2->hide();
    EXPECT_EQ(form.client_area().top(), form.MainMenu1->height());
    form.Panel2->show();
    EXPECT_EQ(form.client_area().top(), form.MainMenu1->height() + 24);
}

// The views of the object among the windows of the application.
int views_of(const nv_generic_keldo_object& object)
{
    // Hidden windows are among the top-level widgets too, so a view that was hidden but not yet
    // deleted still counts. That is why a caller expecting 0 must run delete_closed_windows first.
    int views = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<Tv_generic_keldo_object*>(window); view && view->my_nv_object == &object)
            ++views;
    return views;
}

TEST(object_window, a_view_opens_wide_enough_for_its_whole_menu_bar)
{
    // Fixes the screen, so that the place and size of the view don't depend on the machine the
    // test runs on.
    const assumed_screen screen(QSize(1920, 1080));
    plain_recorder plain;
    // 60 pixels can't hold the three menus. The view has to widen itself, while the height of 300
    // is kept.
    plain.set_object_geometry({100, 100, 60, 300});
    plain.show();
    ASSERT_TRUE(plain.v_object);
    QMenuBar& menus = *plain.v_object->MainMenu1;
    EXPECT_GT(plain.v_object->width(), 60);
    EXPECT_EQ(plain.v_object->height(), 300);
    // The menu bar places its entries when it handles the layout request, so this is delivered
    // before their rectangles are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QAction* menu : menus.actions())
        EXPECT_TRUE(menus.rect().contains(menus.actionGeometry(menu))) << menu->text().toStdString();
    // This is the name Qt gives the button that takes up entries for which a menu bar has no room.
    // It may exist without being shown, so either a missing or an invisible one will do.
    const auto* folded = menus.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(folded == nullptr || !folded->isVisible());
}

TEST(object_window, showing_and_hiding_the_view)
{
    const assumed_screen screen(QSize(1920, 1080));
    plain_recorder plain;
    // This place lies outside the assumed screen of 1920 by 1080. The view then comes up a tenth
    // of the screen in from the left and the top, at 192, 108, with its size kept, and the
    // object's own left and top are corrected as well.
    plain.set_object_geometry({5000, 3000, 400, 300});
    plain.show();
    // A QPointer becomes null when the view is deleted, so it can be asked later without touching
    // freed memory.
    QPointer<Tv_generic_keldo_object> first = plain.v_object;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pos(), QPoint(192, 108));
    EXPECT_EQ(plain.left, 192);
    EXPECT_EQ(plain.top, 108);
    EXPECT_EQ(first->size(), QSize(400, 300));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Plain"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_GE(plain.calls.count(QStringLiteral("update_plot")), 1);
    EXPECT_FALSE(plain.v_object_can_be_deleted);

    // Shown again, the same view.
    plain.show();
    EXPECT_EQ(plain.v_object.data(), first.data());
    EXPECT_EQ(views_of(plain), 1);

    // Hiding copies the geometry back and frees the view; the next one comes up there.
    first->move(300, 200);
    // Place and size both differ from those of the first showing, so what the object reports after
    // hide can only come from the view.
    first->resize(500, 350);
    plain.hide();
    EXPECT_TRUE(plain.v_object_can_be_deleted);
    EXPECT_EQ(plain.object_geometry(), (window_geometry{300, 200, 500, 350}));
    delete_closed_windows();
    EXPECT_FALSE(first);
    EXPECT_EQ(views_of(plain), 0);

    // A dialog border means a fixed size: the maximum size equals the current 500 by 350. The
    // style is set while no view exists and is taken up by the one that show creates.
    plain.borderstyle = border_style::dialog;
    plain.show();
    ASSERT_TRUE(plain.v_object);
    EXPECT_EQ(plain.v_object->pos(), QPoint(300, 200));
    EXPECT_EQ(plain.v_object->size(), QSize(500, 350));
    // The mask leaves the type of the window and drops the hints for title bar and buttons, which
    // would upset the comparison.
    EXPECT_EQ(plain.v_object->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_EQ(plain.v_object->maximumSize(), QSize(500, 350));
    plain.hide();
    delete_closed_windows();

    // Turns the border style from dialog back to sizeable, so the new view has no fixed size: a
    // minimum of 0 by 0 means that none is set.
    plain.show_in_new_window();
    EXPECT_EQ(plain.borderstyle, border_style::sizeable);
    ASSERT_TRUE(plain.v_object);
    EXPECT_EQ(plain.v_object->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_EQ(plain.v_object->minimumSize(), QSize(0, 0));
    plain.hide();
    delete_closed_windows();

    // Shown and hidden at once: the view stays, invisible, and the object has drawn.
    plain.calls.clear();
    // Here hiding doesn't delete the view, unlike plain hide above, so v_object stays set while
    // visible() is already false.
    plain.show_and_hide_immediately();
    ASSERT_TRUE(plain.v_object);
    EXPECT_FALSE(plain.v_object->isVisible());
    EXPECT_FALSE(plain.visible());
    EXPECT_TRUE(plain.calls.contains(QStringLiteral("update_plot")));
}

TEST(object_window, showmodal_returns_when_the_view_closes)
{
    plain_recorder plain;
    plain.set_object_geometry({40, 50, 420, 320});
    bool modal_while_shown = false;
    QString caption_while_shown;
    // showmodal blocks until the view is gone, so the checks have to be queued beforehand. A timer
    // of 0 fires as soon as the modal event loop runs, and closing the view there lets showmodal
    // return.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(plain.v_object);
        modal_while_shown = plain.v_object->isVisible() && plain.v_object->isModal();
        caption_while_shown = plain.v_object->windowTitle();
        plain.v_object->close();
    });
    plain.showmodal();
    EXPECT_TRUE(modal_while_shown);
    EXPECT_EQ(caption_while_shown, QStringLiteral("Plain"));
    delete_closed_windows();
    EXPECT_FALSE(plain.v_object);

    // A view that is shown already is made modal and comes back modeless.
    plain.show();
    QPointer<Tv_generic_keldo_object> view = plain.v_object;
    // The flag is still true from the first half and is overwritten here. The qualified call takes
    // QWidget's own hide, which leaves the view alive: showmodal must also return for a view that
    // was hidden and not closed.
    QTimer::singleShot(0, [&] {
        modal_while_shown = view && view->isModal();
        view->QWidget::hide();
    });
    plain.showmodal();
    EXPECT_TRUE(modal_while_shown);
    ASSERT_TRUE(view);
    EXPECT_EQ(plain.v_object.data(), view.data());
    EXPECT_FALSE(view->isModal());
}

TEST(object_window, the_view_copies_its_geometry_and_redraws_while_it_paints)
{
    plain_recorder plain;
    plain.set_object_geometry({30, 40, 400, 300});
    plain.show();
    // Waits for the first paint and clears the list afterwards, so that what is recorded next
    // comes from the move and the resize.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plain.v_object.data()));
    plain.calls.clear();
    plain.v_object->move(60, 70);
    plain.v_object->resize(450, 330);
    // Delivers the move, resize and paint events that the two calls above have caused.
    QCoreApplication::processEvents();
    EXPECT_EQ(plain.object_geometry(), (window_geometry{60, 70, 450, 330}));
    EXPECT_TRUE(plain.calls.contains(QStringLiteral("update_plot")));

    // Not while the object goes.
    plain.calls.clear();
    // Set by hand to play the state in which the object is being destroyed. The view is then 500
    // wide and repainted at once, yet the object keeps its 450 and isn't asked to draw.
    plain.closing = true;
    plain.v_object->resize(500, 360);
    plain.v_object->repaint();
    EXPECT_EQ(plain.width, 450);
    EXPECT_TRUE(plain.calls.isEmpty());
    // Must be taken back before the view is closed, so that the close below is handled as that of
    // a living object.
    plain.closing = false;

    // Closed by the user, the view goes and the object shows a new one next time.
    plain.v_object->close();
    delete_closed_windows();
    EXPECT_FALSE(plain.v_object);
    EXPECT_FALSE(plain.visible());
}

TEST(object_window, key_table_of_both_windows)
{
    // One line per key combination: what the object window records, then what the list shared by
    // the view and its object records. An empty list means that the key is ignored.
    struct key_case {
        Qt::Key key;
        Qt::KeyboardModifiers shift;
        QStringList form;
        QStringList view;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    // Marks keys of the number block, which is how its plus and minus are told from those of the
    // main keyboard.
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const QStringList nothing;
    // The modifiers count exactly: X wants Alt alone, so Alt with Shift gives nothing, while A is
    // refused with Ctrl alone but taken with Ctrl and Shift. Entries starting with "view" are
    // handled by the view itself, the others in its column are passed on to the object.
    const key_case cases[] = {
        {Qt::Key_Left, none, {"left"}, {"left"}},
        {Qt::Key_Up, ctrl, {"up"}, {"up"}},
        {Qt::Key_Right, shift, {"right"}, {"right"}},
        {Qt::Key_Down, none, {"down"}, {"down"}},
        {Qt::Key_Home, none, {"left up"}, {"left up"}},
        {Qt::Key_End, none, {"left down"}, {"left down"}},
        {Qt::Key_PageUp, none, {"right up"}, {"right up"}},
        {Qt::Key_PageDown, none, {"right down"}, {"right down"}},
        {Qt::Key_A, none, {"auto 1 1"}, {"auto 1 1"}},
        {Qt::Key_A, shift, {"auto 1 1"}, {"auto 1 1"}},
        {Qt::Key_A, alt, {"auto 1 1"}, {"auto 1 1"}},
        {Qt::Key_A, ctrl, nothing, nothing},
        {Qt::Key_A, ctrl | shift, {"auto 1 1"}, {"auto 1 1"}},
        {Qt::Key_X, alt, {"auto 1 0"}, {"auto 1 0"}},
        {Qt::Key_X, none, nothing, nothing},
        {Qt::Key_X, alt | shift, nothing, nothing},
        {Qt::Key_Y, alt, {"auto 0 1"}, {"auto 0 1"}},
        {Qt::Key_Y, ctrl, nothing, nothing},
        {Qt::Key_R, none, {"restore"}, {"view restore"}},
        {Qt::Key_R, shift, {"restore"}, {"view restore"}},
        {Qt::Key_R, alt, nothing, nothing},
        {Qt::Key_R, ctrl, nothing, nothing},
        {Qt::Key_C, ctrl, {"copy"}, {"view copy"}},
        {Qt::Key_C, none, nothing, nothing},
        {Qt::Key_V, ctrl, {"paste"}, {"view paste"}},
        {Qt::Key_V, ctrl | alt, nothing, nothing},
        {Qt::Key_Plus, pad, {"zoom"}, {"zoom"}},
        {Qt::Key_Plus, none, nothing, nothing},
        {Qt::Key_Minus, pad, {"dezoom"}, {"dezoom"}},
        {Qt::Key_Minus, none, nothing, nothing},
        {Qt::Key_F4, none, nothing, {"view f4"}},
        {Qt::Key_F5, none, nothing, {"view f5"}},
        {Qt::Key_F7, none, {"show_view"}, {"show_view"}},
        {Qt::Key_F1, none, {"help"}, {"help"}},
        {Qt::Key_Q, none, nothing, nothing},
    };
    form_recorder form;
    plain_recorder plain;
    view_recorder view(plain.calls);
    // Linked by hand and without showing, so no paint event can add "update_plot" to the list.
    view.my_nv_object = &plain;
    for (const key_case& c : cases) {
        form.calls.clear();
        plain.calls.clear();
        // A click is a press followed by a release, so commands that act on either of them are
        // covered by the one table.
        QTest::keyClick(&form, c.key, c.shift);
        QTest::keyClick(&view, c.key, c.shift);
        EXPECT_EQ(form.calls, c.form) << QKeySequence(c.key | c.shift).toString().toStdString();
        EXPECT_EQ(plain.calls, c.view) << QKeySequence(c.key | c.shift).toString().toStdString();
    }

    // Help follows the release of F1, not its press.
    form.calls.clear();
    QTest::keyPress(&form, Qt::Key_F1);
    EXPECT_TRUE(form.calls.isEmpty());
    QTest::keyRelease(&form, Qt::Key_F1);
    EXPECT_EQ(form.calls, QStringList{"help"});

    // A view without its object does nothing.
    view_recorder orphan(plain.calls);
    plain.calls.clear();
    // R is a command of the view's own and F7 one of the object's. Without an object neither is
    // carried out.
    QTest::keyClick(&orphan, Qt::Key_R);
    QTest::keyClick(&orphan, Qt::Key_F7);
    EXPECT_TRUE(plain.calls.isEmpty());
}

// Clears R after handling it, so that the focused control never sees it.
class swallowing_form final : public form_recorder {
public:
    // The key comes by reference: what is left in it decides what goes on to the focused control,
    // and 0 stops it there. The base class runs first, so the command itself is still carried out.
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override
    {
        form_recorder::process_key_input(key, shift);
        if (key == Qt::Key_R)
            key = 0;
    }
};

TEST(object_window, keys_reach_the_window_before_its_focused_control)
{
    swallowing_form form;
    auto* edit = new QLineEdit(&form);
    auto* button = new QPushButton(QStringLiteral("Button"), &form);
    edit->setGeometry(10, 80, 200, 24);
    button->setGeometry(10, 120, 100, 24);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Focus and key input go to the active window, so the test waits for activation and not just
    // for the window to appear.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.calls.clear();

    edit->setFocus();
    // The "a" scales the graphics and still arrives in the edit, as the form leaves that key
    // alone. The "b" has no command, so one call is recorded for two letters.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(form.calls, QStringList{"auto 1 1"});
    form.calls.clear();
    QTest::keyClick(edit, Qt::Key_R);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(form.calls, QStringList{"restore"});

    // A control that passes the key on to the window: the key is handled once.
    button->setFocus();
    // QPushButton has no use for Home and lets it travel to its parent, the window, which has
    // already seen it on the way in. Handled at both points, it would be recorded twice.
    form.calls.clear();
    QTest::keyClick(button, Qt::Key_Home);
    EXPECT_EQ(form.calls, QStringList{"left up"});
}

TEST(object_window, mouse_presses_on_the_window_zoom)
{
    form_recorder form;
    form.resize(600, 400);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.calls.clear();
    // Zoom positions count from below the menu bar: a press at y menu_height + 100 is reported as
    // 100. The height of the tool bar is not taken off.
    const int menu_height = form.MainMenu1->height();
    QTest::mousePress(&form, Qt::LeftButton, Qt::ShiftModifier, QPoint(120, menu_height + 100));
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::ShiftModifier, QPoint(120, menu_height + 100));
    QTest::mousePress(&form, Qt::RightButton, Qt::NoModifier, QPoint(50, menu_height + 60));
    QTest::mouseRelease(&form, Qt::RightButton, Qt::NoModifier, QPoint(50, menu_height + 60));
    // On the tool bar it is not the window that is pressed.
    QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, QPoint(400, menu_height + 10));
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, QPoint(400, menu_height + 10));
    // The left button zooms, the right one dezooms, and the third press, 10 pixels into the tool
    // bar of 24, leaves no entry.
    EXPECT_EQ(form.calls, (QStringList{QStringLiteral("mouse zoom 120 100 %1").arg(int(Qt::ShiftModifier)),
                                       "mouse dezoom 50 60 0"}));

    plain_recorder plain;
    plain.set_object_geometry({20, 20, 500, 400});
    plain.show();
    Tv_generic_keldo_object* view = plain.v_object.data();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    plain.calls.clear();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(70, view->MainMenu1->height() + 90));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(70, view->MainMenu1->height() + 90));
    // Filtered by commands because a shown view redraws when it paints. The list of the form above
    // needs no filter, as form_recorder ignores paint events.
    EXPECT_EQ(commands(plain.calls), QStringList{"mouse zoom 70 90 0"});
}

// Answers the printer dialogs at once: printing as set, the setup with the paper chosen.
class scripted_printer_dialogs final : public printer_dialogs {
public:
    // The answer of the print dialog, where false stands for Cancel.
    bool confirm_printing = true;
    // Left empty, the setup dialog changes nothing on the printer, as if it had been closed
    // without a choice.
    std::optional<QPageLayout> chosen_paper;
    int print_dialogs_shown = 0;
    int setup_dialogs_shown = 0;

    bool print_dialog(QPrinter&) override
    {
        ++print_dialogs_shown;
        return confirm_printing;
    }
    void printer_setup_dialog(QPrinter& printer) override
    {
        ++setup_dialogs_shown;
        if (chosen_paper)
            printer.setPageLayout(*chosen_paper);
    }
};

// The margins of 10 mm matter to the rendered page: expect_printed_page looks for a white strip
// outside the printable area.
QPageLayout a4(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// The printer writes PDF files into a fresh folder; the page globals come back after each test.
class object_printing : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        auto service = std::make_unique<scripted_printer_dialogs>();
        // The plain pointer is taken before the ownership moves to the installed service, so that
        // the tests can still set the answers and read the counters.
        dialogs = service.get();
        former_dialogs = install_printer_dialogs(std::move(service));
        QPrinter& printer = the_printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_file);
        printer.setPageLayout(a4(QPageLayout::Landscape));
        // Starts both targets at null, so that a test can tell whether printing has given them
        // back.
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
    }
    void TearDown() override
    {
        // Puts the former service back. The scripted one is no longer installed from here on, so
        // dialogs must not be used any more.
        install_printer_dialogs(std::move(former_dialogs));
        pagewidth = former_pagewidth;
        pageheight = former_pageheight;
        paint_mode = former_paint_mode;
    }

    // The PDF rendered by pdftoppm at 30 dots per inch.
    QImage rendered_pdf()
    {
        // With -singlefile pdftoppm adds just ".png" to this base name and no page number, which
        // gives the path read back below.
        const QString base = folder.filePath(QStringLiteral("page"));
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                        QStringLiteral("-singlefile"), pdf_file, base});
        // -1 waits without a time limit. On failure a null image goes back, and
        // expect_printed_page stops at it before it asks for pixels.
        if (!pdftoppm.waitForFinished(-1) || pdftoppm.exitStatus() != QProcess::NormalExit ||
            pdftoppm.exitCode() != 0) {
            ADD_FAILURE() << "pdftoppm (poppler-utils) failed: " << pdftoppm.errorString().toStdString()
                          << pdftoppm.readAllStandardError().toStdString();
            return QImage();
        }
        return QImage(base + QStringLiteral(".png"));
    }

    // A page printed by do_plot: the left half of the printable area black, the rest white.
    void expect_printed_page()
    {
        const QImage page = rendered_pdf();
        ASSERT_FALSE(page.isNull());
        // A4 landscape at 30 dots per inch.
        EXPECT_NEAR(page.width(), 351, 2);
        // 210 mm are 210 / 25.4 * 30 = 248.0 dots and the width of 297 mm is 350.8. The 2 dots
        // allow for rounding by the renderer.
        EXPECT_NEAR(page.height(), 248, 2);
        // With 351 dots the samples are at x 87 and 263. The printable area runs from about 12 to
        // 339 and its middle is near 175, so the first falls into the black half and the second
        // into the white one. The sample at x 3 below lies in the margin.
        EXPECT_LT(qGray(page.pixel(page.width() / 4, page.height() / 2)), 60);
        EXPECT_GT(qGray(page.pixel(page.width() * 3 / 4, page.height() / 2)), 200);
        // The margins stay white.
        EXPECT_GT(qGray(page.pixel(3, page.height() / 2)), 200);
    }

    // Has to be declared before pdf_file, whose initializer already asks the folder for a path.
    QTemporaryDir folder;
    const QString pdf_file = folder.filePath(QStringLiteral("printed.pdf"));
    scripted_printer_dialogs* dialogs = nullptr;
    std::unique_ptr<printer_dialogs> former_dialogs;
    // The three former values are read when the fixture is built, before SetUp and the test body
    // can change the globals.
    const float former_pagewidth = pagewidth;
    const float former_pageheight = pageheight;
    const uint8_t former_paint_mode = paint_mode;
};

TEST_F(object_printing, paper_that_differs_from_the_page_prints_nothing)
{
    // The page stands upright while the printer is set to A4 landscape, 297 by 210. The sizes are
    // the same but swapped, which already counts as different paper.
    pagewidth = 210.0f;
    pageheight = 297.0f;
    form_recorder form;
    form.printerbutton->click();
    EXPECT_EQ(dialogs->print_dialogs_shown, 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Printer paper dimensions different from paper dimensions in program! Do printer setup!"});
    EXPECT_FALSE(form.calls.contains(QStringLiteral("do_plot")));
    // The missing file shows that printing was never started, as opposed to started and left
    // empty.
    EXPECT_FALSE(QFile::exists(pdf_file));

    // The same for the view of a newer-model object.
    scripted_dialogs().clear();
    plain_recorder plain;
    view_recorder view(plain.calls);
    view.my_nv_object = &plain;
    view.Print1->trigger();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(plain.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf_file));
}

TEST_F(object_printing, a_matching_page_is_printed_through_do_plot)
{
    pagewidth = 297.0f;
    pageheight = 210.0f;
    form_recorder form;
    form.printerbutton->click();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    // The form is never shown, so no redrawing gets in between and the list can be compared
    // exactly.
    EXPECT_EQ(form.calls, QStringList{"do_plot"});
    EXPECT_TRUE(form.plotted_on_current_targets);
    const QPrinter& printer = the_printer();
    EXPECT_EQ(form.plotted_area, QRect(0, 0, printer.width(), printer.height()));
    // The printable width is 277 mm or 10.9 inches, so more than 10000 dots means a resolution
    // above 900 dots per inch. At 96 it would be about 1047.
    EXPECT_GT(printer.width(), 10000);
    // The drawing targets are given back.
    EXPECT_EQ(current_dc, nullptr);
    EXPECT_EQ(measure_textextent_dc, nullptr);
    expect_printed_page();

    // The first PDF must go, or the check of the second print could pass on the old file.
    ASSERT_TRUE(QFile::remove(pdf_file));
    plain_recorder plain;
    view_recorder view(plain.calls);
    view.my_nv_object = &plain;
    view.Print1->trigger();
    EXPECT_EQ(plain.calls, QStringList{"do_plot"});
    expect_printed_page();
}

TEST_F(object_printing, a_cancelled_print_dialog_prints_nothing)
{
    pagewidth = 297.0f;
    pageheight = 210.0f;
    dialogs->confirm_printing = false;
    form_recorder form;
    form.Print1->trigger();
    EXPECT_EQ(dialogs->print_dialogs_shown, 1);
    EXPECT_TRUE(form.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf_file));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(object_printing, printer_setup_takes_the_paper_as_the_page)
{
    struct paper_case {
        QPageLayout chosen;
        float width;
        float height;
    };
    // The page globals take whole millimetres: Letter is 279.4 by 215.9 mm and is expected as 279
    // by 216. Landscape puts the longer side into the width.
    const paper_case cases[] = {
        {a4(QPageLayout::Portrait), 210.0f, 297.0f},
        {QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()), 279.0f, 216.0f},
    };
    form_recorder form;
    plain_recorder plain;
    view_recorder view(plain.calls);
    view.my_nv_object = &plain;
    for (const paper_case& c : cases) {
        for (object_form* window : std::initializer_list<object_form*>{&form, &view}) {
            dialogs->chosen_paper = c.chosen;
            form.calls.clear();
            plain.calls.clear();
            // Both values are spoilt before each round, otherwise the second window would find the
            // results of the first and pass without doing anything.
            paint_mode = 0;
            pagewidth = 1.0f;
            // One window goes through the tool bar button, the other through the menu entry, so
            // both ways to the setup are covered.
            window == &form ? form.printersetupbutton->click() : view.PrintSetup1->trigger();
            EXPECT_EQ(pagewidth, c.width);
            EXPECT_EQ(pageheight, c.height);
            EXPECT_EQ(paint_mode, 10);
            EXPECT_EQ(window == &form ? form.calls : plain.calls, QStringList{"update_plot"});
        }
    }
    // Two papers in two windows make four dialogs.
    EXPECT_EQ(dialogs->setup_dialogs_shown, 4);

    // After the setup the page matches the paper and printing goes through.
    form.calls.clear();
    // The last choice was Letter landscape, now set on the printer and in the page globals alike.
    // Printing therefore passes the check without any size being set by hand.
    form.Print1->trigger();
    EXPECT_EQ(form.calls, QStringList{"do_plot"});
    EXPECT_TRUE(QFile::exists(pdf_file));
}

TEST(object_window, report_update_help_and_exit)
{
    // Takes the place of the report window: it collects the lines and counts how often it was
    // shown.
    installed_shown_report_window workbook;
    form_recorder form;
    // An object window reports its title as the name, whereas the newer model's object takes the
    // name it was constructed with.
    form.setWindowTitle(QStringLiteral("Reported"));
    form.report1->trigger();
    EXPECT_EQ(workbook.window.lines,
              (QStringList{"_____ KELDO object report _____", "", "Name: Reported", "Type: Keldo object"}));
    EXPECT_EQ(workbook.window.shown, 1);

    plain_recorder plain(QStringLiteral("Plain report"));
    view_recorder view(plain.calls);
    view.my_nv_object = &plain;
    workbook.window.lines.clear();
    view.report1->trigger();
    // Index 2 is the name line, after the heading and the blank line.
    EXPECT_EQ(workbook.window.lines.value(2), QStringLiteral("Name: Plain report"));
    EXPECT_EQ(workbook.window.shown, 2);

    form.calls.clear();
    form.Update1->trigger();
    view.Update1->trigger();
    // The data have to be brought up to date before the plot is drawn from them, so the order is
    // part of the check.
    EXPECT_EQ(form.calls, (QStringList{"update_data", "update_plot"}));
    EXPECT_EQ(plain.calls, (QStringList{"update_data", "update_plot"}));

    // Help: the object's online help in the object window, the application's help at context 1 in
    // the view.
    form.calls.clear();
    plain.calls.clear();
    form.Help1->trigger();
    EXPECT_EQ(form.calls, QStringList{"help"});
    opened_urls desktop;
    // Calls the slot named open of this object in place of a browser, for addresses of the https
    // scheme. It is unset again below, as the registration is global and the receiver is local to
    // this test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
    const QString former_help_file = application_help_file;
    application_help_file = QStringLiteral("https://help.tovra.example/keldo/contents.html");
    view.Help1->trigger();
    application_help_file = former_help_file;
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_TRUE(plain.calls.isEmpty());
    // The context number is attached to the help file as a fragment, context 1 becoming
    // "#context-1". The object's own help isn't asked, so its list stays empty.
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://help.tovra.example/keldo/contents.html#context-1"))});

    // Exit: an object window without owner closes, one with an owner hides; the view closes and goes.
    form.show();
    form.SpeedButton1->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.close_events, 1);
    // The constructor argument makes form the owner. Exit then hides the window without a close
    // event and leaves the owner on the screen.
    form_recorder owned(&form);
    form.show();
    owned.show();
    owned.Exit2->trigger();
    EXPECT_FALSE(owned.isVisible());
    EXPECT_EQ(owned.close_events, 0);
    EXPECT_TRUE(form.isVisible());

    plain.show();
    ASSERT_TRUE(plain.v_object);
    plain.v_object->Exit2->trigger();
    delete_closed_windows();
    EXPECT_FALSE(plain.v_object);
}

TEST(object_window, old_model_window_redraws_from_a_cleared_area_when_shown)
{
    form_recorder form;
    paint_mode = 0;
    form.show();
    EXPECT_EQ(paint_mode, 10);
    // Exactly one plot is asked for on showing. Paint events add none here, because form_recorder
    // leaves dopaint empty.
    EXPECT_EQ(form.calls, QStringList{"update_plot"});
    form.hide();

    form.show_in_new_window();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_EQ(form.minimumSize(), QSize(0, 0));
}

TEST(object_window, menu_translation)
{
    // Gathers the captions in a fixed order that the three expected lists below share. A new
    // caption has to be added at the same place in each of them.
    const auto captions = [](const object_form& form) {
        return QStringList{form.File1->title(),    form.Exit2->text(),   form.New1->text(),
                           form.Open1->text(),     form.Save1->text(),   form.SaveAs1->text(),
                           form.exportusingoldfileformat1->text(),       form.Print1->text(),
                           form.PrintSetup1->text(), form.Options->text(), form.report1->text(),
                           form.Update1->text(),   form.Help1->text(),   form.printersetupbutton->text()};
    };
    const QStringList as_created{"&File", "Exit",   "&New",           "&Open...", "&Save",
                                 "Save &As...", "Export using old file format", "&Print...",
                                 "P&rint Setup...", "&Options", "&Report", "&Update", "&?", "Setup"};

    // Without a word table the captions stay as created.
    form_recorder form;
    form.translate_controls();
    EXPECT_EQ(captions(form), as_created);

    create_translations();
    // Adds a key word and fills column 2 of the entry just appended, the column that is read while
    // language is 2.
    const auto german = [](const QString& key_word, const QString& entry) {
        translations->new_word(key_word);
        translations->meine_liste.back()[2] = entry;
    };
    german(QStringLiteral("File"), QStringLiteral("Datei"));
    german(QStringLiteral("Exit"), QStringLiteral("Beenden"));
    german(QStringLiteral("Save as"), QStringLiteral("Speichern unter ..."));
    german(QStringLiteral("Print setup"), QStringLiteral("Druckereinrichtung"));
    german(QStringLiteral("Update"), QStringLiteral("Aktualisieren"));
    // An entry that exists but has no German word. The help menu reads "?" in both languages.
    german(QStringLiteral("Help"), QString());
    german(QStringLiteral("Setup"), QStringLiteral("Drucker"));
    const uint8_t former_language = language;
    language = 2;
    // Key words without an entry appear in their default English form, without the mark for the
    // shortcut letter: "&New" turns into "New" and "&Open..." into "Open".
    const QStringList translated{"Datei", "Beenden", "New", "Open", "Save", "Speichern unter ...",
                                 "Export using old file format", "Print", "Druckereinrichtung", "Options", "Report",
                                 "Aktualisieren", "?", "Drucker"};
    form.translate_controls();
    EXPECT_EQ(captions(form), translated);

    // In English the defaults of the entries the table leaves empty.
    language = 1;
    form.translate_controls();
    EXPECT_EQ(captions(form), (QStringList{"File", "Exit", "New", "Open", "Save", "Save as ...",
                                           "Export using old file format", "Print", "Print setup", "Options",
                                           "Report", "Update", "?", "Setup"}));

    // The view translates whenever it is shown.
    language = 2;
    plain_recorder plain;
    plain.show();
    ASSERT_TRUE(plain.v_object);
    // Nobody calls translate_controls here: showing the view is enough.
    EXPECT_EQ(captions(*plain.v_object), translated);
    plain.hide();
    delete_closed_windows();

    language = former_language;
    // Without the table the next view keeps the captions it was created with. The former view was
    // deleted above, so show makes a new one and no German caption can be left over.
    release_translations();
    plain.show();
    EXPECT_EQ(captions(*plain.v_object), as_created);
}

}  // namespace object_window_test
