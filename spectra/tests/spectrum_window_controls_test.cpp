// The controls of the spectrum and the ellipsometry window, driven as a user would: the menus with
// their captions and what their entries do, the translation, the head and foot panels, the focus
// and the keys, the four curves and the second plot's parameters.
#include "spectra/ellipsometry.h"

#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "spectra/spectrum_kinds.h"
#include "spectra/tests/spectrum_fixture.h"
#include "test_support/recording_drawing_target.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <functional>

namespace {

// Removes every accelerator mark, so "&Initialize" compares equal to "Initialize" wherever the
// mark stands.
QString plain(QString caption)
{
    return caption.remove(u'&');
}

// The entry at the path of captions (accelerator marks ignored), hidden ones included.
QAction* entry(QWidget& bar_or_menu, const QStringList& path)
{
    // The path must not be empty, since its front is read for each action. For File/Options/Pen
    // the bar is searched for File, then the menu of File for the rest of the path, one caption
    // less with each call.
    const QList<QAction*> actions = bar_or_menu.actions();
    for (QAction* action : actions)
        if (plain(action->text()) == path.front()) {
            if (path.size() == 1)
                return action;
            // The first action with a matching caption decides. If it has no submenu although
            // captions remain, or the rest is not found below it, the search ends there and later
            // actions of the same name are not tried.
            return action->menu() ? entry(*action->menu(), path.mid(1)) : nullptr;
        }
    return nullptr;
}

// Reads the visible flag of the actions themselves, so the menu need not be open. Separators are
// left out, and the order of the menu is kept, which the comparisons rely on.
QStringList visible_captions(QMenu& menu)
{
    QStringList captions;
    for (QAction* action : menu.actions())
        if (action->isVisible() && !action->isSeparator())
            captions << plain(action->text());
    return captions;
}

class SpectrumWindowControls : public spectrum_test {
protected:
    // Finds an entry of the main menu by its captions joined with slashes. A caption that itself
    // contains a slash cannot be reached this way, as the path is split at each one.
    QAction& item(TSpectrum_simulation& s, const QString& path)
    {
        QAction* found = entry(*s.MainMenu1, path.split(u'/'));
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_NE(found, nullptr) << path.toStdString();
        // Stands in for an entry that was not found, so that the test goes on with a valid
        // reference after the failure is recorded. It has no text and triggering it does nothing.
        static QAction none;
        return found ? *found : none;
    }
};

TEST_F(SpectrumWindowControls, EveryEntryOfTheMenusIsThere)
{
    auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
    // Captions are compared letter by letter, so the spelling in these paths must be exactly that
    // of the menus. A missing entry is reported by item, a hidden one by the expectation around
    // it.
    for (const char* path :
         {"File/Options/Difference/Show", "File/Options/Difference/Pen", "File/Options/Difference/Line mode",
          "File/Options/Weight/Line mode", "File/Options/Target spectrum/Pen", "File/Options/Confidence limits/Show",
          "File/Options/Interval amplitude/Set interval", "File/Options/Interval amplitude/Fit",
          "File/Options/Import measured data", "File/Options/Divide measured data by 100 after import",
          "File/Options/Experimental data smoothing/Number of smooting operations",
          "File/Options/Experimental data smoothing/Automatic smoothing after import",
          "File/Options/Validation rules for measured data", "File/Options/WVASE32 import/Angle of incidence",
          "File/Options/Resolution", "File/Options/Automation/Set export filename and format",
          "File/Options/Parameters U-value computation",
          "File/Options/Global peak search after FFT thickness determination/Set command",
          "Objects/Angle of incidence distribution", "Recalc", "Acquire/Reset spectrometer assignment",
          "Actions/Open assigned layer stack", "Actions/FFT thickness analysis 2", "Actions/Repeat data smooting",
          "Actions/Divide experimental spectra by 100", "Import/from clipboard",
          "Workbook/Export xy from left to right"})
        EXPECT_TRUE(item(s, QString::fromLatin1(path)).isVisible()) << path;
    // The acquisition entries are there but hidden.
    EXPECT_EQ(visible_captions(*s.window_menus.acquire),
              (QStringList{"Show spectrometer assignment", "Reset spectrometer assignment"}));
    // Fatal, because the first and the last element are read right after. The texts there are
    // compared with their accelerator marks, as they do not go through plain.
    ASSERT_EQ(s.window_menus.hidden_acquire.size(), 6u);
    EXPECT_EQ(s.window_menus.hidden_acquire[0]->text(), QStringLiteral("&Initialize"));
    EXPECT_EQ(s.window_menus.hidden_acquire[5]->text(), QStringLiteral("&Hide spectrometer control"));
}

// A spectrum's window is built when first needed, not when the spectrum is made, read, saved,
// recomputed or given the value of a fit parameter bound to it: every way to a window never shown
// builds it first, with the settings, the formulas, the stack and the deviation as the spectrum
// holds them then, and the same stream. Its measured spectrum's window stays unbuilt.
TEST_F(SpectrumWindowControls, EveryWayToASpectrumWindowNeverShownBuildsItFirst)
{
    auto& source = new_kind<TSpectrum_simulation>("R,T,ATR");
    source.spectrum_type = transmittance;
    source.polarization_type = mixed_polarization;
    // Given in lower case on purpose of the later checks: set_formula turns it into capitals, and
    // "Y*2" is expected from the reading spectrum and from its formula box.
    source.set_formula(QStringLiteral("y*2"));
    source.weight_formula = QStringLiteral("Y+1");
    source.penalty_shape_formula = QStringLiteral("X*X");
    const QByteArray saved = stored(source, program_object_version);
    // Each way gets the spectrum and an empty host, which only the second one uses. The last two
    // never show anything: reaching for a menu item or the formula box has to be enough to build
    // the window.
    const struct {
        const char* way;
        std::function<void(TSpectrum_simulation&, QWidget&)> reach;
    } ways[] = {
        {"shown", [](TSpectrum_simulation& s, QWidget&) { s.show(); }},
        {"shown inside another window",
         [](TSpectrum_simulation& s, QWidget& host) {
             // The spectrum's own show() is not called here. It becomes visible only because the
             // host shows its children, and the window has to be built on that way as well.
             s.setParent(&host);
             host.show();
         }},
        {"drawn into a picture", [](TSpectrum_simulation& s, QWidget&) { s.grab(); }},
        {"a menu item of its own used", [](TSpectrum_simulation& s, QWidget&) { s.window_menus.recalc->trigger(); }},
        {"its formula box asked for", [](TSpectrum_simulation& s, QWidget&) { s.formula_editor->selectAll(); }},
    };
    // Delivers what is still queued from making the source, so that no old event reaches the
    // spectra in the loop.
    QCoreApplication::sendPostedEvents();
    for (const auto& [way, reach] : ways) {
        SCOPED_TRACE(way);
        QWidget host;
        auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
        // Remembered because the second way moves the spectrum into the host. Qt deletes children
        // with their parent, and the host ends with each round, so the spectrum has to be handed
        // back before that.
        QWidget* const owner = s.parentWidget();
        load(s, saved, program_object_version);
        s.use_layer_stack(stack());
        // Parameter 1 is the angle of incidence, as the angle box must show 35.00 later. The value
        // is set while no box exists, so the window has to fetch it when it is built.
        s.set_fit_parameter(1, 35.0f);
        s.recalc();
        s.update_plot();
        // Anything that was merely postponed would run now, so a window built by a delayed event
        // is caught by the check below.
        QCoreApplication::sendPostedEvents();
        // Taken after the last change of a setting and before the window exists; it serves as the
        // reference for the stream after building.
        const QByteArray unbuilt = stored(s, program_object_version);
        EXPECT_FALSE(s.window_built());
        EXPECT_EQ(s.formula(), QStringLiteral("Y*2"));

        reach(s, host);
        // Fatal, as the checks that follow read the controls of the window.
        ASSERT_TRUE(s.window_built());
        EXPECT_EQ(s.formula_editor->text(), QStringLiteral("Y*2"));
        EXPECT_EQ(s.head_panel.angle_editor->text(), single_to_string(35.0f, 6, 2));
        EXPECT_EQ(s.head_panel.type_box->currentIndex(), transmittance);
        EXPECT_EQ(s.head_panel.polarization_box->currentIndex(), mixed_polarization);
        EXPECT_EQ(s.head_panel.stack_name->text(), stack().name());
        EXPECT_EQ(s.foot_panel.weight_editor->text(), QStringLiteral("Y+1"));
        EXPECT_EQ(s.foot_panel.penalty_editor->text(), QStringLiteral("X*X"));
        EXPECT_EQ(s.foot_panel.deviation_value->text(), single_to_string(s.fit_deviation, 9, 7));
        EXPECT_TRUE(item(s, QStringLiteral("Import/from file")).isVisible());
        EXPECT_EQ(s.window_menus.hidden_acquire.size(), 6u);
        // Compared only for the ways that leave the spectrum hidden, such as the picture or the
        // menu item: building the controls must not write anything back into the stored settings.
        if (!s.isVisible()) {
            EXPECT_EQ(stored(s, program_object_version), unbuilt);
        }
        EXPECT_FALSE(s.experiment->window_built());
        // The list owns the spectrum, not the host.
        s.setParent(owner, Qt::Window);
    }
}

// No kind of spectrum builds its window when it is made or read; shown, it is built with the
// controls of its kind.
TEST_F(SpectrumWindowControls, EveryKindOfSpectrumIsReadWithoutItsWindow)
{
    // Runs through the selection itself, so a kind added there is tested without a change here.
    for (const QString& kind : spectrum_type_selection()) {
        // The selection separates its groups by empty entries.
        if (kind.isEmpty())
            continue;
        SCOPED_TRACE(kind.toStdString());
        // The temporary byte array behind constData lives until the end of the full expression,
        // which covers the call. Keeping the pointer for later use would leave it dangling.
        auto& made = new_kind<TSpectrum_simulation>(kind.toLatin1().constData());
        const QByteArray saved = stored(made, program_object_version);
        auto& read = new_kind<TSpectrum_simulation>(kind.toLatin1().constData());
        load(read, saved, program_object_version);
        read.recalc();
        QCoreApplication::sendPostedEvents();
        // Neither storing the first spectrum nor reading, computing and delivering events for the
        // second may have built a window.
        EXPECT_FALSE(made.window_built());
        EXPECT_FALSE(read.window_built());

        read.show();
        ASSERT_TRUE(read.window_built());
        // The boxes are compared with the spectrum's own fields and not with fixed texts, because
        // these differ between the kinds.
        EXPECT_EQ(read.head_panel.angle_editor->text(), read.angle_text);
        EXPECT_EQ(read.formula_editor->text(), read.formula());
        EXPECT_TRUE(read.MainMenu1->isVisible());
        read.hide();
    }
}

TEST_F(SpectrumWindowControls, EntriesSetWhatTheyName)
{
    auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
    // Toggles keep their check marks equal to the flags.
    QAction& show_difference = item(s, QStringLiteral("File/Options/Difference/Show"));
    QAction& import_check = item(s, QStringLiteral("File/Options/Import measured data"));
    // The option is on in a new spectrum, so its trigger below switches it off, while the
    // difference curve goes from off to on. Both directions of a toggle are covered.
    EXPECT_TRUE(import_check.isChecked());
    show_difference.trigger();
    import_check.trigger();
    EXPECT_TRUE(s.difference_flag);
    EXPECT_TRUE(show_difference.isChecked());
    EXPECT_FALSE(s.import_measured_data);
    EXPECT_FALSE(import_check.isChecked());

    // A pen is asked until the answer is an integer; an interval until it is a number.
    scripted_dialogs().queue_text(QStringLiteral("blue"));
    // Answers are used up in the order they were queued: "blue" is no integer and makes the entry
    // ask again, and "5" is then taken.
    scripted_dialogs().queue_text(QStringLiteral("5"));
    item(s, QStringLiteral("File/Options/Difference/Pen")).trigger();
    EXPECT_EQ(s.difference_pen, 5);
    scripted_dialogs().queue_text(QStringLiteral("long"));
    scripted_dialogs().queue_text(QStringLiteral("250.5"));
    item(s, QStringLiteral("File/Options/Interval amplitude/Set interval")).trigger();
    EXPECT_FLOAT_EQ(s.interval_amplitude_base_length, 250.5f);
    scripted_dialogs().queue_text(QStringLiteral("long"));
    // A cancel after a wrong answer ends the asking, and the interval keeps the 250.5 set before.
    scripted_dialogs().queue_cancel();
    item(s, QStringLiteral("File/Options/Interval amplitude/Set interval")).trigger();
    EXPECT_FLOAT_EQ(s.interval_amplitude_base_length, 250.5f);
    // Cancelled at the first question, the line mode keeps its default 1.
    scripted_dialogs().queue_cancel();
    item(s, QStringLiteral("File/Options/Confidence limits/Line mode")).trigger();
    EXPECT_EQ(s.confidence_range_line_mode, 1);

    // The measured values are divided once.
    s.experiment->y_data.assign(size_t(s.experiment->no_points), 50.0f);
    // All measured values were set to 50, so one division gives 0.5; a second one would give
    // 0.005.
    item(s, QStringLiteral("Actions/Divide experimental spectra by 100")).trigger();
    EXPECT_FLOAT_EQ(s.experiment->y_data.front(), 0.5f);
    item(s, QStringLiteral("Actions/Set experimental values to -10")).trigger();
    // The first value was checked after the division, the last one is checked here, so together
    // they touch both ends of the data.
    EXPECT_FLOAT_EQ(s.experiment->y_data.back(), -10.0f);

    // Without a stack "Open assigned layer stack" says so.
    s.layer_stack = nullptr;
    item(s, QStringLiteral("Actions/Open assigned layer stack")).trigger();
    // The messages are joined and searched, since the dialogs used earlier in this test may have
    // left messages of their own.
    EXPECT_TRUE(scripted_dialogs().messages().join(u'\n').contains(QStringLiteral("No layer stack is assigned")));
}

TEST_F(SpectrumWindowControls, ThePanelsEditTheSettings)
{
    auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
    spectrum_head_panel& h = s.head_panel;
    EXPECT_EQ(h.type_box->count(), 8);
    EXPECT_EQ(h.type_box->itemText(4), QStringLiteral("Refl.-Absorb."));
    EXPECT_EQ(h.polarization_box->itemText(2), QStringLiteral("mixed"));
    EXPECT_EQ(h.atr_caption->text(), QStringLiteral("ATR diel. const."));
    EXPECT_EQ(s.foot_panel.penalty_caption->text(), QStringLiteral("Penalty shape:"));

    type_into(h.angle_editor, QStringLiteral("200"));
    // Emits the signal as a choice by the user would. The index of the box itself does not change
    // by this, so the setting must come from the number passed along.
    h.type_box->activated(1);
    h.polarization_box->activated(2);
    type_into(s.foot_panel.weight_editor, QStringLiteral("y*2"));
    item(s, QStringLiteral("Recalc")).trigger();
    // An angle beyond the limit is kept as typed and reported on the board; it is not cut to 180.
    EXPECT_FLOAT_EQ(s.incidence_angle, 200.0f);
    EXPECT_TRUE(board_lines().join(u'\n').contains(QStringLiteral("Error: Angle of incidence larger than 180°!")));
    EXPECT_EQ(s.spectrum_type, transmittance);
    EXPECT_EQ(s.polarization_type, mixed_polarization);
    EXPECT_EQ(s.weight_formula, QStringLiteral("Y*2"));

    // Up and down keep the angle inside 0 ... 180.
    type_into(h.angle_editor, QStringLiteral("178"));
    // A step up from 178 would leave the range, so the click changes nothing: the angle stays at
    // 178 and is not moved to the limit of 180.
    click(h.angle_up);
    EXPECT_FLOAT_EQ(s.incidence_angle, 178.0f);
    EXPECT_EQ(h.angle_editor->text().trimmed(), QStringLiteral("178.00"));

    // An angle distribution takes the angle box out of use until it is empty again.
    EXPECT_TRUE(h.angle_editor->isEnabled());
    // The entry is put straight into the vector, which tells nobody about it. Only update_angles
    // brings the controls into line, and the same holds after the clear below.
    s.angle_distribution->entries.push_back({});
    s.update_angles();
    EXPECT_FALSE(h.angle_editor->isEnabled());
    EXPECT_FALSE(h.angle_caption->isEnabled());
    s.angle_distribution->entries.clear();
    s.update_angles();
    EXPECT_TRUE(h.angle_editor->isEnabled());
}

TEST_F(SpectrumWindowControls, NoControlKeepsTheFocusWhenShown)
{
    auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
    s.show();
    s.activateWindow();
    s.head_panel.angle_editor->setFocus();
    // focusWidget names the child that would get the keyboard if the window were active, so the
    // check does not depend on the platform really activating it. Without this step the null after
    // the second show would prove nothing.
    ASSERT_EQ(s.focusWidget(), s.head_panel.angle_editor);
    s.hide();
    s.show();
    EXPECT_EQ(s.focusWidget(), nullptr);
    s.hide();
}

TEST_F(SpectrumWindowControls, TranslationKeepsSomeEntriesInEnglish)
{
    // The list holds words for "Fit" and "Confidence limits" too, so finding these entries in
    // English at the end shows that they were left alone and not merely lacked a word. The menus
    // show "smooting", while the words are found under "smoothing": the lookup does not use the
    // caption on the control.
    const german_words words({{QStringLiteral("Show"), QStringLiteral("Zeigen")},
                              {QStringLiteral("Repeat data smoothing"), QStringLiteral("Nochmals gl\u00e4tten")},
                              {QStringLiteral("Number of smoothing operations"), QStringLiteral("Anzahl")},
                              {QStringLiteral("Polarization"), QStringLiteral("Polarisation")},
                              {QStringLiteral("Fit"), QStringLiteral("Anpassen")},
                              {QStringLiteral("Confidence limits"), QStringLiteral("Vertrauensgrenzen")}});
    auto& s = new_kind<TSpectrum_simulation>("R,T,ATR");
    s.translate_controls();
    // Menus without a word in the list, such as "Difference", keep their captions, so the path
    // mixes both languages.
    EXPECT_EQ(item(s, QStringLiteral("File/Options/Difference/Zeigen")).text(), QStringLiteral("Zeigen"));
    EXPECT_EQ(item(s, QStringLiteral("Actions/Nochmals gl\u00e4tten")).text(), QStringLiteral("Nochmals gl\u00e4tten"));
    EXPECT_EQ(item(s, QStringLiteral("File/Options/Experimental data smoothing/Anzahl")).text(),
              QStringLiteral("Anzahl"));
    EXPECT_EQ(s.head_panel.polarization_caption->text(), QStringLiteral("Polarisation"));
    // Kept in English: the confidence limits and the interval amplitude.
    EXPECT_TRUE(item(s, QStringLiteral("File/Options/Confidence limits/Show")).isVisible());
    // "Fit" has the word "Anpassen" in the list, yet the entry is still found under its English
    // caption.
    EXPECT_TRUE(item(s, QStringLiteral("File/Options/Interval amplitude/Fit")).isVisible());
}

TEST_F(SpectrumWindowControls, TheEllipsometryWindowChangesItsControls)
{
    EXPECT_EQ(TEllipsometry().windowTitle(), QStringLiteral("Ellipsometry spectrum"));
    auto& e = new_kind<TEllipsometry>("Ellipsometry spectrum");
    EXPECT_EQ(e.foot_panel.weight_caption->text(), QStringLiteral("Weight Psi:"));
    EXPECT_EQ(e.Label1->text(), QStringLiteral("Psi:    Y(X,Y,Z)="));
    EXPECT_TRUE(e.lock_graphics_box->isChecked());
    EXPECT_EQ(e.lock_graphics_box->text(), QStringLiteral("Lock graphics"));
    EXPECT_EQ(e.head_panel.type_box->currentText(), QStringLiteral("tan(Psi), cos(Delta)"));
    EXPECT_EQ(e.head_panel.type_box->itemText(11), QStringLiteral("amplitude reflection coefficient (p-pol)"));
    // isHidden is true only for a control that was hidden itself. isVisible would be false for
    // every control here, because the window is never shown in this test.
    EXPECT_TRUE(e.head_panel.polarization_box->isHidden());
    EXPECT_TRUE(e.head_panel.atr_editor->isHidden());

    // entry also finds hidden actions, so the pointer is valid and the visible flag can be read.
    // For actions this flag does not depend on the window being shown.
    EXPECT_FALSE(entry(*e.MainMenu1, {"Objects"})->isVisible());
    EXPECT_FALSE(entry(*e.MainMenu1, {"Acquire"})->isVisible());
    EXPECT_TRUE(entry(*e.MainMenu1, {"Angles"})->isVisible());
    EXPECT_EQ(visible_captions(*e.Workbook1),
              (QStringList{"Import measured data (x, psi, delta)",
                           "Import measured data Psi and Delta and convert to tan(Psi), cos(Delta)",
                           "Export measured data (x, psi, delta)", "Export simulated data (x, psi, delta)",
                           "Open workbook"}));
    EXPECT_EQ(visible_captions(*e.window_menus.actions),
              (QStringList{"Open assigned layer stack", "Delete experimental data",
                           "Convert experimental data from Psi, Delta to tan(Psi), cos(Delta)",
                           "Convert experimental data from Psi, Delta to tan(Psi), sin(Delta)",
                           "Convert experimental data from Psi, Delta to -cos(2 Psi), sin(2 Psi) cos(Delta)",
                           "Force experimental Delta values to the range 0 ... 360 deg",
                           "Use simulated data as measured data",
                           "Compute 'Pseudo' optical constants and generate new material",
                           "Compute 'Pseudo' optical constants and assign to bottom halfspace"}));
    EXPECT_FALSE(e.Editplotparameters1->isVisible());
    // The weight pen is only disabled, unlike the entries above that disappear.
    EXPECT_FALSE(e.window_menus.weight_pen->isEnabled());

    // The boxes and the check box write their fields.
    type_into(e.formula_editor2, QStringLiteral("z+1"));
    type_into(e.weight_editor2, QStringLiteral("2"));
    // The box starts checked, so one click clears it and the field with it.
    click(e.lock_graphics_box);
    EXPECT_EQ(e.formula2, QStringLiteral("Z+1"));
    EXPECT_EQ(e.weight_formula2, QStringLiteral("2"));
    EXPECT_FALSE(e.lock_graphics);

    // An entry does what it says.
    e.delta_exp.assign(e.delta_exp.size(), -725.0f);
    // Whole turns are added until the value lies in the range: -725 becomes -365, then -5, then
    // 355.
    entry(*e.window_menus.actions, {"Force experimental Delta values to the range 0 ... 360 deg"})->trigger();
    EXPECT_FLOAT_EQ(e.delta_exp.front(), 355.0f);
}

TEST_F(SpectrumWindowControls, KeysStayWithTheSecondBoxes)
{
    auto& e = new_kind<TEllipsometry>("Ellipsometry spectrum");
    e.show();
    e.activateWindow();
    // The lower end of the x axis serves as the witness: it stays as long as a key belongs to a
    // text box and moves when the plot takes the key.
    const float x_min = e.plotpara.x_axis.data_min;
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{e.formula_editor2, e.weight_editor2}) {
        box->setFocus();
        ASSERT_EQ(e.focusWidget(), box);
        // Set anew for each call, so whatever a call does to the variable cannot reach the next
        // one.
        int key = Qt::Key_Right;
        e.process_key_input(key, Qt::NoModifier);
        EXPECT_EQ(e.plotpara.x_axis.data_min, x_min);
    }
    // The counterpart: with the focus on the window itself the same key shifts the plot. Without
    // it the loop above would also pass if the key never did anything.
    e.setFocus();
    int key = Qt::Key_Right;
    e.process_key_input(key, Qt::NoModifier);
    EXPECT_NE(e.plotpara.x_axis.data_min, x_min);
    e.hide();
}

TEST_F(SpectrumWindowControls, FourCurvesWithTheirOwnPensAndTheSettingsRestored)
{
    auto& e = new_kind<TEllipsometry>("Ellipsometry spectrum");
    e.set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
    e.plotpara.pen_data = 1;
    e.plotpara_delta.pen_data = 3;
    e.plotpara_delta.frame_mode = 1;
    e.plotpara_delta.line_mode = 1;
    // The values before drawing are noted here because do_plot has to leave both sets of plot
    // parameters as it found them, whatever it uses for the single curves.
    const int16_t line_mode = e.plotpara.line_mode, frame_mode = e.plotpara.frame_mode;
    recording_drawing_target canvas;
    e.do_plot(canvas);
    EXPECT_EQ(e.plotpara.line_mode, line_mode);
    EXPECT_EQ(e.plotpara.frame_mode, frame_mode);
    EXPECT_EQ(e.plotpara.pen_data, 1);
    EXPECT_EQ(e.plotpara_delta.line_mode, 1);
    EXPECT_EQ(e.plotpara_delta.pen_data, 3);
    EXPECT_EQ(e.plotpara_delta.frame_mode, 1);
    // Simulated, measured (pen 2), simulated second quantity, measured second quantity (pen 2).
    std::vector<color_ref> pens;
    // Only a pen that follows one of the same colour is dropped. A colour that returns later
    // counts again: A, A, B, A gives three entries.
    for (const recorded_primitive& p : canvas.entries(recorded_primitive::kind::pen))
        if (pens.empty() || pens.back() != p.pen.color)
            pens.push_back(p.pen.color);
    ASSERT_FALSE(pens.empty());
    // Counts changes of the pen, not different colours. Pen 2 serves both measured curves, so
    // counting distinct colours could fall short of four.
    EXPECT_GE(pens.size(), 4u);
}

TEST_F(SpectrumWindowControls, TheDeltaPlotParametersAreEditedUntilAccepted)
{
    auto& e = new_kind<TEllipsometry>("Ellipsometry spectrum");
    scripted_modal_runner runner;
    // The answers are queued before the menu entry is triggered, because the trigger returns only
    // after the last dialog is closed. The first one accepts a maximum that is no number, which
    // must bring the message and a second dialog.
    runner.queue([](QDialog& dialog) {
        auto& d = dynamic_cast<Tplotparameter_dialog&>(dialog);
        d.y_maximum->setText(QStringLiteral("x"));
        dialog.accept();
    });
    runner.queue([](QDialog& dialog) {
        // The cast to a reference throws if another kind of dialog appears, so a wrong window
        // cannot pass unnoticed.
        auto& d = dynamic_cast<Tplotparameter_dialog&>(dialog);
        d.y_maximum->setText(QStringLiteral("400"));
        dialog.accept();
    });
    entry(*e.graphics1, {"Delta"})->trigger();
    EXPECT_EQ(runner.shown.size(), 2);
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("Error in graphics parameters - please correct!")));
    EXPECT_FLOAT_EQ(e.plotpara_delta.y_axis.data_max, 400.0f);
    // The accepted maximum has to arrive in both parameter sets, not only in the one used for
    // drawing.
    EXPECT_FLOAT_EQ(e.plotpara_delta_bu.y_axis.data_max, 400.0f);
    // The first plot is edited by "Psi".
    runner.queue([](QDialog& dialog) { dialog.reject(); });
    entry(*e.graphics1, {"Psi"})->trigger();
    // The count goes on from the two dialogs before, so 3 means that one more was shown. Rejecting
    // it ends the editing without another question.
    EXPECT_EQ(runner.shown.size(), 3);
}

}  // namespace
