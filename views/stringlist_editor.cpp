/*
 * Builds the editor form in code and connects its controls; the text, the switches and the colours
 * stay in the form until the caller reads them. The picture is different: Image and Paste write
 * straight into the caller's byte array, so Cancel does not bring the earlier picture back. With
 * no array lent, the three picture buttons do nothing. The caller must keep the array alive for as
 * long as the form can be used.
 */
#include "views/stringlist_editor.h"

#include "foundation/clipboard_formats.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "views/colour_choice.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGridLayout>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tstringlist_editor::Tstringlist_editor(QWidget* owner)
    : QDialog(owner),
      Memo1(new QPlainTextEdit(this)),
      Panel1(new QWidget(this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), Panel1)),
      word_wrap_checkbox(new QCheckBox(QStringLiteral("Automatic word wrap"), Panel1)),
      OKBtn(new QPushButton(QStringLiteral("OK"), Panel1)),
      color_Button(new QPushButton(QStringLiteral("Font color"), Panel1)),
      back_color_button(new QPushButton(QStringLiteral("Background color"), Panel1)),
      back_color_check(new QCheckBox(Panel1)),
      use_image_check(new QCheckBox(Panel1)),
      load_image_button(new QPushButton(QStringLiteral("Image"), Panel1)),
      past_image_button(new QPushButton(QStringLiteral("Paste"), Panel1)),
      copy_image_button(new QPushButton(QStringLiteral("Copy"), Panel1))
{
    setWindowTitle(QStringLiteral("Dialog"));
    // Has to agree with the unchecked wrap box: toggled is emitted only on a change, so the
    // handler does not run for the starting state.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key types a tab into the text instead of moving to the next control.
    Memo1->setTabChangesFocus(false);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* buttons = new QGridLayout(Panel1);
    buttons->addWidget(OKBtn, 0, 0);
    buttons->addWidget(CancelBtn, 1, 0);
    buttons->addWidget(word_wrap_checkbox, 0, 1);
    buttons->addWidget(color_Button, 0, 2);
    buttons->addWidget(back_color_check, 1, 3);
    buttons->addWidget(back_color_button, 1, 2);
    buttons->addWidget(use_image_check, 0, 3);
    buttons->addWidget(load_image_button, 0, 4);
    buttons->addWidget(past_image_button, 0, 5);
    buttons->addWidget(copy_image_button, 0, 6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Panel1);

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(color_Button, &QPushButton::clicked, this, [this] { color_ButtonClick(); });
    connect(back_color_button, &QPushButton::clicked, this, [this] { back_color_buttonClick(); });
    connect(word_wrap_checkbox, &QCheckBox::toggled, this, [this] { word_wrap_checkboxClick(); });
    // Background colour and picture exclude each other: switching one on switches the other off.
    // The nested toggled(false) does nothing in the other handler, so the two do not call each
    // other endlessly, and both may be off.
    connect(back_color_check, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            use_image_check->setChecked(false);
    });
    connect(use_image_check, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            back_color_check->setChecked(false);
    });
    connect(load_image_button, &QPushButton::clicked, this, [this] { load_image_buttonClick(); });
    connect(past_image_button, &QPushButton::clicked, this, [this] { past_image_buttonClick(); });
    connect(copy_image_button, &QPushButton::clicked, this, [this] { copy_image_buttonClick(); });
}

void Tstringlist_editor::color_ButtonClick()
{
    // Only the form's own colour is passed, so the caller's element stays as it is until the
    // caller copies the colour back.
    choose_colour(font_color, this);
}

void Tstringlist_editor::back_color_buttonClick()
{
    choose_colour(back_color, this);
}

void Tstringlist_editor::word_wrap_checkboxClick()
{
    Memo1->setLineWrapMode(word_wrap_checkbox->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void Tstringlist_editor::load_image_buttonClick()
{
    if (!my_metafile)
        return;
    int filter_index = 1;
    const QString chosen = dialogs().open_file_name(
        QString(), executable_directory() + QStringLiteral("pictures/*.emf"), QString(), filter_index);
    // An empty name means that no file was chosen.
    if (chosen.isEmpty())
        return;
    QFile file(local_path(chosen));
    // The file is opened before the picture is touched, so a file that cannot be opened leaves the
    // earlier picture in place.
    if (!file.open(QIODevice::ReadOnly)) {
        show_message(QStringLiteral("Error: ") + chosen + QStringLiteral(" could not be opened!"));
        return;
    }
    *my_metafile = file.readAll();
}

void Tstringlist_editor::past_image_buttonClick()
{
    if (!my_metafile)
        return;
    // The clipboard keeps ownership of this object, which may be null; its bytes are copied out
    // and it must not be deleted here. Without a metafile on offer the picture stays.
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    if (offered && offered->hasFormat(emf_mime_type()))
        *my_metafile = offered->data(emf_mime_type());
}

void Tstringlist_editor::copy_image_buttonClick()
{
    if (!my_metafile)
        return;
    // Not deleted here, because setMimeData hands the object over to the clipboard. It holds its
    // own value of the bytes, so a later Image or Paste does not alter what was copied.
    auto* data = new QMimeData;
    data->setData(emf_mime_type(), *my_metafile);
    QApplication::clipboard()->setMimeData(data);
}
