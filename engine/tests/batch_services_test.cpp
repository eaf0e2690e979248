// What the batch window and the outside spectrum database windows get from the engine main window.

#include "engine/tests/engine_window_fixture.h"

#include "fitting/batch_sheets.h"
#include "spectra/optoplex_corona_access_form.h"
#include "spectra/spectra_list.h"
#include "views/batch_control_window.h"
#include "views/zip_archive.h"

#include <QImage>

namespace {

class batch_services_test : public engine_window_test {};

TEST_F(batch_services_test, view_pictures_reports_and_instances)
{
    build_demo_configuration(*window);
    const QString file = path(QStringLiteral("view.jpg"));
    ASSERT_TRUE(window->batch_save_view_picture(file));
    QImage picture;
    ASSERT_TRUE(picture.load(file, "JPG"));
    EXPECT_GE(picture.width(), 640);
    EXPECT_GE(picture.height(), 480);
    // The folder no_folder does not exist, so the picture cannot be written. The refusal shows
    // twice: false for the caller and one dialog message. That count of 1 is also the baseline for
    // the report call below, which must leave it unchanged.
    EXPECT_FALSE(window->batch_save_view_picture(path(QStringLiteral("no_folder/view.jpg"))));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);

    // The engine window keeps no PDF report: "Yes" adds nothing and says nothing.
    window->batch_add_view_to_pdf_report();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(window->batch_outside_instance_count(), 0);
    EXPECT_EQ(window->batch_outside_instance(1), nullptr);
}

TEST_F(batch_services_test, database_windows_owned_by_the_engine_reach_its_spectra_and_sample)
{
    build_demo_configuration(*window);
    // The cast on parentWidget() reaches the engine window through the spectra_database_owner
    // interface. The form is a local object, so it is destroyed and leaves its parent before the
    // fixture releases the window; the other way round Qt would delete a stack object.
    Toptoplex_corona_access_form form(window.get());
    spectra_database_owner* owner = dynamic_cast<spectra_database_owner*>(form.parentWidget());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->database_spectra(), window->the_spectra.get());
    owner->set_database_sample(QStringLiteral("Plate: 3, Pos.: 22"), 1.5f, -2.0f, 0.0f);
    EXPECT_EQ(window->sample_description(), "Plate: 3, Pos.: 22");
    EXPECT_FLOAT_EQ(window->sample_position_x(), 1.5f);
    EXPECT_FLOAT_EQ(window->sample_position_y(), -2.0f);
    EXPECT_EQ(owner->devuriraded_spectrum_nicknames(), nullptr);
}

// The coating-design window acquires nothing: a series stops at its first sample.
TEST_F(batch_services_test, a_series_of_acquisitions_stops_at_the_first_refusal)
{
    build_demo_configuration(*window);
    Tbatch_control& batch = *window->the_batch_control;
    // The dialogs are answered from queues, so the answers must be in place before the call. The
    // text S and a running number padded to five digits give the S00001 of the first prompt.
    scripted_dialogs().queue_text(QStringLiteral("3"));
    scripted_dialogs().queue_text(QStringLiteral("S"));
    scripted_dialogs().queue_button(dialog_answer::no);
    batch.acquire_series_of_spectra();
    const QStringList messages = scripted_dialogs().messages();
    EXPECT_TRUE(messages.contains("Prepare sample S00001 for data acquisition. Press OK when ready!"))
        << messages.join('|').toStdString();
    EXPECT_TRUE(messages.contains("Acquiring spectra without acquisition devices is not available in this version "
                                  "of the program."))
        << messages.join('|').toStdString();
    // Three samples were asked for, so the missing prompt for S00002 and the missing closing
    // message show that the series ended early.
    EXPECT_FALSE(messages.contains("Prepare sample S00002 for data acquisition. Press OK when ready!"));
    EXPECT_FALSE(messages.contains("All spectra have been measured!"));
    EXPECT_FALSE(batch.acquire_spectra_at(2));
}

// Serves zip_archive as its error handler. It may not return, so it throws, and GoogleTest turns
// the escaping exception into a failure of the test.
[[noreturn]] void fail_report_read(const QString& path, const QString& reason)
{
    throw std::runtime_error((path + ": " + reason).toStdString());
}

// The template ships beside the program: a report of the view for every sample, last sample first.
TEST_F(batch_services_test, the_word_report_of_the_batch_window_uses_the_shipped_template)
{
    build_demo_configuration(*window);
    Tbatch_control& batch = *window->the_batch_control;
    batch.prepare_new_batch();
    batch.write_cell_text(batch_sheets::results_sheet, 2, 2, QStringLiteral("first"));
    batch.write_cell_text(batch_sheets::results_sheet, 2, 3, QStringLiteral("second"));
    const QString report = path(QStringLiteral("report.docx"));
    scripted_dialogs().queue_file(report);
    batch.generate_word_report();
    // The samples' input files are missing (each is reported); the view is taken all the same.
    EXPECT_FALSE(scripted_dialogs().messages().join('|').contains(QStringLiteral("template")))
        << scripted_dialogs().messages().join('|').toStdString();
    EXPECT_EQ(window->sample_description(), "first");

    const zip_archive written(report, fail_report_read);
    const QString body = QString::fromUtf8(written.entry(QStringLiteral("word/document.xml")));
    EXPECT_EQ(body.count(QStringLiteral("<wp:inline")), 2);
    // Pictures are counted in the document text and among the packed entries: two samples must
    // give two of each. A picture stored once and placed twice would pass the first count but not
    // this one.
    int pictures = 0;
    for (const QString& name : written.names())
        pictures += name.startsWith(QStringLiteral("word/media/")) ? 1 : 0;
    EXPECT_EQ(pictures, 2);
}

}  // namespace
