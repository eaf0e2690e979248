// The formula spectrum of both models (values from a formula, its stream section in both forms,
// the editor's keys, the newer model's view) and the measured transmittance and reflectance spectra.
#include "foundation/plot/page_transform.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/tests/field_test_support.h"
#include "objects/y_field.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace y_field_test {

using namespace field_test_support;

// Spreads the values evenly from min to max in nanometres. set_range comes first with the number
// of values, then the values themselves replace whatever it left in y_data; the size is read
// before the move. Three values on 320 to 2500 lie at 320, 1410 and 2500.
template <class spectrum>
void fill(spectrum& field, float min, float max, std::vector<float> values)
{
    field.set_range(min, max, static_cast<int32_t>(values.size()), spec_unit_type::nanometer);
    field.y_data = std::move(values);
}

TEST(y_field, values_from_the_formula)
{
    Ty_field field;
    EXPECT_EQ(field.type_spec.text(), QStringLiteral("Single data column field"));
    EXPECT_EQ(field.Label1->text(), QStringLiteral("Y(X,Y)="));
    EXPECT_EQ(field.SpeedButton2->text(), QStringLiteral("Go!"));
    EXPECT_FALSE(field.func);

    fill(field, 320, 2500, {7, 8, 9});
    field.formula_editor->setText(QStringLiteral("X"));
    // Cleared by hand, so that the check after the call shows that recalc itself sets the flag.
    field.data_changed = false;
    field.recalc();
    EXPECT_EQ(field.y_data, (std::vector<float>{320, 1410, 2500}));
    EXPECT_TRUE(field.data_changed);
    // Was false before the first calculation and is true once a formula has been parsed; the next
    // test shows it false after one that does not parse.
    EXPECT_TRUE(field.func);

    // Each point from its own old value.
    field.formula_editor->setText(QStringLiteral("Y*2+X/1000"));
    field.recalc();
    // The old values are the x values from the formula before: 320 * 2 + 0.32 = 640.32, 1410 * 2 +
    // 1.41 = 2821.41 and 2500 * 2 + 2.5 = 5002.5.
    EXPECT_EQ(field.y_data, (std::vector<float>{640.32f, 2821.41f, 5002.5f}));

    // A failed evaluation becomes an infinite value.
    field.formula_editor->setText(QStringLiteral("1/(X-1410)"));
    field.recalc();
    // The middle point lies exactly at 1410, so the formula divides by zero there. This model
    // stores the failure without a dialog, whereas the newer one keeps the old value.
    EXPECT_TRUE(std::isinf(field.y_data[1]));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST(y_field, a_formula_that_does_not_parse_changes_nothing)
{
    Ty_field field;
    fill(field, 400, 500, {1, 2});
    field.formula_editor->setText(QStringLiteral("X*"));
    field.data_changed = false;
    field.recalc();
    // A parse error, unlike a failed evaluation, is reported and ends the calculation before any
    // point is touched.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in formula"});
    EXPECT_EQ(field.y_data, (std::vector<float>{1, 2}));
    EXPECT_FALSE(field.data_changed);
    EXPECT_FALSE(field.func);
}

TEST(y_field, a_single_point_takes_the_value_at_min)
{
    Ty_field field;
    fill(field, 400, 500, {1});
    field.formula_editor->setText(QStringLiteral("X+Y"));
    field.recalc();
    // With one point there is no step, as dividing the range by the number of points less one
    // would divide by zero. X is then the lower end: 400 + 1 = 401.
    EXPECT_EQ(field.y_data, std::vector<float>{401});
}

TEST(y_field, go_recomputes_and_redraws)
{
    Ty_field field;
    fill(field, 1, 3, {0, 0, 0});
    field.show();
    // Key events reach the editor once the window is exposed and active, so the test stops here
    // rather than fail later with misleading texts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    // Typed letters become capitals.
    QTest::mouseClick(field.formula_editor, Qt::LeftButton);
    QTest::keyClicks(field.formula_editor, QStringLiteral("x*x"));
    EXPECT_EQ(field.formula_editor->text(), QStringLiteral("X*X"));
    QTest::mouseClick(field.SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(field.y_data, (std::vector<float>{1, 4, 9}));
    // The button also takes the focus away from the editor, which returns the arrow keys to the
    // spectrum.
    EXPECT_FALSE(field.formula_editor->hasFocus());
    // The tab key passes the editor by.
    EXPECT_EQ(field.formula_editor->focusPolicy(), Qt::ClickFocus);
}

TEST(y_field, the_formula_in_both_stream_forms)
{
    const generation_guard restore;
    // 300 characters, more than the 255 that fit the old block. It ends in a plus sign and would
    // not parse, which does not matter, as the formula is stored and read as mere text here.
    const QString formula = QStringLiteral("X+").repeated(150);
    Ty_field source;
    fill(source, 400, 402, {1, 2, 3});
    source.formula_editor->setText(formula);

    const QByteArray old_form = stored(source, 1.5f);
    // The old form is a block of fixed size at the end of the stream: one byte for the length, 255
    // here, and room for 255 characters. The remaining 45 characters of the formula are lost.
    QByteArray block(256, '\0');
    block[0] = char(255);
    block.replace(1, 255, formula.left(255).toLatin1());
    EXPECT_TRUE(old_form.endsWith(block));
    Ty_field old_read;
    EXPECT_EQ(load(old_read, old_form, 1.5f), 0);
    EXPECT_EQ(old_read.formula_editor->text(), formula.left(255));
    EXPECT_EQ(old_read.y_data, (std::vector<float>{1, 2, 3}));

    // 1.62 exactly has the stream string, as every younger generation.
    for (const float generation : {1.62f, current_program_object_version}) {
        Ty_field read;
        EXPECT_EQ(load(read, stored(source, generation), generation), 0);
        EXPECT_EQ(read.formula_editor->text(), formula);
    }
    // A formula shorter than the old block, in the single-byte character set.
    source.formula_editor->setText(QStringLiteral("Y*0.5 \u00b0"));
    Ty_field short_read;
    // Just below the change at 1.62, so still the old block. The length byte has to end the text,
    // or the unused rest of the block would be read as part of the formula.
    EXPECT_EQ(load(short_read, stored(source, 1.61f), 1.61f), 0);
    EXPECT_EQ(short_read.formula_editor->text(), QStringLiteral("Y*0.5 \u00b0"));
}

// The window is built when first needed: setting, reading, saving and recomputing the formula
// leave it unbuilt; built then, its editor shows the formula, and what is typed there becomes it.
TEST(y_field, the_formula_is_kept_while_the_window_is_unbuilt)
{
    const generation_guard restore;
    Ty_field source;
    fill(source, 1, 3, {0, 0, 0});
    source.set_formula(QStringLiteral("X*X"));
    Ty_field read;
    EXPECT_EQ(load(read, stored(source, current_program_object_version), current_program_object_version), 0);
    read.recalc();
    // Delivers events still waiting in the queue, so that a window built with a delay would exist
    // by now and fail the two checks below.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(read.y_data, (std::vector<float>{1, 4, 9}));
    EXPECT_FALSE(source.window_built());
    EXPECT_FALSE(read.window_built());

    // Touching the editor is what builds the window, so the checks for an unbuilt one have to come
    // before this line.
    EXPECT_EQ(read.formula_editor->text(), QStringLiteral("X*X"));
    EXPECT_TRUE(read.window_built());
    read.formula_editor->setText(QStringLiteral("X+1"));
    // From here on the editor and the formula follow each other in both directions.
    EXPECT_EQ(read.formula(), QStringLiteral("X+1"));
    read.set_formula(QStringLiteral("Y"));
    EXPECT_EQ(read.formula_editor->text(), QStringLiteral("Y"));
}

TEST(nv_y_field, values_from_the_formula)
{
    nv_y_field field(QStringLiteral("Simulated"));
    EXPECT_EQ(field.type_spec.text(), QStringLiteral("Single data column field"));
    fill(field, 400, 500, {7, 8, 9});

    // An empty formula changes nothing, and says nothing.
    field.data_changed = false;
    field.recalc();
    // The empty formula is treated as nothing to do: no message, no change, and func stays false.
    EXPECT_EQ(field.y_data, (std::vector<float>{7, 8, 9}));
    EXPECT_FALSE(field.data_changed);
    EXPECT_FALSE(field.func);

    field.set_formula(QStringLiteral("x"));
    // Capitals are made when the formula is set, so code that sets it gets the same text as typing
    // in the view.
    EXPECT_EQ(field.the_formula, QStringLiteral("X"));
    field.recalc();
    EXPECT_EQ(field.y_data, (std::vector<float>{400, 450, 500}));
    EXPECT_TRUE(field.data_changed);
    field.set_formula(QStringLiteral("Y*2"));
    field.recalc();
    EXPECT_EQ(field.y_data, (std::vector<float>{800, 900, 1000}));

    // Values a single cannot hold (the evaluator's failure value among them) keep the old value.
    field.y_data = {1e30f, 2, 3};
    // At 400 the result is about 1e50, beyond the largest single of about 3.4e38, and at 450 the
    // formula divides by zero; both points keep their old values. At 500 it is 3e20 + 0.02, which
    // fits and is stored.
    field.set_formula(QStringLiteral("Y*1E20+1/(X-450)"));
    field.recalc();
    EXPECT_EQ(field.y_data[0], 1e30f);
    EXPECT_EQ(field.y_data[1], 2.0f);
    EXPECT_EQ(field.y_data[2], static_cast<float>(3e20L + 1 / 50.0L));
    EXPECT_TRUE(scripted_dialogs().log.empty());

    field.set_formula(QStringLiteral("X*"));
    field.data_changed = false;
    field.recalc();
    // The newer model puts its name in front of the message, which the older one does not.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Simulated: Error in formula"});
    EXPECT_EQ(field.y_data[0], 1e30f);
    EXPECT_FALSE(field.data_changed);
    EXPECT_FALSE(field.func);
}

TEST(nv_y_field, the_formula_in_both_stream_forms)
{
    const generation_guard restore;
    const QString formula = QStringLiteral("X+").repeated(150);
    nv_y_field source(QStringLiteral("Source"));
    fill(source, 400, 402, {1, 2, 3});
    source.set_formula(formula);

    const QByteArray old_form = stored(source, 1.5f);
    QByteArray block(256, '\0');
    block[0] = char(255);
    block.replace(1, 255, formula.left(255).toLatin1());
    EXPECT_TRUE(old_form.endsWith(block));
    nv_y_field old_read(QStringLiteral("Read"));
    EXPECT_EQ(load(old_read, old_form, 1.5f), 0);
    EXPECT_EQ(old_read.the_formula, formula.left(255));
    EXPECT_EQ(old_read.y_data, (std::vector<float>{1, 2, 3}));
    // The name travels with the stream too and replaces the one given at creation.
    EXPECT_EQ(old_read.name(), QStringLiteral("Source"));

    for (const float generation : {1.62f, current_program_object_version}) {
        nv_y_field read(QStringLiteral("Read"));
        EXPECT_EQ(load(read, stored(source, generation), generation), 0);
        EXPECT_EQ(read.the_formula, formula);
    }

    // From 1.62 on a stream string ends the stream: a byte count and the text in UTF-16LE.
    QByteArray string_form(4, '\0');
    // 300 characters of two bytes each make 600 bytes, 0x0258. The count is stored with its low
    // byte first: 0x58, 0x02 and two zero bytes.
    string_form[0] = char(600 & 0xFF);
    string_form[1] = char(600 >> 8);
    string_form.append(reinterpret_cast<const char*>(formula.utf16()), 600);
    EXPECT_TRUE(stored(source, current_program_object_version).endsWith(string_form));
}

TEST(nv_y_field, the_view_edits_the_formula)
{
    const generation_guard restore;
    nv_y_field field(QStringLiteral("Simulated"));
    fill(field, 1, 3, {0, 0, 0});
    field.set_formula(QStringLiteral("x+1"));
    field.show();
    auto* view = dynamic_cast<Tv_y_field*>(field.v_object.data());
    // The cast gives null for a view of another type, and everything below goes through this
    // pointer, so the test must stop here.
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Simulated"));
    EXPECT_EQ(view->Label1->text(), QStringLiteral("Y(X,Y)="));
    EXPECT_EQ(view->go_button->text(), QStringLiteral("Go!"));
    EXPECT_EQ(view->formula_editor->toolTip(), QStringLiteral("Edit the formula"));
    EXPECT_EQ(view->formula_editor->text(), QStringLiteral("X+1"));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    // Emptied first, so that the typed characters alone make up the formula.
    view->formula_editor->clear();
    QTest::mouseClick(view->formula_editor, Qt::LeftButton);
    QTest::keyClicks(view->formula_editor, QStringLiteral("x*x"));
    EXPECT_EQ(view->formula_editor->text(), QStringLiteral("X*X"));
    // Reset here so that the value checked after the click must have been set by the click.
    paint_mode = 0;
    QTest::mouseClick(view->go_button, Qt::LeftButton);
    EXPECT_EQ(field.the_formula, QStringLiteral("X*X"));
    EXPECT_EQ(field.y_data, (std::vector<float>{1, 4, 9}));
    EXPECT_EQ(paint_mode, 10);
    EXPECT_FALSE(view->formula_editor->hasFocus());

    // While the view is open its editor's text is what is stored.
    view->formula_editor->setText(QStringLiteral("y-1"));
    nv_y_field read(QStringLiteral("Read"));
    // Storing fetches the text from the open editor first. The lower-case y-1 set just above
    // therefore arrives as Y-1 in the stream, and in the model itself as the last check shows.
    load(read, stored(field, current_program_object_version), current_program_object_version);
    EXPECT_EQ(read.the_formula, QStringLiteral("Y-1"));
    EXPECT_EQ(field.the_formula, QStringLiteral("Y-1"));

    field.hide();
    // Hiding destroys the view, so the formula set next goes to the model alone and has to reach
    // the new view when that is built.
    EXPECT_FALSE(field.v_object);
    field.set_formula(QStringLiteral("2"));
    QString shown_modally;
    // showmodal does not return until its window closes, so the check is queued beforehand and
    // runs inside the event loop of the dialog. It also has to close the window, or the test would
    // hang.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(field.v_object);
        shown_modally = field.v_object->isModal() ? dynamic_cast<Tv_y_field&>(*field.v_object).formula_editor->text()
                                                  : QString();
        field.v_object->close();
    });
    field.showmodal();
    EXPECT_EQ(shown_modally, QStringLiteral("2"));
}

// Counts the requests to show the model's views.
class view_requests final : public nv_generic_keldo_object {
public:
    view_requests() : nv_generic_keldo_object(QStringLiteral("Owner")) {}
    int requests = 0;
    void show_view() override { ++requests; }
};

// Counts the moves instead of making them, which shows whether an arrow key got through to the
// spectrum.
class moving_y_field final : public Ty_field {
public:
    int moves = 0;
    void move_graphic_view_left() override { ++moves; }
};

TEST(y_field, keys_stay_with_the_formula_editor)
{
    view_requests owner;
    moving_y_field field;
    // The field refers to the owner without owning it; the owner is declared first and so outlives
    // the field.
    field.owner_object = &owner;
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));

    QTest::mouseClick(field.formula_editor, Qt::LeftButton);
    QTest::keyClicks(field.formula_editor, QStringLiteral("XY"));
    ASSERT_EQ(field.focusWidget(), field.formula_editor);
    // F7 gets past the editor to the owner, whose views are then requested, even while the formula
    // has the focus.
    QTest::keyClick(field.formula_editor, Qt::Key_F7);
    EXPECT_EQ(owner.requests, 1);
    QTest::keyClick(field.formula_editor, Qt::Key_Left);
    // Left stays with the editor: the cursor moves from behind XY, position 2, to 1, and the
    // spectrum does not move.
    EXPECT_EQ(field.formula_editor->cursorPosition(), 1);
    EXPECT_EQ(field.moves, 0);

    // Without the editor's focus the keys are the spectrum's.
    field.formula_editor->clearFocus();
    QTest::keyClick(&field, Qt::Key_F7);
    EXPECT_EQ(owner.requests, 2);
    // The same key now moves the spectrum, and the cursor of the editor remains at 1.
    QTest::keyClick(&field, Qt::Key_Left);
    EXPECT_EQ(field.moves, 1);
    EXPECT_EQ(field.formula_editor->cursorPosition(), 1);
}

// Counts the close events of a window.
class close_events final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        // Lets the event go on to the window; returning true would swallow it and the window would
        // not close.
        return false;
    }
};

TEST(y_field, exit_closes_the_window_also_with_an_owner)
{
    QWidget owner;
    // The owner deletes the field as its child, so the test does not.
    auto* field = new Ty_field(&owner);
    close_events closes;
    field->installEventFilter(&closes);
    field->show();
    field->Exit2Click();
    EXPECT_FALSE(field->isVisible());
    // Tells closing from hiding: a window that was merely hidden would be invisible too, but would
    // get no close event.
    EXPECT_EQ(closes.count, 1);
}

TEST(y_field, measured_spectra)
{
    TT transmittance;
    TReflectance reflectance;
    // Both forms share their setup through the common base. The list needs elements of one type,
    // hence the casts of the two addresses.
    for (measured_spectrum_form* form : {static_cast<measured_spectrum_form*>(&transmittance),
                                         static_cast<measured_spectrum_form*>(&reflectance)}) {
        EXPECT_EQ(form->min, 320.0f);
        EXPECT_EQ(form->max, 2500.0f);
        EXPECT_EQ(form->spectral_unit, spec_unit_type::nanometer);
        EXPECT_EQ(form->plotpara.x_axis.text, QStringLiteral("Wavelength"));
        EXPECT_EQ(form->plotpara.x_axis.unit_str, QStringLiteral("nm"));
        EXPECT_TRUE(form->plotpara.title.isEmpty());
        EXPECT_EQ(form->plotpara.x_axis.data_min, 320.0f);
        EXPECT_EQ(form->plotpara.x_axis.data_max, 2500.0f);
        EXPECT_EQ(form->plotpara.x_axis.tick_length, 500.0f);
        EXPECT_EQ(form->plotpara.x_axis.decimals, 0);
        EXPECT_EQ(form->plotpara.y_axis.data_max, 1.0f);
        EXPECT_EQ(form->plotpara.y_axis.tick_length, 0.2f);
        EXPECT_EQ(form->plotpara.y_axis.decimals, 1);
        EXPECT_EQ(form->SpeedButton2->text(), QStringLiteral("Divide by 100"));
        EXPECT_EQ(form->SpeedButton2->font().family(), QStringLiteral("Times New Roman"));
    }
    EXPECT_EQ(transmittance.name(), QStringLiteral("Transmittance"));
    EXPECT_EQ(transmittance.plotpara.y_axis.text, QStringLiteral("Transmittance"));
    EXPECT_EQ(reflectance.name(), QStringLiteral("Reflectance"));
    EXPECT_EQ(reflectance.plotpara.y_axis.text, QStringLiteral("Reflectance"));

    fill(transmittance, 320, 2500, {87.5f, 100, 33.3f});
    paint_mode = 0;
    transmittance.SpeedButton2->click();
    // The button multiplies by 0.01 in extended precision and rounds to a single once. The
    // expected value for 33.3 is formed in the same way, because the comparison is exact and
    // another order of rounding could differ in the last digit.
    EXPECT_EQ(transmittance.y_data, (std::vector<float>{0.875f, 1.0f, static_cast<float>(33.3f * 0.01L)}));
    EXPECT_EQ(paint_mode, 10);
}

}  // namespace y_field_test
