#include "materials/material_database_browser.h"

#include "foundation/basics_extension.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/safe_copy.h"
#include "foundation/spectral_unit.h"
#include "foundation/standard_icons.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "materials/df_list.h"
#include "materials/engine_main_window_service.h"
#include "materials/material_drop_targets.h"
#include "materials/material_folder_database.h"
#include "materials/material_kinds.h"
#include "materials/mixture_parameters.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/grid_drag.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

TDF_Database* DF_Database = nullptr;

namespace material_database_browser_unit {

constexpr const char* browser_drag_format = "application/x-keldo-database-material";

// The browser's own grid as it is created: 300 to 2500 nm in 500 points, n with pen 4 and k with
// pen 2 dashed, on axes up to 5.
void set_plot_defaults(Tgeneric_complex_field& grid)
{
    grid.set_range(300, 2500, 500, spec_unit_type::nanometer);
    grid.set_spectrum_axis();
    const auto set = [](axis_object& axis, float low, float high, float offset, float tick, int16_t decimals) {
        axis.data_min = low;
        axis.data_max = high;
        axis.offset = offset;
        axis.tick_length = tick;
        axis.decimals = decimals;
        axis.letter_height = 7;
    };
    for (xy_plotparameter_object* para : {&grid.plotpara_real, &grid.plotpara_imag}) {
        para->title.clear();
        para->title_height = 0;
        set(para->x_axis, 300, 2500, 50, 500, 0);
        para->y_axis.text = QStringLiteral("Refractive index (n + i k)");
        set(para->y_axis, 0, 5, 30, 0.5f, 1);
    }
    grid.plotpara_imag.x_axis.copy_from_object(grid.plotpara_real.x_axis);
    grid.plotpara_real.pen_data = 4;
    grid.plotpara_imag.pen_data = 2;
    grid.plotpara_imag.line_mode = 3;
}

// The kinds whose object files the preview loads.
const QStringList previewed_types{
    QStringLiteral("Dielectric function model"), QStringLiteral("Imported dielectric function"),
    QStringLiteral("KKR dielectric function"),   QStringLiteral("Master model"),
    QStringLiteral("Interpolate n and k tables"), QStringLiteral("Add susceptibilities"),
    QStringLiteral("Vacuum"),                    QStringLiteral("Gas"),
    QStringLiteral("Bruggeman model"),           QStringLiteral("Bergman representation"),
    QStringLiteral("Looyenga model"),            QStringLiteral("Maxwell-Garnett model")};

// The names of the 16-bit generation's object files and the kinds that read them.
struct legacy_kind {
    const char* stored;
    const char* kind;
};
const legacy_kind legacy_kinds[] = {
    {"Model dielectric function", "Dielectric function model"},
    {"Imported dielectric function", "Imported dielectric function"},
    {"KKR dielectric function", "KKR dielectric function"},
    {"fixed", "Imported dielectric function"},
};

// A zero-terminated text of a fixed field.
QString field_text(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

// The kind an object file is read as; empty for a file the preview does not take.
QString preview_kind(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = in.read(35);
    const QString legacy = field_text(head.left(31));
    for (const legacy_kind& kind : legacy_kinds)
        if (legacy == QLatin1String(kind.stored))
            return QLatin1String(kind.kind);
    if (head.size() < 35)
        return QString();
    const QString type = field_text(head.mid(4, 31));
    return previewed_types.contains(type) ? type : QString();
}

// The first materials list among the tree's nodes, depth first.
Tdf_list* first_materials_list(QTreeWidgetItem* node)
{
    if (!node)
        return nullptr;
    if (auto* list = dynamic_cast<Tdf_list*>(object_of_tree_node(node)))
        return list;
    for (int k = 0; k < node->childCount(); ++k)
        if (Tdf_list* list = first_materials_list(node->child(k)))
            return list;
    return nullptr;
}

// The materials list a drop on the tree imports into: in a tree of the engine main window its
// materials list, in another tree the one whose node is under the point (pixels of the target);
// null when there is none.
Tdf_list* materials_list_of_tree(QTreeWidget& tree, QObject* target, int32_t x, int32_t y)
{
    const auto* boss = dynamic_cast<const QWidget*>(the_boss);
    if (boss && tree.window() == boss->window())
        return first_materials_list(tree.invisibleRootItem());
    const auto* widget = qobject_cast<QWidget*>(target);
    if (!widget)
        return nullptr;
    const QPoint at = tree.viewport()->mapFromGlobal(widget->mapToGlobal(QPoint(x, y)));
    return dynamic_cast<Tdf_list*>(object_of_tree_node(tree.itemAt(at)));
}

// Copies the file to the target, replacing it in one rename.
bool copy_replacing(const QString& source, const QString& target)
{
    const QString temporary = temporary_filename(QFileInfo(target).absolutePath() + u'/');
    if (!copy_file(source, temporary))
        return false;
    if (move_file_replacing(temporary, target))
        return true;
    QFile::remove(temporary);
    return false;
}

QLabel* value_label(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A step of 1, 2 or 5 times a power of ten that gives about five ticks over the span.
double round_step(double span)
{
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double scaled = raw / power;
    return (scaled < 1.5 ? 1 : scaled < 3.5 ? 2 : scaled < 7.5 ? 5 : 10) * power;
}

// The values of the multiples of the step from low to high with their labels; a step that is no
// positive number, or is longer than the span or would give more than 20 ticks, is replaced by a
// round one.
std::vector<std::pair<double, QString>> tick_values(double low, double high, double step, int decimals)
{
    if (!(step > 0) || (high - low) / step > 20 || (high - low) / step < 1) {
        step = round_step(high - low);
        decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    }
    std::vector<std::pair<double, QString>> ticks;
    const double first = std::ceil(low / step - 1e-9);
    for (double k = first; k * step <= high + step * 1e-9; ++k) {
        const double value = k * step;
        QString label = QString::number(value, 'f', std::clamp(decimals, 0, 6));
        if (QString::number(0.0, 'f', std::clamp(decimals, 0, 6)) == label.mid(1) && label.startsWith(u'-'))
            label.remove(0, 1);
        ticks.emplace_back(value, label);
    }
    return ticks;
}

// The plot of the preview: its curves scaled into the frame, with the ticks and their labels.
class preview_plot final : public QWidget {
public:
    explicit preview_plot(TDF_Database& browser) : QWidget(&browser), browser_(browser)
    {
        setObjectName(QStringLiteral("plot"));
        setMinimumSize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const TDF_Database::curves curves = browser_.plot_curves();
        const TDF_Database::plot_layout layout = browser_.preview_layout(curves);
        const QRect area = layout.frame;
        painter.setPen(Qt::black);
        painter.drawRect(area);
        const xy_plotparameter_object& para = browser_.own_grid->plotpara_real;
        const int line = fontMetrics().height();
        const bool original = browser_.show_original_graph->isChecked();
        painter.drawText(QRect(area.left(), area.bottom() + line + 6, area.width(), line), Qt::AlignHCenter,
                         original ? QString()
                                  : para.x_axis.text + QStringLiteral(" [") + para.x_axis.unit_str + u']');
        painter.save();
        painter.translate(2 + line / 2, area.center().y());
        painter.rotate(-90);
        painter.drawText(QRect(-area.height() / 2, -line / 2, area.height(), line), Qt::AlignHCenter,
                         para.y_axis.text);
        painter.restore();
        for (const TDF_Database::plot_tick& tick : layout.x_ticks) {
            painter.drawLine(tick.position, area.bottom(), tick.position, area.bottom() - 4);
            painter.drawText(QRect(tick.position - 50, area.bottom() + 3, 100, line), Qt::AlignHCenter, tick.label);
        }
        for (const TDF_Database::plot_tick& tick : layout.y_ticks) {
            painter.drawLine(area.left(), tick.position, area.left() + 4, tick.position);
            painter.drawText(QRect(0, tick.position - line / 2, area.left() - 4, line),
                             Qt::AlignRight | Qt::AlignVCenter, tick.label);
        }
        if (!layout.curves_drawn)
            return;
        const auto path_of = [&](const std::vector<float>& values) {
            QPainterPath path;
            for (size_t i = 0; i < values.size(); ++i) {
                const float y = std::clamp(values[i], layout.y_low, layout.y_high);
                const QPointF point(
                    area.left() + (curves.x[i] - layout.x_low) / (layout.x_high - layout.x_low) * (area.width() - 1),
                    area.bottom() - (y - layout.y_low) / (layout.y_high - layout.y_low) * (area.height() - 1));
                if (i == 0)
                    path.moveTo(point);
                else
                    path.lineTo(point);
            }
            return path;
        };
        painter.setClipRect(area);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawPath(path_of(curves.real));
        painter.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        painter.drawPath(path_of(curves.imag));
    }

private:
    TDF_Database& browser_;
};

}  // namespace material_database_browser_unit

namespace mdb = material_database_browser_unit;

// ---- Headers ----

void check_DF_parameter(TDF_Parameter& entry)
{
    for (QString* end : {&entry.min, &entry.max}) {
        line_values values{};
        if (evaluate_line(*end, values) < 1)
            continue;
        try {
            *end = float_to_text_general(reduce_valid_digits(6, values[0]), 15).replace(u',', u'.');
        } catch (const conversion_error&) {
        }
    }
}

TDF_Parameter header_entry(const QStringList& lines)
{
    TDF_Parameter entry;
    QString* fields[] = {&entry.name, &entry.typ, &entry.min,  &entry.max,    &entry.su,
                         &entry.person, &entry.date, &entry.comment, &entry.matrix, &entry.particle};
    const int read = is_mixed_df(lines.value(1)) ? 10 : 8;
    for (int i = 0; i < read; ++i)
        *fields[i] = lines.value(i);
    check_DF_parameter(entry);
    return entry;
}

// ---- The window ----

TDF_Database::TDF_Database(Tdf_list& list, QWidget* owner)
    : QDialog(owner), list_(list), drag_gesture_(QApplication::startDragDistance())
{
    setWindowTitle(QStringLiteral("Optical constant database"));
    setWindowFlags(Qt::Window);
    resize(900, 600);
    own_grid = std::make_unique<Tgeneric_complex_field>();
    mdb::set_plot_defaults(*own_grid);
    menu_bar = new QMenuBar(this);
    menu_bar->addMenu(own_grid->menus.graphics)->setVisible(false);

    auto* bar = new QWidget(this);
    auto* bar_row = new QHBoxLayout(bar);
    bar_row->setContentsMargins(2, 2, 2, 2);
    exit_button = new QToolButton(bar);
    exit_button->setIcon(standard_icon(QStyle::SP_DialogCloseButton));
    exit_button->setToolTip(QStringLiteral("Exit"));
    folder_label = new QLabel(bar);
    update_button = new QPushButton(QStringLiteral("Update list"), bar);
    delete_button = new QPushButton(QStringLiteral("Delete"), bar);
    rename_button = new QPushButton(QStringLiteral("Rename"), bar);
    show_original_graph = new QCheckBox(QStringLiteral("Show original graph"), bar);
    show_original_graph->setChecked(true);
    bar_row->addWidget(exit_button);
    bar_row->addWidget(folder_label, 1);
    for (QWidget* w : {static_cast<QWidget*>(update_button), static_cast<QWidget*>(delete_button),
                       static_cast<QWidget*>(rename_button), static_cast<QWidget*>(show_original_graph)})
        bar_row->addWidget(w);

    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("info_panel"));
    info->setFixedWidth(300);
    auto* form = new QGridLayout(info);
    name_label = new QLabel(QStringLiteral("No item selected"), info);
    QFont bold = name_label->font();
    bold.setBold(true);
    name_label->setFont(bold);
    form->addWidget(name_label, 0, 0, 1, 2);
    const auto row = [&](int r, const QString& caption, QLabel*& value) {
        auto* label = new QLabel(caption, info);
        value = mdb::value_label(info);
        form->addWidget(label, r, 0);
        form->addWidget(value, r, 1);
        return label;
    };
    row(1, QStringLiteral("Type:"), type_label);
    row(2, QStringLiteral("Spectral range:"), range_label);
    row(3, QStringLiteral("Author:"), author_label);
    row(4, QStringLiteral("Date:"), date_label);
    row(5, QStringLiteral("Comment:"), comment_label);
    matrix_caption = row(6, QStringLiteral("Matrix:"), matrix_label);
    particle_caption = row(7, QStringLiteral("Particle:"), particle_label);
    comment_memo = new QPlainTextEdit(info);
    form->addWidget(comment_memo, 8, 0, 1, 2);
    export_this_button = new QPushButton(QStringLiteral("Export this"), info);
    export_all_button = new QPushButton(QStringLiteral("Export all"), info);
    export_list_button = new QPushButton(QStringLiteral("Export list"), info);
    auto* exports = new QHBoxLayout;
    exports->addWidget(export_this_button);
    exports->addWidget(export_all_button);
    exports->addWidget(export_list_button);
    form->addLayout(exports, 9, 0, 1, 2);

    plot = new mdb::preview_plot(*this);
    instruction_label = new QLabel(QStringLiteral("Select material:"), this);
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(6);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(14);
    grid->verticalHeader()->hide();
    const int widths[] = {201, 63, 66, 57, 102, 85};
    for (int c = 0; c < 6; ++c) {
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(column_name(c)));
        grid->setColumnWidth(c, widths[c]);
    }
    picker_panel = new QWidget(this);
    auto* picker_row = new QHBoxLayout(picker_panel);
    ok_button = new QPushButton(QStringLiteral("Ok"), picker_panel);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), picker_panel);
    picker_row->addStretch();
    picker_row->addWidget(ok_button);
    picker_row->addWidget(cancel_button);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setMenuBar(menu_bar);
    column->addWidget(bar);
    auto* upper = new QHBoxLayout;
    upper->addWidget(info);
    upper->addWidget(plot, 1);
    column->addLayout(upper);
    column->addWidget(instruction_label);
    column->addWidget(grid, 1);
    column->addWidget(picker_panel);
    instruction_label->hide();
    picker_panel->hide();
    matrix_caption->hide();
    matrix_label->hide();
    particle_caption->hide();
    particle_label->hide();

    connect(exit_button, &QToolButton::clicked, this, &QWidget::close);
    connect(update_button, &QPushButton::clicked, this, [this] { update_all(); });
    connect(delete_button, &QPushButton::clicked, this, [this] { delete_click(); });
    connect(rename_button, &QPushButton::clicked, this, [this] { rename_click(); });
    connect(show_original_graph, &QCheckBox::clicked, this, [this](bool ticked) {
        own_grid->menus.graphics->menuAction()->setVisible(!ticked);
        plot->update();
    });
    // What the menu changes shows at once.
    connect(own_grid->menus.graphics, &QMenu::triggered, plot, qOverload<>(&QWidget::update));
    connect(export_this_button, &QPushButton::clicked, this, [this] { export_this_click(); });
    connect(export_all_button, &QPushButton::clicked, this, [this] { export_all_click(); });
    connect(export_list_button, &QPushButton::clicked, this, [this] { export_list(); });
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(comment_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            memo_edited_ = true;
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int current_row) {
        if (!filling_ && current_row >= 0)
            select_row(current_row + 1);
    });
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    accept_drags(*grid->viewport());
    // A click on the plot gives it the keys' attention, one on the info panel or its labels takes it.
    plot->installEventFilter(this);
    for (QWidget* part : info->findChildren<QLabel*>())
        part->installEventFilter(this);
    info->installEventFilter(this);
}

TDF_Database::~TDF_Database()
{
    if (DF_Database == this)
        DF_Database = nullptr;
}

QString TDF_Database::column_name(int32_t column) const
{
    static const QStringList names{QStringLiteral("Name"),  QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                                   QStringLiteral("Unit"),  QStringLiteral("Author"),  QStringLiteral("Date")};
    return names.value(column);
}

QString TDF_Database::cell_name(int32_t row, int32_t column) const
{
    if (row < 1 || row > count())
        return QString();
    const TDF_Parameter& entry = paralist[size_t(row - 1)];
    const QString* fields[] = {&entry.name, &entry.min, &entry.max, &entry.su, &entry.person, &entry.date};
    return column >= 0 && column < 6 ? *fields[column] : QString();
}

QString TDF_Database::header_file(const QString& name) const
{
    return path_to_database + name + QStringLiteral(".oc");
}

QString TDF_Database::object_file(const QString& name) const
{
    return path_to_database + name + QStringLiteral(".b");
}

// ---- Reading the folder ----

void TDF_Database::update_database_path()
{
    folder_label->setText(database_path);
    update_all();
}

void TDF_Database::update_filelist()
{
    path_to_database = local_path(check_path_for_backslash(database_path) + QStringLiteral("materials/"));
}

void TDF_Database::update_paralist()
{
    paralist.clear();
    QStringList names;
    for (const QString& file : QDir(path_to_database).entryList({QStringLiteral("*.oc"), QStringLiteral("*.b")},
                                                                QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString name = file.left(file.lastIndexOf(u'.'));
        if (!names.contains(name))
            names << name;
    }
    QStringList lines;
    for (const QString& name : names) {
        const QString header = header_file(name);
        if (!QFileInfo::exists(header))
            continue;
        if (!load_string_list(header, lines)) {
            show_message(QStringLiteral("I/O error during reading ") + header);
            continue;
        }
        // The file's name is the entry's: imports and exports reach the files by it.
        paralist.emplace_back(header_entry(lines)).name = name;
    }
    filling_ = true;
    grid->setRowCount(std::max(count(), 1));
    for (int32_t r = 0; r < grid->rowCount(); ++r)
        for (int32_t c = 0; c < 6; ++c) {
            if (QTableWidgetItem* cell = grid->item(r, c))
                cell->setText(cell_name(r + 1, c));
            else
                grid->setItem(r, c, new QTableWidgetItem(cell_name(r + 1, c)));
        }
    filling_ = false;
}

void TDF_Database::update_all()
{
    const int32_t selected = selected_entry();
    const QString kept = selected >= 0 ? paralist[size_t(selected)].name : QString();
    update_filelist();
    update_paralist();
    select_entry(kept);
    plot->update();
}

void TDF_Database::select_entry(const QString& name)
{
    if (count() == 0)
        return;
    int32_t index = 0;
    for (int32_t i = 0; i < count(); ++i)
        if (paralist[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    filling_ = true;
    grid->setCurrentCell(index, std::max(grid->currentColumn(), 0));
    filling_ = false;
    select_row(index + 1);
}

// ---- Selection and preview ----

int32_t TDF_Database::selected_entry() const
{
    const int row = grid->currentRow();
    return row >= 0 && row < count() ? row : -1;
}

bool TDF_Database::write_header(const TDF_Parameter& entry, const QString& file) const
{
    QString comment;
    for (const QString& line : comment_memo->toPlainText().split(u'\n'))
        comment += QStringLiteral("   ") + line;
    QStringList lines{entry.name, entry.typ, entry.min, entry.max, entry.su, entry.person, entry.date, comment};
    if (is_mixed_df(entry.typ))
        lines << entry.matrix << entry.particle;
    return save_string_list(lines, file);
}

void TDF_Database::select_row(int32_t row)
{
    if (memo_edited_) {
        memo_edited_ = false;
        if (old_index_stringgrid >= 0 && old_index_stringgrid < count()) {
            const TDF_Parameter& edited = paralist[size_t(old_index_stringgrid)];
            if (!write_header(edited, header_file(edited.name)))
                show_message(QStringLiteral("I/O error during writing ") + header_file(edited.name));
            const int current = grid->currentRow();
            update_paralist();
            filling_ = true;
            grid->setCurrentCell(current, std::max(grid->currentColumn(), 0));
            filling_ = false;
        }
    }
    show_entry(row - 1);
    if (row >= 1 && row <= count())
        load_configuration(object_file(paralist[size_t(row - 1)].name));
    plot->update();
    old_index_stringgrid = row - 1;
}

void TDF_Database::show_entry(int32_t index)
{
    if (index < 0 || index >= count())
        return;
    const TDF_Parameter& entry = paralist[size_t(index)];
    name_label->setText(entry.name);
    type_label->setText(entry.typ);
    range_label->setText(entry.min + QStringLiteral(" - ") + entry.max + u' ' + entry.su);
    author_label->setText(entry.person);
    date_label->setText(entry.date);
    comment_label->setText(entry.comment);
    filling_ = true;
    comment_memo->setPlainText(entry.comment);
    filling_ = false;
    const bool mixed = is_mixed_df(entry.typ);
    matrix_label->setText(mixed ? entry.matrix : QString());
    particle_label->setText(mixed ? entry.particle : QString());
    for (QWidget* w : {static_cast<QWidget*>(matrix_caption), static_cast<QWidget*>(matrix_label),
                       static_cast<QWidget*>(particle_caption), static_cast<QWidget*>(particle_label)})
        w->setVisible(mixed);
}

bool TDF_Database::load_configuration(const QString& file)
{
    if (!QFileInfo::exists(file))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString kind = mdb::preview_kind(file);
    std::unique_ptr<generic_keldo_object> preview;
    for (const material_kind& row : material_kind_table())
        if (!kind.isEmpty() && row.type_text == kind && row.make)
            preview = row.make(list_);
    const bool loaded = preview && preview->loadfromfile(file);
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        show_message(QStringLiteral("File format not recognized by view object"));
        return false;
    }
    this_df = std::move(preview);
    return true;
}

TDF_Database::curves TDF_Database::plot_curves() const
{
    curves result;
    if (!this_df)
        return result;
    if (show_original_graph->isChecked()) {
        with_material(this_df.get(), [&](auto& material) {
            for (int32_t i = 0; i < material.no_points; ++i) {
                result.x.push_back(material.xval(i));
                result.real.push_back(material.real_val(i));
                result.imag.push_back(material.imag_val(i));
            }
            return true;
        });
        return result;
    }
    const QString name = this_df->name();
    const Tgeneric_complex_field& on = *own_grid;
    if (!this_df->fill_field(name + QStringLiteral(" (n)"), on.no_points, on.min, on.max, on.spectral_unit, result.real)
        || !this_df->fill_field(name + QStringLiteral(" (k)"), on.no_points, on.min, on.max, on.spectral_unit,
                                result.imag))
        return {};
    for (int32_t i = 0; i < on.no_points; ++i)
        result.x.push_back(on.xval(i));
    return result;
}

TDF_Database::plot_layout TDF_Database::preview_layout(const curves& shown) const
{
    plot_layout layout;
    const QFontMetrics metrics = plot->fontMetrics();
    const int line = metrics.height();
    const auto frame_with = [&](int left, int right) {
        return plot->rect().adjusted(left, 10, -right, -(2 * line + 12));
    };
    layout.frame = frame_with(line + 40, 12);
    if (shown.x.size() < 2)
        return layout;
    const xy_plotparameter_object& para = own_grid->plotpara_real;
    const bool original = show_original_graph->isChecked();
    layout.x_low = shown.x.front();
    layout.x_high = shown.x.back();
    layout.y_low = para.y_axis.data_min;
    layout.y_high = para.y_axis.data_max;
    if (original) {
        const auto [lo_r, hi_r] = std::minmax_element(shown.real.begin(), shown.real.end());
        const auto [lo_i, hi_i] = std::minmax_element(shown.imag.begin(), shown.imag.end());
        layout.y_low = std::min(*lo_r, *lo_i);
        layout.y_high = std::max(*hi_r, *hi_i);
    }
    if (layout.x_low > layout.x_high)
        std::swap(layout.x_low, layout.x_high);
    if (!(layout.x_high > layout.x_low) || !std::isfinite(layout.x_high - layout.x_low) || !std::isfinite(layout.y_low)
        || !std::isfinite(layout.y_high))
        return layout;
    // A constant curve lies inside the frame.
    if (!(layout.y_high > layout.y_low)) {
        const float margin = std::max(std::abs(layout.y_low) * 0.1f, 0.5f);
        layout.y_low -= margin;
        layout.y_high += margin;
    }
    const auto x_values = mdb::tick_values(layout.x_low, layout.x_high, original ? 0 : para.x_axis.tick_length,
                                           para.x_axis.decimals);
    const auto y_values = mdb::tick_values(layout.y_low, layout.y_high, original ? 0 : para.y_axis.tick_length,
                                           para.y_axis.decimals);
    const auto widest = [&metrics](const std::vector<std::pair<double, QString>>& values) {
        int width = 0;
        for (const auto& [value, label] : values)
            width = std::max(width, metrics.horizontalAdvance(label));
        return width;
    };
    // Room on the left for the caption and the labels, on the right for half the last label.
    layout.frame = frame_with(line + widest(y_values) + 10, std::max(12, widest(x_values) / 2 + 4));
    const QRect& area = layout.frame;
    for (const auto& [value, label] : x_values)
        layout.x_ticks.push_back({int(std::lround(area.left() + (value - layout.x_low) / (layout.x_high - layout.x_low)
                                                                    * (area.width() - 1))),
                                  label});
    for (const auto& [value, label] : y_values)
        layout.y_ticks.push_back({int(std::lround(area.bottom() - (value - layout.y_low)
                                                                      / (layout.y_high - layout.y_low)
                                                                      * (area.height() - 1))),
                                  label});
    layout.curves_drawn = true;
    return layout;
}

// ---- Streams ----

bool TDF_Database::load_config(QIODevice& stream)
{
    try {
        file_object_version = read_single(stream);
        if (generation_above(file_object_version, program_object_version)) {
            show_message(QStringLiteral("Error: Object version in file younger than program version!\n\r"
                                        "Program object version: ") +
                         single_to_string(program_object_version, 6, 3) + QStringLiteral("\n\rFile object version: ") +
                         single_to_string(file_object_version, 6, 3));
            return false;
        }
        QByteArray ignored(101, '\0');
        read_bytes(stream, ignored.data(), 31);
        read_bytes(stream, ignored.data(), 101);
        std::array<int16_t, 4> geometry{};
        for (int16_t& value : geometry)
            value = read_int16(stream);
        read_uint8(stream);
        const bool direct_plot = read_bool(stream);
        read_uint8(stream);
        const int32_t points = std::max(read_int32(stream), 0);
        read_int32(stream);
        const bool zoom_x = read_bool(stream);
        const auto unit = static_cast<spec_unit_type>(read_uint8(stream));
        const float weight = read_single(stream);
        read_uint8(stream);
        const float low = read_single(stream);
        const float high = read_single(stream);
        if (int64_t(points) * 8 > bytes_left(stream))
            throw stream_read_error();
        std::vector<float> real(static_cast<size_t>(points)), imag(static_cast<size_t>(points));
        for (size_t i = 0; i < size_t(points); ++i) {
            real[i] = read_single(stream);
            imag[i] = read_single(stream);
        }
        xy_plotparameter_object real_para, imag_para;
        real_para.load_config(stream);
        imag_para.load_config(stream);
        std::array<int32_t, 6> sizes{};
        for (int32_t& value : sizes)
            value = read_int32(stream);
        read_uint8(stream);

        Tgeneric_complex_field& grid = *own_grid;
        grid.direct_plot_on_paint = direct_plot;
        grid.zoom_x = zoom_x;
        grid.spectrum_weight = weight;
        grid.set_range(low, high, points, unit);
        grid.real_data = std::move(real);
        grid.imag_data = std::move(imag);
        grid.plotpara_real.copy_from_object(real_para);
        grid.plotpara_imag.copy_from_object(imag_para);
        int32_t* const size_fields[] = {&grid.x_size,    &grid.x_decimals, &grid.real_size,
                                        &grid.real_decimals, &grid.imag_size, &grid.imag_decimals};
        for (size_t k = 0; k < sizes.size(); ++k)
            *size_fields[k] = sizes[k];
        if (geometry[2] > 0 && geometry[3] > 0)
            setGeometry(geometry[0], geometry[1], geometry[2], geometry[3]);
    } catch (const stream_read_error&) {
        return false;
    }
    plot->update();
    return true;
}

bool TDF_Database::load_config_16bit(QIODevice& stream)
{
    try {
        own_grid->load_legacy_block(stream);
    } catch (const stream_read_error&) {
        return false;
    }
    plot->update();
    return true;
}

// ---- Keys, wheel and drags ----

void TDF_Database::move_to_material(QChar letter)
{
    if (count() == 0)
        return;
    int32_t target = count() - 1;
    for (int32_t i = 0; i < count(); ++i)
        if (paralist[size_t(i)].name.left(1).toUpper() >= QString(letter.toUpper())) {
            target = i;
            break;
        }
    grid->setCurrentCell(target, std::max(grid->currentColumn(), 0));
}

void TDF_Database::process_key_input(int key)
{
    const int last = count() - 1;
    const int row = std::max(grid->currentRow(), 0);
    const int column = std::max(grid->currentColumn(), 0);
    if (last < 0)
        return;
    switch (key) {
    case Qt::Key_PageUp:
        grid->setCurrentCell(std::max(row - 10, 0), column);
        break;
    case Qt::Key_PageDown:
        grid->setCurrentCell(std::min(row + 10, last), column);
        break;
    case Qt::Key_Up:
        grid->setCurrentCell(std::max(row - 1, 0), column);
        break;
    case Qt::Key_Down:
        grid->setCurrentCell(std::min(row + 1, last), column);
        break;
    case Qt::Key_Left:
        grid->setCurrentCell(row, std::max(column - 1, 0));
        break;
    case Qt::Key_Right:
        grid->setCurrentCell(row, std::min(column + 1, 5));
        break;
    case Qt::Key_F7:
        show();
        raise();
        break;
    default:
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            move_to_material(QChar(u'A' + (key - Qt::Key_A)));
        break;
    }
}

bool TDF_Database::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched != grid->viewport() && watched != grid)
        graph_has_focus = watched == plot;
    if (watched == grid && event->type() == QEvent::KeyPress) {
        process_key_input(static_cast<QKeyEvent*>(event)->key());
        return true;
    }
    if (watched == grid->viewport()) {
        if (event->type() == QEvent::Wheel) {
            QScrollBar* bar = grid->verticalScrollBar();
            const int step = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 1 : -1;
            bar->setValue(std::max(bar->value() + step, 0));
            return true;
        }
        if (drag_gesture_.begins(*event)) {
            if (selected_entry() >= 0) {
                const drag_end end =
                    run_drag(*grid, mdb::browser_drag_format, paralist[size_t(selected_entry())].name.toUtf8());
                gridEndDrag(end.target, end.x, end.y);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDF_Database::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    const int32_t index = selected_entry();
    if (index < 0 || !target)
        return;
    const QString name = paralist[size_t(index)].name;
    if (auto* materials = grid_drop_target<Tdf_list>(target)) {
        materials->database_import_flexible(name);
        materials->set_grid();
        return;
    }
    if (auto* stack = grid_drop_target<layer_stack_grid_drop_target>(target)) {
        bool check = false;
        if (generic_keldo_object* material = list_.pointer_to_df(name, check, false))
            stack->set_simple_layer_material_at(x, y, *material);
        stack->repaint_stack_grid();
        return;
    }
    if (auto* tree = nearest<QTreeWidget>(target)) {
        if (Tdf_list* materials = mdb::materials_list_of_tree(*tree, target, x, y)) {
            materials->database_import_flexible(name);
            materials->set_grid();
        }
    }
}

// ---- Entries ----

void TDF_Database::delete_click()
{
    const int32_t index = selected_entry();
    if (index < 0)
        return;
    const QString name = paralist[size_t(index)].name;
    if (dialogs().message_box(QStringLiteral("Delete ") + name + u'?', QStringLiteral("Warning"),
                              dialog_buttons::yes_no, dialog_icon::warning)
        != dialog_answer::yes)
        return;
    const QString header = header_file(name);
    const QString object = object_file(name);
    const bool has_object = QFileInfo::exists(object);
    if (mdb::copy_replacing(header, header + QStringLiteral(".bu")) &&
        (!has_object || mdb::copy_replacing(object, object + QStringLiteral(".bu")))) {
        QFile::remove(header);
        QFile::remove(object);
    } else {
        show_message(QStringLiteral("I/O error during writing ") + name + QStringLiteral(".bu"));
    }
    update_all();
}

void TDF_Database::rename_click()
{
    const int32_t index = selected_entry();
    if (index < 0)
        return;
    TDF_Parameter entry = paralist[size_t(index)];
    if (dialogs().message_box(QStringLiteral("Rename ") + entry.name + u'?', QStringLiteral("Warning"),
                              dialog_buttons::yes_no, dialog_icon::warning)
        != dialog_answer::yes)
        return;
    QString new_name = entry.name;
    if (!dialogs().input_box(QStringLiteral("Rename database material"), entry.name, new_name))
        return;
    if (!legal_database_name(new_name))
        return;
    if (!database_file(path_to_database, new_name, QStringLiteral(".b")).isEmpty()) {
        show_message(
            QStringLiteral("Sorry - a material with this name exists in the database. Please select another name."));
        update_all();
        return;
    }
    const QString old_object = object_file(entry.name);
    const QString old_header = header_file(entry.name);
    if ((QFileInfo::exists(old_object) && !mdb::copy_replacing(old_object, object_file(new_name)))
        || !mdb::copy_replacing(old_header, header_file(new_name))) {
        QFile::remove(object_file(new_name));
        show_message(QStringLiteral("I/O error during writing ") + new_name);
        update_all();
        return;
    }
    QFile::remove(old_object);
    QFile::remove(old_header);
    entry.name = new_name;
    write_header(entry, header_file(new_name));
    memo_edited_ = false;
    update_all();
    select_entry(new_name);
}

void TDF_Database::export_entry(int32_t index, const QString& folder)
{
    if (!this_df || !legal_database_name(paralist[size_t(index)].name))
        return;
    const QString file = check_path_for_backslash(folder) + paralist[size_t(index)].name + QStringLiteral(".txt");
    with_material(this_df.get(), [&](auto& material) { return material.export_table_no_dialog(file, 4, 8, 8); });
}

void TDF_Database::export_this_click()
{
    const int32_t index = selected_entry();
    if (index < 0)
        return;
    const QString folder = dialogs().folder_name(QStringLiteral("Export this"), the_export_path);
    if (folder.isEmpty())
        return;
    the_export_path = folder;
    export_entry(index, folder);
}

void TDF_Database::export_all_click()
{
    const QString folder = dialogs().folder_name(QStringLiteral("Export all"), the_export_path);
    if (folder.isEmpty())
        return;
    the_export_path = folder;
    // Each entry is shown before it is written; the user's actions wait for the end, as they would
    // change the entries being written.
    const running_work exporting(QStringLiteral("the export of the material database"), {this});
    for (int32_t i = 0; i < count(); ++i) {
        grid->setCurrentCell(i, std::max(grid->currentColumn(), 0));
        handle_pending_events(exporting, pending_events::without_user_input);
        export_entry(i, folder);
    }
}

QString TDF_Database::export_list()
{
    QString folder = executable_directory();
    if (!QFileInfo(folder).isWritable())
        folder = application_directory();
    const QString file = folder + QStringLiteral("materials.txt");
    QStringList lines{QStringLiteral("Material name\tSpectral range minimum\tSpectral range maximum\tSpectral unit")};
    for (int32_t row = 1; row <= count(); ++row)
        lines << cell_name(row, 0) + u'\t' + cell_name(row, 1) + u'\t' + cell_name(row, 2) + u'\t' + cell_name(row, 3);
    QDir().mkpath(folder);
    if (!save_string_list(lines, file)) {
        show_message(QStringLiteral("I/O error during writing ") + file);
        return QString();
    }
    return file;
}

// ---- Picker ----

void TDF_Database::prepare_modal_dialog()
{
    dialog_is_model = true;
    exit_button->hide();
    instruction_label->show();
    picker_panel->show();
}

void TDF_Database::back_to_normal_form()
{
    exit_button->show();
    instruction_label->hide();
    picker_panel->hide();
    dialog_is_model = false;
}

QString TDF_Database::material_selected_from_database()
{
    prepare_modal_dialog();
    const int answer = run_modal(*this);
    back_to_normal_form();
    return answer == QDialog::Accepted && selected_entry() >= 0 ? name_label->text() : QString();
}
