/*
 * Drives the edit dialogs of line objects, devices and measuring heads without a user. Where
 * edit() opens the dialog itself, a replaced modal runner fills in the controls and returns the
 * answer; otherwise the test builds the dialog and calls its handlers directly. The dialogs differ
 * in when a change counts: object and device edits wait for acceptance or give_to_device(), while
 * the buttons of a head act on the head at once.
 */
#include "coating_line/tests/product_folders_fixture.h"

#include "coating_line/object_dialogs.h"
#include "foundation/modal_dialog.h"
#include "views/tests/red_metafile.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>
#include <memory>

namespace {

class object_dialogs_test : public product_folders_test {
protected:
    // The dialog's controls are set by `fill`, then it ends with `answer`.
    void answer_dialogs_with(std::function<void(QDialog&)> fill, int answer)
    {
        modal_runner replaced = install_modal_runner([fill, answer](QDialog& dialog) {
            fill(dialog);
            return answer;
        });
        // Only the first call gets the runner that was there before the test. A second call gets
        // back the lambda of the first, which must not overwrite previous_.
        if (!runner_replaced_) {
            previous_ = std::move(replaced);
            runner_replaced_ = true;
        }
    }
    void TearDown() override
    {
        // A test that never replaced the runner has an empty previous_, and installing that would
        // leave no runner at all.
        if (runner_replaced_)
            install_modal_runner(previous_);
        product_folders_test::TearDown();
    }

    static std::unique_ptr<deposition_device> device_with(std::initializer_list<float> targets)
    {
        auto device = std::make_unique<deposition_device>();
        device->name = "DD1";
        int i = 0;
        for (float target : targets) {
            auto p = std::make_unique<a_parameter>();
            p->name = QStringLiteral("P%1").arg(++i);
            p->permanent_target_value = target;
            p->decimals = 2;
            device->the_parameters.push_back(std::move(p));
        }
        return device;
    }

    // A user typing the whole text of an edit.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        // Qt emits textEdited only for input by the user, not for setText(), so the handlers would
        // not run without this line.
        emit edit->textEdited(text);
    }

private:
    modal_runner previous_;
    bool runner_replaced_ = false;
};

TEST_F(object_dialogs_test, the_base_dialog_takes_over_only_what_converts_and_cancel_changes_nothing)
{
    base_object object;
    object.name = "Factory";
    object.left = 10.0f;
    object.top = 2.0f;
    // Used for both answers. The check of the left edit in the second run also proves that the
    // cancelled run left the object at 10.
    const auto fill = [](QDialog& dialog) {
        auto& d = dynamic_cast<Tbase_object_dialog&>(dialog);
        EXPECT_EQ(d.Left_edit->text(), "  10.00000");
        d.name_edit->setText("Hall");
        d.Left_edit->setText("abc");
        d.Top_edit->setText("7.5");
    };
    answer_dialogs_with(fill, QDialog::Rejected);
    object.edit();
    EXPECT_EQ(object.name, "Factory");
    EXPECT_FLOAT_EQ(object.top, 2.0f);

    answer_dialogs_with(fill, QDialog::Accepted);
    object.edit();
    EXPECT_EQ(object.name, "Hall");
    // "abc" is no number, so the old value stays, while the valid fields of the same dialog are
    // taken over.
    EXPECT_FLOAT_EQ(object.left, 10.0f);
    EXPECT_FLOAT_EQ(object.top, 7.5f);
}

TEST_F(object_dialogs_test, the_preview_shows_the_picture_or_else_the_coloured_rectangle)
{
    base_object object;
    object.bk_color = rgb_color(0, 0, 255);
    // Builds a new dialog each time, so the second preview can't show anything left from the
    // first.
    const auto middle_of_preview = [&object] {
        Tbase_object_dialog dialog;
        dialog.take_from(object);
        const QImage preview = dialog.Image1->pixmap().toImage();
        return preview.pixelColor(preview.width() / 2, preview.height() / 2);
    };
    EXPECT_EQ(middle_of_preview(), QColor(0, 0, 255));
    object.the_metafile = view_tests::red_metafile(QSize(30, 30));
    EXPECT_EQ(middle_of_preview(), QColor(255, 0, 0));
}

TEST_F(object_dialogs_test, the_device_dialog_edits_a_working_copy)
{
    const auto device = device_with({-10.0f, 3.0f});
    TDD_dialog dialog(*device);
    EXPECT_EQ(dialog.selected_parameter, 0);
    EXPECT_EQ(dialog.no_parameters_label->text(), "2");
    EXPECT_EQ(dialog.percent_editor->text(), "2");

    // Two percent of 10 is 0.2, giving -10.2 to -9.8. The amount must come from the absolute
    // target; with the sign kept, minimum and maximum would change places.
    dialog.set_tolerance_range();
    const a_parameter& first = *dialog.my_dd.the_parameters[0];
    EXPECT_FLOAT_EQ(first.tolerated_min, -10.2f);
    EXPECT_FLOAT_EQ(first.tolerated_max, -9.8f);
    EXPECT_EQ(dialog.tol_min_edit->text(), "    -10.20");

    // Text that is no number is handled differently by field: the target falls to 0, but the
    // decimals keep their last value.
    type(dialog.target_value_edit, "abc");
    EXPECT_FLOAT_EQ(first.permanent_target_value, 0.0f);
    type(dialog.decimals_edit, "x");
    EXPECT_EQ(first.decimals, 2);
    type(dialog.para_name_edit, "Ag");
    EXPECT_EQ(first.name, "Ag");
    EXPECT_EQ(device->the_parameters[0]->name, "P1") << "the device itself waits for OK";

    dialog.updown2_click(true);
    // The second step up has nowhere to go: with two parameters the selection stops at index 1.
    dialog.updown2_click(true);
    EXPECT_EQ(dialog.selected_parameter, 1);
    EXPECT_EQ(dialog.para_name_edit->text(), "P2");
    dialog.updown1_click(true);
    EXPECT_EQ(dialog.my_dd.the_parameters.size(), 3u);
    EXPECT_EQ(dialog.UpDown1->value(), 3);

    dialog.give_to_device(*device);
    ASSERT_EQ(device->the_parameters.size(), 3u);
    EXPECT_EQ(device->the_parameters[0]->name, "Ag");
}

TEST_F(object_dialogs_test, removing_the_only_parameter_leaves_no_selection)
{
    const auto device = device_with({5.0f});
    TDD_dialog dialog(*device);
    // Setting the spin box alone must remove the parameter, as it does when the user counts down.
    // The shown number is the index plus one, so -1 appears as 0.
    dialog.UpDown1->setValue(0);
    EXPECT_TRUE(dialog.my_dd.the_parameters.empty());
    EXPECT_EQ(dialog.selected_parameter, -1);
    EXPECT_EQ(dialog.selected_parameter_index->text(), "0");
    EXPECT_TRUE(dialog.target_value_edit->text().isEmpty());
    type(dialog.target_value_edit, "4");  // no parameter: nothing to change
    dialog.set_tolerance_range();
    dialog.updown1_click(false);
    EXPECT_EQ(dialog.selected_parameter, -1);
}

TEST_F(object_dialogs_test, head_buttons_act_at_once_and_a_reference_goes_to_the_spectrum_selected_at_the_end)
{
    varnel head;
    head.name = "VN1";
    head.remote_path = "/tmp/remote/";
    for (const char* name : {"R", "T"}) {
        auto spectrum = std::make_unique<a_tovra_spectrum>();
        spectrum->name = QString::fromLatin1(name);
        head.the_spectra.push_back(std::move(spectrum));
    }
    QDir().mkpath(folders.product_folder() + "VN1");
    Tvn_dialog dialog(head);
    EXPECT_EQ(dialog.my_spectra->currentText(), "R");
    dialog.findChild<QPushButton*>("Delete remote path")->click();
    EXPECT_TRUE(head.remote_path.isEmpty());

    QString caption;
    // edit_spectrum() doesn't return until the spectrum window is hidden, so the steps have to be
    // queued before the call and run from its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        caption = dialog.my_spectrum->windowTitle();
        // The window was opened with R selected. Switching to T before it closes sends the
        // reference to T, and no file for R may appear.
        dialog.my_spectra->setCurrentIndex(1);
        dialog.my_spectrum->hide();
    });
    dialog.edit_spectrum(true);
    EXPECT_EQ(caption, "VN1: Reference spectrum");
    EXPECT_TRUE(QFileInfo::exists(head.get_reference_filename("T"))) << messages().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(head.get_reference_filename("R")));
}

}  // namespace
