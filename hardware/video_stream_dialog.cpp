/*
 * Lists the sizes the source supports and preselects the one in use, so that the caller can read
 * the picked row after the dialog has closed.
 */
#include "hardware/video_stream_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

video_stream_dialog::video_stream_dialog(video_frame_source& source, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Video stream properties"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Video size "), this));
    sizes = new QListWidget(this);
    sizes->addItems(source.supported_sizes());
    // The text has to equal a list entry character for character, such as "640 x 480"; with no
    // match, no row is selected here.
    const QString current = QString::number(source.width()) + QStringLiteral(" x ") + QString::number(source.height());
    const QList<QListWidgetItem*> shown = sizes->findItems(current, Qt::MatchExactly);
    if (!shown.isEmpty())
        sizes->setCurrentItem(shown.front());
    layout->addWidget(sizes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int video_stream_dialog::chosen_index() const
{
    // The row equals the index in supported_sizes because the items are added in that order.
    return sizes->currentRow();
}
