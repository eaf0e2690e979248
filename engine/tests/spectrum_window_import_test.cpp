// Measured data imported from the "Import" menu of a spectrum window of the engine main window: a
// file that is not read shows its message, asks nothing more and leaves the measured and the
// simulated values as they were; a refused read of the workbook, the clipboard or an OPUS file is
// not followed by the corrections after an import.

#include "engine/tests/engine_window_fixture.h"

#include "foundation/tests/dialog_test_support.h"
#include "spectra/spectra_list.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace {

class spectrum_window_import_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }
};

template <class Object>
QByteArray stored(Object& object)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return bytes;
}

TEST_F(spectrum_window_import_test, a_file_that_is_not_read_leaves_the_plotted_values)
{
    TSpectrum_simulation& r = *window->the_spectra->spectrum(0);
    r.show();
    ASSERT_TRUE(r.Import1->actions().contains(r.fromfile1));
    ASSERT_TRUE(r.MainMenu1->actions().contains(r.Import1->menuAction()));
    r.experiment->set_range(400, 402, 3, spec_unit_type::nanometer);
    r.experiment->y_data = {0.25f, 0.5f, 0.75f};
    r.recalc();
    const std::vector<float> simulated = r.y_data;
    // The command names the ellipsometry type and angle to look for before it asks for the file.
    r.prepare_wvase32_import();
    const QByteArray measured = stored(*r.experiment);

    const QString missing = path(QStringLiteral("missing.asp"));
    const QString damaged = path(QStringLiteral("damaged.asp"));
    write_file_bytes(damaged, "3\r\n400\r\n402\r\n3\r\n\r\n\r\n0.9\r\n");
    const std::vector<std::pair<QString, QString>> refused{
        {missing, "File could not be opened: " + missing},
        {damaged, QStringLiteral("Warning: not enough data points!")},
    };
    for (const auto& [file, message] : refused) {
        SCOPED_TRACE(file.toStdString());
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(file, 18);
        const scripted_modal_runner runner;
        r.fromfile1->trigger();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{message});
        ASSERT_EQ(scripted_dialogs().log.size(), 2u);
        EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("open"));
        EXPECT_TRUE(runner.shown.isEmpty()) << runner.shown.join(u'|').toStdString();
        EXPECT_EQ(r.experiment->y_data, (std::vector<float>{0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(r.y_data, simulated);
        r.experiment->last_import_file.clear();
        r.experiment->last_importfilterindex = 1;
        EXPECT_EQ(stored(*r.experiment), measured);
    }
}

TEST_F(spectrum_window_import_test, a_refused_read_is_not_corrected_after_import)
{
    TSpectrum_simulation& r = *window->the_spectra->spectrum(0);
    r.show();
    r.divide_by_100 = true;
    const QByteArray measured = stored(*r.experiment);
    const std::vector<float> values = r.experiment->y_data;
    ASSERT_FALSE(values.empty());
    engine_report_window()->clear_workbook();
    QGuiApplication::clipboard()->setText(QStringLiteral("no numbers here"));
    const QString cut_opus = path(QStringLiteral("cut.0"));
    write_file_bytes(cut_opus, QByteArray("\x0a\x0a\xfe\xfe\x00\x00", 6));

    // Whether the reader says why: a clipboard without a spectrum block is passed over silently.
    struct route {
        const char* name;
        std::function<void()> run;
        bool said;
    };
    const route routes[] = {
        {"Import xy", [&] { r.Importxy1->trigger(); }, true},
        {"Import xy from left to right", [&] { r.Importxyfromlefttoright1->trigger(); }, true},
        {"import from workbook", [&] { r.object_command(r.name(), QStringLiteral("import from workbook")); }, true},
        {"import from clipboard", [&] { r.object_command(r.name(), QStringLiteral("import from clipboard")); },
         false},
        {"partial OPUS import", [&] { window->import_opus_partial(r.name(), cut_opus, 400, 800); }, true},
    };
    for (const route& each : routes) {
        SCOPED_TRACE(each.name);
        scripted_dialogs().clear();
        each.run();
        EXPECT_EQ(scripted_dialogs().messages().size(), each.said ? 1 : 0)
            << scripted_dialogs().messages().join('|').toStdString();
        EXPECT_EQ(r.experiment->y_data, values);
        EXPECT_EQ(stored(*r.experiment), measured);
    }
}

}  // namespace
