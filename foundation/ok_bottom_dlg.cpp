#include "foundation/ok_bottom_dlg.h"

#include "foundation/sprachen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TOKBottomDlg::TOKBottomDlg(QWidget* owner)
    : QDialog(owner),
      Bevel1(new QFrame(this)),
      OKBtn(new QPushButton(translate(QStringLiteral("OK")), this)),
      CancelBtn(new QPushButton(translate(QStringLiteral("Cancel")), this))
{
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    OKBtn->setDefault(true);
    OKBtn->setMinimumSize(75, 25);
    CancelBtn->setMinimumSize(75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addSpacing(12);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    layout->addWidget(Bevel1, 1);
    layout->addLayout(buttons);
}
