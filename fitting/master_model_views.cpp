/*
 * Ties the master model and its slave list to their windows. Menu actions look up the shown object
 * at the moment of the click and call its methods, which open further windows or move lookup
 * tables. The dialog copies the six master values into line edits when it is built, and take_into
 * copies them back; show_master_parameter_dialog repeats both until everything converts. Nothing
 * is recomputed here: the dialog loop only flags the model as changed. The two create_view
 * functions choose the view class for each object.
 */
#include "fitting/master_model_views.h"

#include "fitting/fit_parameter_selector.h"
#include "fitting/master_model.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {
namespace master_model_views_unit {

constexpr int name_characters = 30;

}  // namespace master_model_views_unit
}  // namespace

// ---- Tv_master_model ----

Tv_master_model::Tv_master_model()
    : Parameters1(new QMenu(translate(QStringLiteral("Parameters")), MainMenu1)),
      Masters1(Parameters1->addAction(translate(QStringLiteral("Masters")))),
      Slaves1(Parameters1->addAction(translate(QStringLiteral("Slaves"))))
{
    // The initializer list adds the actions to Parameters1, and members are initialised in the
    // order of their declaration in the header, so Parameters1 must stay declared before Masters1
    // and Slaves1.
    MainMenu1->insertMenu(Help1, Parameters1);
    // The cast runs at each click, so a view showing no object, or one of another class, ignores
    // the menu entry.
    connect(Masters1, &QAction::triggered, this, [this] {
        if (auto* model = dynamic_cast<nv_master_model*>(my_nv_object))
            model->show_master_parameter_dialog();
    });
    connect(Slaves1, &QAction::triggered, this, [this] {
        if (auto* model = dynamic_cast<nv_master_model*>(my_nv_object))
            model->show_slave_parameters();
    });
}

// ---- Tmaster_parameter_dialog ----

Tmaster_parameter_dialog::Tmaster_parameter_dialog(const nv_master_model& model)
{
    setWindowTitle(QStringLiteral("Master parameters"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Digits"), this), 0, 1);
    // Grid row 0 holds the heading, so master value i goes to row i + 1: d6 (i = 5) fills row 6
    // and the buttons follow in row 7.
    for (size_t i = 0; i < 6; ++i) {
        const int row = int(i) + 1;
        value_editors[i] = new QLineEdit(single_to_string(model.d[i], 12, model.dig[i]).trimmed(), this);
        digit_editors[i] = new QLineEdit(integer_to_string(model.dig[i], 0), this);
        name_editors[i] = new QLineEdit(model.names[i], this);
        layout->addWidget(value_editors[i], row, 0);
        layout->addWidget(digit_editors[i], row, 1);
        layout->addWidget(name_editors[i], row, 2);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 7, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool Tmaster_parameter_dialog::take_into(nv_master_model& model) const
{
    // Each editor is judged alone. If only the third value reads "abc", d[2] keeps its old number,
    // the other values, digits and names are still stored, and the result is false.
    bool all = true;
    for (size_t i = 0; i < 6; ++i) {
        float value = 0;
        if (number_from_string(value_editors[i]->text(), value))
            model.d[i] = value;
        else
            all = false;
        int32_t digits = 0;
        // The model keeps digits in one byte. Without the upper limit, an entry of 256 would be
        // stored as 0.
        if (integer_from_string(digit_editors[i]->text().trimmed(), digits) && digits >= 0 && digits <= 255)
            model.dig[i] = uint8_t(digits);
        else
            all = false;
        model.names[i] = name_editors[i]->text().left(master_model_views_unit::name_characters);
    }
    return all;
}

void nv_master_model::show_master_parameter_dialog()
{
    // Each round builds a new dialog from the model, so after a failed conversion the accepted
    // entries reappear and the rejected ones show their previous values.
    for (;;) {
        Tmaster_parameter_dialog dialog(*this);
        if (run_modal(dialog) != QDialog::Accepted)
            return;
        const bool converted = dialog.take_into(*this);
        // Set before the result is looked at, because a partly failed take_into may already have
        // changed some values.
        data_changed = true;
        if (converted)
            return;
    }
}

// ---- Tv_slave_parameter_list ----

Tv_slave_parameter_list::Tv_slave_parameter_list()
    : Lookuptable1(new QMenu(translate(QStringLiteral("Lookup table")), MainMenu1)),
      Readfromworkboookcolumns1(Lookuptable1->addAction(translate(QStringLiteral("Read from workboook columns")))),
      Readfromworkbookrows1(Lookuptable1->addAction(translate(QStringLiteral("Read from workbook rows")))),
      Writetoworkbookcolumns1(Lookuptable1->addAction(translate(QStringLiteral("Write to workbook columns")))),
      Writetoworkbookrows1(Lookuptable1->addAction(translate(QStringLiteral("Write to workbook rows")))),
      Readallfromworkbookrows1(Lookuptable1->addAction(translate(QStringLiteral("Read all from workbook rows")))),
      Writeallworkbookrows1(Lookuptable1->addAction(translate(QStringLiteral("Write all to workbook rows"))))
{
    MainMenu1->insertMenu(Help1, Lookuptable1);
    // Wires an action to a command on the current row. The cell being edited is stored first, so
    // the command works on what the user sees, and without a current row it is skipped. The
    // command is captured by value because the connection outlives this constructor.
    const auto on_row = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [this, command] {
            store_cell();
            nv_slave_parameter_list* list = slaves();
            if (slave_parameter* slave = list ? list->row_item(list->grid_row) : nullptr)
                command(*slave);
            repaint_grid();
        });
    };
    on_row(Readfromworkboookcolumns1, [](slave_parameter& s) { s.import_workbook(); });
    on_row(Readfromworkbookrows1, [](slave_parameter& s) { s.import_workbook_row(1); });
    on_row(Writetoworkbookcolumns1, [](slave_parameter& s) { s.export_workbook(); });
    on_row(Writetoworkbookrows1, [](slave_parameter& s) { s.export_workbook_row(1); });
    connect(Readallfromworkbookrows1, &QAction::triggered, this, [this] {
        if (nv_slave_parameter_list* list = slaves())
            list->import_all_rows();
        repaint_grid();
    });
    connect(Writeallworkbookrows1, &QAction::triggered, this, [this] {
        if (nv_slave_parameter_list* list = slaves())
            list->export_all_rows();
    });
}

// Null when the view shows no list or one of another class, so every caller tests the result.
nv_slave_parameter_list* Tv_slave_parameter_list::slaves() const
{
    return dynamic_cast<nv_slave_parameter_list*>(shown_list());
}

void Tv_slave_parameter_list::New_buttonClick()
{
    if (nv_slave_parameter_list* list = slaves()) {
        // The selector lives only for this block. Its result is not needed, since after Cancel the
        // repaint simply shows the same rows.
        Tfit_parameter_selector selector(this);
        list->choose_new_slaves(selector);
    }
    repaint_grid();
}

Tv_generic_keldo_object* nv_master_model::create_view()
{
    return new Tv_master_model();
}

Tv_generic_keldo_object* nv_slave_parameter_list::create_view()
{
    // The view is attached to its list before the caller gets it; the model's view above is
    // returned without this step.
    auto* view = new Tv_slave_parameter_list();
    view->attach(this);
    return view;
}
