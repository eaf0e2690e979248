/*
 * Collects pages of differing pixel sizes into one PDF held in memory. Each successful add_page
 * leaves the canvas and pixel factors ready for drawing that page; finish closes the document and
 * returns its bytes. The writer is gone after that, so no page may be added.
 */
#include "views/pdf_book.h"

#include "views/generic_view.h"

#include <QPageLayout>
#include <QPageSize>
#include <QTransform>

pdf_book::pdf_book() : out_(&document_)
{
    out_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&out_);
    writer_->setResolution(resolution);
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
}

pdf_book::~pdf_book()
{
    finish();
}

bool pdf_book::add_page(QSize pixels)
{
    if (pixels.isEmpty())
        return false;
    writer_->setPageSize(QPageSize(QSizeF(double(pixels.width()) / resolution, double(pixels.height()) / resolution),
                                   QPageSize::Inch, QString(), QPageSize::ExactMatch));
    // The painter starts the first page itself; later ones need newPage. Either way the page size
    // must already be set.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            painter_.reset();
            return false;
        }
        canvas_ = std::make_unique<painter_drawing_target>(*painter_);
    } else if (!writer_->newPage()) {
        return false;
    }
    // The layout gives whole points, so the scale makes up the rounding and the pixels fill the
    // page exactly.
    const QSizeF points = writer_->pageLayout().fullRectPoints().size();
    const double pixels_per_point = double(resolution) / 72.0;
    painter_->setTransform(QTransform::fromScale(points.width() * pixels_per_point / pixels.width(),
                                                 points.height() * pixels_per_point / pixels.height()));
    set_pixel_factors(pixels.width(), pixels.height());
    return canvas_->is_active();
}

QByteArray pdf_book::finish()
{
    const bool has_pages = painter_ != nullptr;
    // The canvas draws through the painter and the painter on the writer, so they are released in
    // this order.
    canvas_.reset();
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    writer_.reset();
    return has_pages ? document_ : QByteArray();
}
