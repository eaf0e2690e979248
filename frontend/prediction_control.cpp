// Predictions and inspections: the hidden prediction window recomputes its model from every result
// of the trigger head at the trigger position and draws it on the Predict page; up to four
// inspection windows do the same, on request, for a result selected in the results grid with the
// spectra stored for it.

#include "coating_line/line_image.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_tab.h"
#include "engine/password_files.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/sql_connection_string_editor.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "frontend/prediction_trigger_dialog.h"
#include "frontend/tovra_main.h"
#include "objects/model_flags.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {
namespace prediction_control_unit {

const QString vn_key = QStringLiteral("Prediction VN");
const QString x_key = QStringLiteral("Prediction x");
const QString y_key = QStringLiteral("Prediction y");
const QString z_key = QStringLiteral("Prediction z");
// Fallback text for a position key that the settings file does not contain.
const QString no_position_range = QStringLiteral("-100000");

// Hands the mouse events of the Predict page's picture to the window.
class predict_image_events final : public QObject {
public:
    predict_image_events(Tfrontend_tovra& window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    // Returning true ends the handling of press, move and release here, so the picture widget does
    // not see them. Other events pass on to it, including a double click, which Qt reports as a
    // type of its own. The casts hold because Qt delivers these three types as QMouseEvent.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            window_.predict_imageMouseDown(static_cast<QMouseEvent&>(*event));
            return true;
        case QEvent::MouseMove:
            window_.predict_imageMouseMove(static_cast<QMouseEvent&>(*event));
            return true;
        case QEvent::MouseButtonRelease:
            window_.predict_imageMouseUp(static_cast<QMouseEvent&>(*event));
            return true;
        default:
            return false;
        }
    }

private:
    // Not owned. The filter is a child of the picture, so the window must outlive the picture.
    Tfrontend_tovra& window_;
};

// Loads the configuration into the window; a file the engine refuses is said on the board.
void load_configuration(coating_design_window& window, const QString& file)
{
    if (!window.loadfromfile(file))
        message_board_message(QStringLiteral("The configuration ") + file + QStringLiteral(" could not be loaded."));
}

}  // namespace prediction_control_unit
}  // namespace

// The Predict page and the results tab must exist before this call, since the new widgets become
// their children and are deleted with them.
void Tfrontend_tovra::build_prediction_controls()
{
    using namespace prediction_control_unit;
    auto* layout = new QVBoxLayout(Predict);
    layout->setContentsMargins(0, 0, 0, 0);
    predict_image = new line_image(Predict);
    // Without tracking, Qt sends move events only while a mouse button is held down.
    predict_image->setMouseTracking(true);
    predict_image->installEventFilter(new predict_image_events(*this, predict_image));
    layout->addWidget(predict_image);

    // The two arrays run in parallel: entry i gives the member that receives the button and the
    // slot for its click. The caption counts from 1, so entry 0 is "Inspect 1". A reordering has
    // to be made in both.
    QPushButton** buttons[] = {&inspect_button, &Button13, &Button14, &Button15};
    void (Tfrontend_tovra::*clicks[])() = {&Tfrontend_tovra::inspect_buttonClick, &Tfrontend_tovra::Button13Click,
                                           &Tfrontend_tovra::Button14Click, &Tfrontend_tovra::Button15Click};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QStringLiteral("Inspect %1").arg(i + 1), results);
        connect(button, &QPushButton::clicked, this, clicks[i]);
        row->addWidget(button);
        *buttons[i] = button;
    }
    row->addStretch();
    // Qt emits customContextMenuRequested only under this policy, so the connection below depends
    // on it.
    Button13->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Button13, &QPushButton::customContextMenuRequested, this, &Tfrontend_tovra::Button13ContextPopup);
    if (auto* column = qobject_cast<QVBoxLayout*>(results->layout()))
        column->addLayout(row);
}

// ---- Settings ----

QString Tfrontend_tovra::zuna_prediction_file() const
{
    return product_file(QStringLiteral("prediction.mvd"));
}

QString Tfrontend_tovra::zuna_inspection_file() const
{
    return product_file(QStringLiteral("inspection.mvd"));
}

// Brings the trigger and the existing windows to the state stored for the product. A window
// without a stored configuration goes back to its start state, so that it does not keep the one it
// had before.
void Tfrontend_tovra::get_prediction_and_inspection_settings()
{
    using namespace prediction_control_unit;
    const QString file = product_file(QStringLiteral("prediction.ini"));
    QStringList lines;
    // The two branches differ for y: a readable file without that key gives the common fallback,
    // whereas a missing or unreadable file gives 1000.
    if (QFileInfo::exists(local_path(file)) && load_string_list(file, lines)) {
        get_string(lines, vn_key, prediction_vn, QStringLiteral("VN5"));
        get_string(lines, x_key, prediction_x, no_position_range);
        get_string(lines, y_key, prediction_y, no_position_range);
        get_string(lines, z_key, prediction_z, no_position_range);
    } else {
        prediction_vn = QStringLiteral("VN5");
        prediction_x = no_position_range;
        prediction_y = QStringLiteral("1000");
        prediction_z = no_position_range;
    }
    if (prediction_zuna) {
        if (QFileInfo::exists(local_path(zuna_prediction_file())))
            load_configuration(*prediction_zuna, zuna_prediction_file());
        else
            prediction_zuna->go_back_to_start();
    }
    // The list holds addresses because a unique_ptr cannot be copied. The four windows share one
    // configuration file, and those not yet created are passed over; they load it when they are
    // created.
    for (const auto* window : {&inspection_zuna_1, &inspection_zuna_2, &inspection_zuna_3, &inspection_zuna_4}) {
        if (!*window)
            continue;
        if (QFileInfo::exists(local_path(zuna_inspection_file())))
            load_configuration(**window, zuna_inspection_file());
        else
            (*window)->go_back_to_start();
    }
}

// The keys must stay the same as those used for reading, or a saved trigger would not be found
// again.
void Tfrontend_tovra::set_prediction_settings()
{
    using namespace prediction_control_unit;
    QStringList lines;
    write_string_to_strings(vn_key, lines, prediction_vn);
    write_string_to_strings(x_key, lines, prediction_x);
    write_string_to_strings(y_key, lines, prediction_y);
    write_string_to_strings(z_key, lines, prediction_z);
    const QString file = product_file(QStringLiteral("prediction.ini"));
    if (!update_key_line_file(lines, file))
        show_message(QStringLiteral("Cannot write ") + file);
}

void Tfrontend_tovra::prediction_trigger_dialog()
{
    Tprediction_trigger_dialog dialog(this);
    // All four fields are filled before the dialog runs, because they are copied back afterwards
    // without a test of its outcome. A field left out here would overwrite the stored trigger on
    // cancel.
    dialog.my_vn = prediction_vn;
    dialog.my_x = prediction_x;
    dialog.my_y = prediction_y;
    dialog.my_z = prediction_z;
    dialog.user_interaction();
    // The fields are the dialog's only after OK; a cancelled dialog writes the old values again.
    prediction_vn = dialog.my_vn;
    prediction_x = dialog.my_x;
    prediction_y = dialog.my_y;
    prediction_z = dialog.my_z;
    set_prediction_settings();
}

void Tfrontend_tovra::SetTOVRAOLEserver1Click()
{
    QString answer = tovra_ole_server;
    // Cancelling puts the old name back into the answer, so the one comparison below covers both a
    // cancelled box and an unchanged name. Neither writes the settings nor asks for a restart.
    if (!dialogs().input_box(QStringLiteral("TOVRA OLE server"),
                             QStringLiteral("Enter the name of the OLE server to be used by varnel_inline and "
                                            "varnel_traverse: "),
                             answer))
        answer = tovra_ole_server;
    if (answer == tovra_ole_server)
        return;
    tovra_ole_server = answer;
    write_ini_file();
    show_message(QStringLiteral(
        "The name of the TOVRA OLE server has been changed. Please re-start varnel_inline and varnel_traverse!"));
}

void Tfrontend_tovra::OptoplexCoronaconnectionstring1Click()
{
    // The editor gets the member itself, and the file is written only after it reports success.
    if (!edit_connection_string(QStringLiteral("Optoplex Corona SQL connection"), optoplex_corona_connection, this))
        return;
    // The per-user folder of the coating-design program exists only once that program has run.
    const QString file = optoplex_corona_connection_file();
    // The path is that of the folder holding the file, which has to exist before the file can be
    // written.
    create_folder(QFileInfo(local_path(file)).path());
    write_password_to_file(optoplex_corona_connection, file);
}

// ---- Prediction ----

bool Tfrontend_tovra::prediction_is_due(const poi_tovra_result& record)
{
    const bool due = record.vn == prediction_vn && position_in_position_range(prediction_x, float(record.position_x)) &&
                     position_in_position_range(prediction_y, float(record.position_y)) &&
                     position_in_position_range(prediction_z, float(record.position_z));
    if (due) {
        prediction_x_mm = record.position_x;
        prediction_y_mm = record.position_y;
        prediction_z_mm = record.position_z;
    }
    // The intake hands the trigger to the measuring heads, which keep the spectra of that position
    // for the prediction.
    if (intake) {
        intake->prediction_vn = prediction_vn;
        intake->prediction_x_mm = prediction_x_mm;
        intake->prediction_y_mm = prediction_y_mm;
        intake->prediction_z_mm = prediction_z_mm;
    }
    return due;
}

// The fit parameters come from the lines of the result file and the spectra from the coating line.
// Both must be in the window before its data and plot are updated, and the page is drawn from the
// finished plot. An exception in any step skips the rest, so the page is not redrawn for that
// pane.
void Tfrontend_tovra::run_prediction(const result_file_content& content, const poi_tovra_result& record)
{
    if (!prediction_zuna)
        return;
    // A prediction that fails is said on the board; the result stays filed and the intake goes on.
    try {
        prediction_zuna->the_fit_parameters().fpv_import_from_stringlist(content.lines);
        prediction_zuna->sample_description() = record.pane_index;
        prediction_zuna->get_spectra_from_coating_line(*the_coating_line, prediction_vn, prediction_x_mm,
                                                       prediction_y_mm, prediction_z_mm);
        prediction_zuna->update_data();
        prediction_zuna->update_plot();
        show_prediction();
    } catch (const std::exception& error) {
        message_board_message(QStringLiteral("The prediction for pane ") + record.pane_index +
                              QStringLiteral(" of ") + record.vn + QStringLiteral(" failed: ") +
                              QString::fromLocal8Bit(error.what()));
    }
}

// While the display is blocked the model is still recomputed by run_prediction, but the page keeps
// its previous picture until a later call gets through.
void Tfrontend_tovra::show_prediction()
{
    if (!prediction_zuna || display_blocked)
        return;
    // The picture is emptied first, so that the window does not draw over the preceding
    // prediction. The final update asks Qt for a repaint, without which the new picture would not
    // appear at once.
    predict_image->clear_picture();
    prediction_zuna->external_view_update(predict_image->picture);
    predict_image->update();
}

// The event is passed on unchanged, so its coordinates are those of the picture on the Predict
// page.
void Tfrontend_tovra::predict_imageMouseDown(QMouseEvent& event)
{
    if (prediction_zuna)
        prediction_zuna->Image1MouseDown(event);
}

void Tfrontend_tovra::predict_imageMouseMove(QMouseEvent& event)
{
    if (prediction_zuna)
        prediction_zuna->Image1MouseMove(event);
}

void Tfrontend_tovra::predict_imageMouseUp(QMouseEvent& event)
{
    if (prediction_zuna)
        prediction_zuna->Image1MouseUp(event);
}

void Tfrontend_tovra::ZUNAconfiguration1Click()
{
    if (prediction_zuna)
        prediction_zuna->show();
    else
        show_message(QStringLiteral("No coating-design window is available."));
}

// ---- Inspection ----

std::unique_ptr<Ttovra_zuna> Tfrontend_tovra::new_inspection_window()
{
    std::unique_ptr<Ttovra_zuna> window = Ttovra_zuna::create(this);
    if (window && QFileInfo::exists(local_path(zuna_inspection_file())))
        prediction_control_unit::load_configuration(*window, zuna_inspection_file());
    return window;
}

// The first window is created on first use and then kept, so a later click shows it again with its
// contents.
void Tfrontend_tovra::Inspection1Click()
{
    if (!inspection_zuna_1)
        inspection_zuna_1 = new_inspection_window();
    if (inspection_zuna_1)
        inspection_zuna_1->show();
    else
        show_message(QStringLiteral("No coating-design window is available."));
}

// Takes the owning pointer by reference, so a window created here stays with the caller and is
// used again for the next inspection. The result file is read before that, so a failure to open it
// leaves an existing window unchanged and creates no new one.
void Tfrontend_tovra::prepare_inspection(std::unique_ptr<Ttovra_zuna>& window)
{
    const int row = results->selected_row();
    // Row 0 is refused like a missing selection, so results are taken from row 1 on.
    if (row <= 0) {
        show_message(QStringLiteral("Select the row of a result in the Results grid first."));
        return;
    }
    const results_grid_model& grid = results->model;
    // These column numbers are tied to the layout of the results grid: head, pane and the three
    // positions. A column inserted before them there has to be followed here.
    const QString vn = grid.results_grid_cell_name(row, 3);
    const QString pane = grid.results_grid_cell_name(row, 4);
    const QString x = grid.results_grid_cell_name(row, 8);
    const QString y = grid.results_grid_cell_name(row, 9);
    const QString z = grid.results_grid_cell_name(row, 10);
    const QString file = the_coating_line->get_results_file(vn, pane, x, y, z);
    QStringList lines;
    // isFile is false for a folder as well as for a missing path, so both end in the message.
    if (!QFileInfo(local_path(file)).isFile() || !load_string_list(file, lines)) {
        show_message(QStringLiteral("Cannot open file \"") + file + QStringLiteral("\"."));
        return;
    }
    if (!window)
        window = new_inspection_window();
    if (!window) {
        show_message(QStringLiteral("No coating-design window is available."));
        return;
    }
    // Same order as in a prediction: parameters and spectra first, then data, then plot. The
    // spectra are the stored ones of the selected pane, and the positions, used as text to find
    // the file, are needed here as integers.
    window->the_fit_parameters().fpv_import_from_stringlist(lines);
    window->sample_description() = pane;
    window->get_historic_spectra_from_coating_line(*the_coating_line, vn, pane, integer_from_string_null_as_default(x),
                                                   integer_from_string_null_as_default(y),
                                                   integer_from_string_null_as_default(z));
    window->update_data();
    window->update_plot();
    show_inspection(window);
}

// A slot whose window has not been created is ignored.
void Tfrontend_tovra::show_inspection(std::unique_ptr<Ttovra_zuna>& window)
{
    if (window)
        window->show();
}
