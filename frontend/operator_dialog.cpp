/*
 * Lays out a grid for the objects of an operator page and turns its cells into the key and value
 * lines of a settings file. One table gives each of the six groups its captions and key suffixes;
 * the row captions and the file lines are both read from it, so the two stay in step. Row 0 of a
 * group holds its name, and items start in column 2. The colour button writes into the same cells,
 * while the background picture is kept beside the grid and does not enter the settings lines.
 */
#include "frontend/operator_dialog.h"

#include "foundation/clipboard_formats.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/user_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <array>

namespace {

// Describes one group of grid rows. Captions and suffixes run in parallel: entry k of both belongs
// to row k + 1 of the group. Entries not listed are null and end the group, so no caption may be
// left out in the middle.
struct group_rows_of_file {
    const char* name;
    const char* count_key;
    // The trailing blank separates the prefix from the item number, and the suffixes bring their
    // own: "Label ", 2 and " text" make "Label 2 text".
    const char* prefix;
    // Captions of rows 1, 2, ... of the group and the key suffix of each.
    std::array<const char*, 11> captions;
    std::array<const char*, 11> suffixes;
    // The last row holds a position text split into the suffix alone or its two keys.
    bool ends_with_position;
};

// The index in this table is the group number used throughout: the rows start at index * 14,
// no_channels takes index + 1, and color_buttonClick lists its R rows by the same index. Moving a
// group, or adding a caption above R, means changing that list too.
constexpr group_rows_of_file groups[] = {
    {"Labels", "Number of labels", "Label ",
     {"Text", "X", "Y", "Height", "R", "G", "B"},
     {" text", " x", " y", " height", " r", " g", " b"},
     false},
    {"Numbers", "Number of numbers", "Number ",
     {"VN", "Parameter", "X", "Y", "Height", "R", "G", "B", "Digits", "Display mode", "Position"},
     {" VN", " parameter", " x", " y", " height", " r", " g", " b", " digits", " display mode", " position"},
     true},
    {"Spectra", "Number of spectra", "Spectrum ",
     {"VN", "Spectrum", "x", "y", "Width", "Height"},
     {" VN", " name", " x", " y", " width", " height"},
     false},
    {"Quality strings", "Number of quality strings", "Quality string ",
     {"VN", "x", "y", "Height", "R", "G", "B"},
     {" VN", " x", " y", " height", " r", " g", " b"},
     false},
    {"Parameter history", "Number of history plots", "History plot ",
     {"VN", "Parameter", "Time interval [min]", "Scaling factor", "Display mode", "X", "Y", "Width", "Height",
      "Position"},
     {" VN", " parameter", " time interval", " scaling factor", " line mode", " x", " y", " width", " height",
      " scan position"},
     true},
    {"Profiles", "Number of profile plots", "Profile plot ",
     {"VN", "Parameter", "Display mode", "Scaling factor", "Line mode", "X", "Y", "Width", "Height", "Position min",
      "Position max"},
     {" VN", " parameter", " display mode", " scaling factor", " line mode", " x", " y", " width", " height",
      " position min", " position max"},
     false},
};

// The array bound is tested before the entry, because Numbers and Profiles fill all 11 entries and
// have no null to stop at.
int row_count(const group_rows_of_file& group)
{
    int rows = 0;
    while (rows < int(group.captions.size()) && group.captions[size_t(rows)])
        ++rows;
    return rows;
}

}  // namespace

TOperator_dialog::TOperator_dialog(QWidget* owner) : Tdialog_prototype(owner)
{
    setWindowTitle(QStringLiteral("Operator display dialog"));
    group_rows = rows_per_group;
    set_grid_rows(6 * rows_per_group);
    set_grid_columns(text_columns);
    for (int g = 0; g < 6; ++g)
        set_text(g * rows_per_group, 0, QString::fromLatin1(groups[g].name));

    color_button->setText(QStringLiteral("Select object color"));
    // Drops the earlier connections from this button to the dialog, so that a click runs just the
    // handler connected next.
    disconnect(color_button, nullptr, this, nullptr);
    connect(color_button, &QPushButton::clicked, this, &TOperator_dialog::color_buttonClick);
    Button1 = new QPushButton(QStringLiteral("Select background graphics from file"), Panel1);
    Button2 = new QPushButton(QStringLiteral("Get background graphics from clipboard"), Panel1);
    Panel1->layout()->addWidget(Button1);
    Panel1->layout()->addWidget(Button2);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Background image"));
    Image1->setFixedSize(160, 100);
    Image1->setFrameShape(QFrame::Box);
    Panel1->layout()->addWidget(Image1);
    connect(Button1, &QPushButton::clicked, this, &TOperator_dialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOperator_dialog::Button2Click);
}

QString TOperator_dialog::item_name(int row) const
{
    if (row < 0)
        return {};
    const int group = row / rows_per_group;
    const int line = row % rows_per_group;
    // The group is tested first, since row_count indexes the table with it.
    if (group >= 6 || line < 1 || line > row_count(groups[group]))
        return {};
    return QString::fromLatin1(groups[group].captions[size_t(line - 1)]);
}

QString TOperator_dialog::cell_name(int row, int column) const
{
    if (column == 1)
        return item_name(row);
    return Tdialog_prototype::cell_name(row, column);
}

// Writes two lines per entry, key then value, for items 1 up to the count of the group. Empty
// cells are written too, so an item keeps its full set of keys.
QStringList TOperator_dialog::settings_file_lines() const
{
    QStringList lines = {QStringLiteral("Version"), QStringLiteral("1")};
    for (int g = 0; g < 6; ++g) {
        const group_rows_of_file& group = groups[g];
        const int first = g * rows_per_group;
        const int32_t count = no_channels(g + 1);
        lines << QString::fromLatin1(group.count_key) << QString::number(count);
        const int rows = row_count(group);
        for (int32_t n = 1; n <= count; ++n) {
            const QString key = QString::fromLatin1(group.prefix) + QString::number(n);
            for (int line = 1; line <= rows; ++line) {
                const QString cell = text_at(first + line, n + 1);
                const QString suffix = QString::fromLatin1(group.suffixes[size_t(line - 1)]);
                // A cell "10 ... 20" becomes a minimum of 10 and a maximum of 20, without the
                // blanks; a single "10" stays one entry under the plain suffix.
                const qsizetype dots = cell.indexOf(QStringLiteral("..."));
                if (group.ends_with_position && line == rows && dots >= 0)
                    lines << key + suffix + QStringLiteral(" minimum") << cell.left(dots).trimmed()
                          << key + suffix + QStringLiteral(" maximum") << cell.mid(dots + 3).trimmed();
                else
                    lines << key + suffix << cell;
            }
        }
    }
    return lines;
}

// A cancelled dialog or a file that cannot be opened leaves the former picture in place, as the
// bytes are replaced after the open has succeeded.
void TOperator_dialog::Button1Click()
{
    int filter = 1;
    const QString file = dialogs().open_file_name(QStringLiteral("Background graphics"), QString(),
                                                  QStringLiteral("Enhanced metafile|*.emf|Metafile|*.wmf"), filter);
    if (file.isEmpty())
        return;
    QFile source(local_path(file));
    if (!source.open(QIODevice::ReadOnly)) {
        show_message(QStringLiteral("Could not read ") + file);
        return;
    }
    picture.bytes = source.readAll();
    show_picture();
}

// With no metafile on the clipboard the present picture stays and no message appears.
void TOperator_dialog::Button2Click()
{
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    if (offered && offered->hasFormat(emf_mime_type())) {
        picture.bytes = offered->data(emf_mime_type());
        show_picture();
    }
}

// Finds the R row from the group of the current row, so the cursor may stand on any row of the
// group: in Numbers R is row 14 + 6 = 20, with G and B in 21 and 22. Spectra, marked -1, and the
// two plot groups, beyond the list, take no colour.
void TOperator_dialog::color_buttonClick()
{
    QColorDialog dialog(this);
    if (run_modal(dialog) == QDialog::Accepted) {
        const int row = std::max(Grid->currentIndex().row(), 0);
        const int column = Grid->currentIndex().column();
        // The R row of the group; G and B follow.
        const int first_colour_row[] = {5, 6, -1, 5};
        const int group = row / rows_per_group;
        if (group < 4 && first_colour_row[group] > 0) {
            const QColor chosen = dialog.currentColor();
            const int r = group * rows_per_group + first_colour_row[group];
            set_text(r, column, QString::number(chosen.red()));
            set_text(r + 1, column, QString::number(chosen.green()));
            set_text(r + 2, column, QString::number(chosen.blue()));
        }
    }
    Grid->viewport()->update();
}

void TOperator_dialog::show_picture()
{
    if (picture.empty()) {
        Image1->clear();
        return;
    }
    QImage shown(Image1->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, which would show wherever the metafile paints nothing.
    shown.fill(Qt::white);
    {
        // The inner block destroys the canvas before the image is converted, so that no painting
        // is still open on it.
        painter_drawing_target canvas(shown);
        picture.draw(canvas, {0, 0, shown.width(), shown.height()});
    }
    Image1->setPixmap(QPixmap::fromImage(shown));
}
