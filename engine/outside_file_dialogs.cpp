/*
 * Builds two modal-style windows and the small amount of behaviour they need. The import form
 * creates its fields as public children, so whoever opens it fills them beforehand and reads them
 * after accept; the form itself validates and stores nothing. The history window is filled through
 * show_lines, and a double click hands the text of the current line to the main window in
 * my_keldo. That pointer starts as null and has to be set before a double click can load anything.
 */
#include "engine/outside_file_dialogs.h"

#include "engine/keldo_98_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

Tvonardenne_exsitu_import_dialog::Tvonardenne_exsitu_import_dialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Von Ardenne file import"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(this);
    sample_edit = new QLineEdit(this);
    merge_selection = new QCheckBox(QStringLiteral("Merge sample name and position"), this);
    position_selector = new QComboBox(this);
    glass_detection_label = new QLabel(QStringLiteral("Glass detection:"), this);
    YT_label = new QLabel(QStringLiteral("Reject measured spectra if  Y(Transmittance)          >"), this);
    YR_label = new QLabel(QStringLiteral("Reject measured spectra if  Y(Reflectance coating) <"), this);
    YT_editor = new QLineEdit(this);
    YR_editor = new QLineEdit(this);
    okbtn = new QPushButton(QStringLiteral("OK"), this);
    cancelbtn = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(new QLabel(QStringLiteral("Filename:"), this), 0, 0);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Sample description:"), this), 1, 0);
    grid->addWidget(sample_edit, 1, 1);
    grid->addWidget(merge_selection, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Position:"), this), 2, 0);
    grid->addWidget(position_selector, 2, 1);
    grid->addWidget(glass_detection_label, 3, 0);
    grid->addWidget(YT_label, 3, 1);
    grid->addWidget(YT_editor, 3, 2);
    grid->addWidget(YR_label, 4, 1);
    grid->addWidget(YR_editor, 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okbtn);
    buttons->addWidget(cancelbtn);
    grid->addLayout(buttons, 5, 0, 1, 3);
    okbtn->setDefault(true);
    connect(okbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
    // Key presses meant for the sample field pass through eventFilter first, which can then act on
    // Return before the line edit sees it.
    sample_edit->installEventFilter(this);
}

void Tvonardenne_exsitu_import_dialog::hide_glass_detection()
{
    // The grid gives hidden widgets no room, so the form closes up; the editors still exist and
    // can be read.
    for (QWidget* widget : std::initializer_list<QWidget*>{glass_detection_label, YT_label, YR_label, YT_editor, YR_editor})
        widget->hide();
}

bool Tvonardenne_exsitu_import_dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sample_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            // Reporting the key as handled ends its way here. Otherwise it would travel on to the
            // dialog, whose default OK button reacts to the same key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

Tconfiguration_history::Tconfiguration_history(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("History"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Configurations in this session:"), this));
    history_list = new QListWidget(this);
    layout->addWidget(history_list, 1);
    connect(history_list, &QListWidget::itemDoubleClicked, this, &Tconfiguration_history::history_listDblClick);
}

void Tconfiguration_history::show_lines(const QStringList& lines)
{
    history_list->addItems(lines);
    // Wide enough for the whole lines (their paths), as far as the screen has room.
    const QScreen* shown_on = screen() ? screen() : QGuiApplication::primaryScreen();
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    // What the list may take is the screen width less the layout margins and the window frame.
    // Without a known screen there is no limit.
    const int room = shown_on ? shown_on->availableGeometry().width() - margins - (frameGeometry().width() - width())
                              : QWIDGETSIZE_MAX;
    // The size hint covers the widest item alone, so the list's frame and a vertical scroll bar
    // are added; without them the longest line would be cut off.
    const int whole = history_list->sizeHintForColumn(0) + 2 * history_list->frameWidth() +
                      history_list->verticalScrollBar()->sizeHint().width() + 4;
    // The smaller width wins: lines needing 1500 pixels with room for 1200 give a minimum of 1200,
    // and the list scrolls sideways for the rest.
    history_list->setMinimumWidth(std::min(whole, room));
}

void Tconfiguration_history::history_listDblClick()
{
    // Without a main window or a current line the double click does nothing.
    if (my_keldo && history_list->currentItem())
        my_keldo->load_history_file(history_list->currentItem()->text());
}
